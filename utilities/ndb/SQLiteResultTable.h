#pragma once
// A whole query result held in memory (sqlite3_get_table), owned.

namespace ndb {

class SQLiteResultTable {
public:
    SQLiteResultTable();
    // Takes over the other's table; the other is left empty.
    SQLiteResultTable(SQLiteResultTable &other);
    SQLiteResultTable &operator=(SQLiteResultTable &other);
    virtual ~SQLiteResultTable();

    void Free();
    // Forgets the table without freeing it.
    void Reset();
    bool IsEmpty() const;
    int GetRowCount() const;
    int GetColumnCount() const;
    // Null outside the table, and for SQL NULL.
    const char *GetValue(int row, int column) const;
    // The row must be in 0..rows-1.
    char **operator[](int row) const;
    const char *GetColumnName(int column) const;

private:
    friend class SQLiteDB;

    int rows_ = 0;
    int columns_ = 0;
    char **table_ = nullptr;
    char **firstRow_ = nullptr;
};

}  // namespace ndb
