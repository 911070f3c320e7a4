#include "package/ZipExtents.h"

#include <algorithm>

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

std::uint64_t little(const std::string &bytes, std::size_t at, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Where the central directory starts and how long it is, from the end records; false when they are not there.
bool findDirectory(const ZipExtents::Reader &reader, std::uint64_t size, std::uint64_t &start, std::uint64_t &length)
{
    if (size < kEndSize)
        return false;
    const std::uint64_t tailStart = size - std::min(size, kEndSize + kMaxComment + 20);
    const std::string tail = reader(tailStart, size - tailStart);
    if (tail.size() != size - tailStart)
        return false;
    for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
        if (little(tail, at, 4) != kEndSignature)
            continue;
        start = little(tail, at + 16, 4);
        length = little(tail, at + 12, 4);
        if (start != 0xFFFFFFFF || at < 20 || little(tail, at - 20, 4) != kEnd64LocatorSignature)
            return true;
        const std::string end64 = reader(little(tail, at - 20 + 8, 8), 56);
        if (end64.size() != 56 || little(end64, 0, 4) != kEnd64Signature)
            return false;
        start = little(end64, 48, 8);
        length = little(end64, 40, 8);
        return true;
    }
    return false;
}

// The local header offset of a central record whose 32-bit field says 0xFFFFFFFF: from its zip64 extra field,
// where it follows the sizes that also overflow.
bool zip64Offset(const std::string &directory, std::size_t record, std::size_t extraAt, std::size_t extraSize,
                 std::uint64_t &offset)
{
    std::size_t skip = 0;
    if (little(directory, record + 24, 4) == 0xFFFFFFFF)
        skip += 8;
    if (little(directory, record + 20, 4) == 0xFFFFFFFF)
        skip += 8;
    for (std::size_t at = extraAt; at + 4 <= extraAt + extraSize;) {
        const std::uint64_t id = little(directory, at, 2);
        const std::size_t fieldSize = static_cast<std::size_t>(little(directory, at + 2, 2));
        if (id == 0x0001 && skip + 8 <= fieldSize && at + 4 + fieldSize <= extraAt + extraSize) {
            offset = little(directory, at + 4 + skip, 8);
            return true;
        }
        at += 4 + fieldSize;
    }
    return false;
}

}  // namespace

ZipExtents ZipExtents::read(const Reader &reader, std::uint64_t size)
{
    ZipExtents extents;
    std::uint64_t start = 0, length = 0;
    if (!findDirectory(reader, size, start, length) || start > size || length > size - start)
        return extents;
    const std::string directory = reader(start, length);
    if (directory.size() != length)
        return extents;
    // Room for as many records as the directory can hold, so that the lists are not grown record by record.
    extents.starts.reserve(directory.size() / kCentralHeaderSize);
    extents.nameSizes.reserve(directory.size() / kCentralHeaderSize);
    for (std::size_t at = 0; at + kCentralHeaderSize <= directory.size();) {
        if (little(directory, at, 4) != kCentralSignature)
            break;
        const std::size_t nameSize = static_cast<std::size_t>(little(directory, at + 28, 2));
        const std::size_t extraSize = static_cast<std::size_t>(little(directory, at + 30, 2));
        const std::size_t commentSize = static_cast<std::size_t>(little(directory, at + 32, 2));
        const std::size_t recordSize = kCentralHeaderSize + nameSize + extraSize + commentSize;
        if (at + recordSize > directory.size())
            return {};
        std::uint64_t offset = little(directory, at + 42, 4);
        if (offset == 0xFFFFFFFF && !zip64Offset(directory, at, at + kCentralHeaderSize + nameSize, extraSize, offset))
            return {};
        extents.starts.push_back(offset);
        extents.nameSizes.push_back(nameSize);
        extents.allNameBytes += nameSize;
        at += recordSize;
    }
    extents.bounds = extents.starts;
    extents.bounds.push_back(start);
    // Writers put the directory in the order of the entries: then there is nothing to sort.
    if (!std::is_sorted(extents.bounds.begin(), extents.bounds.end()))
        std::sort(extents.bounds.begin(), extents.bounds.end());
    extents.archiveSize = size;
    return extents;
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
