/*
 * Checks FileIO on real files in a temporary folder that each test gets anew. Failures come back
 * as false or as an empty result, so reading a missing file looks the same as reading an empty
 * one. Working copies reuse one fixed name per source and overwrite each other, while each backup
 * gets a name of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "FileIO.h"

namespace {

namespace fs = std::filesystem;

class FileIOTest : public ::testing::Test {
protected:
    fs::path path(const std::string &name) const { return fs::path(dir.path().toStdString()) / name; }
    static void write(const fs::path &file, const std::string &text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string read(const fs::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    QTemporaryDir dir;
};

TEST_F(FileIOTest, WritesAndReadsWholeFiles)
{
    // Zero bytes, a line feed and 0xFF would reveal handling that stops at a zero or treats the
    // data as text.
    const std::vector<unsigned char> bytes = {0, 1, 2, 0xFF, '\n', 0};
    EXPECT_TRUE(FileIO::writeAllBytes(path("data.bin"), bytes));
    EXPECT_EQ(FileIO::readAllBytes(path("data.bin")), bytes);

    EXPECT_TRUE(FileIO::writeAllBytes(path("data.bin"), {})) << "an empty write truncates";
    EXPECT_EQ(fs::file_size(path("data.bin")), 0u);
    EXPECT_TRUE(FileIO::readAllBytes(path("data.bin")).empty());
    EXPECT_TRUE(FileIO::readAllBytes(path("missing.bin")).empty());
}

TEST_F(FileIOTest, AFailedWriteIsReported)
{
    EXPECT_FALSE(FileIO::writeAllBytes(path("no/such/folder/x.bin"), {1, 2}));
    EXPECT_FALSE(fs::exists(path("no")));
    // Appending an empty name leaves the path of the temporary folder itself.
    EXPECT_FALSE(FileIO::writeAllBytes(path(""), {1})) << "a folder is not a file";
    // The skip leaves the test here, so the checks above still count on systems without this
    // device.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is needed to make a write fail after the file opened";
    // The file opens, but the bytes never reach it.
    EXPECT_FALSE(FileIO::writeAllBytes("/dev/full", std::vector<unsigned char>(100000, 'x')));
}

TEST_F(FileIOTest, WorkingCopyIsHiddenBesideTheFile)
{
    fs::create_directories(path("a"));
    write(path("a/b.tar.gz"), "first");
    const std::string copy = FileIO::copyFileWithTmpName(path("a/b.tar.gz"));
    // The name gets a leading dot, and "~tmp" goes before the last extension only: b.tar.gz
    // becomes .b.tar~tmp.gz. A name without an extension, such as plain, simply ends in "~tmp".
    EXPECT_EQ(copy, path("a/.b.tar~tmp.gz").string());
    EXPECT_EQ(read(copy), "first");
    EXPECT_FALSE(fs::exists(path("a/b.tar~tmp.gz"))) << "only the hidden copy stays";

    write(path("a/b.tar.gz"), "second");
    EXPECT_EQ(FileIO::copyFileWithTmpName(path("a/b.tar.gz")), copy);
    EXPECT_EQ(read(copy), "second") << "a second copy replaces the first";

    write(path("plain"), "x");
    EXPECT_EQ(FileIO::copyFileWithTmpName(path("plain")), path(".plain~tmp").string());

    // A copy lands beside its source, which for both failing calls is this top folder. An
    // unchanged entry count shows that neither left a file behind.
    const auto before = std::distance(fs::directory_iterator(dir.path().toStdString()), {});
    EXPECT_EQ(FileIO::copyFileWithTmpName(path("a")), "");
    EXPECT_EQ(FileIO::copyFileWithTmpName(path("missing.ofd")), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), {}), before);
}

TEST_F(FileIOTest, BackupsNeverReplaceEachOther)
{
    EXPECT_FALSE(FileIO::backupFile(path("missing.ofd")));
    write(path("report.ofd"), "content");
    EXPECT_TRUE(FileIO::backupFile(path("report.ofd")));
    EXPECT_TRUE(FileIO::backupFile(path("report.ofd")));  // same second: a second name
    // The exact names are not fixed, so everything except the source is collected and then checked
    // by its shape.
    std::vector<fs::path> backups;
    for (const auto &item : fs::directory_iterator(dir.path().toStdString()))
        if (item.path().filename() != "report.ofd")
            backups.push_back(item.path());
    ASSERT_EQ(backups.size(), 2u);
    for (const fs::path &backup : backups) {
        EXPECT_EQ(backup.parent_path(), path("report.ofd").parent_path());
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(backup.filename().string().rfind("report.ofd.", 0), 0u) << backup;
        EXPECT_EQ(backup.extension(), ".bak");
        EXPECT_EQ(read(backup), "content");
    }
}

}  // namespace
