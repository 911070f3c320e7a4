// 7z archives unpacked into memory behind the handle functions: indexes, names, look-ups, failures and
// damaged input.

#include "HovrelFixtures.h"
#include "utils/XUn7zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using marvane::test::buildSevenZip;
using marvane::test::readBytes;
using marvane::test::runSevenZipTool;
using marvane::test::writeBytes;

namespace {

// As a unique_ptr deleter this runs for non-null pointers only, so a failed open never reaches
// Close7zipU. The close result is dropped here; the tests that check it call Close7zipU
// themselves.
struct HandleClose {
    void operator()(void *handle) const { Close7zipU(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

// Passes no existing cell, so the handle that comes back belongs to the caller and is closed by
// the returned Handle. A failed open shows up as a null Handle.
Handle openBytes(const std::string &bytes, uint64_t bound = TUn7zip::kDefaultMemoryBound)
{
    return Handle(Open7zipU(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr, bound));
}

// The count starts at 999 so that a call which reports success without writing the count can't
// pass for a real result.
unsigned long countOf(void *handle)
{
    unsigned long count = 999;
    EXPECT_EQ(Get7zipCount(handle, &count), 0);
    return count;
}

// Adds the terminator as a real character, because names are compared as whole buffers.
// "setup.pkg" becomes 10 units, the same length that Find7zipItemFileNameSize reports.
std::u16string u16(const char16_t *text)
{
    return std::u16string(text) + u'\0';
}

// The archive "folder, then setup.pkg", made with the 7z program (which keeps the order).
class SevenZipFolderFirst : public ::testing::Test {
protected:
    // The argument order fixes the indexes the test relies on: folder is entry 0 and setup.pkg is
    // entry 1. A failed ASSERT here keeps the test body from running on a missing archive.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir_.path()).mkpath("folder"));
        ASSERT_TRUE(writeBytes(dir_.filePath("setup.pkg"), payload_));
        ASSERT_TRUE(runSevenZipTool(dir_.path(), {"a", "-bd", "x.7z", "folder", "setup.pkg"}));
        bytes_ = readBytes(dir_.filePath("x.7z"));
        ASSERT_FALSE(bytes_.empty());
    }

    QTemporaryDir dir_;
    std::string payload_ = "#!/bin/sh\necho installer\n";
    std::string bytes_;
};

TEST_F(SevenZipFolderFirst, FoldersCountInTheIndexButGiveNoItem)
{
    // The same archive is opened from memory, from a narrow path and from a wide path, and the
    // three handles must behave alike.
    std::vector<Handle> handles;
    handles.push_back(openBytes(bytes_));
    handles.push_back(Handle(Open7zipA(dir_.filePath("x.7z").toLocal8Bit().constData())));
    handles.push_back(Handle(Open7zipW(dir_.filePath("x.7z").toStdWString().c_str())));
    for (const Handle &handle : handles) {
        ASSERT_NE(handle, nullptr);
        // The count leaves the folder out while the indexes include it: one item, yet it sits at
        // index 1. A loop from 0 up to the count would therefore miss the file in this archive.
        EXPECT_EQ(countOf(handle.get()), 1u);
        uint64_t size = 0;
        EXPECT_EQ(Get7zipItem(handle.get(), 0, &size), kUn7zipFailed);
        ASSERT_EQ(Get7zipItem(handle.get(), 1, &size), 0);
        EXPECT_EQ(size, payload_.size());

        uint32_t nameLength = 0;
        ASSERT_EQ(Find7zipItemFileNameSize(handle.get(), 1, nameLength), 0);
        EXPECT_EQ(nameLength, 10u);
        // Un7zipItem takes no buffer sizes, so both buffers must be sized beforehand from
        // Get7zipItem and Find7zipItemFileNameSize.
        std::string data(size, '\0');
        std::u16string name(nameLength, u'x');
        ASSERT_EQ(Un7zipItem(handle.get(), 1, data.data(), reinterpret_cast<uint16_t *>(name.data())), 0);
        EXPECT_EQ(data, payload_);
        EXPECT_EQ(name, u16(u"setup.pkg"));
        EXPECT_EQ(Un7zipItem(handle.get(), 0, data.data()), kUn7zipFailed);

        // Index and size are set to wrong values first, so the values checked below must come from
        // the look-up.
        unsigned long index = 99;
        size = 0;
        ASSERT_EQ(Find7zipItemW(handle.get(), L"setup.pkg", &index, &size), 0);
        EXPECT_EQ(index, 1u);
        EXPECT_EQ(size, payload_.size());
        EXPECT_EQ(Find7zipItemA(handle.get(), "setup.pkg", &index, &size), 0);
        // Look-ups match the whole name with its case. A different case, a shortened name and the
        // name of a folder all fail.
        EXPECT_EQ(Find7zipItemW(handle.get(), L"SETUP.PKG", &index, &size), kUn7zipFailed);
        EXPECT_EQ(Find7zipItemW(handle.get(), L"setup.pk", &index, &size), kUn7zipFailed);
        EXPECT_EQ(Find7zipItemW(handle.get(), L"folder", &index, &size), kUn7zipFailed);
    }
}

TEST(SevenZip, ItemsKeepEntryOrderAndUtf16Names)
{
    // The folder comes last here, so the two files keep indexes 0 and 1 and the count happens to
    // equal the index range.
    const std::string bytes = buildSevenZip({{"setup.pkg", "installer"},
                                             {"\xe5\xae\x89\xe8\xa3\x85\xf0\x9f\x93\xa6.sh", "two"},
                                             {"docs/", ""}});
    const Handle handle = openBytes(bytes);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(countOf(handle.get()), 2u);
    // The second name needs 2 units for the two Chinese characters, 2 for the surrogate pair, 3
    // for ".sh" and 1 for the terminator, which gives 8.
    uint32_t nameLength = 0;
    ASSERT_EQ(Find7zipItemFileNameSize(handle.get(), 1, nameLength), 0);
    EXPECT_EQ(nameLength, 8u) << "a character beyond 16 bits takes two units, and the terminator one";
    std::string data(3, '\0');
    std::u16string name(nameLength, u'x');
    ASSERT_EQ(Un7zipItem(handle.get(), 1, data.data(), reinterpret_cast<uint16_t *>(name.data())), 0);
    EXPECT_EQ(name, u16(u"\u5b89\u88c5\U0001F4E6.sh"));
    EXPECT_EQ(data, "two");
    unsigned long index = 0;
    // The size pointer may be null when the caller wants just the index. The wide name has to
    // match the stored one even where wchar_t holds the last symbol in a single unit.
    EXPECT_EQ(Find7zipItemW(handle.get(), L"\u5b89\u88c5\U0001F4E6.sh", &index, nullptr), 0);
    EXPECT_EQ(index, 1u);
}

TEST(SevenZip, NullHandlesAndEmptyArchives)
{
    unsigned long count = 0;
    uint64_t size = 0;
    uint32_t nameLength = 0;
    char data[4];
    uint16_t name[4];
    // A null handle is answered with the failure code by each function that takes one, including
    // both forms of Un7zipItem and the close.
    EXPECT_EQ(Get7zipCount(nullptr, &count), kUn7zipFailed);
    EXPECT_EQ(Get7zipItem(nullptr, 0, &size), kUn7zipFailed);
    EXPECT_EQ(Find7zipItemFileNameSize(nullptr, 0, nameLength), kUn7zipFailed);
    EXPECT_EQ(Un7zipItem(nullptr, 0, data), kUn7zipFailed);
    EXPECT_EQ(Un7zipItem(nullptr, 0, data, name), kUn7zipFailed);
    EXPECT_EQ(Find7zipItemW(nullptr, L"a", &count, &size), kUn7zipFailed);
    EXPECT_EQ(Find7zipItemA(nullptr, "a", &count, &size), kUn7zipFailed);
    EXPECT_EQ(Close7zipU(nullptr), kUn7zipFailed);
    // Pins the number itself. The checks by name would still pass if the constant changed, but
    // callers that compare with the number would not.
    EXPECT_EQ(kUn7zipFailed, 65536);

    // An archive without entries is a valid archive: it opens, counts 0 items, and index 0 is
    // already out of range.
    const Handle empty = openBytes(buildSevenZip({}));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(countOf(empty.get()), 0u);
    EXPECT_EQ(Get7zipItem(empty.get(), 0, &size), kUn7zipFailed);

    EXPECT_EQ(GetAnsiFileName(nullptr), nullptr);
    EXPECT_EQ(GetUnicodeFileName(nullptr), nullptr);
    // Both converters return an array that the caller must release with delete[], hence the array
    // form of unique_ptr. The narrow form is UTF-8: U+5B89 becomes the three bytes e5 ae 89.
    std::unique_ptr<char[]> local(GetAnsiFileName(L"\u5b89.pkg"));
    EXPECT_STREQ(local.get(), "\xe5\xae\x89.pkg");
    std::unique_ptr<wchar_t[]> wide(GetUnicodeFileName(local.get()));
    EXPECT_STREQ(wide.get(), L"\u5b89.pkg");
}

TEST(SevenZip, BytesThatAreNoArchive)
{
    QTemporaryDir dir;
    const std::string zipLike = "PK\x03\x04 not a 7z archive at all";
    EXPECT_EQ(openBytes(zipLike), nullptr);
    // A null pointer with a length and a valid pointer with length 0 are both refused.
    EXPECT_EQ(Open7zipU(nullptr, 10, nullptr), nullptr);
    EXPECT_EQ(Open7zipU(zipLike.data(), 0, nullptr), nullptr);

    // A file that is no 7z archive opens without items; a missing file does not open.
    ASSERT_TRUE(writeBytes(dir.filePath("plain.txt"), zipLike));
    const Handle file(Open7zipA(dir.filePath("plain.txt").toLocal8Bit().constData()));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(countOf(file.get()), 0u);
    EXPECT_EQ(Open7zipA(dir.filePath("missing.7z").toLocal8Bit().constData()), nullptr);
    EXPECT_EQ(Open7zipW(nullptr), nullptr);
}

TEST(SevenZip, OpeningIntoAGivenCellReplacesItsReader)
{
    const std::string first = buildSevenZip({{"a", "1"}, {"b", "2"}});
    const std::string second = buildSevenZip({{"c", "3"}});
    // Kept as a raw pointer because the same cell goes through three opens and must be closed
    // once. Wrapping each result in a Handle would close it twice.
    void *cell = Open7zipU(first.data(), static_cast<uint32_t>(first.size()), nullptr);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(countOf(cell), 2u);
    EXPECT_EQ(Open7zipU(second.data(), static_cast<uint32_t>(second.size()), cell), cell);
    EXPECT_EQ(countOf(cell), 1u);
    // A failed open into a given cell empties it but leaves the cell to its owner.
    EXPECT_EQ(Open7zipU("junk", 4, cell), nullptr);
    // The emptied cell has no reader, so counting fails instead of giving 0. Closing it still
    // succeeds, which shows that the failed open did not release it.
    unsigned long count = 0;
    EXPECT_EQ(Get7zipCount(cell, &count), kUn7zipFailed);
    EXPECT_EQ(Close7zipU(cell), 0);
}

TEST(SevenZip, MemoryBoundEndsTheReadingLikeDamage)
{
    // The bound applies to the sum of the unpacked items and is inclusive. With two items of 1000
    // bytes, 2000 admits both, 1999 stops after the first and 999 admits none. A bound of 0 means
    // no room, not no limit, and the handle still opens in each case.
    const std::string bytes = buildSevenZip({{"a", std::string(1000, 'a')}, {"b", std::string(1000, 'b')}});
    struct Case {
        uint64_t bound;
        unsigned long items;
    } cases[] = {{4000, 2}, {2000, 2}, {1999, 1}, {1000, 1}, {999, 0}, {0, 0}};
    for (const Case &c : cases) {
        const Handle handle = openBytes(bytes, c.bound);
        ASSERT_NE(handle, nullptr) << c.bound;
        EXPECT_EQ(countOf(handle.get()), c.items) << c.bound;
    }
}

// Whatever comes out of damaged input is a prefix of the original items, each with its original bytes.
void expectPrefixOfOriginal(void *handle, const std::vector<std::string> &originals)
{
    // Refusing damaged input outright is an accepted result; the checks below apply when a handle
    // was given.
    if (handle == nullptr)
        return;
    unsigned long count = 0;
    ASSERT_EQ(Get7zipCount(handle, &count), 0);
    ASSERT_LE(count, originals.size());
    // Counting up to the item count is valid here because the originals contain no folders, so
    // items and indexes run together.
    for (unsigned long i = 0; i < count; ++i) {
        uint64_t size = 0;
        ASSERT_EQ(Get7zipItem(handle, static_cast<int>(i), &size), 0);
        std::string data(size, '\0');
        ASSERT_EQ(Un7zipItem(handle, static_cast<int>(i), data.data()), 0);
        EXPECT_EQ(data, originals[i]);
    }
}

TEST(SevenZip, DamagedInputKeepsTheItemsBeforeTheDamage)
{
    std::vector<std::string> originals;
    // Each file steps through 23 letters at its own pace: the second characters are 'd', 'e' and
    // 'f'. Swapped or mixed items therefore show up as wrong content.
    for (int i = 0; i < 3; ++i) {
        std::string data;
        for (int j = 0; j < 3000; ++j)
            data += static_cast<char>('a' + (j * (i + 3)) % 23);
        originals.push_back(data);
    }
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("f%1").arg(i)), originals[i]));
    // One solid block would make every entry depend on the first: one block per file here.
    ASSERT_TRUE(runSevenZipTool(dir.path(), {"a", "-bd", "-ms=off", "x.7z", "f0", "f1", "f2"}));
    const std::string bytes = readBytes(dir.filePath("x.7z"));
    ASSERT_GT(bytes.size(), 100u);

    {
        // The undamaged archive must give all three items. Without this check, a reader that never
        // returned anything would pass the loops below.
        const Handle intact = openBytes(bytes);
        ASSERT_NE(intact, nullptr);
        EXPECT_EQ(countOf(intact.get()), 3u);
    }
    // Starts with a cut at 0, which is empty input. The temporary Handle lives until the end of
    // the full expression, so the raw pointer stays valid during the check.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
        expectPrefixOfOriginal(openBytes(bytes.substr(0, cut)).get(), originals);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        std::string damaged = bytes;
        // XOR with a non-zero value changes the byte whatever it was, so no round tests an intact
        // archive.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        expectPrefixOfOriginal(openBytes(damaged).get(), originals);
    }

    // Encrypted archives (names visible or hidden) hold nothing readable without the password.
    for (const QStringList &options : {QStringList{"-pSECRET"}, QStringList{"-pSECRET", "-mhe=on"}}) {
        // The "a" command adds to an archive that already exists, so the file from the first round
        // must go before the second set of options is tried.
        QFile::remove(dir.filePath("enc.7z"));
        const QStringList arguments = QStringList{"a", "-bd"} + options + QStringList{"enc.7z", "f0", "f1"};
        ASSERT_TRUE(runSevenZipTool(dir.path(), arguments));
        const std::string encrypted = readBytes(dir.filePath("enc.7z"));
        const Handle handle = openBytes(encrypted);
        // From memory, an encrypted archive may give no handle or an empty one. From a path the
        // handle must exist and be empty, as for a file that is no 7z archive.
        if (handle) {
            EXPECT_EQ(countOf(handle.get()), 0u);
        }
        const Handle file(Open7zipA(dir.filePath("enc.7z").toLocal8Bit().constData()));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(countOf(file.get()), 0u);
    }
}

}  // namespace
