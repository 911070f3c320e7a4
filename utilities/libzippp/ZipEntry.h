#pragma once
// One entry of a zip archive as it was when the entry value was made. Entries are cheap values handed out by
// LIBZipArchive; an empty entry (no archive) is what a lookup answers when nothing matches.

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace libzippp {

class LIBZipArchive;

// Compression methods an entry or a whole archive can be given. Default leaves the choice to libzip.
enum class CompressionMethod { Default = 0, Store = 1, Deflate = 2, Bzip2 = 3, Xz = 4, Zstd = 5 };

// Which view of the archive to read: as it was opened, or with the changes made since.
enum class State { Unchanged = 0, Current = 1 };

class ZipEntry {
public:
    ZipEntry() = default;
    // Declared, so that the virtual destructor does not cost the moves: a list of entries grows by moving them.
    ZipEntry(const ZipEntry &) = default;
    ZipEntry(ZipEntry &&) noexcept = default;
    ZipEntry &operator=(const ZipEntry &) = default;
    ZipEntry &operator=(ZipEntry &&) noexcept = default;
    virtual ~ZipEntry() = default;

    bool isNull() const { return archive == nullptr; }
    bool isDirectory() const;
    bool isFile() const { return !isNull() && !isDirectory(); }

    const LIBZipArchive *getArchive() const { return archive; }
    const std::string &getName() const { return name; }
    std::uint64_t getIndex() const { return index; }
    std::time_t getDate() const { return time; }
    std::uint16_t getLibzipCompressionMethod() const { return compressionMethod; }
    CompressionMethod getCompressionMethod() const;
    std::uint32_t getCompressionLevel() const { return compressionLevel; }
    std::uint16_t getEncryptionMethod() const { return encryptionMethod; }
    std::uint64_t getSize() const { return size; }
    std::uint64_t getCompressedSize() const { return sizeComp; }
    std::uint32_t getCRC() const { return crc; }

    // The content, whole or its first `limit` bytes (0: whole). Empty / null on failure.
    std::string readAsText(State state = State::Current, std::uint64_t limit = 0) const;
    // A new[] block the caller frees with delete[].
    void *readAsBinary(State state = State::Current, std::uint64_t limit = 0) const;
    std::vector<unsigned char> readAsBuffer(State state = State::Current, std::uint64_t limit = 0) const;
    // Streams the content into out; the result codes of LIBZipArchive::readEntry.
    int readContent(std::ostream &out, State state = State::Current, std::uint64_t chunkSize = 0) const;

    std::string getComment(State state = State::Current) const;
    bool setComment(const std::string &comment) const;
    bool setCompressionMethod(CompressionMethod method);
    bool setCompressionLevel(std::uint32_t level);

private:
    friend class LIBZipArchive;

    const LIBZipArchive *archive = nullptr;
    std::string name;
    std::uint64_t index = 0;
    std::time_t time = 0;
    std::uint16_t compressionMethod = 0xFFFF;
    std::uint32_t compressionLevel = 0;
    std::uint16_t encryptionMethod = 0;
    std::uint64_t size = 0;
    std::uint64_t sizeComp = 0;
    std::uint32_t crc = 0;
};

}  // namespace libzippp
