#pragma once
// A zip archive's central directory as its bytes say it: how many bytes each entry can really store (from its
// local header to the next entry's local header, or to the central directory after the last one) and each
// entry's name and declared stored size. Read from the archive's own directory, because the compressed size an
// entry declares is only its word: one entry claiming gigabytes before a few more entries is bounded by the
// bytes that lie between them, not by the whole file. The names let the package index its entries from one
// read of the directory rather than asking libzip for every entry.

#include <cstdint>
#include <functional>
#include <utility>
#include <string_view>
#include <vector>

#include "LargePages.h"

namespace ofd {

class ZipExtents {
public:
    // Reads up to `length` bytes of the archive from `offset` on into `into` (fewer at its end); the bytes read.
    using Reader = std::function<std::uint64_t(std::uint64_t offset, std::uint64_t length, char *into)>;

    // One central directory record.
    struct Record {
        std::string_view name;     // the name's bytes as stored
        std::uint64_t stored = 0;  // the compressed size it declares
        std::uint64_t room = 0;    // what it can store (see room())
        // Whether libzip gives the name as stored: a name of ASCII bytes without a Unicode path field. Any
        // other (bytes libzip takes for code page 437 and converts, NUL bytes it turns into blanks, a Unicode
        // path field it prefers) is to be had from libzip.
        bool plain = true;
        std::string_view bytes;        // the whole record
        std::uint64_t directory = 0;  // where the central directory starts
    };
    // Told the records of a directory read whole, in directory order (as libzip indexes them).
    class RecordVisitor {
    public:
        virtual ~RecordVisitor() = default;
        // Before the first record: how many there are and the bytes of all their names.
        virtual void start(std::size_t entries, std::uint64_t nameBytes) = 0;
        virtual void take(const Record &record) = 0;
    };

    // Reads the central directory of an archive of `size` bytes, handing its records to `visitor` (may be null)
    // once all of them are read; known() is false, and nothing handed over, when it cannot be read.
    static ZipExtents read(const Reader &reader, std::uint64_t size, RecordVisitor *visitor = nullptr);

    bool known() const { return !starts.empty(); }
    // Whether the records fill the directory exactly, each where the one before ends, as a whole open of the
    // archive reads them.
    bool whole() const { return known() && filled; }
    // Where the central directory starts, and where the record of the entry at that index lies in the archive
    // (its start and length; none past the last index).
    std::uint64_t directoryStart() const { return directoryAt; }
    std::pair<std::uint64_t, std::uint64_t> record(std::uint64_t index) const;
    std::size_t entries() const { return starts.size(); }
    // The most bytes the entry at that index (in central directory order, as libzip counts) can store after
    // its local header's fixed part and name; the archive's size when the index is not known.
    std::uint64_t room(std::uint64_t index) const;
    // The bytes of all entry names together.
    std::uint64_t nameBytes() const { return allNameBytes; }

private:
    // Lists of megabytes for a package of many thousand entries: in large pages.
    template <typename T>
    using List = std::vector<T, largepages::Allocator<T>>;

    List<std::uint64_t> starts;     // each entry's local header, by index
    List<std::uint32_t> nameSizes;  // each entry's name length, by index
    List<std::uint64_t> bounds;     // every local header and the central directory's start, sorted
    List<std::uint64_t> records;    // each entry's record, by index, and the directory's end
    std::uint64_t archiveSize = 0;
    std::uint64_t allNameBytes = 0;
    std::uint64_t directoryAt = 0;
    bool filled = false;
};

}  // namespace ofd
