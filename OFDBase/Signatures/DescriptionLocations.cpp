#include "Signatures/DescriptionLocations.h"

#include "StrC.h"

namespace ofd {

namespace {

// The folder of an entry, normalised; "" for an entry at the root.
std::string folderOf(const std::string &entry)
{
    const std::string path = StrC::normalizePath(entry);
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isInside(const std::string &foldedEntry, const std::string &folder)
{
    return !folder.empty() && foldedEntry.size() > folder.size() && foldedEntry.compare(0, folder.size(), folder) == 0 &&
           foldedEntry[folder.size()] == '/';
}

// A path that climbs above the package root names nothing inside it.
bool climbsAboveRoot(const std::string &normalised)
{
    return normalised == ".." || normalised.compare(0, 3, "../") == 0;
}

}  // namespace

DescriptionLocations::DescriptionLocations(std::shared_ptr<const PackageFiles> package,
                                           const std::string &descriptionEntry,
                                           const std::vector<std::string> &otherDescriptions)
    : package(std::move(package)), folder(folderOf(descriptionEntry)), foldedFolder(StrC::ToUpper(folder))
{
    for (const std::string &other : otherDescriptions) {
        std::string otherFolder = StrC::ToUpper(folderOf(other));
        if (!otherFolder.empty() && otherFolder != foldedFolder)
            otherFolders.push_back(std::move(otherFolder));
    }
}

std::string DescriptionLocations::entryOf(const ST_Loc &location) const
{
    const std::string written = location.getOriginalLocPath();
    if (!package || written.empty())
        return {};
    const bool absolute = written.front() == '/' || written.front() == '\\';
    const std::string fromRoot = StrC::normalizePath(written);
    if (!absolute && !folder.empty()) {
        const std::string beside = StrC::normalizePath(folder + "/" + written);
        if (!climbsAboveRoot(beside) && package->hasFiles(beside))
            return beside;
    }
    if (!climbsAboveRoot(fromRoot) && package->hasFiles(fromRoot))
        return fromRoot;
    // The first candidate that is not another signature's decides; the names after it are never looked at.
    return package->firstContaining(written, [this](const std::string &candidate) {
        return !insideAnotherSignature(candidate);
    });
}

std::optional<std::vector<unsigned char>> DescriptionLocations::read(const ST_Loc &location) const
{
    const std::string entry = entryOf(location);
    if (entry.empty())
        return std::nullopt;
    return package->fetchRaw(entry);
}

bool DescriptionLocations::insideAnotherSignature(const std::string &entry) const
{
    // The deepest description folder that holds the entry decides: the entry belongs to that signature.
    const std::string path = StrC::ToUpper(StrC::normalizePath(entry));
    const std::string *owner = isInside(path, foldedFolder) ? &foldedFolder : nullptr;
    for (const std::string &other : otherFolders) {
        if (isInside(path, other) && (owner == nullptr || other.size() > owner->size()))
            owner = &other;
    }
    return owner != nullptr && owner != &foldedFolder;
}

}  // namespace ofd
