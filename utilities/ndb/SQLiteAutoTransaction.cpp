#include "ndb/SQLiteAutoTransaction.h"

#include "ndb/SQLiteDB.h"
#include "ndb/Sqlite3.h"

namespace ndb {
namespace {

bool execute(SQLiteDB *db, const char *sql)
{
    return db != nullptr && db->IsValid() && db->Query(sql, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB *db) : db_(db)
{
    Begin();
}

SQLiteAutoTransaction::~SQLiteAutoTransaction()
{
    if (active_)
        execute(db_, "ROLLBACK");
}

bool SQLiteAutoTransaction::Begin()
{
    if (db_ == nullptr || active_)
        return false;
    // Only a transaction this guard began is ever rolled back by it: a failed BEGIN (one already open)
    // must leave the other transaction alone.
    active_ = execute(db_, "BEGIN");
    return active_;
}

bool SQLiteAutoTransaction::Commit()
{
    // A commit that fails (a busy database) leaves the transaction open, still this guard's to roll back.
    bool committed = execute(db_, "END");
    if (committed)
        active_ = false;
    return committed;
}

bool SQLiteAutoTransaction::Rollback()
{
    active_ = false;
    return execute(db_, "ROLLBACK");
}

}  // namespace ndb
