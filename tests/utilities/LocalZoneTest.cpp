// The system's zone named once in the environment, so that the C library reads it once: the name is the one
// the zone link gives, only where it names the very same file, and the local times stay the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <QTemporaryDir>

#include "LocalZone.h"

namespace {

namespace fs = std::filesystem;

TEST(LocalZone, TheNameIsTheLinkedFileUnderTheZoneFolder)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path zones = root / "zoneinfo";
    fs::create_directories(zones / "Asia");
    fs::create_directories(zones / "Etc");
    fs::create_directories(root / "elsewhere");
    std::ofstream(zones / "Asia" / "Shanghai") << "TZif shanghai";
    std::ofstream(zones / "Etc" / "UTC") << "TZif utc";
    std::ofstream(root / "elsewhere" / "Shanghai") << "TZif shanghai";
    fs::create_symlink("Etc/UTC", zones / "UTC");

    const struct {
        const char *what;
        fs::path target;  // empty: a copy of Asia/Shanghai, no link
        std::string name;
    } cases[] = {
        {"a link into the folder", zones / "Asia" / "Shanghai", "Asia/Shanghai"},
        {"a relative link", fs::path("zoneinfo/Asia/Shanghai"), "Asia/Shanghai"},
        {"a link to a link in the folder", zones / "UTC", "Etc/UTC"},
        {"a copy of the zone file", fs::path(), ""},
        {"a link to a file outside the folder", root / "elsewhere" / "Shanghai", ""},
        {"a link to a missing zone", zones / "Asia" / "Atlantis", ""},
    };
    for (const auto &c : cases) {
        const fs::path localtime = root / "localtime";
        fs::remove(localtime);
        if (c.target.empty())
            fs::copy_file(zones / "Asia" / "Shanghai", localtime);
        else
            fs::create_symlink(c.target, localtime);
        EXPECT_EQ(localzone::zoneName(localtime, zones), c.name) << c.what;
    }
}

// Local times of a winter and a summer day.
std::time_t localSeconds(int month)
{
    std::tm day{};
    day.tm_year = 2024 - 1900;
    day.tm_mon = month - 1;
    day.tm_mday = 15;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    return std::mktime(&day);
}

TEST(LocalZone, TheSystemZoneIsNamedOnlyWhenNothingNamesOne)
{
    const char *old = std::getenv("TZ");
    const std::string saved = old != nullptr ? old : "";
    const bool hadZone = old != nullptr;

    ::setenv("TZ", "CST-8", 1);
    EXPECT_TRUE(localzone::nameSystemZone());
    EXPECT_STREQ(std::getenv("TZ"), "CST-8") << "a zone already named stays";

    ::unsetenv("TZ");
    ::tzset();
    const std::time_t winter = localSeconds(1), summer = localSeconds(7);
    const std::string name = localzone::zoneName("/etc/localtime", "/usr/share/zoneinfo");
    EXPECT_EQ(localzone::nameSystemZone(), !name.empty());
    if (!name.empty()) {
        ASSERT_NE(std::getenv("TZ"), nullptr);
        EXPECT_EQ(std::getenv("TZ"), name);
        ::tzset();
        EXPECT_EQ(localSeconds(1), winter);
        EXPECT_EQ(localSeconds(7), summer);
    }

    if (hadZone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
