#pragma once
// How many bytes each entry of a zip archive can really store: from its local header to the next entry's
// local header, or to the central directory after the last one. Read from the archive's own directory,
// because the compressed size an entry declares is only its word: one entry claiming gigabytes before a few
// more entries is bounded by the bytes that lie between them, not by the whole file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ofd {

class ZipExtents {
public:
    // Up to `length` bytes of the archive from `offset` on (fewer at its end).
    using Reader = std::function<std::string(std::uint64_t offset, std::uint64_t length)>;

    // Reads the central directory of an archive of `size` bytes; known() is false when it cannot be read.
    static ZipExtents read(const Reader &reader, std::uint64_t size);

    bool known() const { return !starts.empty(); }
    std::size_t entries() const { return starts.size(); }
    // The most bytes the entry at that index (in central directory order, as libzip counts) can store after
    // its local header's fixed part and name; the archive's size when the index is not known.
    std::uint64_t room(std::uint64_t index) const;
    // The bytes of all entry names together.
    std::uint64_t nameBytes() const { return allNameBytes; }

private:
    std::vector<std::uint64_t> starts;     // each entry's local header, by index
    std::vector<std::uint64_t> nameSizes;  // each entry's name length, by index
    std::vector<std::uint64_t> bounds;     // every local header and the central directory's start, sorted
    std::uint64_t archiveSize = 0;
    std::uint64_t allNameBytes = 0;
};

}  // namespace ofd
