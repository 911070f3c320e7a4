#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <QTemporaryDir>

#include "TestSupport.h"
#include "package/OFDArchive.h"
#include "package/ZipArchive.h"

namespace {

namespace fs = std::filesystem;
using marvane::test::ZipEntries;
using ofd::ZipArchive;

const ZipEntries kPackage = {
    {"OFD.xml", "<ofd:OFD/>"},
    {"Doc_0/", ""},
    {"Doc_0/Document.xml", "<ofd:Document/>"},
    {"Doc_0/Pages/Page_0/Content.xml", "<ofd:Page/>"},
    {"Doc_0/Res/image.png", std::string("\x89PNG\0\x01", 6)},
};

std::shared_ptr<ZipArchive> openBytes(const ZipEntries &entries)
{
    auto archive = ofd::OFDArchive::getOFDArchive();
    const std::string zip = marvane::test::buildZip(entries);
    EXPECT_TRUE(archive->openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()), ZipArchive::Write));
    return archive;
}

// Runs `check` on the archive opened read-only from the bytes and from a file holding them.
void openedBothWays(const std::string &zip, const std::function<void(const std::shared_ptr<ZipArchive> &)> &check)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "package.ofd";
    std::ofstream(file, std::ios::binary) << zip;
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "bytes");
        auto archive = ofd::OFDArchive::getOFDArchive();
        ASSERT_TRUE(fromFile ? archive->openZip(file, ZipArchive::ReadOnly)
                             : archive->openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()),
                                                      ZipArchive::ReadOnly));
        check(archive);
    }
}

TEST(PackageAccess, FindsEntriesWhateverTheCaseAndLeadingSeparator)
{
    auto archive = openBytes(kPackage);
    for (const char *name : {"Doc_0/Document.xml", "/Doc_0/Document.xml", "doc_0/document.xml", "\\DOC_0/Document.XML"})
        EXPECT_EQ(archive->fetchString(name), "<ofd:Document/>") << name;
    EXPECT_TRUE(archive->hasFiles("/ofd.xml"));
    // Paths as producers write them: doubled separators and "." or ".." segments name the same entry, but
    // nothing outside the package.
    for (const char *name : {"//Doc_0/Document.xml", "Doc_0//Document.xml", "./Doc_0/./Document.xml",
                             "Doc_0/Pages/../Document.xml"})
        EXPECT_EQ(archive->fetchString(name), "<ofd:Document/>") << name;
    EXPECT_FALSE(archive->hasFiles("../Doc_0/Document.xml"));
    EXPECT_EQ(archive->getRealFile("../Document.xml"), "");
    EXPECT_FALSE(archive->hasFiles("Document.xml")) << "whole names only";
    EXPECT_EQ(archive->fetchRaw("doc_0/res/IMAGE.png"), (std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0, 1}));

    EXPECT_TRUE(archive->fetchRaw("missing.xml").empty());
    EXPECT_EQ(archive->fetchString("Doc_0/"), "") << "a folder has no text";
    EXPECT_EQ(archive->fetchString(""), "");
    EXPECT_FALSE(archive->hasFiles(""));
    EXPECT_EQ(archive->getRealFile(""), "");
}

TEST(PackageAccess, RealFileIsTheFirstEntryContainingTheName)
{
    auto archive = openBytes(kPackage);
    EXPECT_EQ(archive->getRealFile("Pages/Page_0/Content.xml"), "Doc_0/Pages/Page_0/Content.xml");
    EXPECT_EQ(archive->getRealFile("/PAGES/page_0/content.xml"), "Doc_0/Pages/Page_0/Content.xml");
    EXPECT_EQ(archive->getRealFile("/"), "Doc_0/") << "the empty name is in every entry";
    EXPECT_EQ(archive->getRealFile("nothing.xml"), "");

    // Containment, not a path match: the first document's page wins.
    auto twoDocs = openBytes({{"Doc_0/Pages/Page_0/Content.xml", "first"}, {"Doc_1/Pages/Page_0/Content.xml", "second"}});
    EXPECT_EQ(twoDocs->getRealFile("Pages/Page_0/Content.xml"), "Doc_0/Pages/Page_0/Content.xml");
    EXPECT_EQ(twoDocs->getRealFile("1/Pages"), "Doc_1/Pages/Page_0/Content.xml");

    // Every entry containing the name, in archive order, each once however often it holds the name.
    auto repeated = openBytes({{"Doc_0/Sign_0/Sign_0.dat", "a"}, {"OFD.xml", "b"}, {"doc_0/SIGN_0/Seal.esl", "c"}});
    EXPECT_EQ(repeated->getRealFiles("sign_0"),
              (std::vector<std::string>{"Doc_0/Sign_0/Sign_0.dat", "doc_0/SIGN_0/Seal.esl"}));
    EXPECT_EQ(repeated->getRealFiles("/Seal.ESL"), (std::vector<std::string>{"doc_0/SIGN_0/Seal.esl"}));
    EXPECT_TRUE(repeated->getRealFiles("nothing").empty());
    EXPECT_TRUE(repeated->getRealFiles("/").empty()) << "no name is no match";
}

// The first containing entry the caller takes: the names after it are never offered.
TEST(PackageAccess, FirstContainingStopsAtTheFirstEntryTaken)
{
    auto archive = openBytes({{"A/Sign_0/x.dat", "a"}, {"B/x.dat", "b"}, {"C/x.dat", "c"}, {"D/y.dat", "d"}});
    std::vector<std::string> offered;
    const auto notInA = [&offered](const std::string &name) {
        offered.push_back(name);
        return name.front() != 'A';
    };
    EXPECT_EQ(archive->firstContaining("/X.DAT", notInA), "B/x.dat");
    EXPECT_EQ(offered, (std::vector<std::string>{"A/Sign_0/x.dat", "B/x.dat"}));
    const auto none = [](const std::string &) { return false; };
    const auto any = [](const std::string &) { return true; };
    EXPECT_EQ(archive->firstContaining("x.dat", none), "");
    EXPECT_EQ(archive->firstContaining("nothing", any), "");
    EXPECT_EQ(archive->firstContaining("/", any), "") << "no name is no match";
}

// A part handed over as it inflates, in pieces of at most a megabyte, so that no read holds it whole; a bound
// below the size it declares refuses it before anything is inflated.
TEST(PackageAccess, ReadsAPartInBoundedPieces)
{
    using Result = ZipArchive::ReadResult;
    std::string big;
    for (int i = 0; big.size() < (std::size_t(3) << 20); ++i)
        big += "<ofd:TextCode X=\"" + std::to_string(i) + "\">abc</ofd:TextCode>";
    auto archive = openBytes({{"Doc_0/big.xml", big}, {"OFD.xml", "<ofd:OFD/>"}});
    EXPECT_GT(archive->storedBytes(), 0u);
    EXPECT_LT(archive->storedBytes(), big.size() / 4) << "what the package stores, compressed";

    std::string joined;
    std::size_t pieces = 0, largest = 0;
    const auto keep = [&](const unsigned char *data, std::size_t length) {
        joined.append(reinterpret_cast<const char *>(data), length);
        largest = std::max(largest, length);
        ++pieces;
        return true;
    };
    EXPECT_EQ(archive->readInPieces("/DOC_0/big.xml", big.size(), keep), Result::Read);
    EXPECT_EQ(joined, big);
    EXPECT_GT(pieces, 1u);
    EXPECT_LE(largest, std::size_t(1) << 20);

    pieces = 0;
    EXPECT_EQ(archive->readInPieces("Doc_0/big.xml", big.size() - 1, keep), Result::TooLarge);
    EXPECT_EQ(pieces, 0u);
    EXPECT_EQ(archive->readInPieces("Doc_0/big.xml", big.size(), [&](const unsigned char *, std::size_t) {
        ++pieces;
        return false;
    }), Result::Stopped);
    EXPECT_EQ(pieces, 1u);
    EXPECT_EQ(archive->readInPieces("missing.xml", big.size(), keep), Result::Missing);
}

// A whole part reads the same whether it is deflated (inflated in one call into place) or stored (read in
// pieces), as text, as bytes and into the caller's buffer, also past the size of one piece.
TEST(PackageAccess, ReadsAWholePartTheSameWhicheverWayItIsStored)
{
    std::string big;
    for (int i = 0; big.size() < (std::size_t(5) << 19); ++i)
        big += "<ofd:PathObject ID=\"" + std::to_string(i) + "\"/>";
    for (const auto method : {marvane::test::ZipMethod::Deflate, marvane::test::ZipMethod::Store}) {
        auto archive = ofd::OFDArchive::getOFDArchive();
        const std::string zip = marvane::test::buildZip({{"Doc_0/big.xml", big}, {"small.xml", "<a/>"}}, method);
        ASSERT_TRUE(archive->openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()), ZipArchive::ReadOnly));
        EXPECT_EQ(archive->fetchString("doc_0/BIG.xml"), big);
        const std::vector<unsigned char> raw = archive->fetchRaw("Doc_0/big.xml");
        EXPECT_EQ(std::string(raw.begin(), raw.end()), big);
        EXPECT_EQ(archive->fetchString("small.xml"), "<a/>");
        EXPECT_EQ(archive->fetchString("missing.xml"), "");

        // Read into the caller's buffer (as a picture is, for its decoder), the gate told every byte before it
        // arrives: a gate that refuses had nothing inflated before it was asked.
        std::vector<unsigned char> whole;
        std::size_t told = 0, arrivedUntold = 0;
        const auto count = [&](std::size_t bytes) {
            arrivedUntold = std::max(arrivedUntold, whole.size() > told ? whole.size() - told : 0);
            told += bytes;
            return true;
        };
        EXPECT_EQ(archive->readWhole("doc_0/big.xml", big.size(), whole, count), ZipArchive::ReadResult::Read);
        EXPECT_EQ(std::string(whole.begin(), whole.end()), big);
        EXPECT_EQ(told, big.size());
        EXPECT_EQ(arrivedUntold, 0u);
        std::size_t heldWhenRefused = 0;
        EXPECT_EQ(archive->readWhole("Doc_0/big.xml", big.size(), whole,
                                     [&](std::size_t) {
                                         heldWhenRefused = whole.size();
                                         return false;
                                     }),
                  ZipArchive::ReadResult::Stopped);
        EXPECT_EQ(heldWhenRefused, 0u) << "refused before it inflates";
        EXPECT_TRUE(whole.empty());
        EXPECT_EQ(archive->readWhole("Doc_0/big.xml", big.size() - 1, whole, count), ZipArchive::ReadResult::TooLarge);
        EXPECT_EQ(archive->readWhole("missing.xml", big.size(), whole, count), ZipArchive::ReadResult::Missing);
    }
}

// A part read for the model is weighed as it inflates: read whole it comes once, with the weight of its whole
// text; over its bound the read stops at the piece that passes it, having inflated no more than that.
TEST(PackageAccess, AWeighedReadStopsAtThePieceThatPassesTheBound)
{
    using Result = ZipArchive::ReadResult;
    std::string big = "<ofd:Res><ofd:DrawParams>";
    for (int i = 0; big.size() < (std::size_t(12) << 20); ++i)
        big += "<ofd:DrawParam ID=\"" + std::to_string(i) + "\" LineWidth=\"0.5\"/>";
    big += "</ofd:DrawParams></ofd:Res>";
    const ofd::PartWeight whole = ofd::PartWeights::weigh(big);
    for (const auto method : {marvane::test::ZipMethod::Deflate, marvane::test::ZipMethod::Store}) {
        auto archive = ofd::OFDArchive::getOFDArchive();
        const std::string zip = marvane::test::buildZip({{"Doc_0/PublicRes.xml", big}, {"small.xml", "<a/>"}}, method);
        ASSERT_TRUE(archive->openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()), ZipArchive::ReadOnly));

        std::string text;
        ofd::PartWeight weight;
        int checks = 0;
        const auto within = [&checks](std::size_t bound) {
            return [&checks, bound](const ofd::PartWeight &sofar) {
                ++checks;
                return sofar.modelBytes <= bound;
            };
        };
        EXPECT_EQ(archive->fetchWeighed("doc_0/publicres.xml", text, weight, within(whole.modelBytes)), Result::Read);
        EXPECT_EQ(text, big);
        EXPECT_EQ(weight.elements, whole.elements);
        EXPECT_EQ(weight.modelBytes, whole.modelBytes);
        EXPECT_GT(checks, 2) << "asked piece by piece";

        // A quarter of the weight: the read stops within a piece of the first quarter of the text.
        ofd::PartWeight stopped;
        EXPECT_EQ(archive->fetchWeighed("Doc_0/PublicRes.xml", text, stopped, within(whole.modelBytes / 4)),
                  Result::Stopped);
        EXPECT_GT(stopped.modelBytes, whole.modelBytes / 4);
        EXPECT_LE(text.size(), big.size() / 4 + (std::size_t(4) << 20)) << "a piece past the bound at most";
        EXPECT_EQ(big.compare(0, text.size(), text), 0) << "what was read, as it stands in the part";

        // One byte short of the whole weight: refused only once the whole part is weighed.
        EXPECT_EQ(archive->fetchWeighed("Doc_0/PublicRes.xml", text, stopped, within(whole.modelBytes - 1)),
                  Result::Stopped);
        EXPECT_EQ(stopped.modelBytes, whole.modelBytes);

        largepages::Text pageText;
        EXPECT_EQ(archive->fetchWeighed("small.xml", pageText, weight, within(1000)), Result::Read);
        EXPECT_EQ(std::string(pageText.begin(), pageText.end()), "<a/>");
        EXPECT_EQ(weight.elements, 1u);
        EXPECT_EQ(archive->fetchWeighed("missing.xml", pageText, weight, within(1000)), Result::Missing);
        EXPECT_TRUE(pageText.empty());
    }
}

// A large part, weighed as it inflates, is then inflated into its room a piece at a time, asking between pieces
// whether it is still wanted: an abort asked then ends the read at the next piece, not after a hundred megabytes.
TEST(PackageAccess, AnAbortWhileALargePartFillsItsRoomEndsTheReadAtTheNextPiece)
{
    using Result = ZipArchive::ReadResult;
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    std::string big = "<ofd:Page><ofd:Content><ofd:Layer>";
    for (int i = 0; big.size() < (std::size_t(24) << 20); ++i)
        big += "<ofd:PathObject ID=\"" + std::to_string(i) + "\" Boundary=\"0 0 9 9\"/>";
    big += "</ofd:Layer></ofd:Content></ofd:Page>";
    const std::size_t pieces = (big.size() + kPiece - 1) / kPiece;
    auto archive = ofd::OFDArchive::getOFDArchive();
    const std::string zip = marvane::test::buildZip({{"Doc_0/Page.xml", big}}, marvane::test::ZipMethod::Deflate);
    ASSERT_TRUE(archive->openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()), ZipArchive::ReadOnly));

    std::size_t asks = 0;
    std::size_t stopAt = 0;  // never
    const auto check = [&](const ofd::PartWeight &) { return ++asks != stopAt; };
    largepages::Text text;
    ofd::PartWeight weight;
    EXPECT_EQ(archive->fetchWeighed("Doc_0/Page.xml", text, weight, check), Result::Read);
    EXPECT_TRUE(text == largepages::Text(big.begin(), big.end()));
    EXPECT_GE(asks, 2 * pieces) << "asked for every piece weighed and every piece put in its room";

    // Asked no more once the second piece put in the room is refused.
    asks = 0;
    stopAt = pieces + 2;
    EXPECT_EQ(archive->fetchWeighed("Doc_0/Page.xml", text, weight, check), Result::Stopped);
    EXPECT_EQ(asks, stopAt);
    EXPECT_LE(text.size(), 2 * kPiece);
}

// An entry that declares 200 MB stored and inflated over a few bytes, with entries after it: its data would run
// over the entries after it, and the package is refused at the open, from bytes and from a file alike.
TEST(PackageAccess, AnEntryDeclaringMoreThanTheBytesBeforeTheNextEntryIsRefused)
{
    std::string filler;
    for (int i = 0; i < 20000; ++i)
        filler += std::to_string(i * 7919 % 10007) + ' ';  // stores some tens of kilobytes, deflated
    std::string zip = marvane::test::buildZip(
        {{"a.xml", "<a>liar</a>"}, {"b.bin", filler}, {"c.xml", "<c/>"}});
    const std::uint32_t claim = std::uint32_t(200) << 20;
    ASSERT_TRUE(marvane::test::claimSizes(zip, "a.xml", claim, claim));
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "package.ofd";
    std::ofstream(file, std::ios::binary) << zip;
    ZipArchive fromFile;
    EXPECT_FALSE(fromFile.openZip(file, ZipArchive::ReadOnly));
    ZipArchive fromBytes;
    EXPECT_FALSE(fromBytes.openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()), ZipArchive::ReadOnly));
    for (const ZipArchive *refused : {&fromFile, &fromBytes})
        EXPECT_NE(refused->refusal().find("its entry a.xml lies outside the file"), std::string::npos) << refused->refusal();
}

// The entry names come from the archive's own directory, read once, as libzip gives them: a name of ASCII
// bytes as it is stored, and the others as libzip gives them (one it takes for code page 437 and converts, one
// holding a NUL byte it turns into a blank, one marked UTF-8), libzip asked for none. The same from bytes and
// from a file.
TEST(PackageAccess, EntryNamesComeFromTheDirectoryAsLibzipGivesThem)
{
    ZipEntries entries = {{"cafX.xml", "<cp437/>"}, {"aYb.xml", "<nul/>"}, {"\xe6\x96\x87.xml", "<utf8/>"}};
    constexpr int kPlain = 500;
    for (int page = 0; page < kPlain; ++page)
        entries["Doc_0/Pages/Page_" + std::to_string(page) + "/Content.xml"] = "<p" + std::to_string(page) + "/>";
    std::string zip = marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
    // Names no writer of ours makes, in the local headers and the directory alike.
    const auto rename = [&zip](const std::string &from, const std::string &to) {
        for (size_t at = zip.find(from); at != std::string::npos; at = zip.find(from, at + to.size()))
            zip.replace(at, from.size(), to);
    };
    rename("cafX.xml", "caf\x82.xml");
    rename("aYb.xml", std::string("a\0b.xml", 7));
    openedBothWays(zip, [&](const std::shared_ptr<ZipArchive> &archive) {
        EXPECT_EQ(archive->fetchString("caf\xc3\xa9.xml"), "<cp437/>") << "0x82 is e acute in code page 437";
        EXPECT_EQ(archive->fetchString("a b.xml"), "<nul/>");
        EXPECT_EQ(archive->fetchString("\xe6\x96\x87.xml"), "<utf8/>");
        EXPECT_EQ(archive->fetchString("Doc_0/Pages/Page_0/Content.xml"), "<p0/>");
        EXPECT_EQ(archive->fetchString("doc_0/pages/page_499/content.xml"), "<p499/>");
        EXPECT_EQ(archive->nameWork().listed, 0u) << "of " << entries.size() << " names";
    });
}

// Every kind of read, of parts stored and deflated, large and small, and of a name given otherwise than stored,
// reads the part by its record in the one directory read at the open. A package whose directory cannot be read
// is refused at the open.
TEST(PackageAccess, EveryKindOfReadReadsThePartByItsRecord)
{
    ZipEntries entries = kPackage;
    entries["Doc_0/Res/large.xml"] = std::string(3 << 20, 'x');
    for (int index = 0; index < 2000; ++index)
        entries["Doc_0/Res/r_" + std::to_string(index) + ".xml"] = "<r" + std::to_string(index) + "/>";
    entries["cafX.xml"] = "<cp437/>";
    std::string zip = marvane::test::buildZip(entries);
    for (size_t at = zip.find("cafX.xml"); at != std::string::npos; at = zip.find("cafX.xml", at))
        zip.replace(at, 8, "caf\x82.xml");
    openedBothWays(zip, [&](const std::shared_ptr<ZipArchive> &archive) {
        EXPECT_EQ(archive->fetchString("ofd.xml"), "<ofd:OFD/>");
        EXPECT_EQ(archive->fetchRaw("Doc_0/Res/image.png"), std::vector<unsigned char>({0x89, 'P', 'N', 'G', 0, 1}));
        EXPECT_EQ(archive->fetchString("caf\xc3\xa9.xml"), "<cp437/>");
        EXPECT_EQ(archive->fetchString("Doc_0/Res/r_1999.xml"), "<r1999/>");
        std::string pieces;
        EXPECT_EQ(archive->readInPieces("Doc_0/Res/large.xml", ZipArchive::kMaxPartBytes,
                                        [&pieces](const unsigned char *data, std::size_t size) {
                                            pieces.append(reinterpret_cast<const char *>(data), size);
                                            return true;
                                        }),
                  ZipArchive::ReadResult::Read);
        EXPECT_EQ(pieces, entries["Doc_0/Res/large.xml"]);
        std::string weighed;
        ofd::PartWeight weight;
        EXPECT_EQ(archive->fetchWeighed("Doc_0/Document.xml", weighed, weight, [](const ofd::PartWeight &) { return true; }),
                  ZipArchive::ReadResult::Read);
        EXPECT_EQ(weighed, "<ofd:Document/>");
        EXPECT_EQ(archive->fetchString("Doc_0/Res/absent.xml"), "");
        EXPECT_EQ(archive->nameWork().listed, 0u);
    });
    for (const std::string &broken : {std::string("plain text, not an archive"), zip.substr(0, zip.size() / 2)}) {
        ZipArchive archive;
        EXPECT_FALSE(archive.openZipStream(std::vector<unsigned char>(broken.begin(), broken.end()), ZipArchive::ReadOnly));
        EXPECT_FALSE(archive.isOpen());
    }
}

// A package file replaced at its path while it is open (saved over by another program) is still the file that
// was opened: every part is read from it, never from the new file, whose entries stand in other places.
TEST(PackageAccess, AFileReplacedAtItsPathWhileOpenIsStillReadAsOpened)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "package.ofd";
    const fs::path other = fs::path(dir.path().toStdString()) / "other.ofd";
    std::ofstream(file, std::ios::binary) << marvane::test::buildZip({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}});
    std::ofstream(other, std::ios::binary)
        << marvane::test::buildZip({{"a.xml", "<A/>"}, {"aa.xml", "<AA/>"}, {"b.xml", "<B/>"}});
    ZipArchive archive;
    ASSERT_TRUE(archive.openZip(file, ZipArchive::ReadOnly));
    fs::rename(other, file);
    EXPECT_EQ(archive.fetchString("a.xml"), "<a/>");
    const fs::path extracted = fs::path(dir.path().toStdString()) / "out";
    EXPECT_TRUE(archive.extractZip(extracted));
    std::string text;
    std::getline(std::ifstream(extracted / "b.xml"), text);
    EXPECT_EQ(text, "<b/>");
    EXPECT_FALSE(fs::exists(extracted / "aa.xml"));
    EXPECT_EQ(archive.fetchString("b.xml"), "<b/>");
}

// The entries' records are kept from the open: a file cut short after the open (a copy still being written over)
// loses the parts in the part cut off, never the others.
TEST(PackageAccess, AFileCutShortAfterTheOpenLosesOnlyThePartsCutOff)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "package.ofd";
    std::ofstream(file, std::ios::binary)
        << marvane::test::buildZip({{"a.xml", "<a/>"}, {"b.bin", std::string(100000, 'y')}}, marvane::test::ZipMethod::Store);
    ZipArchive archive;
    ASSERT_TRUE(archive.openZip(file, ZipArchive::ReadOnly));
    fs::resize_file(file, fs::file_size(file) / 2);
    EXPECT_EQ(archive.fetchString("a.xml"), "<a/>");
    EXPECT_TRUE(archive.fetchRaw("b.bin").empty());
    EXPECT_EQ(archive.fetchString("a.xml"), "<a/>");
}

TEST(PackageAccess, OpensFromBytesItKeepsItself)
{
    auto archive = ofd::OFDArchive::getOFDArchive();
    EXPECT_FALSE(archive->isOpen());
    EXPECT_FALSE(archive->openZipStream({}, ZipArchive::Write));
    EXPECT_FALSE(archive->isOpen());
    EXPECT_FALSE(archive->openZipStream({'n', 'o', 't', ' ', 'z', 'i', 'p'}, ZipArchive::Write));
    EXPECT_FALSE(archive->isOpen());
    {
        const std::string zip = marvane::test::buildZip(kPackage);
        std::vector<unsigned char> bytes(zip.begin(), zip.end());
        ASSERT_TRUE(archive->openZipStream(bytes, ZipArchive::Write));
        std::fill(bytes.begin(), bytes.end(), 0);  // the caller's bytes change and go away
    }
    EXPECT_EQ(archive->fetchString("OFD.xml"), "<ofd:OFD/>");
    EXPECT_FALSE(archive->openZipStream({'x'}, ZipArchive::Write)) << "already open";
    EXPECT_FALSE(archive->addEntry("new/")) << "a package in memory is read only";
    EXPECT_TRUE(ofd::OFDArchive::generateSignaturesFile(nullptr));
}

class PackageFiles : public ::testing::Test {
protected:
    fs::path path(const std::string &name) const { return fs::path(dir.path().toStdString()) / name; }
    QTemporaryDir dir;
};

TEST_F(PackageFiles, OpensFromAPath)
{
    ASSERT_TRUE(marvane::test::writeZip(QString::fromStdString(path("doc.ofd").string()), kPackage));
    ZipArchive archive;
    ASSERT_TRUE(archive.openZip(path("doc.ofd"), ZipArchive::Write));
    EXPECT_EQ(archive.fetchString("ofd.xml"), "<ofd:OFD/>");

    std::ofstream(path("text.ofd")) << "just some text";
    ZipArchive notZip;
    EXPECT_FALSE(notZip.openZip(path("text.ofd"), ZipArchive::Write));
    EXPECT_FALSE(notZip.isOpen());
    EXPECT_EQ(notZip.fetchString("OFD.xml"), "");

    ZipArchive missingRead;
    EXPECT_FALSE(missingRead.openZip(path("absent.ofd"), ZipArchive::ReadOnly));
    ZipArchive missingWrite;
    EXPECT_TRUE(missingWrite.openZip(path("absent.ofd"), ZipArchive::Write)) << "a new empty archive";
    EXPECT_FALSE(missingWrite.hasFiles("OFD.xml"));
}

// The reader opened again for another thread reads the same directory, read once at the open, from a file as
// from bytes: nothing is read to open it, whatever stands at the path now. It is not had for an archive not open
// to read, nor for a file whose size changed since the open (the check then runs on the first reader).
TEST_F(PackageFiles, AnArchiveOpenedAgainReadsTheSameDirectory)
{
    ZipEntries entries = kPackage;
    for (int index = 0; index < 1000; ++index)
        entries["Doc_0/Res/a_resource_of_a_long_name_that_fills_the_directory_" + std::to_string(index)] = "x";
    const std::string zip = marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
    std::ofstream(path("many.ofd"), std::ios::binary) << zip;
    ZipArchive fromFile;
    ASSERT_TRUE(fromFile.openZip(path("many.ofd"), ZipArchive::ReadOnly));
    auto fromBytes = std::make_shared<ZipArchive>();
    ASSERT_TRUE(fromBytes->openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()), ZipArchive::ReadOnly));
    // Another package at the path: the reader opened again still reads the file opened.
    std::ofstream(path("other.ofd"), std::ios::binary) << marvane::test::buildZip({{"OFD.xml", "<other/>"}});
    fs::rename(path("other.ofd"), path("many.ofd"));
    for (ZipArchive *first : {&fromFile, fromBytes.get()}) {
        SCOPED_TRACE(first == &fromFile ? "from a file" : "from bytes");
        const std::shared_ptr<ZipArchive> again = first->openAgain();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->fetchString("Doc_0/Document.xml"), "<ofd:Document/>");
        EXPECT_EQ(again->fetchString("Doc_0/Res/a_resource_of_a_long_name_that_fills_the_directory_999"), "x");
        EXPECT_EQ(again->fetchString("OFD.xml"), "<ofd:OFD/>");
        EXPECT_EQ(again->storedBytes(), first->storedBytes());
    }
    EXPECT_FALSE(ZipArchive().openAgain());
    ZipArchive grown;
    std::ofstream(path("grown.ofd"), std::ios::binary) << zip;
    ASSERT_TRUE(grown.openZip(path("grown.ofd"), ZipArchive::ReadOnly));
    std::ofstream(path("grown.ofd"), std::ios::binary | std::ios::app) << "more";
    EXPECT_FALSE(grown.openAgain());
}

TEST_F(PackageFiles, WritesChangesOnSave)
{
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.openZip(path("made.ofd"), ZipArchive::New));
        const std::vector<signed char> page = {'<', 'p', '/', '>'};
        EXPECT_TRUE(archive.addData("Doc_0/Pages/Page_0/Content.xml", page, false));
        EXPECT_TRUE(archive.addData("OFD.xml", "<ofd:OFD/>", 10, false));
        std::ofstream(path("font.ttf")) << "font bytes";
        EXPECT_TRUE(archive.addFile("Doc_0/Res/font.ttf", path("font.ttf")));
        EXPECT_TRUE(archive.addEntry("Doc_0/Signs/"));
        EXPECT_EQ(archive.renameEntry("Doc_0/Res/font.ttf", "Doc_0/Res/f.ttf"), 1);
        EXPECT_EQ(archive.deleteEntry("Doc_0/Signs/"), 1);
        EXPECT_TRUE(archive.save(path("ignored.ofd")));
    }
    EXPECT_FALSE(fs::exists(path("ignored.ofd")));
    ZipArchive archive;
    ASSERT_TRUE(archive.openZip(path("made.ofd"), ZipArchive::ReadOnly));
    EXPECT_EQ(archive.fetchString("Doc_0/Pages/Page_0/Content.xml"), "<p/>");
    EXPECT_EQ(archive.fetchString("Doc_0/Res/f.ttf"), "font bytes");
    EXPECT_EQ(archive.fetchString("OFD.xml"), "<ofd:OFD/>");
    EXPECT_FALSE(archive.hasFiles("Doc_0/Signs/"));
    EXPECT_TRUE(archive.hasFiles("Doc_0/Pages/Page_0/")) << "folders came with the page";
}

TEST_F(PackageFiles, ExtractsIntoAFolderAndZipsItBack)
{
    auto archive = openBytes(kPackage);
    ASSERT_TRUE(archive->extractZip(path("out/deeper")));
    EXPECT_TRUE(fs::is_directory(path("out/deeper/Doc_0/Pages/Page_0"))) << "a folder without an entry of its own";
    std::ifstream page(path("out/deeper/Doc_0/Pages/Page_0/Content.xml"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(page), {}), "<ofd:Page/>");
    EXPECT_EQ(fs::file_size(path("out/deeper/Doc_0/Res/image.png")), 6u);

    ASSERT_TRUE(ZipArchive::compressZip(path("out/deeper"), path("again.ofd")));
    ZipArchive again;
    ASSERT_TRUE(again.openZip(path("again.ofd"), ZipArchive::ReadOnly));
    EXPECT_EQ(again.fetchString("Doc_0/Pages/Page_0/Content.xml"), "<ofd:Page/>");
    EXPECT_EQ(again.fetchRaw("Doc_0/Res/image.png").size(), 6u);
}

TEST_F(PackageFiles, ExtractionNeverWritesOutsideTheFolder)
{
    fs::create_directories(path("outside"));
    fs::create_directories(path("out"));
    fs::create_directory_symlink(path("outside"), path("out/link"));
    auto archive = openBytes({{"good.txt", "good"},
                              {"../escaped.txt", "bad"},
                              {"a/../../escaped2.txt", "bad"},
                              {path("absolute.txt").string(), "bad"},
                              {"link/through-link.txt", "bad"},
                              {"after/ok.txt", "ok"}});
    EXPECT_FALSE(archive->extractZip(path("out"))) << "refused entries make the extraction incomplete";
    EXPECT_TRUE(fs::exists(path("out/good.txt")));
    EXPECT_TRUE(fs::exists(path("out/after/ok.txt"))) << "the entries after a refused one still come out";
    EXPECT_FALSE(fs::exists(path("escaped.txt")));
    EXPECT_FALSE(fs::exists(path("escaped2.txt")));
    EXPECT_FALSE(fs::exists(path("outside/through-link.txt")));
    EXPECT_FALSE(fs::exists(path("absolute.txt")));
}

TEST_F(PackageFiles, AFailedWriteFailsTheExtraction)
{
    fs::create_directories(path("out/blocked.txt"));  // a folder where the file should go
    auto archive = openBytes({{"blocked.txt", "x"}, {"fine.txt", "y"}});
    EXPECT_FALSE(archive->extractZip(path("out")));
    EXPECT_TRUE(fs::exists(path("out/fine.txt")));
}

}  // namespace
