/*
 * Exercises LIBZipArchive and its entries on archives built during the test, as files in a
 * temporary directory or as memory buffers. An archive is constructed, opened in a mode, read or
 * changed, and then closed, which writes the changes, or discarded, which drops them. Pending
 * changes already show in lookups before anything is written. Failures come back as false, null or
 * negative codes, and a callback collects the error texts where a test looks at them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QTemporaryDir>

#include "TestSupport.h"
#include "libzippp/LIBZipArchive.h"

#include <zip.h>

using libzippp::CompressionMethod;
using libzippp::LIBZipArchive;
using libzippp::State;
using libzippp::ZipEntry;
using marvane::test::ZipEntries;

namespace {

namespace fs = std::filesystem;

class ZipArchiveTest : public ::testing::Test {
protected:
    fs::path file(const std::string &name) const { return fs::path(dir.path().toStdString()) / name; }

    // A zip file on disk holding the entries; its path.
    std::string zipFile(const ZipEntries &entries, const std::string &name = "fixture.zip") const
    {
        const fs::path path = file(name);
        // EXPECT rather than ASSERT, because GoogleTest's fatal checks can't be used in a function
        // that returns a value.
        EXPECT_TRUE(marvane::test::writeZip(QString::fromStdString(path.string()), entries));
        return path.string();
    }

    // Keeps the archive's own entry order, which several tests compare; a test that doesn't depend
    // on it sorts the result first.
    static std::vector<std::string> names(const LIBZipArchive &archive, State state = State::Current)
    {
        std::vector<std::string> result;
        for (const ZipEntry &entry : archive.getEntries(state))
            result.push_back(entry.getName());
        return result;
    }

    // Captures what the archive reports instead of printing it.
    static void captureErrors(LIBZipArchive &archive, std::string &into)
    {
        // The callback keeps a reference to the string, which has to be alive whenever the archive
        // reports. Message and libzip text are joined with a bar so that tests can check them
        // apart.
        archive.setErrorHandlerCallback(
            [&into](const std::string &message, const std::string &zipError) { into += message + "|" + zipError; });
    }

    QTemporaryDir dir;
};

// Doc_0/ has an entry of its own, but Doc_0/Pages/ and Doc_0/Pages/Page_0/ exist only as parts of
// a name. The entry counts in the tests below depend on this.
const ZipEntries kPackage = {{"Doc_0/", ""},
                             {"Doc_0/Document.xml", "<ofd:Document/>"},
                             {"Doc_0/Pages/Page_0/Content.xml", "<ofd:Page/>"},
                             {"OFD.xml", "0123456789"}};

TEST_F(ZipArchiveTest, OpenModesOnAMissingFile)
{
    LIBZipArchive readOnly(file("missing.zip").string());
    std::string errors;
    captureErrors(readOnly, errors);
    EXPECT_FALSE(readOnly.open(LIBZipArchive::ReadOnly));
    EXPECT_FALSE(readOnly.isOpen());
    // The message is passed on with its %s unfilled, and libzip's own text comes as the second
    // argument.
    EXPECT_EQ(errors.rfind("unable to open archive: %s\n|", 0), 0u) << errors;
    // Something must follow the bar, so libzip's text is not empty.
    EXPECT_GT(errors.size(), std::string("unable to open archive: %s\n|").size());

    LIBZipArchive writable(file("missing.zip").string());
    // Unlike ReadOnly, Write accepts a missing file and starts with an empty archive.
    ASSERT_TRUE(writable.open(LIBZipArchive::Write));
    EXPECT_EQ(writable.getNbEntries(), 0);
    EXPECT_TRUE(writable.open(LIBZipArchive::Write)) << "same mode again: already open";
    EXPECT_FALSE(writable.open(LIBZipArchive::ReadOnly)) << "another mode while open";
    writable.discard();
    // The archive is closed again here, so these values are refused for not being open modes, not
    // because of another mode in use.
    EXPECT_FALSE(writable.open(static_cast<LIBZipArchive::OpenMode>(0)));
    EXPECT_FALSE(writable.open(static_cast<LIBZipArchive::OpenMode>(4)));
    // -1 tells a closed archive from an open one without entries, which gives 0 above.
    EXPECT_EQ(writable.getNbEntries(), -1);
}

TEST_F(ZipArchiveTest, DamagedArchivesAreRefused)
{
    const std::string whole = marvane::test::buildZip(kPackage);
    // Four kinds of damage: no zip at all, the second half missing with the directory, the 22-byte
    // end record cut short, and 22 zero bytes, which have the size of an end record but not its
    // signature.
    const std::vector<std::string> damaged = {"plain text, not a zip", whole.substr(0, whole.size() / 2),
                                              whole.substr(0, whole.size() - 10), std::string(22, '\0')};
    for (const std::string &bytes : damaged) {
        const fs::path path = file("damaged.zip");
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the archive opens them. Truncating removes what a longer earlier case left behind.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        LIBZipArchive archive(path.string());
        std::string errors;
        captureErrors(archive, errors);
        EXPECT_FALSE(archive.open(LIBZipArchive::ReadOnly, true)) << bytes.size();
        EXPECT_FALSE(errors.empty());

        std::string memoryErrors;
        LIBZipArchive memory;
        captureErrors(memory, memoryErrors);
        // The same bytes must fail from memory too, with a message of its own. The cast is there
        // because open takes a pointer to non-const data.
        EXPECT_FALSE(memory.open(const_cast<char *>(bytes.data()), static_cast<unsigned>(bytes.size())));
        EXPECT_EQ(memoryErrors.rfind("can't open zip from source: %s\n|", 0), 0u) << memoryErrors;
    }
}

TEST_F(ZipArchiveTest, LooksEntriesUpByNameCaseAndFolder)
{
    LIBZipArchive archive(zipFile(kPackage));
    ASSERT_TRUE(archive.open());
    EXPECT_EQ(names(archive), (std::vector<std::string>{"Doc_0/", "Doc_0/Document.xml",
                                                        "Doc_0/Pages/Page_0/Content.xml", "OFD.xml"}));

    // A failed lookup gives a null entry whose getters still answer, with size 0 and 0xFFFF as the
    // method.
    const ZipEntry absent = archive.getEntry("nothing.xml");
    EXPECT_TRUE(absent.isNull());
    EXPECT_EQ(absent.getSize(), 0u);
    EXPECT_EQ(absent.getLibzipCompressionMethod(), 0xFFFF);

    EXPECT_TRUE(archive.hasEntry("Doc_0/Document.xml"));
    EXPECT_FALSE(archive.hasEntry("doc_0/document.xml"));
    // The second argument, when true, compares names without their folders; the third, when false,
    // ignores case.
    EXPECT_TRUE(archive.hasEntry("doc_0/document.xml", false, false));
    EXPECT_FALSE(archive.hasEntry("Content.xml"));
    EXPECT_TRUE(archive.hasEntry("Content.xml", true));

    const ZipEntry page = archive.getEntry("Content.xml", true);
    EXPECT_EQ(page.getName(), "Doc_0/Pages/Page_0/Content.xml");
    EXPECT_TRUE(page.isFile());
    EXPECT_EQ(page.getSize(), 11u);
    // The cast selects the lookup by index rather than by name; an entry's index leads back to the
    // same entry.
    EXPECT_EQ(archive.getEntry(static_cast<std::int64_t>(page.getIndex())).getName(), page.getName());
    EXPECT_TRUE(archive.getEntry(std::int64_t{99}).isNull());
    EXPECT_TRUE(archive.getEntry("Doc_0/").isDirectory());
}

TEST_F(ZipArchiveTest, ReadsWholeOrLimitedContent)
{
    LIBZipArchive archive(zipFile(kPackage));
    ASSERT_TRUE(archive.open());
    const ZipEntry root = archive.getEntry("OFD.xml");
    EXPECT_EQ(root.readAsText(), "0123456789");
    // The limit is an upper bound: 3 gives the first three bytes, while 100 gives just the 10
    // there are.
    EXPECT_EQ(root.readAsText(State::Current, 3), "012");
    EXPECT_EQ(root.readAsText(State::Current, 100), "0123456789");
    EXPECT_EQ(root.readAsBuffer(State::Current, 4), (std::vector<unsigned char>{'0', '1', '2', '3'}));
    // The result is an array the caller must delete[]. It is compared by length, since no
    // terminator was asked for.
    char *binary = static_cast<char *>(root.readAsBinary());
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(std::string(binary, 10), "0123456789");
    delete[] binary;
    // The second argument asks for a terminating zero, which EXPECT_STREQ relies on.
    char *byName = static_cast<char *>(archive.readEntry("OFD.xml", true));
    ASSERT_NE(byName, nullptr);
    EXPECT_STREQ(byName, "0123456789");
    delete[] byName;
    EXPECT_EQ(archive.readEntry("ofd.xml"), nullptr) << "reading by name is exact";

    LIBZipArchive other(zipFile(kPackage, "other.zip"));
    ASSERT_TRUE(other.open());
    // An entry can be read only through the archive it came from, even though the other one holds
    // the same name and content.
    EXPECT_EQ(other.readEntry(root), nullptr) << "an entry of another archive";
    EXPECT_TRUE(archive.getEntry("Doc_0/").readAsText().empty());
    archive.close();
    // The entry object outlives the close but reads as empty afterwards.
    EXPECT_EQ(root.readAsText(), "");
}

// A file's archive is read through a window of the bytes read last: entries of every size, lying across the
// window's edges or longer than it, read the same in any order; a file cut short under the open archive
// makes the entries past the cut unreadable, never a crash.
TEST_F(ZipArchiveTest, EntriesReadTheSameAcrossTheFileWindowAndFailPastACut)
{
    ZipEntries entries;
    // The sizes lie just below, at and above 65536, with longer ones, a single byte and none at
    // all. Sixty entries run through the list six times, about 3 MB in all.
    const std::vector<std::size_t> sizes = {1000, 30000, 65535, 65536, 65537, 70000, 200000, 1, 0, 5000};
    for (std::size_t index = 0; index < 60; ++index) {
        std::string bytes(sizes[index % sizes.size()], '\0');
        // Each step moves 7 letters on and each entry starts one letter later, so bytes from the
        // wrong place differ. A slip of 65536 bytes, for example, shifts the letter by 8.
        for (std::size_t at = 0; at < bytes.size(); ++at)
            bytes[at] = char('a' + (at * 7 + index) % 26);
        // Counting from 100 keeps every number at three digits, so the names sort in the order of
        // their numbers.
        entries["entry_" + std::to_string(100 + index)] = bytes;
    }
    const fs::path path = file("window.zip");
    // Stored without compression, so the sizes above are also the lengths of the data in the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);

    LIBZipArchive archive(path.string());
    ASSERT_TRUE(archive.open(LIBZipArchive::ReadOnly));
    std::vector<std::string> order = names(archive);
    ASSERT_EQ(order.size(), entries.size());
    for (const bool backwards : {false, true}) {
        // Going backwards makes the reads jump towards the start of the file instead of following
        // one another. The order stays reversed for the loop after the cut.
        if (backwards)
            std::reverse(order.begin(), order.end());
        for (const std::string &name : order)
            ASSERT_EQ(archive.getEntry(name).readAsText(), entries.at(name)) << name << (backwards ? " backwards" : "");
    }

    // Cut at half the file: the entries before the cut are still read, those past it fail.
    fs::resize_file(path, fs::file_size(path) / 2);
    std::size_t failed = 0;
    for (const std::string &name : order) {
        char *bytes = static_cast<char *>(archive.readEntry(name));
        // An empty entry has no bytes to lose, so a null result for one is not counted as a
        // failure.
        failed += bytes == nullptr && !entries.at(name).empty() ? 1 : 0;
        delete[] bytes;
    }
    EXPECT_GT(failed, 0u);
    EXPECT_LT(failed, order.size());
    archive.close();
    // A zip's directory lies at the end of the file. The archive opened before the cut had already
    // read it, but a new open finds none.
    EXPECT_FALSE(archive.open(LIBZipArchive::ReadOnly)) << "its directory is gone";
}

TEST_F(ZipArchiveTest, ReadsLargeEntriesWholeAndRefusesSizesTheDataDoesNotHave)
{
    // Several megabytes arrive in growing blocks and come out whole.
    std::string large(3 * 1024 * 1024 + 5, 'a');
    // Marks every 4096th byte with a digit: offset 0 gets 0, 4096 gets 6 and 8192 gets 2. Blocks
    // swapped or lost while reading would show.
    for (size_t i = 0; i < large.size(); i += 4096)
        large[i] = char('0' + i % 10);
    LIBZipArchive archive(zipFile({{"large.bin", large}}));
    ASSERT_TRUE(archive.open());
    EXPECT_EQ(archive.getEntry("large.bin").readAsText(), large);

    // An entry whose directory claims 4 GiB over a few bytes fails, without taking 4 GiB first (the
    // operating system would grant the block and leave it untouched, so the read must fail cleanly).
    std::string zip = marvane::test::buildZip({{"small.txt", "a few bytes"}});
    // Looks for the signatures of the local header and the directory record and writes the same
    // false size into both, at offset 22 and 24, so that they agree. Copying through memcpy avoids
    // unaligned reads.
    for (size_t at = 0; at + 4 <= zip.size(); ++at) {
        std::uint32_t signature;
        std::memcpy(&signature, zip.data() + at, 4);
        // Just under 4 GiB: 16 bytes short of it, and below 0xFFFFFFFF, which in a zip refers to a
        // ZIP64 field.
        const std::uint32_t claimed = 0xFFFFFFF0u;
        if (signature == 0x04034b50)
            std::memcpy(zip.data() + at + 22, &claimed, 4);
        else if (signature == 0x02014b50)
            std::memcpy(zip.data() + at + 24, &claimed, 4);
    }
    LIBZipArchive claiming;
    ASSERT_TRUE(claiming.open(zip.data(), static_cast<unsigned>(zip.size())));
    const ZipEntry entry = claiming.getEntry("small.txt");
    // The size comes from the directory and is reported as claimed; the mismatch shows when the
    // data is read.
    EXPECT_EQ(entry.getSize(), 0xFFFFFFF0u);
    EXPECT_EQ(entry.readAsBinary(), nullptr);
}

TEST_F(ZipArchiveTest, StreamsContentInChunks)
{
    std::string big(1000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    LIBZipArchive archive(zipFile({{"big.bin", big}, {"empty.bin", ""}}));
    ASSERT_TRUE(archive.open());
    const ZipEntry entry = archive.getEntry("big.bin");

    struct Case {
        std::uint64_t chunk;
        size_t pieces;
    };
    // Chunk 0 means the whole entry in one piece. 1000 bytes in threes make 333 pieces and a last
    // one of 1 byte, so 334; 999 leaves 1 byte for a second piece, and 5000 is more than there is.
    for (const Case &c : {Case{0, 1}, Case{1, 1000}, Case{3, 334}, Case{1000, 1}, Case{5000, 1}, Case{999, 2}}) {
        std::string received;
        size_t pieces = 0;
        const int result = archive.readEntry(
            entry,
            [&](const void *data, std::uint64_t length) {
                received.append(static_cast<const char *>(data), length);
                ++pieces;
                // Returning true asks for the next piece; false stops the reading.
                return true;
            },
            State::Current, c.chunk);
        EXPECT_EQ(result, 0) << c.chunk;
        EXPECT_EQ(received, big) << c.chunk;
        EXPECT_EQ(pieces, c.pieces) << c.chunk;
    }

    std::ostringstream out;
    EXPECT_EQ(entry.readContent(out, State::Current, 64), 0);
    EXPECT_EQ(out.str(), big);
    std::ostringstream empty;
    EXPECT_EQ(archive.getEntry("empty.bin").readContent(empty), 0);
    EXPECT_EQ(empty.str(), "");
    // An empty entry is one piece of no bytes, at an address a writer may hand to memchr or memcpy.
    std::vector<std::pair<const void *, std::uint64_t>> emptyPieces;
    EXPECT_EQ(archive.readEntry(archive.getEntry("empty.bin"),
                                [&](const void *data, std::uint64_t length) {
                                    emptyPieces.emplace_back(data, length);
                                    return true;
                                }),
              0);
    ASSERT_EQ(emptyPieces.size(), 1u);
    EXPECT_NE(emptyPieces[0].first, nullptr);
    EXPECT_EQ(emptyPieces[0].second, 0u);

    int calls = 0;
    // The writer accepts the first piece and refuses the second, so reading stops after two calls
    // instead of the ten that 1000 bytes would take.
    EXPECT_EQ(archive.readEntry(entry, [&](const void *, std::uint64_t) { return ++calls < 2; }, State::Current, 100),
              LIBZipArchive::kWriterRefused);
    EXPECT_EQ(calls, 2);
    std::ostringstream bad;
    // A stream that is already bad is rejected as an argument, before it gets any data.
    bad.setstate(std::ios::badbit);
    EXPECT_EQ(archive.readEntry(entry, bad), LIBZipArchive::kInvalidArgument);
    // A default entry belongs to no archive and is treated like one from elsewhere.
    EXPECT_EQ(archive.readEntry(ZipEntry(), out), LIBZipArchive::kForeignEntry);
    archive.close();
    EXPECT_EQ(archive.readEntry(entry, out), LIBZipArchive::kClosed);
}

TEST_F(ZipArchiveTest, AddingAFileAddsItsFoldersFirst)
{
    LIBZipArchive archive(file("new.zip").string());
    ASSERT_TRUE(archive.open(LIBZipArchive::New));
    const std::string data = "<x/>";
    EXPECT_TRUE(archive.addData("a/b/c.xml", data.data(), data.size()));
    // Parents come before children, so each folder has its entry before anything inside it.
    EXPECT_EQ(names(archive), (std::vector<std::string>{"a/", "a/b/", "a/b/c.xml"}));
    EXPECT_FALSE(archive.addEntry("a/b")) << "a folder name ends in /";
    // A name ending in a slash is a folder and can't hold data. The count of 3 below shows that no
    // folder d/ was left behind either.
    EXPECT_FALSE(archive.addData("d/", data.data(), data.size()));
    EXPECT_EQ(archive.getNbEntries(), 3);
    // a/ and a/b/ are there already, so just x/ and y/ are added: 3 + 2 = 5.
    EXPECT_TRUE(archive.addEntry("a/b/x/y/"));
    EXPECT_EQ(archive.getNbEntries(), 5);

    const fs::path source = file("source.txt");
    std::ofstream(source) << "from disk";
    EXPECT_TRUE(archive.addFile("top.txt", source.string()));
    EXPECT_FALSE(archive.addFile("nowhere.txt", file("absent.txt").string()));
    // The source is a directory, which can't be added as a file.
    EXPECT_FALSE(archive.addFile("folder.txt", dir.path().toStdString()));
    // The last argument passes the block to the archive, which is why it comes from malloc and is
    // not freed here.
    EXPECT_TRUE(archive.addData("zero.bin", std::malloc(8), 0, true)) << "handed over, freed, empty";
    EXPECT_TRUE(archive.getEntry("top.txt").getDate() > 0);
    ASSERT_EQ(archive.close(), 0);

    LIBZipArchive reopened(file("new.zip").string());
    ASSERT_TRUE(reopened.open());
    // The seven entries come back in the order in which they were added.
    EXPECT_EQ(names(reopened), (std::vector<std::string>{"a/", "a/b/", "a/b/c.xml", "a/b/x/", "a/b/x/y/",
                                                         "top.txt", "zero.bin"}));
    EXPECT_EQ(reopened.getEntry("zero.bin").getSize(), 0u);
    EXPECT_EQ(reopened.getEntry("a/b/c.xml").readAsText(), "<x/>");
    EXPECT_EQ(reopened.getEntry("top.txt").readAsText(), "from disk");
}

TEST_F(ZipArchiveTest, DeletesFilesAndWholeFolders)
{
    LIBZipArchive archive(zipFile(kPackage));
    ASSERT_TRUE(archive.open(LIBZipArchive::Write));
    EXPECT_EQ(archive.deleteEntry("absent.xml"), LIBZipArchive::kInvalidArgument);
    // The count includes the folder's own entry and the two below it, however deep.
    EXPECT_EQ(archive.deleteEntry("Doc_0/"), 3);
    EXPECT_EQ(names(archive), (std::vector<std::string>{"OFD.xml"}));
    // Deletions are pending until close, so the unchanged state still lists all four entries.
    EXPECT_EQ(names(archive, State::Unchanged).size(), 4u) << "the archive as opened";
    EXPECT_EQ(archive.deleteEntry("OFD.xml"), 1);
    EXPECT_TRUE(archive.getEntries().empty());
    archive.discard();

    LIBZipArchive unchanged(zipFile(kPackage, "fixture.zip"));
    ASSERT_TRUE(unchanged.open());
    EXPECT_EQ(unchanged.getNbEntries(), 4) << "discard wrote nothing";
}

TEST_F(ZipArchiveTest, RenamesFilesAndFolders)
{
    const std::string path = zipFile(kPackage);
    {
        LIBZipArchive archive(path);
        ASSERT_TRUE(archive.open(LIBZipArchive::Write));
        // These five calls are refused: the same name, a file becoming a folder, an empty name, an
        // entry that doesn't exist, and a folder losing its slash.
        EXPECT_EQ(archive.renameEntry("OFD.xml", "OFD.xml"), LIBZipArchive::kInvalidArgument);
        EXPECT_EQ(archive.renameEntry("OFD.xml", "folder/"), LIBZipArchive::kInvalidArgument);
        EXPECT_EQ(archive.renameEntry("OFD.xml", ""), LIBZipArchive::kInvalidArgument);
        EXPECT_EQ(archive.renameEntry("absent", "x"), LIBZipArchive::kInvalidArgument);
        EXPECT_EQ(archive.renameEntry("Doc_0/", "NoSlash"), LIBZipArchive::kInvalidArgument);
        // The result counts renamed entries; the folder meta/ that is created on the way is not
        // included.
        EXPECT_EQ(archive.renameEntry("OFD.xml", "meta/root.xml"), 1);
        // The folder and its two entries move together, each keeping the part of its name after
        // Doc_0/.
        EXPECT_EQ(archive.renameEntry("Doc_0/", "Docs/Doc_1/"), 3);
        EXPECT_EQ(archive.renameEntry("meta/root.xml", "Docs/Doc_1/root.xml"), 1) << "into an existing folder";
        EXPECT_EQ(archive.close(), 0);
    }
    LIBZipArchive archive(path);
    ASSERT_TRUE(archive.open());
    // Renamed entries keep their place, so the former OFD.xml is still fourth. New folders are
    // appended as they are needed, meta/ first and then Docs/, and meta/ stays although nothing is
    // left in it.
    EXPECT_EQ(names(archive), (std::vector<std::string>{"Docs/Doc_1/", "Docs/Doc_1/Document.xml",
                                                        "Docs/Doc_1/Pages/Page_0/Content.xml", "Docs/Doc_1/root.xml",
                                                        "meta/", "Docs/"}));
    EXPECT_EQ(archive.getEntry("Docs/Doc_1/root.xml").readAsText(), "0123456789");
}

TEST_F(ZipArchiveTest, MovingAFolderIntoItselfKeepsTheFolderChain)
{
    LIBZipArchive archive(zipFile({{"a/", ""}, {"a/x.txt", "x"}}));
    ASSERT_TRUE(archive.open(LIBZipArchive::Write));
    EXPECT_EQ(archive.renameEntry("a/", "a/b/"), 2);
    // Both names get the new prefix once. That leaves no entry for a/, so it is added again, at
    // the end.
    EXPECT_EQ(names(archive), (std::vector<std::string>{"a/b/", "a/b/x.txt", "a/"}));
    archive.discard();
}

TEST_F(ZipArchiveTest, ReadOnlyArchivesRefuseEveryChange)
{
    const std::string path = zipFile(kPackage);
    // Kept to compare with the file after the close, which must not have written anything.
    const std::string before = marvane::test::readFileBytes(QString::fromStdString(path));
    LIBZipArchive archive(path);
    ASSERT_TRUE(archive.open(LIBZipArchive::ReadOnly));
    ZipEntry root = archive.getEntry("OFD.xml");
    const std::string data = "x";
    EXPECT_FALSE(archive.addEntry("new/"));
    EXPECT_FALSE(archive.addData("new.txt", data.data(), data.size()));
    EXPECT_FALSE(archive.addFile("new.txt", path));
    EXPECT_EQ(archive.deleteEntry("OFD.xml"), LIBZipArchive::kReadOnly);
    EXPECT_EQ(archive.deleteEntry(root), LIBZipArchive::kReadOnly);
    EXPECT_EQ(archive.renameEntry("OFD.xml", "x.xml"), LIBZipArchive::kReadOnly);
    EXPECT_FALSE(archive.setComment("c"));
    EXPECT_FALSE(root.setComment("c"));
    // Changes made through an entry obey the archive's mode as well.
    EXPECT_FALSE(root.setCompressionMethod(CompressionMethod::Store));
    EXPECT_EQ(archive.close(), 0);
    EXPECT_EQ(marvane::test::readFileBytes(QString::fromStdString(path)), before);

    LIBZipArchive closed;
    // A closed archive gives its own code, different from the one for a read-only archive.
    EXPECT_EQ(closed.deleteEntry("x"), LIBZipArchive::kClosed);
    EXPECT_EQ(closed.renameEntry("x", "y"), LIBZipArchive::kClosed);
    EXPECT_FALSE(closed.addEntry("x/"));
}

TEST_F(ZipArchiveTest, KeepsCommentsAndCompressionChoices)
{
    const std::string path = file("settings.zip").string();
    {
        LIBZipArchive archive(path);
        ASSERT_TRUE(archive.open(LIBZipArchive::New));
        // Applies to entries added from here on; switching back to Default below leaves stored.txt
        // as it was.
        archive.setCompressionMethod(CompressionMethod::Store);
        EXPECT_EQ(archive.getCompressionMethod(), CompressionMethod::Store);
        const std::string text(4000, 'a');
        EXPECT_TRUE(archive.addData("stored.txt", text.data(), text.size()));
        archive.setCompressionMethod(CompressionMethod::Default);
        EXPECT_TRUE(archive.addData("chosen.txt", text.data(), text.size()));
        ZipEntry chosen = archive.getEntry("chosen.txt");
        // A choice made on the entry itself, after it was added and before the archive is written.
        EXPECT_TRUE(chosen.setCompressionMethod(CompressionMethod::Deflate));
        EXPECT_TRUE(chosen.setCompressionLevel(9));
        EXPECT_EQ(chosen.getCompressionLevel(), 9u);
        // The refused method does not replace the earlier one: the reopened entry is still
        // Deflate.
        EXPECT_FALSE(chosen.setCompressionMethod(CompressionMethod::Zstd)) << "libzip 1.7 has no zstd";
        EXPECT_TRUE(archive.setComment("archive note"));
        EXPECT_TRUE(chosen.setComment("entry note"));
        EXPECT_EQ(archive.close(), 0);
    }
    LIBZipArchive archive(path);
    ASSERT_TRUE(archive.open());
    EXPECT_EQ(archive.getComment(), "archive note");
    EXPECT_EQ(archive.getEntry("chosen.txt").getComment(), "entry note");
    EXPECT_EQ(archive.getEntry("stored.txt").getCompressionMethod(), CompressionMethod::Store);
    // Stored data takes exactly its 4000 bytes, while the same letters deflated stay below 100.
    EXPECT_EQ(archive.getEntry("stored.txt").getCompressedSize(), 4000u);
    EXPECT_EQ(archive.getEntry("chosen.txt").getCompressionMethod(), CompressionMethod::Deflate);
    EXPECT_LT(archive.getEntry("chosen.txt").getCompressedSize(), 100u);

    // Translating to libzip's number and back must give the same method for each of the five.
    for (auto method : {CompressionMethod::Store, CompressionMethod::Deflate, CompressionMethod::Bzip2,
                        CompressionMethod::Xz, CompressionMethod::Zstd})
        EXPECT_EQ(LIBZipArchive::fromLibzipMethod(LIBZipArchive::toLibzipMethod(method)), method);
    // A value without a translation becomes 0xFFFF in one direction and Default in the other.
    EXPECT_EQ(LIBZipArchive::toLibzipMethod(static_cast<CompressionMethod>(42)), 0xFFFF);
    EXPECT_EQ(LIBZipArchive::fromLibzipMethod(6), CompressionMethod::Default);
}

TEST_F(ZipArchiveTest, ReadsAMemoryArchiveInPlace)
{
    const std::string bytes = marvane::test::buildZip(kPackage);
    // Returns an archive that is already open, or null. It has to be given back with
    // LIBZipArchive::free, which happens before bytes goes out of scope.
    LIBZipArchive *archive = LIBZipArchive::fromBuffer(bytes.data(), static_cast<unsigned>(bytes.size()));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->getMode(), LIBZipArchive::ReadOnly);
    // There is no file behind it, so the path is empty.
    EXPECT_EQ(archive->getPath(), "");
    EXPECT_EQ(archive->getEntry("Doc_0/Document.xml").readAsText(), "<ofd:Document/>");
    EXPECT_FALSE(archive->addEntry("x/"));
    LIBZipArchive::free(archive);
    LIBZipArchive::free(nullptr);

    // A source of the caller's: the archive takes it when it opens.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
    ASSERT_NE(source, nullptr);
    archive = LIBZipArchive::fromSource(source);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->getNbEntries(), 4);
    LIBZipArchive::free(archive);

    const std::string junk = "junk";
    // Bytes that can't be opened give null rather than an unopened archive, so there is nothing to
    // free.
    EXPECT_EQ(LIBZipArchive::fromBuffer(junk.data(), static_cast<unsigned>(junk.size())), nullptr);
}

TEST_F(ZipArchiveTest, WritesAMemoryArchiveBackIntoTheCallersBuffer)
{
    // Start from an existing archive in a malloc'd buffer, change it, and read the result back.
    const std::string original = marvane::test::buildZip(kPackage);
    // Allocated with malloc because the archive gets the address of this pointer and may put
    // another block there; the caller frees whatever it holds at the end.
    void *buffer = std::malloc(original.size());
    std::memcpy(buffer, original.data(), original.size());
    LIBZipArchive *archive =
        LIBZipArchive::fromWritableBuffer(&buffer, static_cast<unsigned>(original.size()), LIBZipArchive::Write);
    ASSERT_NE(archive, nullptr);
    const std::string page(5000, 'p');
    EXPECT_TRUE(archive->addData("Doc_0/Pages/Page_1/Content.xml", page.data(), page.size()));
    // The four entries, the page and its two new folders make 7; this deletion leaves the 6
    // counted below.
    EXPECT_EQ(archive->deleteEntry("OFD.xml"), 1);
    ASSERT_EQ(archive->close(), 0);
    // Both pointer and length have to be read after the close, because the old size no longer fits
    // the content.
    const std::string written(static_cast<char *>(buffer), archive->getBufferLength());
    // Freeing the archive leaves the buffer to the caller, who releases it separately.
    LIBZipArchive::free(archive);

    LIBZipArchive *check = LIBZipArchive::fromBuffer(written.data(), static_cast<unsigned>(written.size()));
    ASSERT_NE(check, nullptr);
    // Two folders came with the new page: Doc_0/Pages/ had no entry of its own.
    EXPECT_EQ(check->getNbEntries(), 6);
    EXPECT_FALSE(check->hasEntry("OFD.xml"));
    EXPECT_EQ(check->getEntry("Doc_0/Pages/Page_1/Content.xml").readAsText(), page);
    LIBZipArchive::free(check);
    std::free(buffer);

    // A new archive from nothing.
    void *empty = nullptr;
    // With no block and length 0 the close allocates one and stores its address in empty.
    archive = LIBZipArchive::fromWritableBuffer(&empty, 0, LIBZipArchive::New);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->addData("one.txt", "1", 1));
    ASSERT_EQ(archive->close(), 0);
    ASSERT_NE(empty, nullptr);
    // The length has to be asked for before the archive is freed; closing it does not lose the
    // value.
    check = LIBZipArchive::fromBuffer(empty, static_cast<unsigned>(archive->getBufferLength()));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->getEntry("one.txt").readAsText(), "1");
    LIBZipArchive::free(check);
    LIBZipArchive::free(archive);
    std::free(empty);
}

TEST_F(ZipArchiveTest, EmptyingAMemoryArchiveLeavesNoBytes)
{
    const std::string original = marvane::test::buildZip({{"only.txt", "x"}});
    void *buffer = std::malloc(original.size());
    std::memcpy(buffer, original.data(), original.size());
    LIBZipArchive *archive = LIBZipArchive::fromWritableBuffer(&buffer, static_cast<unsigned>(original.size()));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->deleteEntry("only.txt"), 1);
    EXPECT_EQ(archive->close(), 0);
    // libzip does not write an archive without entries but removes it, so the length is 0 rather
    // than the size of a bare end record.
    EXPECT_EQ(archive->getBufferLength(), 0u);
    LIBZipArchive::free(archive);
    std::free(buffer);
}

// Records the fractions reported to it and answers the cancel question from a flag. The archive is
// given its address, so a listener must outlive the archive or be removed first.
class RecordingListener : public libzippp::ZipProgressListener {
public:
    void onProgress(double fraction) override { fractions.push_back(fraction); }
    // Any value other than 0 stops the writing.
    int shouldCancel() override { return cancel ? 1 : 0; }
    std::vector<double> fractions;
    bool cancel = false;
};

TEST_F(ZipArchiveTest, ReportsProgressAndCanBeCancelled)
{
    // Declared outside the block so that it outlives the archive that calls it.
    RecordingListener listener;
    {
        LIBZipArchive archive(file("progress.zip").string());
        ASSERT_TRUE(archive.open(LIBZipArchive::New));
        archive.addProgressListener(&listener);
        EXPECT_TRUE(archive.addData("a.txt", "abc", 3));
        EXPECT_EQ(archive.close(), 0);
    }
    // The reports come while close writes the file; the first is 0.0 and the last 1.0, with any
    // others between them.
    ASSERT_GE(listener.fractions.size(), 2u);
    EXPECT_EQ(listener.fractions.front(), 0.0);
    EXPECT_EQ(listener.fractions.back(), 1.0);

    RecordingListener canceller;
    canceller.cancel = true;
    LIBZipArchive archive(file("cancelled.zip").string());
    std::string errors;
    captureErrors(archive, errors);
    ASSERT_TRUE(archive.open(LIBZipArchive::New));
    archive.addProgressListener(&canceller);
    EXPECT_TRUE(archive.addData("a.txt", "abc", 3));
    EXPECT_EQ(archive.close(), LIBZipArchive::kCloseFailed);
    EXPECT_TRUE(archive.isOpen()) << "a failed close leaves the archive open";
    EXPECT_EQ(errors.rfind("unable to close archive: %s\n|", 0), 0u) << errors;
    // The cancelled close kept the added entry, so with the listener gone the second close can
    // write it.
    archive.removeProgressListener(&canceller);
    EXPECT_TRUE(archive.getProgressListeners().empty());
    EXPECT_EQ(archive.close(), 0);
    EXPECT_TRUE(fs::exists(file("cancelled.zip")));
}

TEST_F(ZipArchiveTest, ZipsAFileAndADirectoryTree)
{
    const fs::path tree = file("tree");
    fs::create_directories(tree / "sub" / "deeper");
    fs::create_directories(tree / "empty");
    // Each temporary stream closes its file at once, so the contents are complete before the tree
    // is zipped.
    std::ofstream(tree / "top.txt") << "top";
    std::ofstream(tree / "sub" / "deeper" / "leaf.txt") << "leaf";
    // Creates a file without content, which must appear in the archive all the same.
    std::ofstream(tree / "sub" / "zero.txt");

    ASSERT_TRUE(LIBZipArchive::compressDirectory(tree, file("tree.zip")));
    LIBZipArchive archive(file("tree.zip").string());
    ASSERT_TRUE(archive.open());
    std::vector<std::string> entries = names(archive);
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(entries.begin(), entries.end());
    // Names are relative to the directory given, without tree/ itself, and a folder with nothing
    // in it still gets an entry.
    EXPECT_EQ(entries, (std::vector<std::string>{"empty/", "sub/", "sub/deeper/", "sub/deeper/leaf.txt", "sub/zero.txt",
                                                 "top.txt"}));
    EXPECT_EQ(archive.getEntry("sub/deeper/leaf.txt").readAsText(), "leaf");
    EXPECT_EQ(archive.getEntry("top.txt").getCompressionMethod(), CompressionMethod::Deflate);

    ASSERT_TRUE(LIBZipArchive::compressFile(tree / "sub" / "deeper" / "leaf.txt", file("leaf.zip")));
    LIBZipArchive single(file("leaf.zip").string());
    ASSERT_TRUE(single.open());
    // A single file is stored under its bare name, without the folders it lay in.
    EXPECT_EQ(names(single), (std::vector<std::string>{"leaf.txt"}));

    EXPECT_FALSE(LIBZipArchive::compressFile(file("absent.txt"), file("absent.zip")));
    EXPECT_FALSE(LIBZipArchive::compressDirectory(file("absent"), file("absent.zip")));
    // The target's folders are not created, so a missing one makes the call fail.
    EXPECT_FALSE(LIBZipArchive::compressFile(tree / "top.txt", file("no/such/folder/x.zip")));
}

TEST_F(ZipArchiveTest, UnlinkRemovesTheArchiveFile)
{
    const std::string path = zipFile(kPackage);
    LIBZipArchive archive(path);
    ASSERT_TRUE(archive.open(LIBZipArchive::Write));
    // Works on an open archive and closes it as well, so that nothing is written back to the path
    // later.
    EXPECT_TRUE(archive.unlink());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(archive.isOpen());
}

}  // namespace
