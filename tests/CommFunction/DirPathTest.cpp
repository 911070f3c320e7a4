/*
 * Compares what DirPath reports about the running program, about files and about the data folder
 * with answers obtained independently from the system. The file tests build their entries in
 * temporary folders that vanish with the test, and the last one redirects the data home through
 * the environment.
 */
#include "DirPath.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// On Linux this link leads to the program's own file, whatever the working directory or the name
// it was started by; canonical() resolves it to a path free of links.
fs::path runningExecutable()
{
    return fs::canonical("/proc/self/exe");
}

}  // namespace

TEST(DirPath, ApplicationPathIsTheFolderOfTheRunningExecutable)
{
    const std::string folder = DirPath::getApplactionPath();
    EXPECT_EQ(fs::path(folder), runningExecutable().parent_path());
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(DirPath, ExecutableNameIsTheFileNameOnly)
{
    const std::string name = DirPath::getCurrentExeName();
    EXPECT_EQ(name, runningExecutable().filename().string());
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(fs::path(DirPath::getApplactionPath()) / name, runningExecutable());
}

TEST(DirPath, FileExistsForFilesAndFoldersOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = dir.path().toStdString();
    std::ofstream(root / "file.txt") << "x";
    // Creating a link does not need its target, so this entry exists in the folder but leads
    // nowhere.
    fs::create_symlink(root / "missing-target", root / "dangling");

    struct Case {
        fs::path path;
        bool exists;
    } cases[] = {
        {root, true},
        {root / "file.txt", true},
        {root / "nothing.txt", false},
        {root / "no-folder" / "file.txt", false},
        {root / "dangling", false},  // the link's target is what counts
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DirPath::fileExists(c.path.string()), c.exists) << c.path;
}

TEST(DirPath, FileExistsTakesUtf8Paths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/\xe5\x8d\xb0\xe7\xab\xa0.ofd";  // "seal" in Chinese
    std::ofstream(path) << "x";
    EXPECT_TRUE(DirPath::fileExists(path));
}

TEST(DirPath, AppDataPathIsTheApplicationsFolderInTheUsersDataHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_EQ(::setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1), 0);
    // Qt's application data paths place a set organization name before the application name; left
    // empty, one folder level remains.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName("MarvaneDirPathTest");
    EXPECT_EQ(DirPath::getAppDataPath(), home.path() + "/MarvaneDirPathTest");
    ::unsetenv("XDG_DATA_HOME");
}
