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

#include "TestSupport.h"
#include "package/ContainedNameSearch.h"
#include "package/OFDArchive.h"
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

// Names of two letters, where every other byte is either: a package of 200 names of 2,016 random 'A's and
// 'B's searched for 200 different missing names of 2,000 such letters (a page's missing fonts) compares a small
// part of the names' bytes for each, and still finds a name that is there.
TEST(EntryNameLookup, NamesOfTwoLettersAreSearchedInAFractionOfTheirBytes)
{
    std::mt19937 random(11);
    const auto letters = [&random](size_t count) {
        std::string text(count, 'A');
        for (char &c : text)
            c = "AB"[random() % 2];
        return text;
    };
    ZipEntries entries;
    for (int i = 0; i < 200; ++i)
        entries[letters(2016)] = "x";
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

}  // namespace
