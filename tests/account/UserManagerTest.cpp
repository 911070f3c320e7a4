/*
 * Exercises the account manager's whole life on real files in a temporary home: first start,
 * login, restart, logout and a failing start. Each test builds its own UserManager on the stack,
 * so a second one in a new scope acts as the next program start and knows only what user.ini and
 * user.db kept. The tests read user.ini directly and seed user.db through UserCentrerCache, which
 * checks the stored form apart from the manager. The environment and any seeded files must be in
 * place before Init.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "AccountTestEnv.h"
#include "ProfileString.h"
#include "UserCentrerCache.h"
#include "UserManager.h"

namespace {

// An absent key comes back as "<missing>", so it can't be confused with a key stored empty. Values
// longer than 63 characters would not fit the buffer.
std::wstring readKey(const QString &file, const wchar_t *key)
{
    wchar_t out[64] = L"";
    GetPrivateProfileString(L"UserInfo", key, L"<missing>", out, 64, file.toStdWString());
    return out;
}

UserInfo sampleUser(int64_t id)
{
    UserInfo user;
    user.onlyId = L"only-1";
    user.nickname = L"小明";
    user.faceUrl = L"https://h/face.png";
    user.userId = id;
    user.loginType = 2;
    user.registerTime = 1700000000;
    return user;
}

class UserManagerTest : public testing::Test {
protected:
    QString iniPath() const { return home_.dataFolder() + "user.ini"; }
    marvane::test::TemporaryHome home_;
};

TEST_F(UserManagerTest, FirstStartIsLoggedOutInAPrivateFolder)
{
    UserManager manager;
    manager.Init();
    EXPECT_TRUE(QFileInfo(home_.dataFolder()).isDir());
    struct stat info {};
    ASSERT_EQ(stat(home_.dataFolder().toUtf8().constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving only the permissions:
    // all for the owner, none for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700);
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_EQ(manager.GetLoginStatus(), 0);
    bool called = false;
    // With no user remembered the callback must stay uncalled, not be handed an empty user.
    EXPECT_FALSE(manager.DoAutoLogin([&](UserInfo &) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(manager.getFacePath(), L"");
}

TEST_F(UserManagerTest, DataHomeVariableChoosesTheFolder)
{
    QTemporaryDir dataHome;
    home_.env().set("XDG_DATA_HOME", dataHome.path().toStdString());
    UserManager manager;
    manager.Init();
    EXPECT_EQ(manager.dataDir(), (dataHome.path() + "/Marvane/").toStdWString());
    EXPECT_TRUE(QFileInfo(dataHome.path() + "/Marvane").isDir());
}

TEST_F(UserManagerTest, ALoginIsRememberedUntilLogout)
{
    // The value is 8589934593; cut to 32 bits it would become 1, so a narrowing anywhere between
    // login, file and restore fails the comparisons.
    const int64_t id = (int64_t(1) << 33) + 1;  // beyond 32 bits
    {
        UserManager manager;
        manager.Init();
        UserInfo user = sampleUser(id);
        EXPECT_TRUE(manager.OnLoginSucess(&user));
        EXPECT_EQ(manager.GetLoginStatus(), 1);
        EXPECT_EQ(readKey(iniPath(), L"UserID"), std::to_wstring(id));
        EXPECT_EQ(readKey(iniPath(), L"LoginType"), L"2");
        // Closing is not logging out: the stored user has to survive it for the next block.
        manager.Close();
    }
    {
        // The next start restores the same user.
        UserManager manager;
        manager.Init();
        UserInfo restored;
        EXPECT_TRUE(manager.DoAutoLogin([&](UserInfo &user) { restored = user; }));
        EXPECT_EQ(restored.userId, id);
        EXPECT_EQ(restored.nickname, L"小明");
        EXPECT_EQ(restored.onlyId, L"only-1");
        EXPECT_EQ(restored.loginType, 2);
        EXPECT_EQ(manager.GetLoginStatus(), 1);
        EXPECT_EQ(manager.getFacePath(), (home_.dataFolder() + "only-1.png").toStdWString());

        EXPECT_TRUE(manager.LoginOut());
        EXPECT_EQ(manager.GetLoginStatus(), 0);
        // Logout overwrites the keys with -1 and 1 instead of removing them; a removed key would
        // read as "<missing>".
        EXPECT_EQ(readKey(iniPath(), L"UserID"), L"-1");
        EXPECT_EQ(readKey(iniPath(), L"LoginType"), L"1");
    }
    {
        UserManager manager;
        manager.Init();
        EXPECT_FALSE(manager.DoAutoLogin(nullptr));
        EXPECT_EQ(manager.GetLoginStatus(), 0);
    }
}

TEST_F(UserManagerTest, RememberedIdsAreReadWithTheirSign)
{
    // The text in user.ini and the id it must be read as: the sign is kept, "12ab" stops at the
    // first non-digit and gives 12, and "abc" gives 0.
    struct Case {
        const wchar_t *stored;
        int64_t lookedUp;
    };
    const Case cases[] = {{L"-7", -7}, {L"abc", 0}, {L"12ab", 12}, {L"9000000000", 9000000000LL}};
    for (const Case &c : cases) {
        {
            // The inner scope ends the cache before the manager starts on the same file. The
            // folder is made by hand because Init has not run yet.
            UserCentrerCache cache;
            QDir().mkpath(home_.dataFolder());
            ASSERT_TRUE(cache.Open((home_.dataFolder() + "user.db").toStdWString()));
            // The row exists only under the expected id, so a misread number finds no user to
            // restore.
            ASSERT_TRUE(cache.InsertLoginUser("", "", c.lookedUp, "o", "", "", "", 0, 3));
        }
        ASSERT_TRUE(WritePrivateProfileString(L"UserInfo", L"UserID", c.stored, iniPath().toStdWString()));
        UserManager manager;
        manager.Init();
        UserInfo restored;
        EXPECT_TRUE(manager.DoAutoLogin([&](UserInfo &user) { restored = user; })) << c.stored;
        EXPECT_EQ(restored.userId, c.lookedUp) << c.stored;
        // The cases share one folder, so each ends logged out before the next id is written.
        manager.LoginOut();
    }
}

TEST_F(UserManagerTest, AvatarNamesStayInsideTheFolder)
{
    UserManager manager;
    manager.Init();
    struct Case {
        std::wstring onlyId;
        std::wstring stem;
    };
    const Case cases[] = {
        {L"", L""},
        {L"abc-DEF_123", L"abc-DEF_123"},
        // Anything else is named by the SHA-256 of its bytes.
        {L"../x", L"d6b96a97d147daaae49eb87a5ca7bfbc280e79551016df8aa5edc5920d21c274"},
    };
    for (const Case &c : cases) {
        UserInfo user = sampleUser(1);
        user.onlyId = c.onlyId;
        manager.OnLoginSucess(&user);
        const std::wstring path = manager.getFacePath();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the path begins with the folder.
        EXPECT_EQ(path.rfind(manager.dataDir(), 0), 0u);
        EXPECT_EQ(path.find(L'/', manager.dataDir().size()), std::wstring::npos) << path;
        EXPECT_EQ(path, manager.dataDir() + c.stem + L".png");
    }
}

TEST_F(UserManagerTest, AHomeThatIsNotUtf8FailsInitBeforeAnythingIsSetUp)
{
    // The two bytes are added after the conversion to std::string, since 0xFF and 0xFE can't occur
    // in valid UTF-8 and must reach the variable unchanged.
    home_.env().set("HOME", (home_.path() + "/bad").toStdString() + "\xFF\xFE");
    UserManager manager;
    EXPECT_ANY_THROW(manager.Init());
    EXPECT_EQ(manager.Parse(), nullptr);
    EXPECT_EQ(manager.GetLoginStatus(), 0);
}

}  // namespace
