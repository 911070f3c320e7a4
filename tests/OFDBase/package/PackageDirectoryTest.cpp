// A package is read by one directory, read once at its open: an archive that is not one unambiguous directory
// is refused with the reason, the same at every open; every entry is read by its record alone and checked
// against it (local header, size, CRC-32), so that bytes changed since the open read as a damaged part, never
// as another document's.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <zlib.h>

#include "LogLines.h"
#include "RawZip.h"
#include "TestSupport.h"
#include "libzippp/LIBZipArchive.h"
#include "package/OFDArchive.h"
#include "package/ZipArchive.h"
#include "package/ZipEntryReader.h"
#include "package/ZipExtents.h"

namespace fs = std::filesystem;
using marvane::test::RawZip;
using marvane::test::newLogLines;
using ofd::ZipArchive;
using ofd::ZipEntryReader;
using ofd::ZipExtents;
using Result = ZipEntryReader::Result;

namespace {

std::uint32_t crc32Of(const std::string &bytes)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string pageText(int seed)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "<ofd:TextCode X=\"" + std::to_string(i % 97) + "\">" + std::to_string((i + seed) * 7919 % 10007) +
                "</ofd:TextCode>";
    return text;
}

// The package every case starts from: a part stored and parts deflated.
RawZip package(int seed = 0)
{
    RawZip zip;
    zip.add("OFD.xml", "<ofd:OFD/>" + std::to_string(seed), RawZip::Method::Store);
    zip.add("Doc_0/Document.xml", pageText(seed));
    zip.add("Doc_0/Pages/Page_0/Content.xml", pageText(seed + 1));
    return zip;
}

ZipExtents::Reader readerOver(const std::string &bytes)
{
    return [&bytes](std::uint64_t offset, std::uint64_t length, char *into) -> std::uint64_t {
        if (offset >= bytes.size())
            return 0;
        length = std::min<std::uint64_t>(length, bytes.size() - offset);
        std::memcpy(into, bytes.data() + offset, length);
        return length;
    };
}

// The refusals of the package opened three times from bytes and three times from a file ("" for an open).
std::vector<std::string> refusalsOf(const std::string &zip)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "package.ofd";
    std::ofstream(file, std::ios::binary) << zip;
    std::vector<std::string> refusals;
    for (int open = 0; open < 6; ++open) {
        ZipArchive archive;
        const bool opened = open % 2 == 0 ? archive.openZip(file, ZipArchive::ReadOnly)
                                          : archive.openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()),
                                                                  ZipArchive::ReadOnly);
        EXPECT_EQ(opened, archive.refusal().empty());
        EXPECT_EQ(opened, archive.openAgain() != nullptr) << "the seal check's reader opens where the package does";
        refusals.push_back(archive.refusal());
    }
    return refusals;
}

// Two directories of the same names over two sets of data: the second directory and its end record in the
// comment of the first's, or after it; the data of the first directory's entries first, or the second's.
std::string twoDirectories(bool firstDataFirst, bool inComment)
{
    RawZip zip;
    RawZip first = package(1);
    RawZip second = package(2);
    std::vector<std::size_t> firstEntries, secondEntries;
    for (int round = 0; round < 2; ++round) {
        const bool ofFirst = (round == 0) == firstDataFirst;
        const RawZip &from = ofFirst ? first : second;
        for (const RawZip::Entry &entry : from.entries) {
            (ofFirst ? firstEntries : secondEntries)
                .push_back(zip.add(entry.name, entry.content,
                                   entry.method == 0 ? RawZip::Method::Store : RawZip::Method::Deflate));
        }
    }
    const std::uint64_t firstAt = zip.bytes.size();
    // Where the first end record ends: its comment starts there.
    const std::uint64_t firstEnd = firstAt + zip.directory(firstEntries, firstAt).size();
    if (inComment) {
        zip.finish(firstEntries, zip.directory(secondEntries, firstEnd));
    } else {
        zip.finish(firstEntries);
        zip.finish(secondEntries);
    }
    return zip.bytes;
}

}  // namespace

// Every way an archive can be read as two documents, or read where its entries do not stand, is refused at the
// open, with its reason, at every open from bytes and from a file alike, and the reader the seal check opens
// again is never had.
TEST(PackageDirectory, AnArchiveThatIsNotOneUnambiguousDirectoryIsRefusedWithTheReasonAtEveryOpen)
{
    const auto changed = [](const std::function<void(RawZip &)> &change, const std::vector<std::size_t> &listed = {}) {
        RawZip zip = package();
        change(zip);
        zip.finish(listed.empty() ? zip.all() : listed);
        return zip.bytes;
    };
    const auto localField = [](RawZip &zip, std::size_t entry, std::uint64_t offset, std::uint64_t value, int length) {
        zip.set(zip.entries[entry].header + offset, value, length);
    };
    // An entry whose data holds a whole local header and data of another entry, listed too.
    RawZip nested;
    RawZip inner;
    inner.add("Doc_0/inner.xml", "<inner/>", RawZip::Method::Store);
    nested.add("OFD.xml", "<ofd:OFD/>" + inner.bytes, RawZip::Method::Store);
    RawZip::Entry innerEntry = inner.entries[0];
    innerEntry.header = nested.entries[0].header + 30 + 7 + 10;
    nested.entries.push_back(innerEntry);
    nested.finish(nested.all());

    const struct {
        const char *what;
        std::string zip;
        const char *reason;
    } cases[] = {
        {"a second directory in the first's comment, the first's data first", twoDirectories(true, true),
         "more than one central directory"},
        {"a second directory in the first's comment, the second's data first", twoDirectories(false, true),
         "more than one central directory"},
        {"a second directory after the first's end record, the first's data first", twoDirectories(true, false),
         "more than one central directory"},
        {"a second directory after the first's end record, the second's data first", twoDirectories(false, false),
         "more than one central directory"},
        {"a local header naming another entry", changed([&](RawZip &zip) { localField(zip, 1, 30, 'd', 1); }),
         "the local header of its entry Doc_0/Document.xml disagrees with its directory record (name)"},
        {"a local header of another method", changed([&](RawZip &zip) { localField(zip, 1, 8, 0, 2); }),
         "(method)"},
        {"a local header of other sizes",
         changed([&](RawZip &zip) { localField(zip, 2, 22, zip.entries[2].content.size() + 1, 4); }), "(sizes)"},
        {"an entry inside another's data", nested.bytes, "the data of its entries OFD.xml and Doc_0/inner.xml overlap"},
        {"an entry declaring more stored bytes than lie before the next",
         changed([&](RawZip &zip) {
             zip.entries[0].content += "0123456789";
             zip.entries[0].stored = zip.entries[0].content;
             zip.entries[0].crc = 0;
             localField(zip, 0, 18, zip.entries[0].stored.size(), 4);
             localField(zip, 0, 22, zip.entries[0].content.size(), 4);
         }),
         "overlap"},
        {"the last entry's data running into the directory",
         changed([&](RawZip &zip) {
             RawZip::Entry &last = zip.entries[2];
             last.stored += "more";
             localField(zip, 2, 18, last.stored.size(), 4);
         }),
         "the data of its entry Doc_0/Pages/Page_0/Content.xml overlaps its central directory"},
        {"an entry past the end of the file", changed([&](RawZip &zip) { zip.entries[1].header = 0xFFFFFF00u; }),
         "its entry Doc_0/Document.xml lies outside the file"},
        {"a directory counting another number of records",
         [&] {
             std::string zip = changed([](RawZip &) {});
             zip[zip.size() - 12] = 7;
             return zip;
         }(),
         "another number of records"},
        {"no directory at all", std::string("plain text, not an archive"), "no central directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> refusals = refusalsOf(c.zip);
        for (const std::string &refusal : refusals) {
            EXPECT_NE(refusal.find(c.reason), std::string::npos) << "[" << refusal << "]";
            EXPECT_EQ(refusal, refusals.front()) << "the same at every open";
        }
    }
    // The same packages made of one directory open, with the data of both in them, and read the first's parts.
    for (const bool firstDataFirst : {true, false}) {
        RawZip zip;
        for (int seed : {1, 2}) {
            for (const RawZip::Entry &entry : package(seed).entries)
                zip.add(entry.name, entry.content, entry.method == 0 ? RawZip::Method::Store : RawZip::Method::Deflate);
        }
        zip.finish(firstDataFirst ? std::vector<std::size_t>{0, 1, 2} : std::vector<std::size_t>{3, 4, 5});
        EXPECT_EQ(refusalsOf(zip.bytes), std::vector<std::string>(6, ""));
        auto archive = ofd::OFDArchive::getOFDArchive();
        ASSERT_TRUE(archive->openZipStream(std::vector<unsigned char>(zip.bytes.begin(), zip.bytes.end()),
                                           ZipArchive::ReadOnly));
        EXPECT_EQ(archive->fetchString("Doc_0/Document.xml"), pageText(firstDataFirst ? 1 : 2));
        EXPECT_EQ(archive->fetchString("ofd.xml"), std::string("<ofd:OFD/>") + (firstDataFirst ? "1" : "2"));
    }
}

// Entry names are those libzip gives for the same records: every byte after one that is not UTF-8 (code page
// 437, control bytes as its glyphs, a NUL as a blank), UTF-8 as stored, a Unicode path field in place of the
// name only when its checksum matches and it is UTF-8, and a name marked UTF-8 that is not refused as libzip
// refuses it.
TEST(PackageDirectory, EntryNamesAreThoseLibzipGivesForTheSameRecords)
{
    RawZip zip;
    for (int byte = 0; byte < 256; ++byte) {
        zip.add(std::string("\x80", 1) + static_cast<char>(byte), "<b/>", RawZip::Method::Store);
        zip.entries.back().flags = 0;
    }
    for (const std::string &name : {std::string("plain.xml"), std::string("\xe6\x96\x87.xml"),
                                    std::string("tab\tand\x7f.xml"), std::string("a\0b.xml", 7),
                                    std::string("\x01\x02.xml")}) {
        zip.add(name, "<n/>", RawZip::Method::Store);
        zip.entries.back().flags = 0;
    }
    const auto unicodePath = [](const std::string &forName, const std::string &unicode, bool checksumMatches) {
        std::string field = "\x75\x70";
        const std::uint32_t crc = checksumMatches ? crc32Of(forName) : 0x12345678u;
        const std::size_t length = 5 + unicode.size();
        field += static_cast<char>(length & 0xFF);
        field += static_cast<char>(length >> 8);
        field += '\1';
        for (int i = 0; i < 4; ++i)
            field += static_cast<char>((crc >> (8 * i)) & 0xFF);
        return field + unicode;
    };
    for (const auto &[unicode, matches] : std::vector<std::pair<std::string, bool>>{
             {"\xe6\x96\x87\xe4\xbb\xb6.xml", true}, {"\xe6\x96\x87\xe4\xbb\xb6.xml", false}, {"\xff\xfe.xml", true}}) {
        zip.add("caf\x82.xml", "<u/>", RawZip::Method::Store);
        zip.entries.back().flags = 0;
        zip.entries.back().centralExtra = unicodePath("caf\x82.xml", unicode, matches);
    }
    zip.finish(zip.all());

    struct Names final : ZipExtents::RecordVisitor {
        void start(std::size_t, std::uint64_t) override {}
        void take(std::string_view name, std::uint64_t) override { taken.emplace_back(name); }
        std::vector<std::string> taken;
    } names;
    const ZipExtents extents = ZipExtents::read(readerOver(zip.bytes), zip.bytes.size(), &names);
    ASSERT_TRUE(extents.known()) << extents.refusal();
    libzippp::LIBZipArchive libzip;
    ASSERT_TRUE(libzip.open(zip.bytes.data(), static_cast<unsigned>(zip.bytes.size())));
    std::vector<std::string> libzipNames;
    libzip.forEachEntry([&](const libzippp::ZipEntry &entry) { libzipNames.push_back(entry.getName()); });
    EXPECT_EQ(names.taken, libzipNames);
    EXPECT_EQ(names.taken.at(256 + 1), "\xe6\x96\x87.xml");
    EXPECT_EQ(names.taken.at(256 + 5), "\xe6\x96\x87\xe4\xbb\xb6.xml");

    RawZip marked;
    marked.add("caf\x82.xml", "<m/>", RawZip::Method::Store);
    marked.finish(marked.all());
    const ZipExtents refused = ZipExtents::read(readerOver(marked.bytes), marked.bytes.size());
    EXPECT_FALSE(refused.known());
    EXPECT_NE(refused.refusal().find("is marked UTF-8 and is not"), std::string::npos) << refused.refusal();
    libzippp::LIBZipArchive refusing;
    refusing.setErrorHandlerCallback([](const std::string &, const std::string &) {});
    EXPECT_FALSE(refusing.open(marked.bytes.data(), static_cast<unsigned>(marked.bytes.size())));
}

namespace {

// The one entry of the archive, read whole and in pieces of 4 KB: what each read gave, or "damaged".
struct BothReads {
    std::string whole;
    std::string pieces;
};

BothReads readBothWays(const std::string &zip)
{
    const ZipExtents extents = ZipExtents::read(readerOver(zip), zip.size());
    EXPECT_TRUE(extents.known()) << extents.refusal();
    const ZipExtents::Reader reader = readerOver(zip);
    BothReads read;
    std::string block;
    ZipEntryReader whole(reader, extents.entry(0));
    const Result wholeResult = whole.readWhole([&block](std::uint64_t size) {
        block.assign(size, '\0');
        return block.data();
    });
    read.whole = wholeResult == Result::Read ? block : wholeResult == Result::Damaged ? "damaged" : "refused";
    ZipEntryReader pieces(reader, extents.entry(0));
    std::string arrived;
    const Result piecesResult = pieces.readInPieces(4096, [&arrived](const char *data, std::uint64_t length) {
        arrived.append(data, length);
        return true;
    });
    read.pieces = piecesResult == Result::Read ? arrived : piecesResult == Result::Damaged ? "damaged" : "refused";
    return read;
}

}  // namespace

// Every read of an entry is checked against its record, stored or deflated, whole or in pieces: a checksum that
// differs, a declared size the stream does not give (less or more), a broken stream and sizes no deflate stream
// can have are damage, never bytes.
TEST(EntryReader, EveryReadIsCheckedAgainstItsRecord)
{
    const std::string text = pageText(3);
    for (const RawZip::Method method : {RawZip::Method::Store, RawZip::Method::Deflate}) {
        const bool deflated = method == RawZip::Method::Deflate;
        SCOPED_TRACE(deflated ? "deflated" : "stored");
        const auto made = [&](const std::function<void(RawZip &)> &change) {
            RawZip zip;
            zip.add("part.xml", text, method);
            change(zip);
            zip.finish(zip.all());
            return zip.bytes;
        };
        const auto sizes = [&](RawZip &zip, std::uint64_t size) {
            zip.entries[0].content.resize(size, 'x');
            zip.set(22, size, 4);
            if (!deflated) {
                zip.entries[0].stored = zip.entries[0].content;
                zip.set(18, size, 4);
            }
        };
        const struct {
            const char *what;
            std::string zip;
            bool read;
        } cases[] = {
            {"intact", made([](RawZip &) {}), true},
            {"another checksum", made([](RawZip &zip) {
                 zip.entries[0].crc ^= 1;
                 zip.set(14, zip.entries[0].crc, 4);
             }),
             false},
            {"declaring less", made([&](RawZip &zip) { sizes(zip, text.size() - 10); }), false},
            {"declaring more", made([&](RawZip &zip) { sizes(zip, text.size() + 10); }), false},
            {"a byte changed", made([](RawZip &zip) { zip.bytes[30 + 8 + 40] ^= 0x20; }), false},
            {"declaring more than deflate can give", made([&](RawZip &zip) { sizes(zip, text.size() * 2000); }),
             false},
        };
        for (const auto &c : cases) {
            // A stored entry's declared sizes are bytes that lie in the file: one declaring more overlaps the
            // directory and is refused at the open.
            if (!deflated && std::string(c.what).find("more") != std::string::npos)
                continue;
            const BothReads read = readBothWays(c.zip);
            EXPECT_EQ(read.whole, c.read ? text : "damaged") << c.what;
            EXPECT_EQ(read.pieces, c.read ? text : "damaged") << c.what;
        }
    }
}

// The room a one-call inflation asks for follows what the stored bytes give, not what the directory claims: a
// stream that really gives its size grows into it, one that claims 256 MB over a few stored bytes is damaged
// after asking for a few kilobytes, and inflated in pieces it gives no more than the stream holds.
TEST(EntryReader, InflationRoomFollowsTheStoredBytes)
{
    std::string small;
    for (int i = 0; i < 200; ++i)
        small += "<ofd:TextCode X=\"" + std::to_string(i) + "\">" + std::to_string(i * 31) + "</ofd:TextCode>";
    const std::string repetitive(8 << 20, 'x');  // compresses about a thousand times
    const std::uint32_t claim = std::uint32_t(256) << 20;
    const struct {
        const char *what;
        std::string content;
        std::uint32_t declared;  // 0: as written
        bool inflated;
    } cases[] = {
        {"a small text", small, 0, true},
        {"a stream compressed a thousand times", repetitive, 0, true},
        {"a small text declaring 256 MB", small, claim, false},
        {"a compressed stream declaring 256 MB", repetitive, claim, false},
        {"a compressed stream declaring a little more", repetitive, std::uint32_t(repetitive.size() + 10), false},
    };
    for (const auto &c : cases) {
        RawZip zip;
        zip.add("part.xml", c.content);
        if (c.declared != 0) {
            zip.entries[0].content.resize(c.declared);
            zip.set(22, c.declared, 4);
        }
        zip.finish(zip.all());
        const ZipExtents extents = ZipExtents::read(readerOver(zip.bytes), zip.bytes.size());
        ASSERT_TRUE(extents.known()) << extents.refusal();
        std::string block;
        std::uint64_t largestRoom = 0;
        ZipEntryReader reader(readerOver(zip.bytes), extents.entry(0));
        const Result inflated = reader.readWhole([&](std::uint64_t size) {
            largestRoom = std::max(largestRoom, size);
            block.assign(size, '\0');
            return block.data();
        });
        EXPECT_EQ(inflated == Result::Read, c.inflated) << c.what;
        if (c.inflated) {
            EXPECT_TRUE(block == c.content) << c.what;
        }
        // Room for what the stream really gives (with one step of growth) or, for a small stream, a few kilobytes.
        EXPECT_LE(largestRoom, std::max<std::uint64_t>(4 * c.content.size(), 64 * zip.bytes.size())) << c.what;

        std::uint64_t arrived = 0;
        ZipEntryReader pieces(readerOver(zip.bytes), extents.entry(0));
        const Result inPieces = pieces.readInPieces(0, [&](const char *, std::uint64_t length) {
            arrived += length;
            return length <= 0x80000;
        });
        EXPECT_EQ(inPieces == Result::Read, c.inflated) << c.what;
        EXPECT_LE(arrived, std::max<std::uint64_t>(c.content.size(), 0x80000)) << c.what;
    }
}

// A large entry inflates a piece at a time, each no larger than asked, and the pieces make the whole content; a
// refused piece ends the read, having inflated no more than the pieces handed over.
TEST(EntryReader, InflatesInPieces)
{
    std::string text;
    for (int i = 0; text.size() < (std::size_t(3) << 20); ++i)
        text += "<ofd:PathObject ID=\"" + std::to_string(i) + "\"><ofd:AbbreviatedData>M 0 0 L " +
                std::to_string(i % 977) + " 9</ofd:AbbreviatedData></ofd:PathObject>";
    RawZip zip;
    zip.add("page.xml", text);
    zip.finish(zip.all());
    const ZipExtents extents = ZipExtents::read(readerOver(zip.bytes), zip.bytes.size());
    const std::uint64_t piece = 256 << 10;
    for (const std::size_t piecesTaken : {std::size_t(0), std::size_t(3), std::size_t(1)}) {
        SCOPED_TRACE(piecesTaken);
        std::string received;
        std::size_t pieces = 0;
        ZipEntryReader reader(readerOver(zip.bytes), extents.entry(0));
        const Result result = reader.readInPieces(piece, [&](const char *data, std::uint64_t length) {
            ++pieces;
            EXPECT_LE(length, piece);
            received.append(data, length);
            return piecesTaken == 0 || pieces < piecesTaken;
        });
        if (piecesTaken == 0) {
            EXPECT_EQ(result, Result::Read);
            EXPECT_TRUE(received == text);
            EXPECT_EQ(pieces, (text.size() + piece - 1) / piece);
        } else {
            EXPECT_EQ(result, Result::Refused);
            EXPECT_EQ(pieces, piecesTaken);
            EXPECT_TRUE(received == text.substr(0, piecesTaken * piece));
        }
    }
}

// Parts whose bytes change in place after the open (written over by another program, or the whole file
// overwritten with another package of the same names) read as damaged, logged at WARN by name, never as other
// bytes: through every read and through the reader opened again for the seal check, which reads by the same
// records. The parts left as they were read as before.
TEST(PackageDirectory, PartsChangedInPlaceAfterTheOpenAreDamagedNeverOtherBytes)
{
    QTemporaryDir dir;
    const std::string path = (fs::path(dir.path().toStdString()) / "package.ofd").string();
    RawZip zip;
    zip.add("OFD.xml", "<ofd:OFD/>", RawZip::Method::Store);
    zip.add("Doc_0/stored.xml", pageText(4), RawZip::Method::Store);
    zip.add("Doc_0/level0.xml", pageText(5), RawZip::Method::Deflate, 0);  // changed bytes still inflate
    zip.add("Doc_0/deflated.xml", pageText(6));
    zip.finish(zip.all());
    const auto reads = [](ZipArchive &archive, const std::string &name) {
        std::vector<std::string> got;
        got.push_back(archive.fetchString(name));
        std::string pieces;
        const auto result = archive.readInPieces(name, ZipArchive::kMaxPartBytes, [&](const unsigned char *data, std::size_t length) {
            pieces.append(reinterpret_cast<const char *>(data), length);
            return true;
        });
        got.push_back(result == ZipArchive::ReadResult::Read ? pieces : "damaged");
        std::vector<unsigned char> whole;
        got.push_back(archive.readWhole(name, ZipArchive::kMaxPartBytes, whole, {}) == ZipArchive::ReadResult::Read
                          ? std::string(whole.begin(), whole.end())
                          : "damaged");
        std::string weighed;
        ofd::PartWeight weight;
        got.push_back(archive.fetchWeighed(name, weighed, weight, [](const ofd::PartWeight &) { return true; }) ==
                              ZipArchive::ReadResult::Read
                          ? weighed
                          : "damaged");
        return got;
    };
    const std::vector<std::string> damaged = {"", "damaged", "damaged", "damaged"};
    for (const char *part : {"Doc_0/stored.xml", "Doc_0/level0.xml", "Doc_0/deflated.xml"}) {
        SCOPED_TRACE(part);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << zip.bytes;
        ZipArchive archive;
        ASSERT_TRUE(archive.openZip(path, ZipArchive::ReadOnly));
        const std::shared_ptr<ZipArchive> again = archive.openAgain();
        ASSERT_TRUE(again);
        // A run of bytes in the middle of the part's data changed, as a second writer leaves it.
        const RawZip::Entry &entry = *std::find_if(zip.entries.begin(), zip.entries.end(),
                                                   [&](const RawZip::Entry &e) { return e.name == part; });
        std::string changed = zip.bytes;
        const std::uint64_t middle = entry.header + 30 + entry.name.size() + entry.stored.size() / 2;
        for (std::uint64_t at = middle; at < middle + 8; ++at)
            changed[at] = changed[at] == '7' ? '8' : '7';
        ASSERT_TRUE(marvane::test::overwriteInPlace(path, changed));
        newLogLines();
        EXPECT_EQ(reads(archive, part), damaged);
        EXPECT_EQ(reads(*again, part), damaged);
        const std::string logged = newLogLines();
        EXPECT_NE(logged.find(std::string("WARN")), std::string::npos) << logged;
        EXPECT_NE(logged.find(std::string("package part ") + part + " is damaged"), std::string::npos) << logged;
        EXPECT_EQ(archive.fetchString("OFD.xml"), "<ofd:OFD/>") << "the parts left as they were";
    }

    // The whole file overwritten in place with another package of the same names, its entries elsewhere.
    RawZip other;
    other.add("Doc_0/deflated.xml", pageText(9));
    other.add("Doc_0/stored.xml", pageText(8), RawZip::Method::Store);
    other.add("OFD.xml", "<ofd:OFD/>", RawZip::Method::Store);
    other.add("Doc_0/level0.xml", pageText(7), RawZip::Method::Deflate, 0);
    other.finish(other.all());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << zip.bytes;
    ZipArchive archive;
    ASSERT_TRUE(archive.openZip(path, ZipArchive::ReadOnly));
    const std::shared_ptr<ZipArchive> again = archive.openAgain();
    ASSERT_TRUE(marvane::test::overwriteInPlace(path, other.bytes));
    for (const char *part : {"Doc_0/stored.xml", "Doc_0/level0.xml", "Doc_0/deflated.xml"}) {
        for (ZipArchive *reader : {&archive, again.get()}) {
            for (const std::string &got : reads(*reader, part)) {
                EXPECT_EQ(got.find("<ofd:TextCode"), std::string::npos) << part << " read another package's bytes";
            }
        }
    }
}
