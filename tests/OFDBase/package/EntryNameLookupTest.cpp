// The lookups of entry names cost what the package's names hold, whatever names a crafted package or a crafted
// location chooses: the search for a contained name is linear in the names' bytes, done once per name, under
// its asker's gate, and the table of names cannot be crowded by names chosen against a known hash.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "StrC.h"
#include "TestSupport.h"
#include "package/ContainedNameSearch.h"
#include "package/OFDArchive.h"
#include "package/PackageLocator.h"
#include "package/ZipArchive.h"

namespace {

using marvane::test::ZipEntries;
using ofd::ContainedNameSearch;
using ofd::ZipArchive;

std::shared_ptr<ZipArchive> openBytes(const ZipEntries &entries)
{
    auto archive = ofd::OFDArchive::getOFDArchive();
    const std::string zip = marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
    EXPECT_TRUE(archive->openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()), ZipArchive::ReadOnly));
    return archive;
}

std::uint64_t namesBytes(const ZipEntries &entries)
{
    std::uint64_t bytes = 0;
    for (const auto &entry : entries)
        bytes += entry.first.size() + 1;
    return bytes;
}

// Searched in pieces of any size, the matcher finds every match std::string_view::find finds, a match
// straddling two pieces included, looking at each byte searched a few times at most (and again at the names
// searched again after a match, and the bytes at the end of a piece a match may start in). Short names and
// long ones, names that almost match everywhere (where the windows give way to the byte-by-byte search) and
// names taken from the block.
TEST(EntryNameLookup, TheMatcherFindsWhatFindFindsInAnyPiecesAndInLinearWork)
{
    std::mt19937 random(7);
    for (int round = 0; round < 1200; ++round) {
        const char *alphabet = round % 3 == 0 ? "AAAAAAAAAAAB\n" : "AAB\n";
        std::string block(random() % 600, 'A');
        for (char &c : block)
            c = alphabet[random() % std::strlen(alphabet)];
        std::string wanted(1 + random() % (round % 2 ? 6 : 30), 'A');
        for (char &c : wanted)
            c = "AB"[random() % 2];
        if (round % 3 == 0) {
            std::fill(wanted.begin(), wanted.end(), 'A');
            wanted[random() % wanted.size()] = 'B';
        } else if (round % 5 == 0 && block.size() > 40) {
            const size_t at = random() % (block.size() - 30);
            wanted = block.substr(at, 8 + random() % 20);
            wanted.erase(std::remove(wanted.begin(), wanted.end(), '\n'), wanted.end());
            if (wanted.empty())
                wanted = "B";
        }
        const size_t piece = 1 + random() % 17;
        // Skipping to the first byte, or to whichever byte the counts make the rarest.
        ContainedNameSearch::ByteCounts counts{};
        for (auto &count : counts)
            count = random() % 5;
        ContainedNameSearch matcher(wanted, round % 2 ? &counts : nullptr);
        std::vector<size_t> found, expected;
        for (size_t at = block.find(wanted); at != std::string::npos; at = block.find(wanted, at + 1))
            expected.push_back(at);
        for (size_t from = 0; from < block.size();) {
            const size_t to = std::min(block.size(), from + piece);
            const size_t match = matcher.find(block, from, to);
            if (match == std::string_view::npos) {
                from = to;
                continue;
            }
            found.push_back(match);
            from = match + 1;  // every match, overlapping ones included
            matcher.restart();
        }
        ASSERT_EQ(found, expected) << "block " << block << " wanted " << wanted << " pieces of " << piece;
        EXPECT_LE(matcher.comparisons(), 4 * block.size() + (wanted.size() + 1) * (found.size() + block.size() / piece));
    }
}

// The crafted names that once cost the product of their lengths: a package of 16 entries of 65,000 'A's and
// locations of 32,000 characters that almost match everywhere. Each search compares about the names' bytes,
// a second ask of the same name compares nothing, and a name longer than every entry's is not searched.
TEST(EntryNameLookup, ASearchForAContainedNameComparesAboutTheNamesBytesOnce)
{
    ZipEntries entries;
    for (int i = 0; i < 16; ++i)
        entries[std::string(65000 - i, 'A')] = "x";
    entries["Doc_0/Document.xml"] = "<ofd:Document/>";
    const std::uint64_t names = namesBytes(entries);
    auto archive = openBytes(entries);

    const std::vector<std::string> locations = {
        "B" + std::string(31999, 'A'),
        std::string(31999, 'A') + "B",
        std::string(16000, 'A') + "B" + std::string(15999, 'A'),
        std::string(40000, 'A'),
    };
    for (const std::string &location : locations) {
        const std::uint64_t before = archive->nameWork().compared;
        const std::string first = archive->getRealFile(location);
        EXPECT_EQ(first.empty(), location.find('B') != std::string::npos);
        const std::uint64_t searched = archive->nameWork().compared - before;
        EXPECT_LE(searched, 3 * names) << location.size() << " characters";
        EXPECT_EQ(archive->getRealFiles(location).size(), location.find('B') != std::string::npos ? 0u : 16u);
        EXPECT_EQ(archive->getRealFile(location), first);
        EXPECT_LE(archive->nameWork().compared - before, 3 * names) << "asked again, searched once";
    }
    const std::uint64_t before = archive->nameWork().compared;
    EXPECT_EQ(archive->getRealFile(std::string(65001, 'A')), "");
    EXPECT_EQ(archive->nameWork().compared, before) << "longer than every name: contained in none";
}

// Random 'A's and 'B's.
struct TwoLetters {
    std::mt19937 &random;
    std::string operator()(size_t count)
    {
        std::string text(count, 'A');
        for (char &c : text)
            c = "AB"[random() % 2];
        return text;
    }
};

// 200 entries of 2,016 such letters.
ZipEntries twoLetterNames(TwoLetters &letters)
{
    ZipEntries entries;
    for (int i = 0; i < 200; ++i)
        entries[letters(2016)] = "x";
    return entries;
}

// Names of two letters, where every other byte is either: a package of 200 names of 2,016 random 'A's and
// 'B's searched for 200 different missing names of 2,000 such letters (a page's missing fonts) compares a small
// part of the names' bytes for each, and still finds a name that is there.
TEST(EntryNameLookup, NamesOfTwoLettersAreSearchedInAFractionOfTheirBytes)
{
    std::mt19937 random(11);
    TwoLetters letters{random};
    const ZipEntries entries = twoLetterNames(letters);
    const std::uint64_t names = namesBytes(entries);
    auto archive = openBytes(entries);

    const std::uint64_t before = archive->nameWork().compared;
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(archive->getRealFile(letters(2000)), "");
    EXPECT_LE(archive->nameWork().compared - before, 200 * names / 20) << "each search a twentieth of the names";

    const std::string &last = entries.rbegin()->first;
    EXPECT_EQ(archive->getRealFile(last.substr(10, 2000)), last);
}

// The asker's gate is asked before each piece, told the bytes the piece before compared, and can stop the
// search; the next asker of the name goes on where it stopped and gets the answer a search never stopped gives.
TEST(EntryNameLookup, ASearchStoppedByItsGateGoesOnForTheNextAsker)
{
    ZipEntries entries;
    for (int i = 0; i < 40; ++i)
        entries["Doc_0/Res/" + std::string(10000, char('a' + i % 26)) + std::to_string(i) + ".png"] = "x";
    entries["Doc_0/Res/wanted/image.png"] = "y";
    const std::uint64_t names = namesBytes(entries);
    auto archive = openBytes(entries);

    std::uint64_t told = 0;
    int pieces = 0;
    const ZipArchive::SearchGate stopAtTheThird = [&](std::uint64_t bytes) {
        EXPECT_LE(bytes, 4 * ZipArchive::kSearchPiece) << "a piece's work";
        told += bytes;
        return ++pieces < 3;
    };
    std::string found;
    EXPECT_EQ(archive->firstContaining("WANTED/Image.PNG", {}, stopAtTheThird, found),
              ZipArchive::SearchResult::Stopped);
    EXPECT_EQ(found, "");
    EXPECT_EQ(pieces, 3);

    const std::uint64_t before = archive->nameWork().compared;
    const ZipArchive::SearchGate count = [&](std::uint64_t bytes) {
        told += bytes;
        return true;
    };
    EXPECT_EQ(archive->firstContaining("wanted/image.png", {}, count, found), ZipArchive::SearchResult::Found);
    EXPECT_EQ(found, "Doc_0/Res/wanted/image.png");
    EXPECT_LE(told, names + ZipArchive::kSearchPiece) << "the names before the stop are not searched again";
    EXPECT_LE(archive->nameWork().compared - before, 3 * names);

    const ZipArchive::SearchGate refuse = [](std::uint64_t) { return false; };
    EXPECT_EQ(archive->firstContaining("wanted/image.png", {}, refuse, found), ZipArchive::SearchResult::Found)
        << "an answer found before costs no search";
    EXPECT_EQ(archive->firstContaining("nothing here", {}, refuse, found), ZipArchive::SearchResult::Stopped);
    EXPECT_EQ(archive->getRealFile("nothing here"), "");
}

// What a search through every name answers, worked out here: the entries whose names contain `wanted`
// (normalised as every lookup normalises a name) without regard to ASCII case, in archive order (the
// fixtures' order).
std::vector<std::string> containing(const ZipEntries &entries, std::string wanted)
{
    wanted = StrC::normalizePath(wanted);
    const auto upper = [](std::string text) {
        for (char &c : text)
            c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        return text;
    };
    wanted = upper(wanted);
    std::vector<std::string> found;
    for (const auto &entry : entries) {
        if (upper(entry.first).find(wanted) != std::string::npos)
            found.push_back(entry.first);
    }
    return found;
}

// Searches for missing names until the searches through every name have made the indexes of contained names,
// of long names and of short ones (the folded names hold no 'Q').
void makeTheIndex(ZipArchive &archive)
{
    for (int i = 0; i < 10000 && archive.nameWork().indexed == 0; ++i)
        EXPECT_EQ(archive.getRealFile("Missing/" + std::to_string(i) + "/Name.xml"), "");
    const std::uint64_t one = archive.nameWork().indexed;
    ASSERT_GT(one, 0u);
    for (int i = 0; i < 10000 && archive.nameWork().indexed == one; ++i)
        EXPECT_EQ(archive.getRealFile("Q/" + std::to_string(i)), "");
    ASSERT_GT(archive.nameWork().indexed, one);
}

ZipEntries pagesOf(int pages)
{
    ZipEntries entries = {{"OFD.xml", "x"}, {"Doc_0/Document.xml", "x"}};
    for (int page = 0; page < pages; ++page)
        entries["Doc_0/Pages/Page_" + std::to_string(page) + "/Content.xml"] = "x";
    return entries;
}

// The index answers every name as the search through every name does: the same first entry and the same
// entries in the same order, for names written exactly, contained at a folder or inside a word, contained in
// several names (the first in archive order wins, also between names differing only in case), in none (some
// whose every run of eight bytes some name holds), shorter than the index's runs, and random names of a small
// alphabet.
TEST(EntryNameLookup, TheIndexOfContainedNamesAnswersAsTheSearchThroughEveryName)
{
    ZipEntries entries = pagesOf(300);
    entries["Doc_0/Res/Image_A.png"] = "x";
    entries["Doc_0/Res/image_a.png"] = "x";
    entries["Doc_1/Res/Image_A.png"] = "x";
    entries["Doc_0/Tpls/Tpl_0/Content.xml"] = "x";
    std::mt19937 random(5);
    for (int i = 0; i < 200; ++i) {
        std::string name(5 + random() % 40, 'a');
        for (char &c : name)
            c = "aB/"[random() % 3];
        entries[name] = "x";
    }
    std::vector<std::string> wanted = {
        "Doc_0/Pages/Page_17/Content.xml",  // exact
        "Page_17/Content.xml",              // at a folder
        "ge_17/content.XM",                 // inside words, another case
        "Page_1/Content.xml",               // one page, not Page_10 nor Page_100
        "Content.xml",                      // in every page and the template
        "Res/IMAGE_A.PNG",                  // in three names, two differing only in case
        "Tpls/Tpl_0/",
        "Page_300/Content.xml",             // in none
        "Content.xmlDoc_0/Pages",           // in none, its runs each in some name
        "Page_",                            // shorter than a long run
        "A.png",
        "/c.x",                             // shorter than a short run
        "e_7/",
        "Res/",
        "xml",
    };
    for (int i = 0; i < 200; ++i) {
        std::string name(1 + random() % 20, 'a');
        for (char &c : name)
            c = "aB/"[random() % 3];
        wanted.push_back(name);
    }
    auto searched = openBytes(entries);
    auto indexed = openBytes(entries);
    makeTheIndex(*indexed);
    for (const std::string &name : wanted) {
        if (StrC::normalizePath(name).empty())
            continue;  // no name to look for
        const std::vector<std::string> expected = containing(entries, name);
        const std::string first = expected.empty() ? "" : expected.front();
        EXPECT_EQ(searched->getRealFile(name), first) << name;
        EXPECT_EQ(indexed->getRealFile(name), first) << name;
        EXPECT_EQ(indexed->getRealFiles(name), expected) << name;
    }
}

// Pages each found only by a search inside the names, as a document root writing "Page_N/Content.xml" for
// entries "Doc_0/Pages/Page_N/Content.xml" makes them (or "pN/c" for "D/pN/c", names of four to seven bytes):
// every page found costs a few bytes of names once the index is made, so that all of them together cost a few
// times the names' bytes, where a search through the names for each would cost them half the names each.
TEST(EntryNameLookup, PagesFoundInsideTheNamesCostAFewTimesTheNamesBytes)
{
    constexpr int kPages = 5000;
    const auto longName = [](int page) { return "Page_" + std::to_string(page) + "/Content.xml"; };
    const auto shortName = [](int page) { return "p" + std::to_string(page) + "/c"; };
    for (const auto &[written, folder] : {std::make_pair(std::function<std::string(int)>(longName), "Doc_0/Pages/"),
                                          std::make_pair(std::function<std::string(int)>(shortName), "D/")}) {
        ZipEntries entries = {{"OFD.xml", "x"}};
        for (int page = 0; page < kPages; ++page)
            entries[folder + written(page)] = "x";
        const std::uint64_t names = namesBytes(entries);
        auto archive = openBytes(entries);
        for (int page = 0; page < kPages; ++page)
            ASSERT_EQ(archive->getRealFile(written(page)), folder + written(page));
        const ZipArchive::NameWork work = archive->nameWork();
        EXPECT_GT(work.indexed, 0u) << folder;
        EXPECT_LE(work.indexed, 2 * names) << "each name read once a pass";
        EXPECT_LE(work.compared + work.indexed, 6 * names) << folder;
    }
}

// The index is made under the gate of the asker whose search makes it, a piece at a time: a gate that stops
// it stops it within a piece, and the next asker goes on from there, gets the answer and reads no name twice.
TEST(EntryNameLookup, TheIndexIsMadeAPieceAtATimeUnderItsAskersGate)
{
    const ZipEntries entries = pagesOf(20000);
    const std::uint64_t names = namesBytes(entries);
    ASSERT_GT(names, 6 * ZipArchive::kSearchPiece);
    auto archive = openBytes(entries);
    // Searches through every name, until the next would make the index.
    for (int i = 0; archive->nameWork().compared < names; ++i)
        EXPECT_EQ(archive->getRealFile("Missing/" + std::to_string(i) + "/Name.xml"), "");
    EXPECT_EQ(archive->nameWork().indexed, 0u);

    int asked = 0;
    const ZipArchive::SearchGate stopAtTheThird = [&](std::uint64_t bytes) {
        EXPECT_LE(bytes, 2 * ZipArchive::kSearchPiece) << "a piece's work";
        return ++asked < 3;
    };
    std::string found;
    EXPECT_EQ(archive->firstContaining("Page_12345/Content.xml", {}, stopAtTheThird, found),
              ZipArchive::SearchResult::Stopped);
    EXPECT_EQ(asked, 3);
    const std::uint64_t stoppedAt = archive->nameWork().indexed;
    EXPECT_GT(stoppedAt, 0u);
    EXPECT_LE(stoppedAt, 2 * (ZipArchive::kSearchPiece + 64));

    EXPECT_EQ(archive->firstContaining("Page_12345/Content.xml", {}, {}, found), ZipArchive::SearchResult::Found);
    EXPECT_EQ(found, "Doc_0/Pages/Page_12345/Content.xml");
    EXPECT_EQ(archive->nameWork().indexed, 2 * names) << "each name read once a pass, over both askers";
}

// A search through the index whose gate stops it while it checks the names holding the wanted name's rarest
// run stops within a piece of them, and the next asker goes on from the next name to check: names of two
// letters, where every name holds every run of eight, searched for a name none holds.
TEST(EntryNameLookup, AStoppedSearchThroughTheIndexGoesOnFromTheNextNameToCheck)
{
    std::mt19937 random(13);
    TwoLetters letters{random};
    const ZipEntries entries = twoLetterNames(letters);
    auto archive = openBytes(entries);
    makeTheIndex(*archive);
    const std::string missing = letters(2000);

    int asked = 0;
    const ZipArchive::SearchGate stopAtTheSecond = [&](std::uint64_t bytes) {
        EXPECT_LE(bytes, 2 * ZipArchive::kSearchPiece) << "a piece's work";
        return ++asked < 2;
    };
    std::string found;
    const std::uint64_t before = archive->nameWork().compared;
    EXPECT_EQ(archive->firstContaining(missing, {}, stopAtTheSecond, found), ZipArchive::SearchResult::Stopped);
    EXPECT_EQ(asked, 2);
    const std::uint64_t stoppedAfter = archive->nameWork().compared - before;
    EXPECT_GT(stoppedAfter, 0u);
    EXPECT_LE(stoppedAfter, 2 * ZipArchive::kSearchPiece);

    const ZipArchive::SearchGate carryOn = [](std::uint64_t bytes) {
        EXPECT_LE(bytes, 2 * ZipArchive::kSearchPiece) << "a piece's work";
        return true;
    };
    EXPECT_EQ(archive->firstContaining(missing, {}, carryOn, found), ZipArchive::SearchResult::None);
    const std::uint64_t both = archive->nameWork().compared - before;
    EXPECT_LT(stoppedAfter, both);

    // Both askers together compare what one search that nothing stops compares: no name is checked twice.
    auto whole = openBytes(entries);
    makeTheIndex(*whole);
    const std::uint64_t beforeWhole = whole->nameWork().compared;
    EXPECT_EQ(whole->getRealFile(missing), "");
    EXPECT_EQ(both, whole->nameWork().compared - beforeWhole);
}

// 100,000 names chosen so that the hash everyone knows puts them in one run of slots of the table they once
// went in: the keyed table looks at about as many slots as names, however they were chosen.
TEST(EntryNameLookup, NamesChosenAgainstAKnownHashDoNotCrowdTheTable)
{
    constexpr size_t kNames = 100000;
    constexpr size_t kSlots = size_t(1) << 18;  // the table's size for that many names, at most half full
    ZipEntries entries;
    for (size_t candidate = 0; entries.size() < kNames; ++candidate) {
        const std::string name = "P/" + std::to_string(candidate);
        if ((std::hash<std::string_view>()(name) & (kSlots - 1)) < 4096)
            entries[name] = "";
    }
    auto archive = openBytes(entries);
    ASSERT_TRUE(archive->hasFiles(entries.begin()->first));
    for (const auto &entry : entries)
        ASSERT_TRUE(archive->hasFiles(entry.first));
    EXPECT_FALSE(archive->hasFiles("P/none"));
    // Made once and looked up once for each name: some three slots a name, not the tens of thousands a
    // crowded run makes.
    EXPECT_LE(archive->nameWork().probes, 6 * kNames);
}

// A picture's or font's location is looked up where its resource file puts it before any search of the names: in
// the document folder ("Res/p0.png" of a resource file without a base folder), in its "Res" folder (a resource
// file based there) or as written from the package root; a location found in none of them is searched for, and
// one found nowhere gets the folder's path. No direct case compares a byte of the names.
TEST(EntryNameLookup, AResourcesLocationIsLookedUpWhereItsResourceFilePutsItBeforeAnySearch)
{
    using Result = ofd::PackageLocator::SearchResult;
    const struct {
        const char *name;
        std::vector<std::string> entries;
        std::string written;
        bool picture;  // a picture takes a location written from a document or "Res" folder as it is
        Result result;
        std::string path;
        bool direct;
    } cases[] = {
        {"a picture in the document folder", {"Doc_0/Res/p1.png", "Doc_0/Res/p0.png"}, "Res/p0.png", true,
         Result::Found, "Doc_0/Res/p0.png", true},
        {"a font in the document folder", {"Doc_0/Res/f.ttf"}, "Res/f.ttf", false, Result::Found, "Doc_0/Res/f.ttf",
         true},
        {"a picture in the Res folder", {"Doc_0/Res/p0.png"}, "p0.png", true, Result::Found, "Doc_0/Res/p0.png", true},
        {"a picture from the root", {"Doc_0/Res/p0.png"}, "/Doc_0/Res/p0.png", true, Result::Found,
         "/Doc_0/Res/p0.png", true},
        {"a font in both folders: the Res folder's first", {"Doc_0/Res/f.ttf", "Doc_0/Res/Res/f.ttf"}, "Res/f.ttf",
         false, Result::Found, "Doc_0/Res/Res/f.ttf", true},
        {"a picture of another document, searched for", {"Doc_1/Res/p0.png"}, "Res/p0.png", true, Result::Found,
         "Doc_1/Res/p0.png", false},
        {"a missing picture", {"Doc_0/Res/p0.png"}, "Res/none.png", true, Result::None, "Res/none.png", false},
        {"a missing font", {"Doc_0/Res/f.ttf"}, "Res/none.ttf", false, Result::None, "Doc_0/Res/Res/none.ttf",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZipEntries entries;
        for (const std::string &entry : c.entries)
            entries[entry] = "x";
        auto archive = openBytes(entries);
        std::string path;
        EXPECT_EQ(ofd::PackageLocator::resolveResource(archive.get(), c.written, "Doc_0", c.picture, {}, path),
                  c.result);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(archive->nameWork().compared == 0, c.direct);
    }
}

}  // namespace
