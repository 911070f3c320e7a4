/*
 * Checks the static path and file helpers, first on plain strings and then on real files in a
 * temporary folder. The second test is one long sequence in which later checks rely on folders and
 * files made by earlier ones, so its order matters.
 */
#include "file_util.h"

#include <fstream>

#include <gtest/gtest.h>

#include "TempDir.h"

using network::FileUtil;

namespace {

// "/top" yields an empty directory, the same as a bare name, so the root is not told apart. A
// trailing slash yields an empty name.
TEST(FileUtil, PathPieces)
{
    struct Case {
        std::string path, directory, name;
    } cases[] = {
        {"/a/b/c.bin", "/a/b", "c.bin"},
        {"c.bin", "", "c.bin"},
        {"/top", "", "top"},
        {"dir/", "dir", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FileUtil::GetDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(FileUtil::GetFileName(c.path), c.name) << c.path;
    }
    EXPECT_EQ(FileUtil::AppendFileName("/a", "b"), "/a/b");
    EXPECT_EQ(FileUtil::AppendFileName("/a/", "b"), "/a/b");
    EXPECT_EQ(FileUtil::AppendFileName("", "b"), "b");
}

TEST(FileUtil, FilesAndFolders)
{
    marvane::test::TempDir dir;
    const std::string nested = dir.file("x/y/z");
    EXPECT_TRUE(FileUtil::CreateDirectories(""));
    EXPECT_TRUE(FileUtil::CreateDirectories(nested));
    EXPECT_FALSE(FileUtil::CreateDirectories(nested)) << "nothing new to create";
    EXPECT_TRUE(FileUtil::isDirectoryExist(nested));
    EXPECT_FALSE(FileUtil::isFileExist(nested));

    const std::string file = dir.file("x/data.bin");
    std::ofstream(file, std::ios::binary) << "12345";
    EXPECT_EQ(FileUtil::GetFileSize(file), 5);
    // A missing path gives 0 but a null stream gives -1, so a size of 0 does not prove that a file
    // exists.
    EXPECT_EQ(FileUtil::GetFileSize(dir.file("none")), 0);
    EXPECT_EQ(FileUtil::GetFileSize(static_cast<FILE *>(nullptr)), -1);
    EXPECT_TRUE(FileUtil::isFileExist(file));
    EXPECT_TRUE(FileUtil::IsRW(file));
    EXPECT_TRUE(FileUtil::Rename(file, dir.file("moved.bin")));
    EXPECT_FALSE(FileUtil::IsExist(file));
    EXPECT_TRUE(FileUtil::RemoveFile(dir.file("moved.bin")));
    EXPECT_FALSE(FileUtil::RemoveFile(dir.file("moved.bin")));
    EXPECT_FALSE(FileUtil::RemoveFile(""));
    EXPECT_EQ(FileUtil::Open("", "rb"), nullptr);

    // The folder "new" does not exist yet, so the call has to create it.
    EXPECT_TRUE(FileUtil::CreateFixedSizeFile(dir.file("new/fixed.bin"), 4096));
    EXPECT_EQ(FileUtil::GetFileSize(dir.file("new/fixed.bin")), 4096);
}

}  // namespace
