#pragma once
// A thin object layer over the SQLite interface of SQLCipher: a connection that can be opened with an
// encryption key, prepared statements, in-memory result tables and scoped transactions.
// Results are SQLite's own codes (0 OK, 21 misuse, 100 a row is ready, 101 done) unless said otherwise.
// The classes add no locking: one object is used by one thread at a time.

#include <string>

#include "ndb/SQLiteAutoTransaction.h"
#include "ndb/SQLiteResultTable.h"
#include "ndb/SQLiteStatement.h"

struct sqlite3;

namespace ndb {

class SQLiteDB {
public:
    SQLiteDB();
    // Takes over the other's connection; the other is left closed.
    SQLiteDB(SQLiteDB &other);
    SQLiteDB &operator=(SQLiteDB &other);
    virtual ~SQLiteDB();

    // Opens the database at path with sqlite3_open_v2 flags. An empty key opens a plain database.
    // A non-empty key is applied and checked with a first query: a wrong key, or a plain database opened
    // with a key, answers false and leaves the connection closed. A new file opened with a key becomes an
    // encrypted database on its first write.
    bool Open(const char *path, const std::string &key, int flags);
    // Opens a private in-memory database.
    bool Open(int flags);
    // False, with the connection kept, while prepared statements are still alive.
    bool Close();
    void Interrupt();
    bool IsValid() const;
    // Changes the key of a database opened with a key. A plain database cannot be encrypted this way,
    // and an encrypted one cannot be turned plain: both answer false.
    bool Rekey(const std::string &newKey);
    bool Compact();

    int Query(const char *sql, int (*callback)(void *, int, char **, char **), void *context) const;
    // Prepares sql into statement, finalizing what it held. A negative length takes the whole text.
    int Query(SQLiteStatement &statement, const char *sql, int length) const;
    int Query(const char *sql, SQLiteResultTable &table) const;

    bool DoesTableExist(const char *name) const;
    bool DoesIndexExist(const char *name) const;
    bool DoesTableOrIndexExist(const char *name, const char *type) const;
    // Column names compare byte for byte (letter case matters).
    bool DoesColumnExist(const char *table, const char *column) const;

    int SetBusyTimeout(int milliseconds);
    int GetLastErrorCode() const;
    int GetLastExtendedErrorCode() const;
    // The following need an open connection.
    const char *GetLastErrorMessage() const;
    int GetChanges() const;
    int GetTotalChanges() const;
    long long GetLastInsertRowId() const;

    static int GetVersion();

private:
    // Closes the connection even while statements live (SQLite frees it when the last one goes).
    void release();

    sqlite3 *sqlite3_ = nullptr;
    bool keyed_ = false;
};

}  // namespace ndb
