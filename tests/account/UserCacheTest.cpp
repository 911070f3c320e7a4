/*
 * Runs UserCentrerCache against a real database file in a temporary directory that each test gets
 * afresh. Rows go in through InsertLoginUser and come back through query(), which turns the
 * cache's callback into an optional row, while fileBytes() reads the file past the database layer
 * to check what is on disk. The database key comes from AccountSettings, which outlives a single
 * test, so a test that changes it has to reset it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AccountSettings.h"
#include "UserCentrerCache.h"
#include "ndb/SQLiteDB.h"

namespace {

// The member order matters: query() fills the struct by position, with the id after the six
// strings, although the callback delivers it third.
struct Row {
    std::string loginName, password, onlyId, sign, nickname, faceUrl;
    int64_t userId = 0;
    long long registerTime = 0;
    int loginType = 0;
};

// Stays empty when the callback never runs. The lambda writes to a local by reference, so this
// relies on the callback running before QueryLoginUserByLoginId returns; if it ran several times,
// the last row would win.
std::optional<Row> query(UserCentrerCache &cache, int64_t userId)
{
    std::optional<Row> found;
    cache.QueryLoginUserByLoginId(userId, [&](const std::string &name, const std::string &password, int64_t id,
                                              const std::string &onlyId, const std::string &sign,
                                              const std::string &nickname, const std::string &faceUrl,
                                              long long registerTime, int loginType) {
        found = Row{name, password, onlyId, sign, nickname, faceUrl, id, registerTime, loginType};
    });
    return found;
}

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UserCacheTest : public testing::Test {
protected:
    std::wstring dbPath() const { return (dir_.path() + "/user.db").toStdWString(); }
    QTemporaryDir dir_;
};

TEST_F(UserCacheTest, AFreshDatabaseIsEncryptedAndEmpty)
{
    UserCentrerCache cache;
    ASSERT_TRUE(cache.Open(dbPath()));
    EXPECT_FALSE(query(cache, 1).has_value());
    cache.Close();
    const QByteArray bytes = fileBytes(dir_.path() + "/user.db");
    // Without this check an empty or unreadable file would pass the next line. An unencrypted
    // SQLite file starts with a 16-byte header: the 15 characters below and a zero byte.
    ASSERT_GE(bytes.size(), 16);
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
}

TEST_F(UserCacheTest, InsertQueryAndDeleteKeepWideIds)
{
    UserCentrerCache cache;
    ASSERT_TRUE(cache.Open(dbPath()));
    // 2^40 + 7 = 1099511627783 would shrink to 7 if any step kept only 32 bits.
    const int64_t bigId = (int64_t(1) << 40) + 7;
    ASSERT_TRUE(cache.InsertLoginUser("n", "p", bigId, "only", "sign", "昵称", "http://h/a.png", 1700000000, 2));
    ASSERT_TRUE(cache.InsertLoginUser("second", "", bigId, "", "", "", "", 0, 3));
    // 0x180000000 is 6442450944; its low half 0x80000000 reads back as -2147483648.
    ASSERT_TRUE(cache.InsertLoginUser("", "", -5, "", "", "", "", 0x1'8000'0000LL, 1));

    auto row = query(cache, bigId);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->loginName, "n");  // the first of two rows of one user
    EXPECT_EQ(row->userId, bigId);
    EXPECT_EQ(row->nickname, "昵称");
    EXPECT_EQ(row->faceUrl, "http://h/a.png");
    EXPECT_EQ(row->registerTime, 1700000000);
    EXPECT_EQ(row->loginType, 2);

    row = query(cache, -5);
    ASSERT_TRUE(row.has_value());
    // The register time keeps its low 32 bits, sign-extended.
    EXPECT_EQ(row->registerTime, static_cast<int32_t>(0x8000'0000u));

    // Two rows carry this id, so the empty query afterwards shows that both went, while the row of
    // -5 stays.
    EXPECT_TRUE(cache.DeleteUserdata(bigId));
    EXPECT_FALSE(query(cache, bigId).has_value());
    EXPECT_TRUE(query(cache, -5).has_value());
}

TEST_F(UserCacheTest, ATableWithFurtherColumnsStillWorks)
{
    {
        // The block destroys this connection before the cache opens the same file.
        ndb::SQLiteDB db;
        ASSERT_TRUE(db.Open((dir_.path() + "/user.db").toUtf8().constData(),
                            business::AccountSettings::current().userDbKey, 0x2 | 0x4));
        // extra_first stands ahead of the known columns, so reading by fixed positions counted
        // without it would return each value from the wrong column.
        ASSERT_EQ(db.Query("create table loginuser(extra_first text,login_id interger primary key,login_name text,"
                           "login_password text,login_userid integer,onlyid text,sign text,login_nickname text,"
                           "face_url text,register_time integer,login_type integer,extra_last integer);",
                           nullptr, nullptr),
                  0);
    }
    UserCentrerCache cache;
    ASSERT_TRUE(cache.Open(dbPath()));
    ASSERT_TRUE(cache.InsertLoginUser("name", "", 77, "o", "", "nick", "", 5, 3));
    auto row = query(cache, 77);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->loginName, "name");
    EXPECT_EQ(row->onlyId, "o");
    EXPECT_EQ(row->nickname, "nick");
    EXPECT_EQ(row->loginType, 3);
}

TEST_F(UserCacheTest, AWrongKeyIsRefusedAndTheFileKept)
{
    {
        UserCentrerCache cache;
        ASSERT_TRUE(cache.Open(dbPath()));
        ASSERT_TRUE(cache.InsertLoginUser("n", "", 1, "", "", "", "", 0, 1));
    }
    // Taken after the first cache is destroyed, as the reference for the comparison at the end.
    const QByteArray before = fileBytes(dir_.path() + "/user.db");
    business::AccountSettings other = business::AccountSettings::defaults();
    other.userDbKey = "00000000000000000000000000000000";
    ASSERT_TRUE(business::AccountSettings::set(other));
    {
        UserCentrerCache cache;
        EXPECT_FALSE(cache.Open(dbPath()));
        // After a refused Open the object is still usable: each call reports failure or finds
        // nothing.
        EXPECT_FALSE(query(cache, 1).has_value());
        EXPECT_FALSE(cache.InsertLoginUser("x", "", 2, "", "", "", "", 0, 1));
        EXPECT_FALSE(cache.DeleteUserdata(1));
    }
    business::AccountSettings::reset();
    EXPECT_EQ(fileBytes(dir_.path() + "/user.db"), before);
}

TEST_F(UserCacheTest, QtsOwnSqliteDriverWorksBeside)
{
    UserCentrerCache cache;
    ASSERT_TRUE(cache.Open(dbPath()));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "history-beside");
        db.setDatabaseName(dir_.path() + "/plain.db");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t(a text)"));
        ASSERT_TRUE(q.exec("insert into t values('x')"));
        ASSERT_TRUE(q.exec("select sqlite_version()"));
        ASSERT_TRUE(q.next());
        EXPECT_NE(q.value(0).toString(), QString());
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, hence the
    // block around db and q.
    QSqlDatabase::removeDatabase("history-beside");
    EXPECT_TRUE(fileBytes(dir_.path() + "/plain.db").startsWith("SQLite format 3"));
    // The cache, open all along, still writes after Qt's connection has come and gone.
    EXPECT_TRUE(cache.InsertLoginUser("n", "", 3, "", "", "", "", 0, 1));
}

}  // namespace
