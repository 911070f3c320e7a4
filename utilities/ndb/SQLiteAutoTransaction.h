#pragma once
// A scoped transaction: begun on construction, rolled back on destruction unless Commit (or Rollback)
// was called, so that an early return or an exception never commits half of the work.

namespace ndb {

class SQLiteDB;

class SQLiteAutoTransaction {
public:
    // Begins a transaction when the database is open; null makes an inactive guard.
    explicit SQLiteAutoTransaction(SQLiteDB *db);
    SQLiteAutoTransaction(const SQLiteAutoTransaction &) = delete;
    SQLiteAutoTransaction &operator=(const SQLiteAutoTransaction &) = delete;
    virtual ~SQLiteAutoTransaction();

    // False without a database, when already active, or when BEGIN fails.
    bool Begin();
    bool Commit();
    bool Rollback();

private:
    SQLiteDB *db_ = nullptr;
    // This guard began the transaction that is open now.
    bool active_ = false;
};

}  // namespace ndb
