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

// The folder of an entry as the locations compare it: normalised, in upper case.
std::string foldedFolderOf(const std::string &entry)
{
    return StrC::ToUpper(folderOf(entry));
}

// A path that climbs above the package root names nothing inside it.
bool climbsAboveRoot(const std::string &normalised)
{
    return normalised == ".." || normalised.compare(0, 3, "../") == 0;
}

}  // namespace

DescriptionLocations::Folders DescriptionLocations::foldersOf(const std::vector<std::string> &descriptionEntries)
{
    auto folders = std::make_shared<std::set<std::string>>();
    for (const std::string &entry : descriptionEntries) {
        std::string folded = foldedFolderOf(entry);
        if (!folded.empty())
            folders->insert(std::move(folded));
    }
    return folders;
}

DescriptionLocations::DescriptionLocations(std::shared_ptr<const PackageFiles> package,
                                           const std::string &descriptionEntry, Folders descriptionFolders)
    : package(std::move(package)), folder(folderOf(descriptionEntry)), foldedFolder(StrC::ToUpper(folder)),
      descriptionFolders(std::move(descriptionFolders))
{
}

std::string DescriptionLocations::entryOf(const ST_Loc &location) const
{
    std::string entry;
    find(location, {}, entry);
    return entry;
}

std::string DescriptionLocations::exactEntryOf(const ST_Loc &location) const
{
    const std::string written = location.getOriginalLocPath();
    if (!package || written.empty())
        return {};
    const bool absolute = written.front() == '/' || written.front() == '\\';
    if (!absolute && !folder.empty()) {
        std::string beside = StrC::normalizePath(folder + "/" + written);
        if (!climbsAboveRoot(beside) && package->hasFiles(beside))
            return beside;
    }
    std::string fromRoot = StrC::normalizePath(written);
    if (!climbsAboveRoot(fromRoot) && package->hasFiles(fromRoot))
        return fromRoot;
    return {};
}

PackageFiles::SearchResult DescriptionLocations::find(const ST_Loc &location, const PackageFiles::SearchGate &gate,
                                                      std::string &entry) const
{
    entry = exactEntryOf(location);
    if (!entry.empty())
        return PackageFiles::SearchResult::Found;
    const std::string written = location.getOriginalLocPath();
    if (!package || written.empty())
        return PackageFiles::SearchResult::None;
    // The first candidate that is not another signature's decides; the names after it are never looked at.
    return package->firstContaining(
        written, [this](const std::string &candidate) { return !insideAnotherSignature(candidate); }, gate, entry);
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
    // The deepest description folder that holds the entry decides: the entry belongs to that signature. The
    // entry's own folders are looked up from the deepest, so that the number of descriptions costs nothing.
    const std::string path = StrC::ToUpper(StrC::normalizePath(entry));
    for (size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0; slash = path.rfind('/', slash - 1)) {
        const std::string holder = path.substr(0, slash);
        if (holder == foldedFolder)
            return false;
        if (descriptionFolders && descriptionFolders->count(holder) != 0)
            return true;
    }
    return false;
}

}  // namespace ofd
