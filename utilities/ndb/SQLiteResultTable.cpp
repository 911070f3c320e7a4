/*
 * Owns the array of strings that sqlite3_get_table returns and finds cells in it by arithmetic.
 * SQLiteDB::Query fills the fields directly as a friend; table_ is the pointer to free, while
 * firstRow_ points into the same block.
 */
#include "ndb/SQLiteResultTable.h"

#include "ndb/Sqlite3.h"

namespace ndb {

SQLiteResultTable::SQLiteResultTable() = default;

SQLiteResultTable::SQLiteResultTable(SQLiteResultTable &other)
    : rows_(other.rows_), columns_(other.columns_), table_(other.table_), firstRow_(other.firstRow_)
{
    // Reset, not Free: the block now belongs to this object.
    other.Reset();
}

SQLiteResultTable &SQLiteResultTable::operator=(SQLiteResultTable &other)
{
    if (this != &other) {
        Free();
        rows_ = other.rows_;
        columns_ = other.columns_;
        table_ = other.table_;
        firstRow_ = other.firstRow_;
        other.Reset();
    }
    return *this;
}

SQLiteResultTable::~SQLiteResultTable()
{
    Free();
}

void SQLiteResultTable::Free()
{
    if (table_ != nullptr)
        sqlite3_free_table(table_);
    Reset();
}

void SQLiteResultTable::Reset()
{
    rows_ = 0;
    columns_ = 0;
    table_ = nullptr;
    firstRow_ = nullptr;
}

bool SQLiteResultTable::IsEmpty() const
{
    // Tells whether a table is held, not whether it has rows. A successful query without rows
    // still leaves a table, so use GetRowCount for that.
    return table_ == nullptr;
}

int SQLiteResultTable::GetRowCount() const
{
    return rows_;
}

int SQLiteResultTable::GetColumnCount() const
{
    return columns_;
}

const char *SQLiteResultTable::GetValue(int row, int column) const
{
    if (firstRow_ == nullptr || row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return nullptr;
    // Rows lie end to end: with 3 columns, row 1, column 2 is firstRow_[1 * 3 + 2], the sixth
    // cell.
    return firstRow_[row * columns_ + column];
}

char **SQLiteResultTable::operator[](int row) const
{
    // No bounds check here, unlike GetValue. The result points at the row's first cell, so
    // table[row][column] works.
    return firstRow_ + row * columns_;
}

const char *SQLiteResultTable::GetColumnName(int column) const
{
    if (table_ == nullptr || column < 0 || column >= columns_)
        return nullptr;
    return table_[column];
}

}  // namespace ndb
