#include "package/ZipExtents.h"

#include <algorithm>
#include <array>
#include <numeric>

#include <zlib.h>

namespace ofd {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint64_t kEndSize = 22;
constexpr std::uint64_t kCentralHeaderSize = 46;
constexpr std::uint64_t kMaxComment = 0xFFFF;

constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint16_t kUnicodePathField = 0x7075;
constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint16_t kDescriptorFlag = 0x0008;

// Local headers are checked through a window of this size moved along the file: entries lying side by side
// are read a window at a time.
constexpr std::uint64_t kHeaderWindow = std::uint64_t(256) << 10;

std::uint64_t little(const char *bytes, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Code page 437 as libzip converts it, control bytes as their glyphs (a NUL is made a blank before).
constexpr std::array<std::uint16_t, 256> kCodePage437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void appendUtf8(std::string &out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

enum class NameKind { Ascii, Utf8, CodePage437 };

// What libzip takes a name for: ASCII (printable bytes, tab, line feed, carriage return), UTF-8 (its sequences
// lead and continue as UTF-8's do), anything else code page 437.
NameKind guessKind(std::string_view name)
{
    NameKind kind = NameKind::Ascii;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if ((byte > 31 && byte < 128) || byte == '\r' || byte == '\n' || byte == '\t')
            continue;
        kind = NameKind::Utf8;
        std::size_t following = 0;
        if ((byte & 0xE0) == 0xC0)
            following = 1;
        else if ((byte & 0xF0) == 0xE0)
            following = 2;
        else if ((byte & 0xF8) == 0xF0)
            following = 3;
        else
            return NameKind::CodePage437;
        if (i + following >= name.size())
            return NameKind::CodePage437;
        for (std::size_t next = 1; next <= following; ++next) {
            if ((static_cast<unsigned char>(name[i + next]) & 0xC0) != 0x80)
                return NameKind::CodePage437;
        }
        i += following;
    }
    return kind;
}

// Bytes of the archive read into room of their own, written once, by the read (a directory of megabytes in
// large pages: faulting it in page by page would cost more than reading it).
bool readBlock(const ZipExtents::Reader &reader, std::uint64_t offset, std::uint64_t length, largepages::Block &block)
{
    if (length > SIZE_MAX)
        return false;
    block = largepages::Block(static_cast<std::size_t>(std::max<std::uint64_t>(length, 1)));
    return block.data() != nullptr && reader(offset, length, block.data()) == length;
}

// One end record's directory: where it starts, how long it is and how many records it says it holds.
struct DirectoryPlace {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    std::uint64_t count = 0;
    std::uint64_t end = 0;  // where the end record (or its zip64 record) starts
};

// The directory the end record at `at` of the tail (which starts at `tailStart`) names; false when it does
// not read as one: the directory must lie before the end record and start with a central record.
bool placeOf(const ZipExtents::Reader &reader, const std::string &tail, std::uint64_t tailStart, std::uint64_t at,
             DirectoryPlace &place)
{
    const char *end = tail.data() + at;
    place.count = little(end + 10, 2);
    place.length = little(end + 12, 4);
    place.start = little(end + 16, 4);
    place.end = tailStart + at;
    if (at >= 20 && little(end - 20, 4) == kEnd64LocatorSignature &&
        (place.start == 0xFFFFFFFF || place.length == 0xFFFFFFFF || place.count == 0xFFFF)) {
        char end64[56];
        const std::uint64_t end64At = little(end - 20 + 8, 8);
        if (end64At >= place.end || reader(end64At, sizeof end64, end64) != sizeof end64 ||
            little(end64, 4) != kEnd64Signature)
            return false;
        place.count = little(end64 + 32, 8);
        place.length = little(end64 + 40, 8);
        place.start = little(end64 + 48, 8);
        place.end = end64At;
    }
    char signature[4];
    return place.length >= kCentralHeaderSize && place.count > 0 && place.start <= place.end &&
           place.length <= place.end - place.start && reader(place.start, 4, signature) == 4 &&
           little(signature, 4) == kCentralSignature;
}

// The one directory the end records of the archive's tail name; false, with `why` set, when there is none or
// there are several (a file holding two directories is two documents, of which readers could take either).
bool findDirectory(const ZipExtents::Reader &reader, std::uint64_t size, DirectoryPlace &found, std::string &why)
{
    why = "it has no central directory";
    if (size < kEndSize)
        return false;
    const std::uint64_t tailStart = size - std::min(size, kEndSize + kMaxComment + 20);
    std::string tail(static_cast<std::size_t>(size - tailStart), '\0');
    if (reader(tailStart, tail.size(), tail.data()) != tail.size())
        return false;
    bool any = false;
    for (std::uint64_t at = tail.size() - kEndSize + 1; at-- > 0;) {
        DirectoryPlace place;
        if (little(tail.data() + at, 4) != kEndSignature || !placeOf(reader, tail, tailStart, at, place))
            continue;
        if (any && (place.start != found.start || place.length != found.length)) {
            why = "it holds more than one central directory";
            return false;
        }
        if (!any)
            found = place;
        any = true;
    }
    if (any)
        why.clear();
    return any;
}

// One central record's fields, read from the directory's bytes.
struct CentralRecord {
    std::uint64_t bytes = 0;  // the whole record's
    ZipExtents::Entry entry;
    std::string_view extra;
};

// The record at `at`; false when there is none or it cannot be read (a 32-bit field saying 0xFFFFFFFF whose
// zip64 extra field does not give the value).
bool readRecord(const char *directory, std::uint64_t length, std::uint64_t at, CentralRecord &record)
{
    if (at + kCentralHeaderSize > length || little(directory + at, 4) != kCentralSignature)
        return false;
    const char *fields = directory + at;
    const std::uint64_t nameSize = little(fields + 28, 2);
    const std::uint64_t extraSize = little(fields + 30, 2);
    const std::uint64_t commentSize = little(fields + 32, 2);
    record.bytes = kCentralHeaderSize + nameSize + extraSize + commentSize;
    if (at + record.bytes > length)
        return false;
    ZipExtents::Entry &entry = record.entry;
    entry = ZipExtents::Entry();
    entry.flags = static_cast<std::uint16_t>(little(fields + 8, 2));
    entry.method = static_cast<std::uint16_t>(little(fields + 10, 2));
    entry.crc = static_cast<std::uint32_t>(little(fields + 16, 4));
    entry.stored = little(fields + 20, 4);
    entry.size = little(fields + 24, 4);
    entry.header = little(fields + 42, 4);
    entry.rawName = std::string_view(fields + kCentralHeaderSize, static_cast<std::size_t>(nameSize));
    record.extra = std::string_view(fields + kCentralHeaderSize + nameSize, static_cast<std::size_t>(extraSize));
    // The zip64 field holds, in this order, those of the inflated size, the stored size and the offset that
    // overflow their 32-bit fields.
    bool sizeWanted = entry.size == 0xFFFFFFFF;
    bool storedWanted = entry.stored == 0xFFFFFFFF;
    bool offsetWanted = entry.header == 0xFFFFFFFF;
    const char *extra = record.extra.data();
    for (std::uint64_t field = 0; field + 4 <= extraSize;) {
        const std::uint64_t id = little(extra + field, 2);
        const std::uint64_t end = field + 4 + little(extra + field + 2, 2);
        if (end > extraSize)
            break;
        if (id == kZip64Field) {
            std::uint64_t value = field + 4;
            for (auto [wanted, into] : {std::pair<bool *, std::uint64_t *>{&sizeWanted, &entry.size},
                                        {&storedWanted, &entry.stored},
                                        {&offsetWanted, &entry.header}}) {
                if (*wanted && value + 8 <= end) {
                    *into = little(extra + value, 8);
                    *wanted = false;
                    value += 8;
                }
            }
        }
        field = end;
    }
    return !sizeWanted && !storedWanted && !offsetWanted;
}

// The name of the record as libzip gives it (see the header); false when it is marked UTF-8 and is not.
bool nameOf(const CentralRecord &record, std::string &name)
{
    name.assign(record.entry.rawName);
    std::replace(name.begin(), name.end(), '\0', ' ');
    const NameKind kind = guessKind(name);
    if ((record.entry.flags & kUtf8Flag) != 0 && kind == NameKind::CodePage437)
        return false;
    const std::string_view extra = record.extra;
    for (std::size_t field = 0; field + 4 <= extra.size();) {
        const std::uint64_t id = little(extra.data() + field, 2);
        const std::size_t end = field + 4 + static_cast<std::size_t>(little(extra.data() + field + 2, 2));
        if (end > extra.size())
            break;
        if (id == kUnicodePathField && end - field >= 9 && extra[field + 4] == 1 &&
            little(extra.data() + field + 5, 4) ==
                crc32(0, reinterpret_cast<const Bytef *>(name.data()), static_cast<uInt>(name.size()))) {
            const std::string_view unicode = extra.substr(field + 9, end - field - 9);
            if (guessKind(unicode) != NameKind::CodePage437) {
                name.assign(unicode);
                return true;
            }
        }
        field = end;
    }
    if (kind == NameKind::CodePage437) {
        std::string converted;
        converted.reserve(name.size() * 3);
        for (const char c : name)
            appendUtf8(converted, kCodePage437[static_cast<unsigned char>(c)]);
        name = std::move(converted);
    }
    return true;
}

}  // namespace

ZipExtents ZipExtents::read(const Reader &reader, std::uint64_t size, RecordVisitor *visitor)
{
    ZipExtents extents;
    DirectoryPlace place;
    if (!findDirectory(reader, size, place, extents.why))
        return extents;
    auto directory = std::make_shared<largepages::Block>();
    if (!readBlock(reader, place.start, place.length, *directory)) {
        extents.why = "its central directory is cut short";
        return extents;
    }
    const char *bytes = directory->data();
    // Room for as many records as the directory can hold, so that the lists are not grown record by record.
    const auto most = static_cast<std::size_t>(std::min(place.count, place.length / kCentralHeaderSize));
    extents.starts.reserve(most);
    extents.records.reserve(most);
    CentralRecord record;
    std::uint64_t at = 0;
    for (; at < place.length; at += record.bytes) {
        if (!readRecord(bytes, place.length, at, record)) {
            extents.why = "its central directory does not read whole";
            return extents;
        }
        extents.starts.push_back(record.entry.header);
        extents.records.push_back(at);
        extents.allNameBytes += record.entry.rawName.size();
    }
    if (extents.starts.size() != place.count) {
        extents.why = "its central directory holds another number of records than its end record says";
        return extents;
    }
    extents.directory = std::move(directory);
    extents.directoryAt = place.start;
    std::string name;
    for (std::uint64_t index = 0; index < extents.records.size(); ++index) {
        readRecord(bytes, place.length, extents.records[index], record);
        if (!nameOf(record, name)) {
            extents.why = "the entry name " + std::string(record.entry.rawName) + " is marked UTF-8 and is not";
            break;
        }
    }
    if (!extents.why.empty() || !extents.checkEntries(reader, size)) {
        extents.directory.reset();
        return extents;
    }
    if (visitor != nullptr) {
        visitor->start(extents.starts.size(), extents.allNameBytes);
        for (const std::uint64_t next : extents.records) {
            readRecord(bytes, place.length, next, record);
            nameOf(record, name);
            visitor->take(name, record.entry.stored);
        }
    }
    return extents;
}

bool ZipExtents::checkEntries(const Reader &reader, std::uint64_t size)
{
    // In the order of their local headers: each entry's data must end before the next entry's header begins,
    // and the last one's before the directory.
    std::vector<std::uint32_t> order(starts.size());
    std::iota(order.begin(), order.end(), 0);
    if (!std::is_sorted(starts.begin(), starts.end()))
        std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
            return starts[a] < starts[b];
        });
    dataStarts.assign(starts.size(), 0);
    std::string window;
    std::uint64_t windowAt = 0;
    // Whether the window holds `length` bytes from `offset` on, read into it when it does not.
    const auto holds = [&](std::uint64_t offset, std::uint64_t length) {
        if (offset >= windowAt && offset + length <= windowAt + window.size())
            return true;
        window.resize(static_cast<std::size_t>(std::max(kHeaderWindow, length)));
        window.resize(static_cast<std::size_t>(reader(offset, window.size(), window.data())));
        windowAt = offset;
        return length <= window.size();
    };
    std::uint64_t previousEnd = 0;
    std::string_view previous;
    std::string disagreement;
    for (const std::uint32_t index : order) {
        const Entry found = entry(index);
        const std::string_view name = found.rawName;
        if (found.header >= directoryAt) {
            why = "its entry " + std::string(name) +
                  (found.header >= size ? " lies outside the file" : " lies in its central directory");
            return false;
        }
        if (!holds(found.header, kLocalHeaderSize) ||
            !holds(found.header, headerLength(window.data() + (found.header - windowAt)))) {
            why = "its entry " + std::string(name) + " lies outside the file";
            return false;
        }
        std::uint64_t dataOffset = 0;
        if (!headerAgrees(window.data() + (found.header - windowAt), window.size() - (found.header - windowAt), found,
                          dataOffset, disagreement)) {
            why = "the local header of its entry " + std::string(name) + " disagrees with its directory record (" +
                  disagreement + ")";
            return false;
        }
        if (found.header < previousEnd) {
            why = "the data of its entries " + std::string(previous) + " and " + std::string(name) + " overlap";
            return false;
        }
        const std::uint64_t data = found.header + dataOffset;
        if (found.stored > size || data > size - found.stored) {
            why = "its entry " + std::string(name) + " lies outside the file";
            return false;
        }
        if (data + found.stored > directoryAt) {
            why = "the data of its entry " + std::string(name) + " overlaps its central directory";
            return false;
        }
        dataStarts[index] = data;
        previousEnd = data + found.stored;
        previous = found.rawName;
    }
    return true;
}

ZipExtents::Entry ZipExtents::entry(std::uint64_t index) const
{
    if (!directory || index >= records.size())
        return {};
    CentralRecord record;
    const std::uint64_t end = index + 1 < records.size() ? records[index + 1] : directory->size();
    readRecord(directory->data(), end, records[index], record);
    if (index < dataStarts.size())
        record.entry.data = dataStarts[index];
    return record.entry;
}

std::uint64_t ZipExtents::headerLength(const char *fixedPart)
{
    return kLocalHeaderSize + little(fixedPart + 26, 2) + little(fixedPart + 28, 2);
}

bool ZipExtents::headerAgrees(const char *header, std::uint64_t length, const Entry &entry, std::uint64_t &dataOffset,
                              std::string &disagreement)
{
    if (length < kLocalHeaderSize || little(header, 4) != kLocalSignature) {
        disagreement = "no local header";
        return false;
    }
    const std::uint64_t nameSize = little(header + 26, 2);
    const std::uint64_t extraSize = little(header + 28, 2);
    if (length < kLocalHeaderSize + nameSize + extraSize) {
        disagreement = "cut short";
        return false;
    }
    if (std::string_view(header + kLocalHeaderSize, static_cast<std::size_t>(nameSize)) != entry.rawName) {
        disagreement = "name";
        return false;
    }
    if (little(header + 8, 2) != entry.method) {
        disagreement = "method";
        return false;
    }
    std::uint64_t stored = little(header + 18, 4);
    std::uint64_t size = little(header + 22, 4);
    // Sizes written after the data (a data descriptor) are not the header's to say: the record's stand.
    const bool afterData = (little(header + 6, 2) & kDescriptorFlag) != 0;
    if (!afterData && (size == 0xFFFFFFFF || stored == 0xFFFFFFFF)) {
        const char *extra = header + kLocalHeaderSize + nameSize;
        for (std::uint64_t field = 0; field + 4 <= extraSize;) {
            const std::uint64_t end = field + 4 + little(extra + field + 2, 2);
            if (end > extraSize)
                break;
            if (little(extra + field, 2) == kZip64Field && field + 4 + 16 <= end) {
                size = little(extra + field + 4, 8);
                stored = little(extra + field + 12, 8);
            }
            field = end;
        }
    }
    if (!afterData && (stored != entry.stored || size != entry.size)) {
        disagreement = "sizes";
        return false;
    }
    dataOffset = kLocalHeaderSize + nameSize + extraSize;
    return true;
}

}  // namespace ofd
