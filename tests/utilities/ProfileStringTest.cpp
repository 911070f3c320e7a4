/*
 * Checks reading and writing of INI files through functions named after the Windows profile calls.
 * Most cases write exact bytes to a file in a temporary folder, call a function, then compare the
 * value read or the whole file afterwards. Reader and writer are tested against each other because
 * they treat blanks around keys and headers differently. The rest cover removal, failed writes,
 * bytes that are not UTF-8, integers and path checks.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ProfileString.h"

namespace {

class ProfileStringTest : public testing::Test {
protected:
    std::wstring path(const char *name = "user.ini") const
    {
        return (dir_.path() + "/" + name).toStdWString();
    }

    void writeBytes(const std::string &bytes, const char *name = "user.ini") const
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the next call opens it. Binary mode keeps line ends as given.
        std::ofstream(dir_.filePath(name).toStdString(), std::ios::binary) << bytes;
    }

    std::string readBytes(const char *name = "user.ini") const
    {
        std::ifstream in(dir_.filePath(name).toStdString(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The value of key in section, or the default "<missing>", checking that only a found key answers true.
    std::wstring get(const wchar_t *section, const wchar_t *key) const
    {
        wchar_t out[255] = L"";
        bool found = GetPrivateProfileString(section, key, L"<missing>", out, 255, path());
        std::wstring value = out;
        // This holds as long as no test stores the text "<missing>" as a value.
        EXPECT_EQ(found, value != L"<missing>");
        return value;
    }

    // Each test has its own fixture object and thus a fresh folder, which is removed with it.
    QTemporaryDir dir_;
};

TEST_F(ProfileStringTest, ReadsKeysOfTheirSectionTrimmingBlanks)
{
    // Blanks and tabs occur before the key, around the equals sign and after the value; none may
    // reach the result.
    writeBytes("; settings\n[UserInfo]\nUserID = 5\n\tLoginType=\t2 \n[Other]\nUserID=9\n");
    EXPECT_EQ(get(L"UserInfo", L"UserID"), L"5");
    EXPECT_EQ(get(L"UserInfo", L"LoginType"), L"2");
    EXPECT_EQ(get(L"Other", L"UserID"), L"9");
    // Section and key names are matched with their case.
    EXPECT_EQ(get(L"userinfo", L"UserID"), L"<missing>");
    EXPECT_EQ(get(L"UserInfo", L"userid"), L"<missing>");
    EXPECT_EQ(get(L"UserInfo", L"Missing"), L"<missing>");
}

TEST_F(ProfileStringTest, MissingFileAnswersTheDefault)
{
    // The buffer starts non-empty to show that a failed read overwrites it, with an empty text
    // when the default is null.
    wchar_t out[16] = L"x";
    EXPECT_FALSE(GetPrivateProfileString(L"S", L"k", L"dflt", out, 16, path("none.ini")));
    EXPECT_STREQ(out, L"dflt");
    EXPECT_FALSE(GetPrivateProfileString(L"S", L"k", nullptr, out, 16, path("none.ini")));
    EXPECT_STREQ(out, L"");
}

TEST_F(ProfileStringTest, CrLfFilesReadAlikeAndAreWrittenWithLineFeeds)
{
    writeBytes("[Globals]\r\nInstallTime=1700000000\r\nSpreader=gf\r\n");
    EXPECT_EQ(get(L"Globals", L"Spreader"), L"gf");
    EXPECT_EQ(GetPrivateProfileInt(L"Globals", L"InstallTime", 0, path()), 1700000000);
    // Writing one key rewrites the whole file, so the untouched lines lose their carriage returns
    // too.
    ASSERT_TRUE(WritePrivateProfileString(L"Globals", L"Spreader", L"xy", path()));
    EXPECT_EQ(readBytes(), "[Globals]\nInstallTime=1700000000\nSpreader=xy\n");
}

TEST_F(ProfileStringTest, BracketedNameIsTakenWholeAndRepeatedSectionsAreSearched)
{
    // Blanks inside the brackets belong to the name, so " A " and "A" are two sections. The key y
    // stands in the second [A], which is reached only if the search goes on past [B].
    writeBytes("[ A ]\nk=spaced\n[A]\nx=1\n[B]\n[A]\ny=2\n");
    EXPECT_EQ(get(L" A ", L"k"), L"spaced");
    EXPECT_EQ(get(L"A", L"k"), L"<missing>");
    EXPECT_EQ(get(L"A", L"y"), L"2");
}

TEST_F(ProfileStringTest, ValuesAreCutToTheBufferSize)
{
    writeBytes("[S]\nk=abcde\n");
    wchar_t out[8] = L"zzzzzzz";
    // The size includes the terminating zero: 4 leaves room for three characters and 1 for none.
    // With 0 nothing may be written, not even the zero, which the marker 'q' shows. A cut value
    // still counts as found.
    EXPECT_TRUE(GetPrivateProfileString(L"S", L"k", L"", out, 4, path()));
    EXPECT_STREQ(out, L"abc");
    EXPECT_TRUE(GetPrivateProfileString(L"S", L"k", L"", out, 1, path()));
    EXPECT_STREQ(out, L"");
    out[0] = L'q';
    EXPECT_TRUE(GetPrivateProfileString(L"S", L"k", L"", out, 0, path()));
    EXPECT_EQ(out[0], L'q');
}

TEST_F(ProfileStringTest, WriteCreatesTheFile)
{
    ASSERT_TRUE(WritePrivateProfileString(L"UserInfo", L"UserID", L"7", path()));
    EXPECT_EQ(readBytes(), "[UserInfo]\nUserID=7\n");
    EXPECT_EQ(get(L"UserInfo", L"UserID"), L"7");
}

TEST_F(ProfileStringTest, WriteReplacesTheMatchingLineAndKeepsTheRest)
{
    // The last line has no line feed; the rewrite adds one.
    writeBytes("# head\n[UserInfo]\nUserID=5\n; note\nLoginType=1\n\n[Globals]\nSpreader=gf");
    ASSERT_TRUE(WritePrivateProfileString(L"UserInfo", L"UserID", L"8", path()));
    // A new key goes to the end of its section, directly before the next header and therefore
    // after the empty line.
    ASSERT_TRUE(WritePrivateProfileString(L"UserInfo", L"Name", L"li", path()));
    EXPECT_EQ(readBytes(), "# head\n[UserInfo]\nUserID=8\n; note\nLoginType=1\n\nName=li\n[Globals]\nSpreader=gf\n");
}

TEST_F(ProfileStringTest, KeyWithTrailingBlankIsNotMatchedByWrite)
{
    // The reader trims the key, the writer does not: the new line lands after the old one, which still wins.
    writeBytes("[UserInfo]\nUserID = 5\n");
    ASSERT_TRUE(WritePrivateProfileString(L"UserInfo", L"UserID", L"7", path()));
    EXPECT_EQ(readBytes(), "[UserInfo]\nUserID = 5\nUserID=7\n");
    EXPECT_EQ(get(L"UserInfo", L"UserID"), L"5");
}

TEST_F(ProfileStringTest, IndentedHeaderIsAHeaderOnlyForTheWriter)
{
    // For the reader the indented line is no header, so y still belongs to A. The writer does
    // recognise it and replaces y=2 instead of adding a section.
    writeBytes("[A]\nx=1\n  [B]\ny=2\n");
    EXPECT_EQ(get(L"A", L"y"), L"2");
    EXPECT_EQ(get(L"B", L"y"), L"<missing>");
    ASSERT_TRUE(WritePrivateProfileString(L"B", L"y", L"3", path()));
    EXPECT_EQ(readBytes(), "[A]\nx=1\n  [B]\ny=3\n");
}

TEST_F(ProfileStringTest, NewSectionIsSeparatedByOneEmptyLine)
{
    writeBytes("[A]\nk=1\n");
    ASSERT_TRUE(WritePrivateProfileString(L"B", L"j", L"2", path()));
    EXPECT_EQ(readBytes(), "[A]\nk=1\n\n[B]\nj=2\n");
    // The file already ends with an empty line here, so no second one is added and both results
    // are equal.
    writeBytes("[A]\nk=1\n\n");
    ASSERT_TRUE(WritePrivateProfileString(L"B", L"j", L"2", path()));
    EXPECT_EQ(readBytes(), "[A]\nk=1\n\n[B]\nj=2\n");
}

TEST_F(ProfileStringTest, RemovingKeys)
{
    struct Case {
        const char *before;
        const wchar_t *section;
        const wchar_t *key;
        const char *after;
    } cases[] = {
        // The emptied section goes, with the empty line after its header.
        {"[A]\nk=1\n\n[B]\nj=2\n", L"A", L"k", "[B]\nj=2\n"},
        // A section with a key left stays.
        {"[A]\nk=1\nm=2\n", L"A", L"k", "[A]\nm=2\n"},
        // Only a comment is left: the header goes, the comment stays.
        {"[A]\n; note\nk=1\n[B]\nj=2\n", L"A", L"k", "; note\n[B]\nj=2\n"},
        // A header left as the last line stays, also one made for a section that did not exist.
        {"[A]\nk=1\n", L"A", L"k", "[A]\n"},
        {"[A]\nk=1\n", L"C", L"k", "[A]\nk=1\n\n[C]\n"},
    };
    for (const Case &c : cases) {
        writeBytes(c.before);
        // A null value removes the key; an emptied section may go with it, as the cases show.
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, nullptr, path()));
        EXPECT_EQ(readBytes(), c.after) << c.before;
    }
}

TEST_F(ProfileStringTest, WriteIntoAMissingFolderFails)
{
    // The writer makes a missing file but not a missing folder.
    EXPECT_FALSE(WritePrivateProfileString(L"S", L"k", L"v", path("missing/user.ini")));
}

TEST_F(ProfileStringTest, WriteReplacesTheFileWholeAndLeavesNothingBeside)
{
    writeBytes("[UserInfo]\nUserID=7\n");
    ASSERT_TRUE(WritePrivateProfileString(L"UserInfo", L"UserID", L"8", path()));
    EXPECT_EQ(readBytes(), "[UserInfo]\nUserID=8\n");
    // The folder listing would show any temporary file left beside the target.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"user.ini"});

    // A target that cannot be replaced (here a folder of that name) fails and leaves no partial file.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("taken.ini"));
    EXPECT_FALSE(WritePrivateProfileString(L"S", L"k", L"v", path("taken.ini")));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"user.ini"});
}

TEST_F(ProfileStringTest, NonAsciiValuesRoundTripAndForeignBytesSurviveARewrite)
{
    // These four bytes are not valid UTF-8. They must survive the rewrite unchanged, so lines that
    // are merely carried over cannot be decoded and encoded again with replacement characters.
    writeBytes("[S]\nraw=\xb9\xe3\xd6\xdd\n");
    // The last character lies above U+FFFF and takes four bytes in UTF-8, f0 9f 98 80.
    ASSERT_TRUE(WritePrivateProfileString(L"S", L"name", L"\u4e2d\u6587\U0001F600", path()));
    EXPECT_EQ(get(L"S", L"name"), L"\u4e2d\u6587\U0001F600");
    EXPECT_EQ(readBytes(), "[S]\nraw=\xb9\xe3\xd6\xdd\nname=\xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80\n");
}

TEST_F(ProfileStringTest, IntegersParseLikeAStreamExtraction)
{
    struct Case {
        const char *value;
        // Parsing stops at the first character that does not fit, so "12abc" gives 12 and "0x10"
        // gives 0. Without leading digits, or beyond the range of int, the default -99 comes back;
        // the value is not cut to the largest int.
        int expected;
    } cases[] = {{"-1", -1}, {"42", 42}, {"+7", 7}, {"12abc", 12}, {"0x10", 0}, {"abc", -99}, {"", -99},
                 {"99999999999", -99}, {"2147483647", 2147483647}};
    for (const Case &c : cases) {
        writeBytes(std::string("[assist]\nactivityed=") + c.value + "\n");
        EXPECT_EQ(GetPrivateProfileInt(L"assist", L"activityed", -99, path()), c.expected) << c.value;
    }
    // The file exists with its section but lacks this key, so the caller's default is returned.
    EXPECT_EQ(GetPrivateProfileInt(L"assist", L"upload", 3, path()), 3);
}

TEST_F(ProfileStringTest, PathExistsForFilesAndFolders)
{
    writeBytes("x");
    // A folder counts as existing just as a file does.
    EXPECT_TRUE(PathFileExists(path()));
    EXPECT_TRUE(PathFileExists(dir_.path().toStdWString()));
    EXPECT_FALSE(PathFileExists(path("none.ini")));
}

}  // namespace
