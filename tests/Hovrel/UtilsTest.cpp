// File, digest, buffer, span and comparison helpers of the update library.

#include "HovrelFixtures.h"
#include "utils/Buffer.h"
#include "utils/MD5.h"
#include "utils/PlatformUtils.h"
#include "utils/TimeSpan.h"
#include "utils/file_qt.h"
#include "utils/utils_qt.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using marvane::test::readBytes;
using marvane::test::writeBytes;

namespace {

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

TEST(HovrelUtils, FileDigestAgreesWithDigestClassInItsOwnCase)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.bin");
    const QString text = dir.filePath("text.bin");
    ASSERT_TRUE(writeBytes(empty, ""));
    // The length is given because of the zero byte in the middle: 19 characters, the zero and 6
    // more make 26. A digest that stopped at the zero would differ.
    ASSERT_TRUE(writeBytes(text, std::string("The quick brown fox\0 jumps", 26)));

    // An empty file has a digest, while an unreadable path gives an empty string, so callers can
    // tell the two apart. The file function writes capitals; the class writes small letters.
    EXPECT_EQ(utils::GetFileMD5(wide(empty)), L"D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(utils::GetFileMD5(wide(dir.filePath("missing.bin"))), L"");
    EXPECT_EQ(utils::GetFileMD5(wide(dir.path())), L"") << "a folder is no readable file";

    const std::string bytes = readBytes(text);
    MD5 digest(bytes);
    const std::string lower = digest.toString();
    EXPECT_EQ(lower, QString::fromStdWString(utils::GetFileMD5(wide(text))).toLower().toStdString());
    EXPECT_EQ(lower, QString::fromStdString(lower).toLower().toStdString());

    // Fed in pieces, from a stream, or after a reset: the same digest.
    MD5 pieces;
    // Splits the 26 bytes into 7 and 19 and uses both forms of update, so the result must not
    // depend on how the input is divided.
    pieces.update(bytes.substr(0, 7));
    pieces.update(bytes.data() + 7, bytes.size() - 7);
    EXPECT_EQ(pieces.toString(), lower);
    std::ifstream stream(text.toStdString(), std::ios::binary);
    // The constructor reads the caller's stream and closes it, so the stream cannot be read
    // further without reopening it.
    MD5 fromStream(stream);
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(fromStream.toString(), lower);
    // Reset also works after a digest was taken: the object then gives the digest of no input.
    pieces.reset();
    EXPECT_EQ(pieces.toString(), "d41d8cd98f00b204e9800998ecf8427e");
    // The length is passed because the first byte is zero. Each byte gives two digits, so 0x0f
    // stays "0f".
    EXPECT_EQ(MD5::bytesToHexString("\x00\x0f\xa0", 3), "000fa0");
}

// Both helpers split at the last dot of the whole string, and the dot goes to the extension.
// Folder separators play no part, so "dir.d/file" splits inside the folder name. Without a dot the
// extension is empty and the name is the full text.
TEST(HovrelUtils, FileNameHelpers)
{
    struct Case {
        std::wstring path, extension, onlyName;
    } cases[] = {
        {L"a.tar.gz", L".gz", L"a.tar"},
        {L"README", L"", L"README"},
        {L".hidden", L".hidden", L""},
        {L"dir.d/file", L".d/file", L"dir"},
    };
    for (const Case &c : cases) {
        // The outputs start as "x" so that an empty result has to be written, not merely left
        // alone.
        std::wstring extension = L"x", name = L"x";
        utils::GetFileNameExtension(c.path, extension);
        utils::GetFileNameOnlyName(c.path, name);
        EXPECT_EQ(extension, c.extension) << QString::fromStdWString(c.path).toStdString();
        EXPECT_EQ(name, c.onlyName) << QString::fromStdWString(c.path).toStdString();
    }
    // The order of the characters does not matter: "cab" passes against "abc", while "abd" fails
    // on its 'd'. An empty second text has nothing that could be missing.
    EXPECT_TRUE(utils::IsContainFileName(L"abc", L"cab"));
    EXPECT_FALSE(utils::IsContainFileName(L"abc", L"abd"));
    EXPECT_TRUE(utils::IsContainFileName(L"abc", L""));
}

TEST(HovrelUtils, BoundedCopyAndFill)
{
    unsigned char dest[4] = {9, 9, 9, 9};
    const unsigned char src[5] = {1, 2, 3, 4, 5};
    // A copy that does not fit is refused with 34 and clears the destination, so no old or partial
    // bytes remain. Null pointers give 22.
    EXPECT_EQ(PlatformUtils::Memcpy_s(dest, 4, src, 5), 34);
    EXPECT_EQ(std::vector<unsigned char>(dest, dest + 4), std::vector<unsigned char>(4, 0));
    EXPECT_EQ(PlatformUtils::Memcpy_s(dest, 4, src, 4), 0);
    EXPECT_EQ(dest[3], 4);
    EXPECT_EQ(PlatformUtils::Memcpy_s(nullptr, 4, src, 1), 22);
    EXPECT_EQ(PlatformUtils::Memcpy_s(dest, 4, nullptr, 1), 22);
    EXPECT_EQ(PlatformUtils::Memset_s(dest, 4, 7, 2), 0);
    EXPECT_EQ(dest[0], 7);
    // The 3 comes from the earlier copy of four bytes. It shows that filling two bytes stops
    // there, and that the refused copy from a null source did not clear the destination.
    EXPECT_EQ(dest[2], 3);
    // An oversized fill clears the destination to zero instead of filling the four bytes that
    // would fit.
    EXPECT_EQ(PlatformUtils::Memset_s(dest, 4, 7, 5), 34);
    EXPECT_EQ(dest[0], 0);
    EXPECT_EQ(PlatformUtils::Memset_s(nullptr, 4, 7, 1), 22);
}

TEST(HovrelUtils, CaseBlindComparisons)
{
    EXPECT_EQ(PlatformUtils::Stricmp("Setup", "SETUP"), 0);
    // This order depends on folding the case: as raw characters 'a' (97) is greater than 'B' (66).
    EXPECT_LT(PlatformUtils::Stricmp("a", "B"), 0);
    // Two null pointers are equal, but null and an empty text are not. The wide form keeps the
    // same rule.
    EXPECT_EQ(PlatformUtils::Stricmp(nullptr, nullptr), 0);
    EXPECT_NE(PlatformUtils::Stricmp(nullptr, ""), 0);

    EXPECT_EQ(PlatformUtils::Wcsicmp(L"ZiP", L"zip"), 0);
    // Letters beyond Latin-1 compare case-blind as well.
    EXPECT_EQ(PlatformUtils::Wcsicmp(L"\u00c4RGER", L"\u00e4rger"), 0);
    EXPECT_EQ(PlatformUtils::Wcsicmp(L"\u03a3\u0418", L"\u03c3\u0438"), 0);
    // The result is the difference of the first unequal characters, here the terminator 0 minus
    // 'c'. In the next line the folded 'b' - 'a' gives 1, where the raw difference would be 33.
    EXPECT_EQ(PlatformUtils::Wcsicmp(L"ab", L"abc"), -static_cast<int>(L'c'));
    EXPECT_EQ(PlatformUtils::Wcsicmp(L"b", L"A"), 1);
    EXPECT_EQ(PlatformUtils::Wcsicmp(nullptr, nullptr), 0);
    EXPECT_NE(PlatformUtils::Wcsicmp(L"", nullptr), 0);
}

TEST(HovrelUtils, TimeSpanParts)
{
    // 90061 is 86400 + 3600 + 60 + 1, so each part is 1. The totals count whole units across the
    // span: 25 hours and 1501 minutes.
    const CTimeSpan span(90061);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 1);
    EXPECT_EQ(span.GetMinutes(), 1);
    EXPECT_EQ(span.GetSeconds(), 1);
    EXPECT_EQ(span.GetTotalHours(), 25);
    EXPECT_EQ(span.GetTotalMinutes(), 1501);
    EXPECT_EQ(CTimeSpan(1, 1, 1, 1), span);

    // Negative spans round towards zero: -90 seconds is -1 minute and -30 seconds, not -2 minutes
    // and 30 seconds.
    const CTimeSpan negative(-90);
    EXPECT_EQ(negative.GetDays(), 0);
    EXPECT_EQ(negative.GetTotalMinutes(), -1);
    EXPECT_EQ(negative.GetSeconds(), -30);
    EXPECT_EQ((span - CTimeSpan(61)).GetTotalSeconds(), 90000);
    EXPECT_TRUE(negative < span);
}

TEST(HovrelUtils, RefBufferAppendAndDelete)
{
    RefBuffer buffer;
    EXPECT_EQ(buffer.GetDataBuffer(), nullptr);
    // A null source or a length of 0 is refused with 0 and leaves the buffer without memory.
    EXPECT_EQ(buffer.AppendData(nullptr, 3), 0);
    EXPECT_EQ(buffer.AppendData("abc", 0), 0);
    EXPECT_EQ(buffer.AppendData("abc", 3), 1);
    EXPECT_EQ(buffer.AppendData("def", 3), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer.GetDataBuffer()), 6), "abcdef");

    // Accepted lengths run from 1 to the current length. Asking for 7 of 6 bytes is refused as a
    // whole, not shortened to 6.
    EXPECT_EQ(buffer.DeleteLeft(0), 0);
    EXPECT_EQ(buffer.DeleteLeft(-1), 0);
    EXPECT_EQ(buffer.DeleteLeft(7), 0);
    EXPECT_EQ(buffer.GetTotalBufferLen(), 6);
    EXPECT_EQ(buffer.DeleteLeft(2), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer.GetDataBuffer()), 4), "cdef");
    // Removing the last byte brings the buffer back to its initial state with a null data pointer,
    // and it can be filled again afterwards.
    EXPECT_EQ(buffer.DeleteLeft(4), 1);
    EXPECT_EQ(buffer.GetTotalBufferLen(), 0);
    EXPECT_EQ(buffer.GetDataBuffer(), nullptr);
    EXPECT_EQ(buffer.DeleteLeft(1), 0);

    buffer.AppendData("xy", 2);
    // Detaching hands the memory to the caller, who must release it with free, not delete. The
    // buffer forgets it and is empty.
    std::unique_ptr<unsigned char, decltype(&free)> taken(buffer.DetachDataBuffer(), free);
    EXPECT_EQ(taken.get()[1], 'y');
    EXPECT_EQ(buffer.GetTotalBufferLen(), 0);
    EXPECT_EQ(buffer.GetDataBuffer(), nullptr);
}

// The low two bits choose the access: 0 reads, 1 writes, 2 does both and 3 is refused. 0x1000
// creates a file that must not exist yet, and 0x2000 keeps the old content, so "ab" lands after
// "hello". Read and write access also keeps the content but starts at the front, which turns
// "hello" into "Jello".
TEST(HovrelUtils, FileOpenFlags)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("existing.txt");
    const auto reset = [&] { ASSERT_TRUE(writeBytes(existing, "hello")); };

    struct Case {
        const char *what;
        unsigned int flags;
        bool fileExists;
        bool opens;
        const char *writeText;  // written after opening, when set
        // Null means that the file must not exist afterwards, so a failed read may not create it.
        const char *contentAfter;
    } cases[] = {
        {"read", 0x0, true, true, nullptr, "hello"},
        {"read, sharing and binary bits ignored", 0x20 | 0x8000, true, true, nullptr, "hello"},
        {"read of a missing file", 0x0, false, false, nullptr, nullptr},
        {"write truncates", 0x1, true, true, "ab", "ab"},
        {"write, do not truncate", 0x1 | 0x2000, true, true, "ab", "helloab"},
        {"read and write keeps the rest", 0x2, true, true, "J", "Jello"},
        {"low bits 3 are invalid", 0x3, true, false, nullptr, "hello"},
        {"create fails on an existing file", 0x1001, true, false, nullptr, "hello"},
        {"create makes a missing file", 0x1001, false, true, "new", "new"},
        {"create, write, binary", 0x9001, false, true, "pkg", "pkg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a known state, because earlier ones leave changed or new files
        // behind.
        QFile::remove(existing);
        if (c.fileExists)
            reset();
        CFile file;
        EXPECT_EQ(file.Open(wide(existing), c.flags), c.opens);
        if (c.opens && c.writeText) {
            EXPECT_EQ(file.Write(c.writeText, static_cast<uint32_t>(strlen(c.writeText))),
                      static_cast<int64_t>(strlen(c.writeText)));
        }
        // Closed before the content is read back, so the check sees the finished file. Close is
        // also called when the open failed.
        file.Close();
        EXPECT_EQ(QFile::exists(existing), c.contentAfter != nullptr);
        if (c.contentAfter) {
            EXPECT_EQ(readBytes(existing), c.contentAfter);
        }
    }
}

TEST(HovrelUtils, FilePositionLengthAndDuplicate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bin");
    ASSERT_TRUE(writeBytes(path, "0123456789"));

    // A file that was never opened answers with 0 or null, so these calls need no check
    // beforehand.
    CFile closed;
    char byte = 0;
    EXPECT_EQ(closed.Read(&byte, 1), 0);
    EXPECT_EQ(closed.Write("x", 1), 0);
    EXPECT_EQ(closed.Seek(1, CFile::begin), 0);
    EXPECT_EQ(closed.GetLength(), 0);
    EXPECT_EQ(closed.Duplicate(), nullptr);

    CFile file(wide(path), CFile::modeReadWrite);
    EXPECT_EQ(file.GetLength(), 10);
    // Seek reports success as 1, not the new position: 3 before the end of 10 bytes is 7, one
    // further is 8, and reading '8' moves to 9.
    EXPECT_EQ(file.Seek(-3, CFile::end), 1);
    EXPECT_EQ(file.GetPosition(), 7);
    EXPECT_EQ(file.Seek(1, CFile::current), 1);
    ASSERT_EQ(file.Read(&byte, 1), 1);
    EXPECT_EQ(byte, '8');
    // An unknown origin gives -1, while a target before the start gives 0. Neither moves the
    // position, which the copy below still finds at 9.
    EXPECT_EQ(file.Seek(0, 7), -1);
    EXPECT_EQ(file.Seek(-20, CFile::begin), 0);

    // The caller owns the copy. It starts at the position of the original, so its first read gives
    // the last byte.
    std::unique_ptr<CFile> copy(file.Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPosition(), 9);
    ASSERT_EQ(copy->Read(&byte, 1), 1);
    EXPECT_EQ(byte, '9');

    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4);
    file.Close();
    // Closing also forgets the path, so code that needs the path must fetch it before the close.
    EXPECT_TRUE(file.GetFilePath().empty());
    EXPECT_EQ(readBytes(path), "0123");

    const QString renamed = dir.filePath("renamed.bin");
    EXPECT_TRUE(CFile::Rename(wide(path), wide(renamed)));
    EXPECT_TRUE(CFile::Remove(wide(renamed)));
    EXPECT_FALSE(QFile::exists(renamed));
}

}  // namespace
