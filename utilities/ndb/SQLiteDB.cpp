/*
 * Owns one SQLite connection and runs SQL through it in three ways: directly with a callback, as a
 * prepared statement to step through, or as a result table held in memory. Open publishes a handle
 * only after the key check has passed, so a non-null sqlite3_ means a usable connection, and the
 * other methods test it before calling SQLite. The existence checks are built on the prepared
 * form. keyed_ travels with the handle and decides whether Rekey may run.
 */
#include "ndb/SQLiteDB.h"

#include <cassert>
#include <cstring>

#include "ndb/Sqlite3.h"

namespace ndb {

SQLiteDB::SQLiteDB() = default;

// The parameter is non-const because ownership moves: two objects holding the same handle would
// both close it.
SQLiteDB::SQLiteDB(SQLiteDB &other) : sqlite3_(other.sqlite3_), keyed_(other.keyed_)
{
    other.sqlite3_ = nullptr;
    other.keyed_ = false;
}

SQLiteDB &SQLiteDB::operator=(SQLiteDB &other)
{
    // Without this test, self-assignment would close the very connection it is meant to keep.
    if (this != &other) {
        release();
        sqlite3_ = other.sqlite3_;
        keyed_ = other.keyed_;
        other.sqlite3_ = nullptr;
        other.keyed_ = false;
    }
    return *this;
}

SQLiteDB::~SQLiteDB()
{
    release();
}

void SQLiteDB::release()
{
    if (sqlite3_ != nullptr) {
        // Interrupting first makes a running query stop early. sqlite3_close_v2 then accepts live
        // statements, where sqlite3_close would refuse with SQLITE_BUSY.
        sqlite3_interrupt(sqlite3_);
        sqlite3_close_v2(sqlite3_);
        sqlite3_ = nullptr;
    }
    keyed_ = false;
}

bool SQLiteDB::Open(const char *path, const std::string &key, int flags)
{
    // The old connection goes first, so a failed Open, even one with a null path, leaves the
    // object closed and not on its former database.
    release();
    if (path == nullptr)
        return false;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed to
        // free its memory. Closing null does nothing.
        sqlite3_close(db);
        return false;
    }
    // The key must be set before anything reads the database, because the first page read already
    // needs decrypting.
    if (!key.empty()) {
        // SQLCipher accepts any key here; the first read of the schema tells whether it fits.
        bool usable = sqlite3_key(db, key.data(), static_cast<int>(key.size())) == SQLITE_OK &&
                      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) ==
                          SQLITE_OK;
        if (!usable) {
            sqlite3_close(db);
            return false;
        }
    }
    sqlite3_ = db;
    keyed_ = !key.empty();
    return true;
}

bool SQLiteDB::Open(int flags)
{
    return Open(":memory:", std::string(), flags);
}

bool SQLiteDB::Close()
{
    if (sqlite3_ == nullptr)
        return true;
    // The handle is cleared only on success, so after a refusal the caller can finalize its
    // statements and call Close again.
    if (sqlite3_close(sqlite3_) != SQLITE_OK)
        return false;
    sqlite3_ = nullptr;
    keyed_ = false;
    return true;
}

void SQLiteDB::Interrupt()
{
    if (sqlite3_ != nullptr)
        sqlite3_interrupt(sqlite3_);
}

bool SQLiteDB::IsValid() const
{
    return sqlite3_ != nullptr;
}

bool SQLiteDB::Rekey(const std::string &newKey)
{
    // SQLCipher's rekey silently does nothing on a plain database and cannot remove encryption.
    if (sqlite3_ == nullptr || !keyed_ || newKey.empty())
        return false;
    return sqlite3_rekey(sqlite3_, newKey.data(), static_cast<int>(newKey.size())) == SQLITE_OK;
}

bool SQLiteDB::Compact()
{
    // VACUUM fails inside an open transaction, so call this outside any SQLiteAutoTransaction.
    return sqlite3_ != nullptr && sqlite3_exec(sqlite3_, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SQLiteDB::Query(const char *sql, int (*callback)(void *, int, char **, char **), void *context) const
{
    if (sql == nullptr || sqlite3_ == nullptr)
        return SQLITE_MISUSE;
    // No error text is collected here; GetLastErrorMessage supplies it. A callback returning
    // non-zero stops the query with SQLITE_ABORT.
    return sqlite3_exec(sqlite3_, sql, callback, context, nullptr);
}

int SQLiteDB::Query(SQLiteStatement &statement, const char *sql, int length) const
{
    // This comes before the argument check, so the old statement is finalized even when the call
    // then answers SQLITE_MISUSE.
    if (statement.stmt_ != nullptr)
        statement.Finalize();
    if (sql == nullptr || sqlite3_ == nullptr)
        return SQLITE_MISUSE;
    // The terminating NUL is counted, which spares SQLite a copy of the text: "SELECT 1" gives 8 +
    // 1 = 9.
    if (length < 0)
        length = static_cast<int>(std::strlen(sql)) + 1;
    return sqlite3_prepare_v2(sqlite3_, sql, length, &statement.stmt_, nullptr);
}

int SQLiteDB::Query(const char *sql, SQLiteResultTable &table) const
{
    if (sql == nullptr || sqlite3_ == nullptr)
        return SQLITE_MISUSE;
    // The old table must be freed before its pointer is overwritten. Unlike the statement form, a
    // misuse answer above leaves it untouched.
    table.Free();
    int result = sqlite3_get_table(sqlite3_, sql, &table.table_, &table.rows_, &table.columns_, nullptr);
    // The array starts with the column names, so the data begins one row further on. With 3
    // columns, firstRow_ is table_ + 3.
    if (result == SQLITE_OK && table.table_ != nullptr)
        table.firstRow_ = table.table_ + table.columns_;
    return result;
}

bool SQLiteDB::DoesTableExist(const char *name) const
{
    return DoesTableOrIndexExist(name, "table");
}

bool SQLiteDB::DoesIndexExist(const char *name) const
{
    return DoesTableOrIndexExist(name, "index");
}

bool SQLiteDB::DoesTableOrIndexExist(const char *name, const char *type) const
{
    if (name == nullptr || type == nullptr)
        return false;
    SQLiteStatement statement;
    if (Query(statement, "SELECT name FROM sqlite_master WHERE type=? AND name=?", -1) != SQLITE_OK)
        return false;
    // BindText does not copy, which is fine here: both strings outlive the local statement.
    statement.BindText(1, type);
    statement.BindText(2, name);
    return statement.NextRow() == SQLITE_ROW;
}

bool SQLiteDB::DoesColumnExist(const char *table, const char *column) const
{
    if (table == nullptr || column == nullptr)
        return false;
    // The table name is quoted as an identifier, so no name can change the statement.
    std::string sql = "PRAGMA TABLE_INFO(\"";
    for (const char *c = table; *c != '\0'; ++c) {
        // A quote inside a quoted identifier is written twice, so a table named a"b becomes
        // "a""b".
        if (*c == '"')
            sql += '"';
        sql += *c;
    }
    sql += "\")";
    SQLiteStatement statement;
    if (Query(statement, sql.c_str(), -1) != SQLITE_OK)
        return false;
    while (statement.NextRow() == SQLITE_ROW) {
        // TABLE_INFO returns one row per column of the table, with the column's name in field 1.
        // An unknown table gives no rows, hence false.
        const unsigned char *name = statement.GetTextField(1);
        if (name != nullptr && std::strcmp(reinterpret_cast<const char *>(name), column) == 0)
            return true;
    }
    return false;
}

int SQLiteDB::SetBusyTimeout(int milliseconds)
{
    if (sqlite3_ == nullptr)
        return SQLITE_MISUSE;
    return sqlite3_busy_timeout(sqlite3_, milliseconds);
}

int SQLiteDB::GetLastErrorCode() const
{
    // A failed Open keeps no handle, so its error code cannot be read here; the answer is then
    // SQLITE_OK.
    return sqlite3_ != nullptr ? sqlite3_errcode(sqlite3_) : SQLITE_OK;
}

int SQLiteDB::GetLastExtendedErrorCode() const
{
    return sqlite3_ != nullptr ? sqlite3_extended_errcode(sqlite3_) : SQLITE_OK;
}

const char *SQLiteDB::GetLastErrorMessage() const
{
    // The assert disappears when NDEBUG is defined, so callers must make sure of the connection
    // themselves. The text belongs to SQLite and may change with the next call on this connection.
    assert(sqlite3_ != nullptr);
    return sqlite3_errmsg(sqlite3_);
}

int SQLiteDB::GetChanges() const
{
    assert(sqlite3_ != nullptr);
    return sqlite3_changes(sqlite3_);
}

int SQLiteDB::GetTotalChanges() const
{
    assert(sqlite3_ != nullptr);
    return sqlite3_total_changes(sqlite3_);
}

long long SQLiteDB::GetLastInsertRowId() const
{
    assert(sqlite3_ != nullptr);
    return sqlite3_last_insert_rowid(sqlite3_);
}

int SQLiteDB::GetVersion()
{
    return sqlite3_libversion_number();
}

}  // namespace ndb
