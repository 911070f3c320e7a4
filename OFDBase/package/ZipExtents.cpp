#include "package/ZipExtents.h"

#include <algorithm>
#include <memory>
#include <new>

namespace ofd {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint64_t kEndSize = 22;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kCentralHeaderSize = 46;
constexpr std::uint64_t kMaxComment = 0xFFFF;

constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint16_t kUnicodePathField = 0x7075;

std::uint64_t little(const char *bytes, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Bytes of the archive read into room of their own, written once, by the read (a directory of megabytes in
// large pages: faulting it in page by page would cost more than reading it).
class Bytes {
public:
    bool read(const ZipExtents::Reader &reader, std::uint64_t offset, std::uint64_t length)
    {
        if (length > SIZE_MAX)
            return false;
        room = largepages::Block(static_cast<std::size_t>(length));
        size = room.data() != nullptr ? reader(offset, length, room.data()) : 0;
        return room.data() != nullptr && size == length;
    }
    std::uint64_t at(std::uint64_t offset, int width) const { return little(room.data() + offset, width); }
    const char *bytes() const { return room.data(); }
    std::uint64_t length() const { return size; }

private:
    largepages::Block room;
    std::uint64_t size = 0;
};

// Where the central directory starts and how long it is, from the end records; false when they are not there.
bool findDirectory(const ZipExtents::Reader &reader, std::uint64_t size, std::uint64_t &start, std::uint64_t &length)
{
    if (size < kEndSize)
        return false;
    const std::uint64_t tailStart = size - std::min(size, kEndSize + kMaxComment + 20);
    Bytes tail;
    if (!tail.read(reader, tailStart, size - tailStart))
        return false;
    for (std::uint64_t at = tail.length() - kEndSize + 1; at-- > 0;) {
        if (tail.at(at, 4) != kEndSignature)
            continue;
        start = tail.at(at + 16, 4);
        length = tail.at(at + 12, 4);
        if (start != 0xFFFFFFFF || at < 20 || tail.at(at - 20, 4) != kEnd64LocatorSignature)
            return true;
        Bytes end64;
        if (!end64.read(reader, tail.at(at - 20 + 8, 8), 56) || end64.at(0, 4) != kEnd64Signature)
            return false;
        start = end64.at(48, 8);
        length = end64.at(40, 8);
        return true;
    }
    return false;
}

// One central record's fields that matter here.
struct CentralRecord {
    std::uint64_t bytes = 0;  // the whole record's
    std::uint64_t offset = 0;
    std::uint64_t stored = 0;
    std::string_view name;
    bool plain = true;
};

// The record at `at`; false when there is none or it cannot be read (a 32-bit field saying 0xFFFFFFFF whose
// zip64 extra field does not give the value).
bool readRecord(const Bytes &directory, std::uint64_t at, CentralRecord &record)
{
    if (at + kCentralHeaderSize > directory.length() || directory.at(at, 4) != kCentralSignature)
        return false;
    const std::uint64_t nameSize = directory.at(at + 28, 2);
    const std::uint64_t extraSize = directory.at(at + 30, 2);
    const std::uint64_t commentSize = directory.at(at + 32, 2);
    record.bytes = kCentralHeaderSize + nameSize + extraSize + commentSize;
    if (at + record.bytes > directory.length())
        return false;
    const char *name = directory.bytes() + at + kCentralHeaderSize;
    record.name = std::string_view(name, static_cast<std::size_t>(nameSize));
    record.plain = std::all_of(record.name.begin(), record.name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte != 0 && byte < 0x80;
    });
    const std::uint64_t inflated = directory.at(at + 24, 4);
    record.stored = directory.at(at + 20, 4);
    record.offset = directory.at(at + 42, 4);
    // The zip64 field holds, in this order, those of the inflated size, the stored size and the offset that
    // overflow their 32-bit fields.
    std::uint64_t zip64Skip = inflated == 0xFFFFFFFF ? 8 : 0;
    bool storedWanted = record.stored == 0xFFFFFFFF;
    bool offsetWanted = record.offset == 0xFFFFFFFF;
    const char *extra = name + nameSize;
    for (std::uint64_t field = 0; field + 4 <= extraSize;) {
        const std::uint64_t id = little(extra + field, 2);
        const std::uint64_t fieldSize = little(extra + field + 2, 2);
        const std::uint64_t end = field + 4 + fieldSize;
        if (end > extraSize)
            break;
        if (id == kUnicodePathField)
            record.plain = false;
        if (id == kZip64Field && (storedWanted || offsetWanted)) {
            std::uint64_t value = field + 4 + zip64Skip;
            if (storedWanted && value + 8 <= end) {
                record.stored = little(extra + value, 8);
                storedWanted = false;
                value += 8;
            }
            if (!storedWanted && offsetWanted && value + 8 <= end) {
                record.offset = little(extra + value, 8);
                offsetWanted = false;
            }
        }
        field = end;
    }
    return !storedWanted && !offsetWanted;
}

}  // namespace

ZipExtents ZipExtents::read(const Reader &reader, std::uint64_t size, RecordVisitor *visitor)
{
    ZipExtents extents;
    std::uint64_t start = 0, length = 0;
    if (!findDirectory(reader, size, start, length) || start > size || length > size - start)
        return extents;
    Bytes directory;
    if (!directory.read(reader, start, length))
        return extents;
    // Room for as many records as the directory can hold, so that the lists are not grown record by record.
    extents.starts.reserve(static_cast<std::size_t>(directory.length() / kCentralHeaderSize));
    extents.nameSizes.reserve(static_cast<std::size_t>(directory.length() / kCentralHeaderSize));
    extents.records.reserve(static_cast<std::size_t>(directory.length() / kCentralHeaderSize) + 1);
    CentralRecord record;
    std::uint64_t at = 0;
    for (; at + kCentralHeaderSize <= directory.length() && directory.at(at, 4) == kCentralSignature;
         at += record.bytes) {
        if (!readRecord(directory, at, record))
            return {};
        extents.starts.push_back(record.offset);
        extents.records.push_back(start + at);
        extents.nameSizes.push_back(static_cast<std::uint32_t>(record.name.size()));
        extents.allNameBytes += record.name.size();
    }
    extents.records.push_back(start + at);
    extents.directoryAt = start;
    extents.filled = at == directory.length();
    extents.bounds = extents.starts;
    extents.bounds.push_back(start);
    // Writers put the directory in the order of the entries: then there is nothing to sort.
    if (!std::is_sorted(extents.bounds.begin(), extents.bounds.end()))
        std::sort(extents.bounds.begin(), extents.bounds.end());
    extents.archiveSize = size;
    if (visitor != nullptr) {
        visitor->start(extents.starts.size(), extents.allNameBytes);
        std::uint64_t index = 0;
        for (std::uint64_t next = 0; next < at; next += record.bytes) {
            readRecord(directory, next, record);
            visitor->take(Record{record.name, record.stored, extents.room(index++), record.plain,
                                 std::string_view(directory.bytes() + next, record.bytes), start});
        }
    }
    return extents;
}

std::pair<std::uint64_t, std::uint64_t> ZipExtents::record(std::uint64_t index) const
{
    if (index + 1 >= records.size())
        return {0, 0};
    return {records[index], records[index + 1] - records[index]};
}

std::uint64_t ZipExtents::room(std::uint64_t index) const
{
    if (index >= starts.size())
        return archiveSize;
    const std::uint64_t start = starts[index];
    const auto next = std::upper_bound(bounds.begin(), bounds.end(), start);
    const std::uint64_t end = next != bounds.end() ? *next : archiveSize;
    const std::uint64_t header = kLocalHeaderSize + nameSizes[index];
    return end > start + header ? end - start - header : 0;
}

}  // namespace ofd
