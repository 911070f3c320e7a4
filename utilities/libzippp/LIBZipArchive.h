#pragma once
// An object-oriented wrapper over libzip: one object is one zip archive, held in a file or in a memory buffer.
// Opening, lookups, bounded reads, changes (directories are names ending in "/") and the numeric results of
// every failure are decided here; the zip format itself is libzip's. Nothing throws for a libzip failure:
// open, close and source failures also go to the error handler (by default one line on standard error).
// Not thread-safe: one thread uses an archive at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "libzippp/ZipEntry.h"

struct zip;
struct zip_source;
struct zip_error;

namespace libzippp {

// Told how far libzip got while writing an archive on close, and asked whether to stop.
class ZipProgressListener {
public:
    virtual ~ZipProgressListener() = default;
    virtual void onProgress(double fraction) = 0;
    // Non-zero asks libzip to stop writing.
    virtual int shouldCancel() = 0;
};

class LIBZipArchive {
public:
    enum OpenMode { NotOpen = 0, ReadOnly = 1, Write = 2, New = 3 };
    // Kept for the interface; entries are never encrypted or decrypted.
    enum Encryption { None = 0, Aes128 = 1, Aes192 = 2, Aes256 = 3, TradPkware = 4 };
    // Receives a message template holding one "%s" and libzip's error text.
    using ErrorHandler = std::function<void(const std::string &message, const std::string &zipError)>;

    // Result codes of reads and changes.
    static constexpr int kClosed = -1;
    static constexpr int kReadOnly = -2;
    static constexpr int kForeignEntry = -3;
    static constexpr int kInvalidArgument = -4;  // also: entry absent, stream already bad
    static constexpr int kOutOfMemory = -16;
    static constexpr int kCannotOpenEntry = -25;
    static constexpr int kReadError = -26;
    static constexpr int kWriterRefused = -35;
    static constexpr int kShortRead = -36;
    static constexpr int kCloseFailed = -37;
    static constexpr int kLibzipFailed = -99;  // also: total read differs from the entry size

    LIBZipArchive();
    explicit LIBZipArchive(const std::string &path, const std::string &password = "",
                           Encryption encryption = None);
    LIBZipArchive(const LIBZipArchive &) = delete;
    LIBZipArchive &operator=(const LIBZipArchive &) = delete;
    // Closes, writing pending changes.
    virtual ~LIBZipArchive();

    // A new archive over the bytes (read in place, not copied: they must outlive the open archive), or null.
    static LIBZipArchive *fromBuffer(const void *data, unsigned int size, bool checkConsistency = false,
                                     const std::string &password = "");
    // An archive written back into *data on close. *data must come from malloc (close grows it with
    // realloc); its new length is getBufferLength().
    static LIBZipArchive *fromWritableBuffer(void **data, unsigned int size, OpenMode mode = Write,
                                             bool checkConsistency = false, const std::string &password = "");
    // Libzip takes the source when the archive opens; on failure it stays the caller's.
    static LIBZipArchive *fromSource(zip_source *source, OpenMode mode = ReadOnly, bool checkConsistency = false,
                                     const std::string &password = "");
    static void free(LIBZipArchive *archive);

    bool open(OpenMode mode = ReadOnly, bool checkConsistency = false);
    bool open(const std::string &path, const std::string &password, Encryption encryption, OpenMode mode,
              bool checkConsistency = false);
    // A read-only memory archive over the bytes (mode is not used); the bytes must outlive it.
    bool open(void *data, unsigned int size, OpenMode mode = ReadOnly, bool checkConsistency = false);
    // 0, or kCloseFailed / kOutOfMemory. Writes the changes; a failed write leaves the archive open.
    int close();
    void discard();
    // Discards and deletes the archive file; true when it was removed.
    bool unlink();

    bool isOpen() const { return zipHandle != nullptr; }
    bool isMutable() const { return isOpen() && mode != ReadOnly; }
    OpenMode getMode() const { return mode; }
    const std::string &getPath() const { return path; }
    const std::string &getPassword() const { return password; }
    Encryption getEncryption() const { return encryption; }
    std::uint64_t getBufferLength() const { return bufferLength; }

    void setErrorHandlerCallback(ErrorHandler handler);
    void addProgressListener(ZipProgressListener *listener);
    void removeProgressListener(ZipProgressListener *listener);
    std::vector<ZipProgressListener *> getProgressListeners() const { return listeners; }
    double getProgressPrecision() const { return progressPrecision; }
    void setProgressPrecision(double precision) { progressPrecision = precision; }

    std::string getComment(State state = State::Current) const;
    bool setComment(const std::string &comment) const;
    std::string getEntryComment(const ZipEntry &entry, State state = State::Current) const;
    bool setEntryComment(const ZipEntry &entry, const std::string &comment) const;

    // -1 when closed.
    std::int64_t getNbEntries(State state = State::Current) const;
    std::vector<ZipEntry> getEntries(State state = State::Current) const;
    // Hands every entry to visit in index order, as one entry value refilled for each: a listing of an archive
    // of thousands of entries makes no list and no copy of them.
    void forEachEntry(const std::function<void(const ZipEntry &)> &visit, State state = State::Current) const;
    bool hasEntry(const std::string &name, bool ignoreFolder = false, bool caseSensitive = true,
                  State state = State::Current) const;
    ZipEntry getEntry(const std::string &name, bool ignoreFolder = false, bool caseSensitive = true,
                      State state = State::Current) const;
    ZipEntry getEntry(std::int64_t index, State state = State::Current) const;

    // A new[] block of min(limit, size) bytes (one more, zero, with asText), or null. limit 0: whole entry.
    void *readEntry(const ZipEntry &entry, bool asText = false, State state = State::Current,
                    std::uint64_t limit = 0) const;
    void *readEntry(const std::string &name, bool asText = false, State state = State::Current,
                    std::uint64_t limit = 0) const;
    // Streams the content to writer in chunks (0: 512 KiB). 0, or one of the negative result codes.
    int readEntry(const ZipEntry &entry, const std::function<bool(const void *, std::uint64_t)> &writer,
                  State state = State::Current, std::uint64_t chunkSize = 0) const;
    int readEntry(const ZipEntry &entry, std::ostream &out, State state = State::Current,
                  std::uint64_t chunkSize = 0) const;
    // A directory name ends in "/"; every missing level is added from the top down.
    bool addEntry(const std::string &directoryName) const;
    bool addFile(const std::string &entryName, const std::string &filePath) const;
    // With freeData, libzip frees data (which must come from malloc) once it no longer needs it.
    bool addData(const std::string &entryName, const void *data, std::uint64_t length, bool freeData = false) const;
    // 1 for a file; for a directory, how many entries went (the directory included).
    int deleteEntry(const ZipEntry &entry) const;
    int deleteEntry(const std::string &name) const;
    // 1 for a file; for a directory, how many entry names changed.
    int renameEntry(const ZipEntry &entry, const std::string &newName) const;
    int renameEntry(const std::string &name, const std::string &newName) const;

    // Default turns the archive-wide choice off; otherwise every added entry gets the method.
    void setCompressionMethod(CompressionMethod method);
    CompressionMethod getCompressionMethod() const;
    bool setEntryCompressionConfig(ZipEntry &entry, CompressionMethod method, std::uint32_t level) const;

    // Zips one file, under its file name, into a new archive.
    static bool compressFile(const std::filesystem::path &file, const std::filesystem::path &zipFile);
    // Zips a directory's contents (not the directory itself) into a new archive.
    static bool compressDirectory(const std::filesystem::path &directory, const std::filesystem::path &zipFile);

    // libzip's number for a method (the default marker for Default or an unknown value) and back.
    static std::uint16_t toLibzipMethod(CompressionMethod method);
    static CompressionMethod fromLibzipMethod(std::uint16_t method);

private:
    bool openSource(zip_source *source, OpenMode openMode, bool checkConsistency);
    // Opens read-only over the source makeSource makes, reporting `failure` with libzip's text when it makes none.
    bool openReadOnly(const std::function<zip_source *(zip_error *)> &makeSource, const char *failure,
                      bool checkConsistency);
    int readBackIntoBuffer();
    void releaseSource();
    void reportError(const std::string &message, const std::string &zipError) const;
    ZipEntry makeEntry(std::uint64_t index, State state) const;
    // Fills entry with the one at that index; false (entry left null) when there is none.
    bool fillEntry(ZipEntry &entry, std::uint64_t index, State state) const;
    int checkWritable(const ZipEntry *entry) const;
    // Adds (replacing) an entry dated now; its index, or -1 (the source is freed when it was not taken).
    std::int64_t addSource(const std::string &entryName, zip_source *source) const;
    bool addWithArchiveCompression(const std::string &entryName, zip_source *source) const;
    bool addDirectoryTree(const std::filesystem::path &root, const std::filesystem::path &current);
    bool addWholeFile(const std::filesystem::path &file, const std::string &entryName);
    static void progressCallback(zip *handle, double fraction, void *self);
    static int cancelCallback(zip *handle, void *self);

    std::string path;
    zip *zipHandle = nullptr;
    zip_source *zipSource = nullptr;
    OpenMode mode = NotOpen;
    std::string password;
    Encryption encryption = None;
    std::vector<ZipProgressListener *> listeners;
    double progressPrecision = 0.5;
    void **bufferData = nullptr;
    std::uint64_t bufferLength = 0;
    bool useArchiveCompression = false;
    std::uint16_t archiveCompressionMethod = 0xFFFF;
    std::uint32_t archiveCompressionLevel = 0;
    ErrorHandler errorHandler;
};

}  // namespace libzippp
