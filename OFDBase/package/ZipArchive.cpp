#include "package/ZipArchive.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "FileIO.h"
#include "NanoLog.h"
#include "StrC.h"
#include "libzippp/LIBZipArchive.h"

namespace fs = std::filesystem;
using libzippp::LIBZipArchive;
using libzippp::State;
using libzippp::ZipEntry;

namespace ofd {

namespace {

// Where an entry is written below root, or an empty path when the entry must not be written: an absolute
// name, a ".." part, or a target that leaves root through a link already inside it.
fs::path extractionTarget(const fs::path &root, const std::string &entryName)
{
    const fs::path name(entryName);
    if (entryName.empty() || name.has_root_directory() || name.has_root_name())
        return {};
    for (const fs::path &part : name) {
        if (part == "..")
            return {};
    }
    std::error_code error;
    const fs::path target = fs::weakly_canonical(root / name, error);
    if (error)
        return {};
    const fs::path inside = target.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..")
        return {};
    return target;
}

}  // namespace

ZipArchive::ZipArchive() : archive(std::make_shared<LIBZipArchive>()) {}

ZipArchive::~ZipArchive()
{
    if (archive)
        archive->close();
    archive.reset();  // before the bytes it may be reading
}

bool ZipArchive::openZip(const fs::path &path, const ZipOpenMode &openMode)
{
    mode = openMode;
    return archive && archive->open(path.native(), "", LIBZipArchive::None,
                                    static_cast<LIBZipArchive::OpenMode>(openMode), false);
}

bool ZipArchive::openZipStream(const std::vector<unsigned char> &data, const ZipOpenMode &openMode)
{
    // An open archive may be reading the current bytes: they cannot be replaced under it.
    if (!archive || data.empty() || data.size() > UINT_MAX || archive->isOpen())
        return false;
    mode = openMode;
    bytes = data;
    if (archive->open(bytes.data(), static_cast<unsigned int>(bytes.size()), LIBZipArchive::ReadOnly, false))
        return true;
    bytes.clear();
    return false;
}

bool ZipArchive::isOpen() const
{
    return archive && archive->isOpen();
}

bool ZipArchive::save(const fs::path &)
{
    if (!archive)
        return false;
    archive->close();
    return true;
}

std::string ZipArchive::fetchString(const std::string &name)
{
    if (!archive || name.empty())
        return "";
    const std::string normalised = StrC::normalizePath(name);
    LOG_INFO << "zip fetchString:" << normalised;
    const ZipEntry entry = archive->getEntry(normalised, false, false, State::Current);
    return entry.isNull() ? std::string() : entry.readAsText();
}

std::vector<unsigned char> ZipArchive::fetchRaw(const std::string &name)
{
    if (!archive || name.empty())
        return {};
    const std::string normalised = StrC::normalizePath(name);
    LOG_INFO << "zip fetchString:" << normalised;
    const ZipEntry entry = archive->getEntry(normalised, false, false, State::Current);
    return entry.isNull() ? std::vector<unsigned char>() : entry.readAsBuffer();
}

bool ZipArchive::hasFiles(const std::string &name)
{
    if (!archive || name.empty())
        return false;
    return archive->hasEntry(StrC::normalizePath(name), false, false, State::Current);
}

std::string ZipArchive::getRealFile(const std::string &name)
{
    if (!archive || name.empty())
        return "";
    const std::string normalised = StrC::normalizePath(name);
    for (const ZipEntry &entry : archive->getEntries(State::Current)) {
        if (StrC::Find(entry.getName(), normalised, true) != std::string::npos)
            return entry.getName();
    }
    return "";
}

bool ZipArchive::addFile(const std::string &entryName, const fs::path &file)
{
    return archive && archive->addFile(entryName, file.string());
}

bool ZipArchive::addEntry(const std::string &directoryName)
{
    return archive && archive->addEntry(directoryName);
}

bool ZipArchive::addData(const std::string &entryName, const void *data, std::int64_t length, bool freeData)
{
    if (!archive || length < 0)
        return false;
    return archive->addData(entryName, data, static_cast<std::uint64_t>(length), freeData);
}

bool ZipArchive::addData(const std::string &entryName, const std::vector<signed char> &data, bool)
{
    if (!archive)
        return false;
    // libzip reads the data only when the archive is written, and must never free a vector's storage:
    // it gets a copy of its own.
    void *copy = data.empty() ? nullptr : std::malloc(data.size());
    if (!data.empty() && !copy)
        return false;
    if (copy)
        std::memcpy(copy, data.data(), data.size());
    return archive->addData(entryName, copy, data.size(), true);
}

int ZipArchive::renameEntry(const std::string &name, const std::string &newName)
{
    return archive ? archive->renameEntry(name, newName) : 0;
}

int ZipArchive::deleteEntry(const std::string &name)
{
    return archive ? archive->deleteEntry(name) : 0;
}

bool ZipArchive::extractZip(const fs::path &folder)
{
    if (!archive)
        return false;
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error || !fs::is_directory(root, error))
        return false;

    bool complete = true;
    for (const ZipEntry &entry : archive->getEntries(State::Current)) {
        const fs::path target = extractionTarget(root, entry.getName());
        if (target.empty()) {
            LOG_WARN << "extractZip refuses an entry outside the folder: " << entry.getName();
            complete = false;
            continue;
        }
        if (entry.isDirectory()) {
            fs::create_directories(target, error);
            complete = complete && !error;
            continue;
        }
        fs::create_directories(target.parent_path(), error);
        const std::vector<unsigned char> content = entry.readAsBuffer();
        // An unreadable entry must not pass for an extracted empty file.
        if ((content.empty() && entry.getSize() != 0) || !FileIO::writeAllBytes(target, content)) {
            LOG_INFO << "extractZip file faild " << target.string();
            complete = false;
        }
    }
    return complete;
}

bool ZipArchive::compressZip(const fs::path &folder, const fs::path &zipFile)
{
    return LIBZipArchive::compressDirectory(folder, zipFile);
}

}  // namespace ofd
