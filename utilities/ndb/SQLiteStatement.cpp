/*
 * Wraps the life of one prepared statement: SQLiteDB::Query prepares it, the binds fill its
 * parameters, NextRow runs it, and the field getters read the row it stopped on. To run it again,
 * call Rewind before binding new values, since SQLite refuses binds on a statement that is still
 * being stepped. Without a statement, binds and steps answer SQLITE_MISUSE, while the getters
 * return zero, null or false, which can look like real data.
 */
#include "ndb/SQLiteStatement.h"

#include <string>

#include "ndb/Sqlite3.h"

namespace ndb {

SQLiteStatement::SQLiteStatement() = default;

SQLiteStatement::SQLiteStatement(SQLiteStatement &other) : end_(other.end_), stmt_(other.stmt_)
{
    other.stmt_ = nullptr;
    // Keeps the emptied object consistent with a new one, which also starts at its end.
    other.end_ = true;
}

SQLiteStatement &SQLiteStatement::operator=(SQLiteStatement &other)
{
    if (this != &other) {
        Finalize();
        stmt_ = other.stmt_;
        end_ = other.end_;
        other.stmt_ = nullptr;
        other.end_ = true;
    }
    return *this;
}

SQLiteStatement::~SQLiteStatement()
{
    Finalize();
}

int SQLiteStatement::NextRow()
{
    if (stmt_ == nullptr)
        return SQLITE_MISUSE;
    // Loop on the returned code and not on IsEof: an error such as SQLITE_BUSY leaves end_ as it
    // was.
    int result = sqlite3_step(stmt_);
    if (result == SQLITE_DONE)
        end_ = true;
    return result;
}

int SQLiteStatement::Rewind()
{
    if (stmt_ == nullptr)
        return SQLITE_MISUSE;
    // Bound values survive a reset, so only the parameters that change need binding again.
    int result = sqlite3_reset(stmt_);
    if (result == SQLITE_OK)
        end_ = false;
    return result;
}

bool SQLiteStatement::IsEof()
{
    return end_;
}

int SQLiteStatement::Finalize()
{
    // Finalizing nothing is a harmless no-op answering OK.
    int result = sqlite3_finalize(stmt_);
    if (result == SQLITE_OK) {
        stmt_ = nullptr;
        end_ = true;
    }
    return result;
}

int SQLiteStatement::BindInt(int index, int value)
{
    return stmt_ != nullptr ? sqlite3_bind_int(stmt_, index, value) : SQLITE_MISUSE;
}

int SQLiteStatement::BindInt64(int index, long long value)
{
    return stmt_ != nullptr ? sqlite3_bind_int64(stmt_, index, value) : SQLITE_MISUSE;
}

int SQLiteStatement::BindDouble(int index, double value)
{
    return stmt_ != nullptr ? sqlite3_bind_double(stmt_, index, value) : SQLITE_MISUSE;
}

int SQLiteStatement::BindNull(int index)
{
    return stmt_ != nullptr ? sqlite3_bind_null(stmt_, index) : SQLITE_MISUSE;
}

int SQLiteStatement::BindZeroBlob(int index, int bytes)
{
    return stmt_ != nullptr ? sqlite3_bind_zeroblob(stmt_, index, bytes) : SQLITE_MISUSE;
}

int SQLiteStatement::BindValue(int index, const Mem *value)
{
    if (stmt_ == nullptr || value == nullptr)
        return SQLITE_MISUSE;
    return sqlite3_bind_value(stmt_, index, value);
}

int SQLiteStatement::BindText(int index, char const *text)
{
    // A negative length makes SQLite read up to the NUL.
    return BindText(index, text, -1);
}

int SQLiteStatement::BindText(int index, char const *text, int bytes)
{
    // SQLITE_STATIC tells SQLite to keep the pointer itself, so a temporary string's text must not
    // be passed. A null text binds SQL NULL.
    return stmt_ != nullptr ? sqlite3_bind_text(stmt_, index, text, bytes, SQLITE_STATIC) : SQLITE_MISUSE;
}

int SQLiteStatement::BindBlob(int index, void const *data, int bytes)
{
    return stmt_ != nullptr ? sqlite3_bind_blob(stmt_, index, data, bytes, SQLITE_STATIC) : SQLITE_MISUSE;
}

int SQLiteStatement::BindText16(int index, wchar_t const *text, int characters)
{
    if (stmt_ == nullptr)
        return SQLITE_MISUSE;
    // Handled before the loop, which would read through the pointer. An empty text, by contrast,
    // binds an empty string and not NULL.
    if (text == nullptr)
        return sqlite3_bind_null(stmt_, index);
    // wchar_t holds whole code points; SQLite's UTF-16 binder needs surrogate pairs above the BMP.
    std::u16string utf16;
    // With a count given, a NUL inside the text is copied like any other character; with a
    // negative count it ends the text.
    for (int i = 0; characters < 0 ? text[i] != L'\0' : i < characters; ++i) {
        auto codePoint = static_cast<char32_t>(text[i]);
        if (codePoint >= 0x10000 && codePoint <= 0x10FFFF) {
            // The 20 bits left after the subtraction are split into two halves of 10. U+1F600
            // gives 0xF600, whose upper half 0x3D makes 0xD83D and whose lower half 0x200 makes
            // 0xDE00.
            codePoint -= 0x10000;
            utf16 += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            // Values beyond Unicode's range, including negative wchar_t values after the cast,
            // become the replacement character U+FFFD.
            utf16 += static_cast<char16_t>(codePoint > 0x10FFFF ? 0xFFFD : codePoint);
        }
    }
    // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the text,
    // because utf16 is destroyed on return.
    return sqlite3_bind_text16(stmt_, index, utf16.data(), static_cast<int>(utf16.size() * sizeof(char16_t)),
                               SQLITE_TRANSIENT);
}

int SQLiteStatement::BindText16(int index, wchar_t const *text)
{
    return BindText16(index, text, -1);
}

int SQLiteStatement::GetIntField(int column)
{
    return stmt_ != nullptr ? sqlite3_column_int(stmt_, column) : 0;
}

long long SQLiteStatement::GetInt64Field(int column)
{
    return stmt_ != nullptr ? sqlite3_column_int64(stmt_, column) : 0;
}

double SQLiteStatement::GetDoubleField(int column)
{
    return stmt_ != nullptr ? sqlite3_column_double(stmt_, column) : 0.0;
}

const unsigned char *SQLiteStatement::GetTextField(int column)
{
    // The text belongs to SQLite and lasts until the next step, reset or finalize, or until a
    // getter converts the same column to another form. Copy it to keep it longer.
    return stmt_ != nullptr ? sqlite3_column_text(stmt_, column) : nullptr;
}

const void *SQLiteStatement::GetText16Field(int column)
{
    return stmt_ != nullptr ? sqlite3_column_text16(stmt_, column) : nullptr;
}

const void *SQLiteStatement::GetBlobField(int column)
{
    return stmt_ != nullptr ? sqlite3_column_blob(stmt_, column) : nullptr;
}

int SQLiteStatement::GetTypeField(int column)
{
    // Ask for the type before reading the value, as a converting getter can make it undefined. The
    // 0 for a missing statement is none of SQLite's type codes.
    return stmt_ != nullptr ? sqlite3_column_type(stmt_, column) : 0;
}

Mem *SQLiteStatement::GetFieldValue(int column)
{
    return stmt_ != nullptr ? sqlite3_column_value(stmt_, column) : nullptr;
}

int SQLiteStatement::GetBytesField(int column)
{
    // Counts UTF-8 bytes without the NUL. Call it after GetTextField or GetBlobField, so that no
    // later conversion invalidates the pointer already fetched.
    return stmt_ != nullptr ? sqlite3_column_bytes(stmt_, column) : 0;
}

int SQLiteStatement::GetFieldBytes(int column)
{
    return GetBytesField(column);
}

int SQLiteStatement::GetBytes16Field(int column)
{
    return stmt_ != nullptr ? sqlite3_column_bytes16(stmt_, column) : 0;
}

int SQLiteStatement::GetFieldBytes16(int column)
{
    return GetBytes16Field(column);
}

bool SQLiteStatement::IsNullField(int column)
{
    // This separates SQL NULL from a real 0 or empty text, which the value getters cannot do.
    return stmt_ != nullptr && sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int SQLiteStatement::GetColumnCount()
{
    return stmt_ != nullptr ? sqlite3_column_count(stmt_) : 0;
}

const char *SQLiteStatement::GetColumnName(int column)
{
    return stmt_ != nullptr ? sqlite3_column_name(stmt_, column) : nullptr;
}

int SQLiteStatement::GetColumnIndex(const char *name)
{
    const int count = GetColumnCount();
    for (int column = 0; column < count; ++column) {
        const char *columnName = GetColumnName(column);
        // Names match with letter case, and the first match wins when two columns share a name.
        if (columnName && std::string(columnName) == name)
            return column;
    }
    return -1;
}

}  // namespace ndb
