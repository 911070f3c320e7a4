/*
 * Opens ZIP archives through libzip from a path, a memory buffer or a given source, lists and
 * reads their entries, and writes changes out on close. Read-only paths and buffers go through
 * openReadOnly to openSource, which keeps a second reference to the source so that close can copy
 * a written archive back into the caller's buffer. Entries carry the archive pointer and an index,
 * and calls that take an entry refuse one from another archive. The destructor tries close first
 * and falls back to discard, so pending changes are written unless that fails.
 */
#include "libzippp/LIBZipArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <sys/stat.h>

#include <zip.h>

#include "libzippp/FileWindowSource.h"
#include "libzippp/ZipFlags.h"

namespace libzippp {

namespace {

// The message is a template whose first %s takes the libzip text. The line goes out through fputs,
// so percent signs in either text are not read as conversions.
void printToStandardError(const std::string &message, const std::string &zipError)
{
    std::string line = message;
    const size_t slot = line.find("%s");
    if (slot != std::string::npos)
        line.replace(slot, 2, zipError);
    std::fputs(line.c_str(), stderr);
}

// The text belongs to the error object, so it is copied before zip_error_fini.
std::string libzipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Write creates a missing archive and keeps the entries of an existing one; New starts from an
// empty archive even when the file exists.
int openFlags(LIBZipArchive::OpenMode mode, bool checkConsistency)
{
    int flags = 0;
    switch (mode) {
    // libzip itself refuses changes too, so nothing can be written back into a file opened for reading.
    case LIBZipArchive::ReadOnly: flags = ZIP_RDONLY; break;
    case LIBZipArchive::Write: flags = ZIP_CREATE; break;
    case LIBZipArchive::New: flags = ZIP_CREATE | ZIP_TRUNCATE; break;
    default: break;
    }
    return checkConsistency ? flags | ZIP_CHECKCONS : flags;
}

// Reads exactly length bytes unless the entry ends or fails first; the count read, or -1 on a read error.
zip_int64_t readFully(zip_file_t *file, char *into, zip_uint64_t length)
{
    // zip_fread may give fewer bytes than asked, so a short count from here means that the entry
    // has ended.
    zip_uint64_t done = 0;
    while (done < length) {
        const zip_int64_t n = zip_fread(file, into + done, length - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<zip_uint64_t>(n);
    }
    return static_cast<zip_int64_t>(done);
}

// Closes an entry on every way out of the functions that read it; the result of zip_fclose is
// dropped.
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

}  // namespace

LIBZipArchive::LIBZipArchive() : errorHandler(printToStandardError) {}

LIBZipArchive::LIBZipArchive(const std::string &path, const std::string &password, Encryption)
    : path(path), password(password), errorHandler(printToStandardError)
{
}

// A failed zip_close leaves the handle allocated with its changes unwritten; without discard it
// would leak.
LIBZipArchive::~LIBZipArchive()
{
    if (close() != 0)
        discard();
    releaseSource();
}

// The bytes are not copied, since the source is created without ownership, so data must stay valid
// and unchanged until the archive is closed or deleted.
LIBZipArchive *LIBZipArchive::fromBuffer(const void *data, unsigned int size, bool checkConsistency,
                                         const std::string &password)
{
    auto *archive = new LIBZipArchive();
    if (!archive->open(const_cast<void *>(data), size, ReadOnly, checkConsistency)) {
        delete archive;
        return nullptr;
    }
    // Set after open, because opening from memory clears the password.
    archive->password = password;
    return archive;
}

// After a successful close in a writing mode, *data holds the written archive and may have moved.
// The block has to come from malloc, as readBackIntoBuffer grows it with realloc. The caller goes
// on owning it, and the pointer variable itself must outlive the archive.
LIBZipArchive *LIBZipArchive::fromWritableBuffer(void **data, unsigned int size, OpenMode mode,
                                                 bool checkConsistency, const std::string &password)
{
    if (!data || mode < ReadOnly || mode > New)
        return nullptr;
    auto *archive = new LIBZipArchive("", password);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(*data, size, 0, &error);
    if (!source) {
        archive->reportError("can't create zip source: %s\n", zip_error_strerror(&error));
        zip_error_fini(&error);
        delete archive;
        return nullptr;
    }
    zip_error_fini(&error);
    if (!archive->openSource(source, mode, checkConsistency)) {
        zip_source_free(source);
        delete archive;
        return nullptr;
    }
    archive->bufferData = data;
    archive->bufferLength = size;
    return archive;
}

// On success the archive takes over the caller's reference to source; when null comes back, the
// caller still has to free it.
LIBZipArchive *LIBZipArchive::fromSource(zip_source *source, OpenMode mode, bool checkConsistency,
                                         const std::string &password)
{
    if (!source || mode < ReadOnly || mode > New)
        return nullptr;
    auto *archive = new LIBZipArchive("", password);
    if (!archive->openSource(source, mode, checkConsistency)) {
        delete archive;
        return nullptr;
    }
    return archive;
}

void LIBZipArchive::free(LIBZipArchive *archive)
{
    delete archive;
}

// On an archive that is already open nothing is reopened: the answer just tells whether the asked
// mode is the current one.
bool LIBZipArchive::open(OpenMode openMode, bool checkConsistency)
{
    if (zipHandle)
        return openMode == mode;
    if (openMode < ReadOnly || openMode > New)
        return false;
    if (openMode == ReadOnly) {
        // Read through a window rather than libzip's stdio stream, which seeks before every entry.
        return openReadOnly([this](zip_error_t *error) { return fileWindowSource(path.c_str(), error); },
                            "unable to open archive: %s\n", checkConsistency);
    }
    int code = 0;
    zipHandle = zip_open(path.c_str(), openFlags(openMode, checkConsistency), &code);
    if (!zipHandle) {
        reportError("unable to open archive: %s\n", libzipErrorText(code));
        return false;
    }
    mode = openMode;
    return true;
}

bool LIBZipArchive::open(const std::string &newPath, const std::string &newPassword, Encryption,
                         OpenMode openMode, bool checkConsistency)
{
    if (zipHandle)
        return openMode == mode;
    path = newPath;
    password = newPassword;
    return open(openMode, checkConsistency);
}

// The mode argument is ignored, as memory opened this way is read-only. The path is cleared too,
// so a later unlink has no old file to remove.
bool LIBZipArchive::open(void *data, unsigned int size, OpenMode, bool checkConsistency)
{
    if (zipHandle)
        return mode == ReadOnly;
    path.clear();
    password.clear();
    return openReadOnly([&](zip_error_t *error) { return zip_source_buffer_create(data, size, 0, error); },
                        "can't create zip source: %s\n", checkConsistency);
}

// makeSource fills the error it is given when it returns null. A source that was made but could
// not be opened is freed here, because libzip takes it over on success alone.
bool LIBZipArchive::openReadOnly(const std::function<zip_source *(zip_error *)> &makeSource, const char *failure,
                                 bool checkConsistency)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = makeSource(&error);
    if (!source) {
        reportError(failure, zip_error_strerror(&error));
        zip_error_fini(&error);
        return false;
    }
    zip_error_fini(&error);
    if (!openSource(source, ReadOnly, checkConsistency)) {
        zip_source_free(source);
        return false;
    }
    return true;
}

bool LIBZipArchive::openSource(zip_source *source, OpenMode openMode, bool checkConsistency)
{
    // Our own reference keeps the source alive after zip_close, to read a written archive back.
    zip_source_keep(source);
    zip_error_t error;
    zip_error_init(&error);
    zipHandle = zip_open_from_source(source, openFlags(openMode, checkConsistency), &error);
    if (!zipHandle) {
        reportError("can't open zip from source: %s\n", zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_source_free(source);  // our reference; the one handed in stays with the caller
        return false;
    }
    zip_error_fini(&error);
    zipSource = source;
    mode = openMode;
    return true;
}

void LIBZipArchive::releaseSource()
{
    if (zipSource) {
        zip_source_free(zipSource);
        zipSource = nullptr;
    }
    bufferData = nullptr;
}

// Writes pending changes, gives 0 when nothing is open, and after a successful zip_close resets
// the object so that it can be opened again. When zip_close fails, handle, mode and source stay as
// they are, so the caller can retry or discard.
int LIBZipArchive::close()
{
    if (!zipHandle)
        return 0;
    if (!listeners.empty()) {
        zip_register_progress_callback_with_state(zipHandle, progressPrecision, progressCallback, nullptr, this);
        zip_register_cancel_callback_with_state(zipHandle, cancelCallback, nullptr, this);
    }
    const bool writing = mode != ReadOnly;
    // Listeners are told the start here and the end once zip_close has succeeded; a read-only
    // archive reports neither by this route.
    if (writing)
        progressCallback(zipHandle, 0, this);
    if (zip_close(zipHandle) != 0) {
        reportError("unable to close archive: %s\n", zip_strerror(zipHandle));
        return kCloseFailed;
    }
    zipHandle = nullptr;
    if (writing)
        progressCallback(nullptr, 1, this);

    int result = 0;
    // Has to run before releaseSource, which drops the reference being read from and forgets the
    // caller's buffer.
    if (bufferData && writing)
        result = readBackIntoBuffer();
    releaseSource();
    mode = NotOpen;
    return result;
}

// bufferLength is the capacity of the caller's block on entry and the archive's length afterwards.
// The loop grows the block by 1024 bytes whenever it is full: from 1000 bytes, a 3000-byte archive
// takes it to 2024 and then 3048.
int LIBZipArchive::readBackIntoBuffer()
{
    if (zip_source_open(zipSource) < 0) {
        // libzip removes an archive left without entries: the caller's archive is then empty, not lost.
        if (zip_error_code_zip(zip_source_error(zipSource)) == ZIP_ER_DELETED) {
            bufferLength = 0;
            return 0;
        }
        reportError("can't read back from source: %s\n", zip_error_strerror(zip_source_error(zipSource)));
        return kCloseFailed;
    }
    auto *buffer = static_cast<char *>(*bufferData);
    zip_uint64_t capacity = bufferLength;
    zip_uint64_t filled = 0;
    int result = 0;
    for (;;) {
        // Growing before the read keeps the asked length above zero, so that a count of 0 can mean
        // nothing but the end.
        if (filled == capacity) {
            void *grown = std::realloc(buffer, capacity + 1024);
            if (!grown) {
                reportError("can't read back from source: %s\n", "unable to extend buffer");
                result = kOutOfMemory;
                break;
            }
            buffer = static_cast<char *>(grown);
            *bufferData = grown;  // the caller's pointer never dangles, whatever happens next
            capacity += 1024;
        }
        const zip_int64_t n = zip_source_read(zipSource, buffer + filled, capacity - filled);
        if (n < 0) {
            reportError("can't read back from source: %s\n", zip_error_strerror(zip_source_error(zipSource)));
            result = kCloseFailed;
            break;
        }
        if (n == 0)
            break;
        filled += static_cast<zip_uint64_t>(n);
    }
    zip_source_close(zipSource);
    bufferLength = filled;
    return result;
}

// Drops all changes since opening and writes nothing; with no archive open it still resets source
// and mode.
void LIBZipArchive::discard()
{
    if (zipHandle) {
        zip_discard(zipHandle);
        zipHandle = nullptr;
    }
    releaseSource();
    mode = NotOpen;
}

// Unsaved changes go first, so that no later close can write the file again. False when there is
// no path, as with memory archives, or when nothing was removed.
bool LIBZipArchive::unlink()
{
    discard();
    if (path.empty())
        return false;
    std::error_code error;
    return std::filesystem::remove(path, error);
}

void LIBZipArchive::setErrorHandlerCallback(ErrorHandler handler)
{
    errorHandler = std::move(handler);
}

void LIBZipArchive::reportError(const std::string &message, const std::string &zipError) const
{
    if (errorHandler)
        errorHandler(message, zipError);
}

// The pointer is not owned. A listener must be removed or outlive the archive, since even the
// destructor's close can call it; one added twice is told twice and needs two removals.
void LIBZipArchive::addProgressListener(ZipProgressListener *listener)
{
    if (listener)
        listeners.push_back(listener);
}

void LIBZipArchive::removeProgressListener(ZipProgressListener *listener)
{
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

void LIBZipArchive::progressCallback(zip *, double fraction, void *self)
{
    // A copy: a listener may remove itself while being told.
    const std::vector<ZipProgressListener *> copy = static_cast<LIBZipArchive *>(self)->listeners;
    for (ZipProgressListener *listener : copy)
        listener->onProgress(fraction);
}

// A non-zero answer makes libzip abandon the write; zip_close then fails and close returns
// kCloseFailed with the archive still open. The first listener that asks to cancel ends the round.
int LIBZipArchive::cancelCallback(zip *, void *self)
{
    const std::vector<ZipProgressListener *> copy = static_cast<LIBZipArchive *>(self)->listeners;
    for (ZipProgressListener *listener : copy) {
        if (listener->shouldCancel() != 0)
            return 1;
    }
    return 0;
}

std::string LIBZipArchive::getComment(State state) const
{
    if (!zipHandle)
        return {};
    int length = 0;
    const char *comment = zip_get_archive_comment(zipHandle, &length, stateFlags(state));
    // Built with the length, so that a comment holding NUL bytes comes back whole.
    return comment ? std::string(comment, static_cast<size_t>(std::max(length, 0))) : std::string();
}

bool LIBZipArchive::setComment(const std::string &comment) const
{
    // ZIP stores a comment's length in 16 bits, so the cast below would cut the length of anything
    // over 65,535 bytes.
    if (!isMutable() || comment.size() > 0xFFFF)
        return false;
    return zip_set_archive_comment(zipHandle, comment.data(), static_cast<zip_uint16_t>(comment.size())) == 0;
}

std::string LIBZipArchive::getEntryComment(const ZipEntry &entry, State state) const
{
    // An index means something only in the archive it came from; here a foreign one would name an
    // unrelated entry.
    if (!zipHandle || entry.archive != this)
        return {};
    zip_uint32_t length = 0;
    const char *comment = zip_file_get_comment(zipHandle, entry.index, &length, stateFlags(state));
    return comment ? std::string(comment, length) : std::string();
}

bool LIBZipArchive::setEntryComment(const ZipEntry &entry, const std::string &comment) const
{
    if (!isMutable() || entry.archive != this || comment.size() > 0xFFFF)
        return false;
    return zip_file_set_comment(zipHandle, entry.index, comment.data(), static_cast<zip_uint16_t>(comment.size()),
                                ZIP_FL_ENC_UTF_8) == 0;
}

std::int64_t LIBZipArchive::getNbEntries(State state) const
{
    if (!zipHandle)
        return -1;
    return zip_get_num_entries(zipHandle, stateFlags(state));
}

ZipEntry LIBZipArchive::makeEntry(std::uint64_t index, State state) const
{
    ZipEntry entry;
    fillEntry(entry, index, state);
    return entry;
}

// Clearing the archive pointer first means a failed call cannot leave a reused entry tied to this
// archive, though its other fields may still hold the values of the entry before.
bool LIBZipArchive::fillEntry(ZipEntry &entry, std::uint64_t index, State state) const
{
    entry.archive = nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!zipHandle || zip_stat_index(zipHandle, index, stateFlags(state), &stat) != 0 || !stat.name)
        return false;
    entry.archive = this;
    entry.name.assign(stat.name);  // in the room the last name had
    entry.index = stat.index;
    entry.time = stat.mtime;
    entry.compressionMethod = stat.comp_method;
    entry.encryptionMethod = stat.encryption_method;
    entry.size = stat.size;
    entry.sizeComp = stat.comp_size;
    entry.crc = stat.crc;
    return true;
}

std::vector<ZipEntry> LIBZipArchive::getEntries(State state) const
{
    std::vector<ZipEntry> entries;
    entries.reserve(static_cast<std::size_t>(std::max<std::int64_t>(getNbEntries(state), 0)));
    forEachEntry([&entries](const ZipEntry &entry) { entries.push_back(entry); }, state);
    return entries;
}

// One entry object serves the whole walk, so a visitor must copy what it keeps. The count is taken
// once at the start, and indexes that cannot be described, such as those of deleted entries, are
// skipped.
void LIBZipArchive::forEachEntry(const std::function<void(const ZipEntry &)> &visit, State state) const
{
    ZipEntry entry;
    const std::int64_t count = getNbEntries(state);
    for (std::int64_t i = 0; i < count; ++i) {
        if (fillEntry(entry, static_cast<std::uint64_t>(i), state))
            visit(entry);
    }
}

bool LIBZipArchive::hasEntry(const std::string &name, bool ignoreFolder, bool caseSensitive, State state) const
{
    return !getEntry(name, ignoreFolder, caseSensitive, state).isNull();
}

ZipEntry LIBZipArchive::getEntry(const std::string &name, bool ignoreFolder, bool caseSensitive, State state) const
{
    if (!zipHandle)
        return {};
    zip_flags_t flags = stateFlags(state);
    if (ignoreFolder)
        flags |= ZIP_FL_NODIR;
    if (!caseSensitive)
        flags |= ZIP_FL_NOCASE;
    const zip_int64_t index = zip_name_locate(zipHandle, name.c_str(), flags);
    if (index < 0)
        return {};
    return makeEntry(static_cast<std::uint64_t>(index), state);
}

ZipEntry LIBZipArchive::getEntry(std::int64_t index, State state) const
{
    if (!zipHandle || index < 0)
        return {};
    return makeEntry(static_cast<std::uint64_t>(index), state);
}

// Returns a block made with new char[], which the caller frees with delete[] as char, or null on
// failure, an entry shorter than declared included. A limit of 0 means the whole entry; with
// asText a NUL follows the bytes.
void *LIBZipArchive::readEntry(const ZipEntry &entry, bool asText, State state, std::uint64_t limit) const
{
    if (!zipHandle || entry.archive != this)
        return nullptr;
    ZipFile file(zip_fopen_index(zipHandle, entry.index, stateFlags(state)));
    if (!file)
        return nullptr;
    const std::uint64_t wanted = (limit == 0 || limit > entry.size) ? entry.size : limit;
    const std::uint64_t extra = asText ? 1 : 0;
    // The size is the archive's word only: the block grows with the bytes that really arrive, so that an
    // entry claiming gigabytes over a few bytes of data takes no more than those.
    constexpr std::uint64_t firstBlock = std::uint64_t(1) << 20;
    std::uint64_t capacity = std::min(wanted, firstBlock);
    std::unique_ptr<char[]> block(new (std::nothrow) char[capacity + extra + 1]);
    std::uint64_t done = 0;
    while (block) {
        // Each pass reads just the new part of the block: an entry of 3 MiB is read up to 1 MiB,
        // then up to 2 MiB and then up to 3 MiB, the last step cut to what is wanted.
        const zip_int64_t n = readFully(file.get(), block.get() + done, capacity - done);
        if (n < 0 || static_cast<std::uint64_t>(n) != capacity - done)
            return nullptr;
        done = capacity;
        if (done == wanted)
            break;
        capacity = std::min(wanted, capacity * 2);
        std::unique_ptr<char[]> larger(new (std::nothrow) char[capacity + extra + 1]);
        if (larger)
            std::memcpy(larger.get(), block.get(), done);
        block = std::move(larger);
    }
    if (!block)
        return nullptr;
    if (asText)
        block[wanted] = '\0';
    return block.release();
}

void *LIBZipArchive::readEntry(const std::string &name, bool asText, State state, std::uint64_t limit) const
{
    const ZipEntry entry = getEntry(name, false, true, State::Current);
    if (entry.isNull())
        return nullptr;
    return readEntry(entry, asText, state, limit);
}

// Hands the entry to writer in pieces of at most chunkSize bytes (0 means 512 KiB) and gives 0 on
// success. At that default, 1,200,000 bytes arrive as 524,288, 524,288 and 151,424. The same block
// is used again for each piece, so writer must use or copy the bytes before it returns; false from
// it stops the read with kWriterRefused.
int LIBZipArchive::readEntry(const ZipEntry &entry, const std::function<bool(const void *, std::uint64_t)> &writer,
                             State state, std::uint64_t chunkSize) const
{
    if (!zipHandle)
        return kClosed;
    if (entry.archive != this)
        return kForeignEntry;
    const std::uint64_t chunk = chunkSize == 0 ? 0x80000 : chunkSize;
    ZipFile file(zip_fopen_index(zipHandle, entry.index, stateFlags(state)));
    if (!file)
        return kCannotOpenEntry;

    // The block grows with the bytes that arrive, up to a chunk: the declared size is only the archive's word.
    std::vector<char> block;
    std::uint64_t total = 0;
    while (total < entry.size || (entry.size == 0 && total == 0)) {
        const std::uint64_t wanted = std::min(entry.size - total, chunk);
        std::uint64_t filled = 0;
        while (filled < wanted) {
            // Doubles from 64 KiB: a first piece of 512 KiB is read up to 64, 128, 256 and 512
            // KiB, and memory grows only after the bytes before it really came.
            const std::uint64_t room = std::min(wanted, std::max<std::uint64_t>(filled * 2, std::uint64_t(64) << 10));
            if (block.size() < room) {
                try {
                    block.resize(room);
                } catch (const std::bad_alloc &) {
                    return kOutOfMemory;
                }
            }
            const std::uint64_t asked = room - filled;
            const zip_int64_t n = readFully(file.get(), block.data() + filled, asked);
            if (n < 0)
                return kReadError;
            filled += static_cast<std::uint64_t>(n);
            if (static_cast<std::uint64_t>(n) != asked)
                break;
        }
        if (filled != wanted)
            return kShortRead;
        // An empty entry is handed over as one piece of no bytes, at an address all the same: writers hand
        // what they get to memchr and memcpy, which take no null pointer even for no bytes.
        static const char noBytes = 0;
        if (!writer(wanted == 0 ? &noBytes : block.data(), wanted))
            return kWriterRefused;
        total += wanted;
        if (entry.size == 0)
            break;
    }
    return total == entry.size ? 0 : kLibzipFailed;
}

int LIBZipArchive::readEntry(const ZipEntry &entry, std::ostream &out, State state, std::uint64_t chunkSize) const
{
    // Checked first so that a stream that has already failed is told apart from one that fails
    // during writing, which gives kWriterRefused.
    if (!out.good())
        return kInvalidArgument;
    return readEntry(
        entry,
        [&out](const void *data, std::uint64_t length) {
            out.write(static_cast<const char *>(data), static_cast<std::streamsize>(length));
            return out.good();
        },
        state, chunkSize);
}

// Values without a case here become kDefaultMethod. fromLibzipMethod is the inverse, so a new
// method needs a case in both, or getCompressionMethod reports Default for it.
std::uint16_t LIBZipArchive::toLibzipMethod(CompressionMethod method)
{
    switch (method) {
    case CompressionMethod::Store: return ZIP_CM_STORE;
    case CompressionMethod::Deflate: return ZIP_CM_DEFLATE;
    case CompressionMethod::Bzip2: return ZIP_CM_BZIP2;
    case CompressionMethod::Xz: return ZIP_CM_XZ;
    case CompressionMethod::Zstd: return kZstdMethod;
    default: return kDefaultMethod;
    }
}

CompressionMethod LIBZipArchive::fromLibzipMethod(std::uint16_t method)
{
    switch (method) {
    case ZIP_CM_STORE: return CompressionMethod::Store;
    case ZIP_CM_DEFLATE: return CompressionMethod::Deflate;
    case ZIP_CM_BZIP2: return CompressionMethod::Bzip2;
    case ZIP_CM_XZ: return CompressionMethod::Xz;
    case kZstdMethod: return CompressionMethod::Zstd;
    default: return CompressionMethod::Default;
    }
}

// Default clears the flag and stores kDefaultMethod, so it undoes an earlier choice.
void LIBZipArchive::setCompressionMethod(CompressionMethod method)
{
    useArchiveCompression = method != CompressionMethod::Default;
    archiveCompressionMethod = toLibzipMethod(method);
}

CompressionMethod LIBZipArchive::getCompressionMethod() const
{
    return fromLibzipMethod(archiveCompressionMethod);
}

}  // namespace libzippp
