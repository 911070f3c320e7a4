/*
 * Stores login rows in a SQLite table and reads them back by user id. Open remembers the path and
 * openLocked opens the file with the key and makes sure the table exists; only then do insert,
 * query and delete work, each preparing a statement, binding its values and stepping it once. One
 * mutex guards the connection and is held through each public call, including the query's
 * callback. Failures come back as false, not as exceptions raised here.
 */
#include "UserCentrerCache.h"

#include "AccountSettings.h"
#include "StrC.h"

#include <QtDebug>

namespace {

// SQLite's own codes: 0 done well, 100 a row is ready, 101 no more rows.
bool succeeded(int code)
{
    // All three count because calls end differently: preparing a statement gives 0, while a
    // finished insert or delete gives 101 from NextRow.
    return code == 0 || code == 100 || code == 101;
}

// The declared type "interger" is how the table has always been made: that column is no row id and stays
// NULL. Kept so that files written before open unchanged.
const char *const kCreateTable =
    "create table loginuser(login_id interger primary key,login_name text,login_password text,"
    "login_userid integer,onlyid text,sign text,login_nickname text,face_url text,register_time integer,"
    "login_type integer);";
// The placeholders are numbered from 1 in the order of this column list, so login_userid is 3 and
// login_type is 9. A change to the list has to be repeated in the Bind calls of InsertLoginUser.
const char *const kInsert =
    "insert into loginuser(login_name,login_password,login_userid,onlyid,sign,login_nickname,face_url,"
    "register_time,login_type) values(?,?,?,?,?,?,?,?,?)";
const char *const kQuery = "SELECT * FROM loginuser WHERE login_userid=?";
const char *const kDelete = "delete from loginuser where login_userid=?";

// Read-write, create, full mutex.
constexpr int kOpenFlags = 0x2 | 0x4 | 0x10000;

// A column that is missing or NULL gives an empty string. The text is fetched before its byte
// count, because SQLite's conversion to text can change that count.
std::string textColumn(ndb::SQLiteStatement &row, int column)
{
    if (column < 0 || row.IsNullField(column))
        return {};
    const unsigned char *text = row.GetTextField(column);
    return text ? std::string(reinterpret_cast<const char *>(text), row.GetBytesField(column)) : std::string();
}

}  // namespace

// The key is read once, here; a later change of the setting does not reach this object, and each
// reopening uses the same key.
UserCentrerCache::UserCentrerCache() : codecKey_(business::AccountSettings::current().userDbKey) {}

UserCentrerCache::~UserCentrerCache()
{
    std::lock_guard<std::mutex> lock(mutex_);
    db_.Close();
}

// The caller holds mutex_, which is not recursive, so this must not lock it again. An earlier
// connection is closed first, and opened_ becomes true only when the file is open and the table is
// there.
bool UserCentrerCache::openLocked()
{
    if (opened_) {
        db_.Close();
        opened_ = false;
    }
    if (!db_.Open(dbPath_.c_str(), codecKey_, kOpenFlags)) {
        qWarning("user database could not be opened");
        return false;
    }
    // SQLite may touch the file's pages only at the first access, so a wrong key can show up here
    // although Open succeeded.
    if (!db_.DoesTableExist("loginuser") && !succeeded(db_.Query(kCreateTable, nullptr, nullptr))) {
        qWarning("user database: the login table could not be created");
        db_.Close();
        return false;
    }
    opened_ = true;
    return true;
}

// A new path is remembered before the file is tried, so a later call with an empty path tries that
// file again even if this one failed.
bool UserCentrerCache::Open(const std::wstring &path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!path.empty())
        dbPath_ = StrC::ToUTF8Str(path);
    return openLocked();
}

void UserCentrerCache::Close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    db_.Close();
}

bool UserCentrerCache::InsertLoginUser(const std::string &loginName, const std::string &password, int64_t userId,
                                       const std::string &onlyId, const std::string &sign,
                                       const std::string &nickname, const std::string &faceUrl,
                                       long long registerTime, int loginType)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!opened_)
        return false;
    ndb::SQLiteStatement statement;
    if (!succeeded(db_.Query(statement, kInsert, -1)))
        return false;
    statement.BindText(1, loginName.data(), static_cast<int>(loginName.size()));
    statement.BindText(2, password.data(), static_cast<int>(password.size()));
    statement.BindInt64(3, userId);
    statement.BindText(4, onlyId.data(), static_cast<int>(onlyId.size()));
    statement.BindText(5, sign.data(), static_cast<int>(sign.size()));
    statement.BindText(6, nickname.data(), static_cast<int>(nickname.size()));
    statement.BindText(7, faceUrl.data(), static_cast<int>(faceUrl.size()));
    // Only the low 32 bits go in: 3000000000 is stored as -1294967296 and the query gives that
    // negative number back. Values up to 2147483647 return unchanged.
    statement.BindInt(8, static_cast<int>(static_cast<uint32_t>(registerTime)));
    statement.BindInt(9, loginType);
    // The row is written only by this step; the calls before it just prepare and bind.
    return succeeded(statement.NextRow());
}

bool UserCentrerCache::QueryLoginUserByLoginId(int64_t userId, const RowCallback &callback)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!opened_)
        return false;
    ndb::SQLiteStatement row;
    if (!succeeded(db_.Query(row, kQuery, -1)))
        return false;
    row.BindInt64(1, userId);
    // Compared with 100 rather than passed to succeeded, because 101 would mean that no row
    // matched.
    if (row.NextRow() != 100)
        return false;
    // Columns are read by name, so a table with further columns still works.
    auto text = [&](const char *name) { return textColumn(row, row.GetColumnIndex(name)); };
    auto integer = [&](const char *name) {
        const int column = row.GetColumnIndex(name);
        return column < 0 ? 0LL : row.GetInt64Field(column);
    };
    // The callback runs with mutex_ held, so it must not call this cache again, or it would
    // deadlock. The strings are temporaries and have to be copied if they are kept.
    if (callback) {
        // The register time was stored as 32 bits: it comes back sign-extended.
        callback(text("login_name"), text("login_password"), integer("login_userid"), text("onlyid"), text("sign"),
                 text("login_nickname"), text("face_url"), static_cast<int32_t>(integer("register_time")),
                 static_cast<int>(integer("login_type")));
    }
    return true;
}

bool UserCentrerCache::DeleteUserdata(int64_t userId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!opened_)
        return false;
    ndb::SQLiteStatement statement;
    if (!succeeded(db_.Query(statement, kDelete, -1)))
        return false;
    statement.BindInt64(1, userId);
    // Also true when no row had that id, since the statement then still ends with 101.
    return succeeded(statement.NextRow());
}

bool UserCentrerCache::BeginTransaction()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Reopens the connection even when one is open, so the transaction starts on a fresh one.
    openLocked();
    return succeeded(db_.Query("begin transaction;", nullptr, nullptr));
}

// SQLite refuses a commit without an open transaction, and the answer is then false; the same
// holds for RollbackTransaction.
bool UserCentrerCache::EndTransaction()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return succeeded(db_.Query("commit transaction;", nullptr, nullptr));
}

bool UserCentrerCache::RollbackTransaction()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return succeeded(db_.Query("rollback transaction;", nullptr, nullptr));
}
