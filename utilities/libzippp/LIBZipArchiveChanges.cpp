// Changing an archive: directories, files and data, deletion, renaming, entry compression, and zipping a file
// or a directory tree into a new archive.

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include <zip.h>

#include "libzippp/LIBZipArchive.h"
#include "libzippp/ZipFlags.h"

namespace libzippp {

namespace {

// compare() clamps to the text's end, so a text shorter than the prefix is simply unequal.
// Deleting and renaming folders rest on this: with the prefix "a/" it takes "a/" and "a/b.txt" but
// not "ab.txt", because the slash is part of the prefix.
bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWithSlash(const std::string &text)
{
    return !text.empty() && text.back() == '/';
}

// "a/b/c.xml" gives "a/b/"; a name without a folder gives "".
std::string parentFolder(const std::string &name)
{
    // The cut keeps the slash, so the result can go straight to addEntry, which refuses names
    // without one.
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Takes its argument by value, so the caller's string stays as it was.
std::string withForwardSlashes(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

}  // namespace

// Zero means go ahead; callers return anything else unchanged. A null entry skips the ownership
// test, for the overloads that have only a name so far.
int LIBZipArchive::checkWritable(const ZipEntry *entry) const
{
    if (!zipHandle)
        return kClosed;
    if (mode == ReadOnly)
        return kReadOnly;
    // An entry carries an index into its own archive; used here, the same number would hit an
    // unrelated entry.
    if (entry && entry->archive != this)
        return kForeignEntry;
    return 0;
}

bool LIBZipArchive::addEntry(const std::string &directoryName) const
{
    if (!isMutable() || !endsWithSlash(directoryName) || directoryName == "/")
        return false;
    // Each pass cuts the name after the next slash: "a/b/c/" yields "a/", "a/b/" and "a/b/c/".
    // After the last slash find() gives npos and the loop ends.
    for (size_t slash = directoryName.find('/'); slash != std::string::npos;
         slash = directoryName.find('/', slash + 1)) {
        const std::string level = directoryName.substr(0, slash + 1);
        // A level that is already there must be skipped, since zip_dir_add fails on an existing
        // name.
        if (zip_name_locate(zipHandle, level.c_str(), 0) >= 0)
            continue;
        if (zip_dir_add(zipHandle, level.c_str(), ZIP_FL_ENC_UTF_8) < 0)
            return false;
    }
    return true;
}

// Takes over the source whatever the outcome: callers must touch neither it nor its data
// afterwards.
std::int64_t LIBZipArchive::addSource(const std::string &entryName, zip_source *source) const
{
    const zip_int64_t index = zip_file_add(zipHandle, entryName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return -1;
    }
    // libzip owns the source from here on, so a failure must not free it, unlike the one above.
    if (zip_file_set_mtime(zipHandle, static_cast<zip_uint64_t>(index), std::time(nullptr), 0) != 0)
        return -1;
    return index;
}

bool LIBZipArchive::addWithArchiveCompression(const std::string &entryName, zip_source *source) const
{
    const std::int64_t index = addSource(entryName, source);
    if (index < 0)
        return false;
    // Without an archive-wide choice the entry keeps libzip's default method. The final 0 asks for
    // the method's default level.
    return !useArchiveCompression || zip_set_file_compression(zipHandle, static_cast<zip_uint64_t>(index),
                                                              methodArgument(archiveCompressionMethod), 0) == 0;
}

bool LIBZipArchive::addFile(const std::string &entryName, const std::string &filePath) const
{
    // A trailing slash marks a directory, which goes through addEntry instead.
    if (!isMutable() || entryName.empty() || endsWithSlash(entryName))
        return false;
    // libzip opens the file only when the archive is written: an unreadable file would fail the whole close.
    if (!std::ifstream(filePath, std::ios::in | std::ios::binary) || std::filesystem::is_directory(filePath))
        return false;
    // The folder chain goes in before the file: "a/b/c.xml" first makes sure of "a/" and "a/b/".
    const std::string folder = parentFolder(entryName);
    if (!folder.empty() && !addEntry(folder))
        return false;
    // Start 0 with length 0 means the whole file.
    zip_source_t *source = zip_source_file(zipHandle, filePath.c_str(), 0, 0);
    return source && addWithArchiveCompression(entryName, source);
}

bool LIBZipArchive::addData(const std::string &entryName, const void *data, std::uint64_t length, bool freeData) const
{
    // Used on every refusal up to the point where a source exists. It captures data by reference,
    // so once data has been set to null below, calling it frees nothing a second time.
    const auto refuse = [&]() {
        if (freeData)
            std::free(const_cast<void *>(data));  // the data was handed over: it must not leak
        return false;
    };
    if (!isMutable() || entryName.empty() || endsWithSlash(entryName))
        return refuse();
    const std::string folder = parentFolder(entryName);
    if (!folder.empty() && !addEntry(folder))
        return refuse();
    if (length == 0 && freeData) {
        // libzip keeps no block for empty data, so it would never free this one.
        std::free(const_cast<void *>(data));
        data = nullptr;
    }
    zip_source_t *source = zip_source_buffer(zipHandle, data, length, freeData ? 1 : 0);
    if (!source)
        return refuse();
    // The source now carries the duty to free data, and addSource disposes of the source on
    // failure, so refuse() must not be called any more.
    return addWithArchiveCompression(entryName, source);
}

int LIBZipArchive::deleteEntry(const std::string &name) const
{
    if (const int refused = checkWritable(nullptr))
        return refused;
    const ZipEntry entry = getEntry(name, false, true, State::Current);
    return entry.isNull() ? kInvalidArgument : deleteEntry(entry);
}

int LIBZipArchive::deleteEntry(const ZipEntry &entry) const
{
    if (const int refused = checkWritable(&entry))
        return refused;
    if (!entry.isDirectory())
        return zip_delete(zipHandle, entry.index) == 0 ? 1 : kLibzipFailed;

    int deleted = 0;
    // Deleted entries keep their index until the archive is written, so the count and the
    // positions hold still while the loop deletes.
    const zip_int64_t count = zip_get_num_entries(zipHandle, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(zipHandle, static_cast<zip_uint64_t>(i), 0);
        // libzip gives no name for an entry already deleted, which keeps it from being counted
        // twice.
        if (!name || !startsWith(name, entry.name))
            continue;
        if (zip_delete(zipHandle, static_cast<zip_uint64_t>(i)) != 0)
            return kLibzipFailed;
        ++deleted;
    }
    return deleted;
}

// Looks the name up exactly, case included; a folder must therefore be given with its trailing
// slash.
int LIBZipArchive::renameEntry(const std::string &name, const std::string &newName) const
{
    if (const int refused = checkWritable(nullptr))
        return refused;
    const ZipEntry entry = getEntry(name, false, true, State::Current);
    return entry.isNull() ? kInvalidArgument : renameEntry(entry, newName);
}

int LIBZipArchive::renameEntry(const ZipEntry &entry, const std::string &newName) const
{
    if (const int refused = checkWritable(&entry))
        return refused;
    if (!entry.isDirectory()) {
        if (newName.empty() || newName == entry.name || endsWithSlash(newName))
            return kInvalidArgument;
        // The target folder must exist before the entry moves into it, as with added files.
        const std::string folder = parentFolder(newName);
        if (!folder.empty() && !addEntry(folder))
            return kLibzipFailed;
        return zip_file_rename(zipHandle, entry.index, newName.c_str(), ZIP_FL_ENC_UTF_8) == 0 ? 1 : kLibzipFailed;
    }

    if (!endsWithSlash(newName))
        return kInvalidArgument;
    // Drops the final slash first, or the parent of "x/y/" would be "x/y/" itself. Only "x/" is
    // made here: creating "x/y/" too would make libzip refuse to rename the folder's own entry to
    // that name.
    const std::string folder = parentFolder(newName.substr(0, newName.size() - 1));
    if (!folder.empty() && !addEntry(folder))
        return kLibzipFailed;
    int renamed = 0;
    const zip_int64_t count = zip_get_num_entries(zipHandle, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char *name = zip_get_name(zipHandle, index, 0);
        if (!name || !startsWith(name, entry.name))
            continue;
        // Swaps only the prefix: renaming "a/" to "b/" turns "a/c/d.txt" into "b/c/d.txt", and the
        // folder's own entry, with nothing left after the prefix, into "b/".
        const std::string moved = newName + std::string(name).substr(entry.name.size());
        if (zip_file_rename(zipHandle, index, moved.c_str(), ZIP_FL_ENC_UTF_8) != 0)
            return kLibzipFailed;
        ++renamed;
    }
    // Moving a folder into itself took the old folder's own entry along: put the folder chain back.
    if (startsWith(newName, entry.name) && !addEntry(newName))
        return kLibzipFailed;
    // Counts renames only; folders created or put back along the way are not included.
    return renamed;
}

bool LIBZipArchive::setEntryCompressionConfig(ZipEntry &entry, CompressionMethod method, std::uint32_t level) const
{
    if (!isMutable() || entry.archive != this)
        return false;
    const std::uint16_t libzipMethod = toLibzipMethod(method);
    if (zip_set_file_compression(zipHandle, entry.index, methodArgument(libzipMethod), level) != 0)
        return false;
    // The caller's entry is updated only after libzip accepted the setting, so the two stay in
    // step.
    entry.compressionMethod = libzipMethod;
    entry.compressionLevel = level;
    return true;
}

// Reads the file into memory at once, unlike addFile, so the file may change or vanish before
// close, but its bytes stay in memory until libzip frees them. Does not check that the archive is
// open for writing; the callers have just opened it as New.
bool LIBZipArchive::addWholeFile(const std::filesystem::path &file, const std::string &entryName)
{
    std::ifstream in(file, std::ios::in | std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    // tellg() gives -1 on failure, which would otherwise become a huge size.
    const std::streamoff length = in.tellg();
    if (length < 0)
        return false;
    in.seekg(0, std::ios::beg);
    // An empty file gets no block: a null pointer with length 0 is a valid source for an empty
    // entry.
    void *block = length > 0 ? std::malloc(static_cast<size_t>(length)) : nullptr;  // libzip frees it
    if (length > 0 && !block)
        return false;
    if (length > 0 && !in.read(static_cast<char *>(block), length)) {
        std::free(block);
        return false;
    }
    zip_source_t *source = zip_source_buffer(zipHandle, block, static_cast<zip_uint64_t>(length), 1);
    if (!source) {
        std::free(block);
        return false;
    }
    // No free(block) on failure from here on: the source owns the block, and freeing the source
    // frees it.
    const std::int64_t index = addSource(withForwardSlashes(entryName), source);
    if (index < 0)
        return false;
    // Uses deflate at its highest level, whatever the archive-wide choice is.
    zip_set_file_compression(zipHandle, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    return true;
}

// Adds current's own entry, then its contents, calling itself for each subfolder, so a folder
// precedes what it holds. The root stays the same throughout because entry names are relative to
// it. The first failure ends the whole walk.
bool LIBZipArchive::addDirectoryTree(const std::filesystem::path &root, const std::filesystem::path &current)
{
    namespace fs = std::filesystem;
    // The root gets no entry of its own. With root "/d", the folder "/d/x/y" becomes "x/y/"; the
    // slash is added by hand because the path has none.
    if (current != root) {
        const std::string name = withForwardSlashes(current.lexically_relative(root).generic_string()) + "/";
        if (zip_dir_add(zipHandle, name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
            return false;
    }
    std::error_code error;
    fs::directory_iterator it(current, error);
    if (error)
        return false;
    for (const fs::directory_entry &item : it) {
        // A linked folder is not followed: a link back up the tree would never end.
        if (item.is_directory(error) && !item.is_symlink(error)) {
            if (!addDirectoryTree(root, item.path()))
                return false;
        } else if (item.is_regular_file(error)) {
            if (!addWholeFile(item.path(), item.path().lexically_relative(root).generic_string()))
                return false;
        }
    }
    return true;
}

bool LIBZipArchive::compressFile(const std::filesystem::path &file, const std::filesystem::path &zipFile)
{
    LIBZipArchive archive(zipFile.string());
    if (!archive.open(New))
        return false;
    // Only the file name is stored, so the folders leading to the file do not appear in the
    // archive.
    const bool added = archive.addWholeFile(file, file.filename().string());
    // A failed write of the archive is a failure too, not only a failed entry.
    return archive.close() == 0 && added;
}

bool LIBZipArchive::compressDirectory(const std::filesystem::path &directory, const std::filesystem::path &zipFile)
{
    std::error_code error;
    // weakly_canonical also accepts a path that does not exist, hence the directory test that
    // follows, made before any archive is opened.
    const std::filesystem::path root = std::filesystem::weakly_canonical(directory, error);
    if (error || !std::filesystem::is_directory(root, error))
        return false;
    LIBZipArchive archive(zipFile.string());
    if (!archive.open(New))
        return false;
    const bool added = archive.addDirectoryTree(root, root);
    // close() stands first so that it runs even when adding failed; the result is then still
    // false.
    return archive.close() == 0 && added;
}

}  // namespace libzippp
