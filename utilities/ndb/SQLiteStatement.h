#pragma once
// One prepared statement, owned. SQLiteDB::Query prepares it; NextRow steps through its rows.
// Text and blob binds do not copy: the caller keeps the data alive until the statement is finalized or
// the parameter is bound again (BindText16 with a wide string is the exception: it binds a converted copy).

struct sqlite3_stmt;
// SQLite's value type (sqlite3_value), as bound by BindValue and read by GetFieldValue.
struct Mem;

namespace ndb {

class SQLiteStatement {
public:
    SQLiteStatement();
    // Takes over the other's statement; the other is left empty and at its end.
    SQLiteStatement(SQLiteStatement &other);
    SQLiteStatement &operator=(SQLiteStatement &other);
    virtual ~SQLiteStatement();

    int NextRow();
    int Rewind();
    // True until a successful Rewind, and again once a step reports done.
    bool IsEof();
    int Finalize();

    // Parameter indexes are 1-based.
    int BindInt(int index, int value);
    int BindInt64(int index, long long value);
    int BindDouble(int index, double value);
    int BindNull(int index);
    int BindZeroBlob(int index, int bytes);
    int BindValue(int index, const Mem *value);
    int BindText(int index, char const *text);
    int BindText(int index, char const *text, int bytes);
    int BindBlob(int index, void const *data, int bytes);
    // Wide text (32-bit characters) of the given number of characters, or up to its NUL when negative;
    // SQLite receives it as UTF-16.
    int BindText16(int index, wchar_t const *text, int characters);
    int BindText16(int index, wchar_t const *text);

    // Column indexes are 0-based, on the current row.
    int GetIntField(int column);
    long long GetInt64Field(int column);
    double GetDoubleField(int column);
    const unsigned char *GetTextField(int column);
    const void *GetText16Field(int column);
    const void *GetBlobField(int column);
    int GetTypeField(int column);
    Mem *GetFieldValue(int column);
    int GetBytesField(int column);
    int GetFieldBytes(int column);
    int GetBytes16Field(int column);
    int GetFieldBytes16(int column);
    bool IsNullField(int column);
    // The result columns of the statement and their names; -1 for a name the statement has not.
    int GetColumnCount();
    const char *GetColumnName(int column);
    int GetColumnIndex(const char *name);

private:
    friend class SQLiteDB;

    bool end_ = true;
    sqlite3_stmt *stmt_ = nullptr;
};

}  // namespace ndb
