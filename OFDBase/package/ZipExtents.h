#pragma once
// A zip archive's central directory, read once at the open: the one directory every reader of the package
// reads its entries by. It is taken only when it is the archive's one unambiguous directory: exactly one end
// record that reads as a directory, every record read whole, every entry's local header agreeing with its
// record (name, method, sizes), every entry's data inside the file before the directory, and no two entries'
// data overlapping. Any other archive is refused with the reason (refusal()), the same way every time, so that
// no two readers can take two different documents from one file. The records are kept as read (a file changed
// since is read by them and found damaged where it no longer agrees), with where each entry's data starts.
// Entry names are given as libzip gives them: ASCII and UTF-8 as stored, a Unicode path field whose checksum
// matches in place of the name, any other name taken for code page 437 and converted, a NUL byte as a blank.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LargePages.h"

namespace ofd {

class ZipExtents {
public:
    // Reads up to `length` bytes of the archive from `offset` on into `into` (fewer at its end); the bytes read.
    using Reader = std::function<std::uint64_t(std::uint64_t offset, std::uint64_t length, char *into)>;

    // One entry as its directory record declares it, with where its data starts as its local header said at the
    // open.
    struct Entry {
        std::string_view rawName;  // the name's bytes as stored
        std::uint64_t header = 0;  // its local header
        std::uint64_t data = 0;    // its first stored byte
        std::uint64_t stored = 0;  // compressed size
        std::uint64_t size = 0;    // inflated size
        std::uint32_t crc = 0;
        std::uint16_t method = 0;
        std::uint16_t flags = 0;
    };
    // Told the records of the directory, in directory order, once the whole directory is taken.
    class RecordVisitor {
    public:
        virtual ~RecordVisitor() = default;
        // Before the first record: how many there are and the bytes of all their names.
        virtual void start(std::size_t entries, std::uint64_t nameBytes) = 0;
        // The entry's name (as libzip gives it: see above) and its stored size.
        virtual void take(std::string_view name, std::uint64_t stored) = 0;
    };

    // Reads the central directory of an archive of `size` bytes and checks every local header against it,
    // handing its records to `visitor` (may be null) once all of them are taken; known() is false, with
    // refusal() saying why, and nothing handed over, when the archive is not taken.
    static ZipExtents read(const Reader &reader, std::uint64_t size, RecordVisitor *visitor = nullptr);

    bool known() const { return directory != nullptr; }
    // Why the archive was not taken (empty when it was).
    const std::string &refusal() const { return why; }
    std::size_t entries() const { return starts.size(); }
    // The entry at that index (in directory order); a null entry past the last.
    Entry entry(std::uint64_t index) const;
    // The bytes of all entry names together.
    std::uint64_t nameBytes() const { return allNameBytes; }

    // Whether `header`, the bytes of a local header from its start (at least 30 bytes and its name and extra
    // field), agrees with the entry's record; when it does, `dataOffset` is where its data starts from the
    // header's start. `disagreement` names what differs otherwise.
    static bool headerAgrees(const char *header, std::uint64_t length, const Entry &entry, std::uint64_t &dataOffset,
                             std::string &disagreement);
    // How many bytes of a local header to read to check it, given its fixed part (the first 30 bytes).
    static std::uint64_t headerLength(const char *fixedPart);
    static constexpr std::uint64_t kLocalHeaderSize = 30;

private:
    // Lists of megabytes for a package of many thousand entries: in large pages.
    template <typename T>
    using List = std::vector<T, largepages::Allocator<T>>;

    // Whether every local header agrees with its record and no two entries' data overlap; refusal set otherwise.
    bool checkEntries(const Reader &reader, std::uint64_t size);

    std::shared_ptr<const largepages::Block> directory;  // the central directory's bytes, as read at the open
    std::uint64_t directoryAt = 0;                        // where it starts in the archive
    List<std::uint64_t> starts;                           // each entry's local header, by index
    List<std::uint64_t> dataStarts;                       // each entry's data, by index
    List<std::uint64_t> records;                          // each entry's record in `directory`, by index
    std::uint64_t allNameBytes = 0;
    std::string why;
};

}  // namespace ofd
