/*
 * Runs the ndb SQLite wrappers against real databases: the connection, prepared statements, result
 * tables and the transaction guard. Connections and statements have a single owner, so copying one
 * empties its source, and much of what is checked is how an emptied or unopened object answers.
 * File databases live in a directory made for one test; tests that inspect the file's bytes or
 * reopen it under another key first let the earlier connection go out of scope. Statements are
 * declared after their connection, so they are destroyed before it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "ndb/SQLiteDB.h"

#include <sqlcipher/sqlite3.h>

namespace {

// SQLITE_OPEN_CREATE turns a missing file into a fresh database; OpenFailures leaves the flag out
// to get a failure. SQLITE_OPEN_FULLMUTEX asks for SQLite's serialized threading mode.
constexpr int kReadWriteCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

// GoogleTest builds a new fixture for each test, so the same file name can be used throughout
// without one test seeing another's data.
class SQLiteDBTest : public testing::Test {
protected:
    // Returns a temporary string: path().c_str() is valid until the end of the full expression,
    // long enough for a call to Open but not for keeping the pointer.
    std::string path(const char *name = "user.db") const { return dir_.filePath(name).toStdString(); }

    // A database with table users(id, name) holding two rows.
    void makeUsers(ndb::SQLiteDB &db) const
    {
        // The second name is NULL so that tests can tell a missing value from text. A failing
        // ASSERT here leaves this helper alone, and the calling test goes on.
        ASSERT_EQ(db.Query("CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                           "INSERT INTO users VALUES(1, 'ann');INSERT INTO users VALUES(2, NULL);",
                           nullptr, nullptr),
                  SQLITE_OK);
    }

    // Gives -1 when the query fails, which no real count can be, so tests also use it to show that
    // a database can't be read. The table name goes into the SQL unquoted and has to be a plain
    // identifier.
    int countRows(ndb::SQLiteDB &db, const char *table = "users") const
    {
        ndb::SQLiteResultTable result;
        if (db.Query((std::string("SELECT count(*) FROM ") + table).c_str(), result) != SQLITE_OK)
            return -1;
        // count(*) without GROUP BY yields exactly one row even for an empty table, so cell (0, 0)
        // exists once the query has succeeded.
        return std::stoi(result.GetValue(0, 0));
    }

    // Its destructor removes the directory with everything in it, after the test body's own
    // connections are gone.
    QTemporaryDir dir_;
};

TEST_F(SQLiteDBTest, EncryptedDatabaseOpensOnlyWithItsKey)
{
    {
        // The block ends this connection before the raw file is read below.
        ndb::SQLiteDB db;
        ASSERT_TRUE(db.Open(path().c_str(), "secret key", kReadWriteCreate));
        makeUsers(db);
    }
    // A plain SQLite file begins with this text and a zero byte; 15 is the length without the
    // zero. SQLCipher keeps its salt in those first bytes instead.
    EXPECT_NE(marvane::test::readFileBytes(dir_.filePath("user.db")).substr(0, 15), "SQLite format 3");

    ndb::SQLiteDB db;
    // SQLite's key call does not check a key; a wrong one shows when a page is first read. Open
    // therefore has to read from the file before it can answer false here.
    EXPECT_FALSE(db.Open(path().c_str(), "another key", kReadWriteCreate));
    EXPECT_FALSE(db.IsValid());
    // A failed Open leaves the object reusable, and the attempt with the wrong key has not harmed
    // the file.
    ASSERT_TRUE(db.Open(path().c_str(), "secret key", kReadWriteCreate));
    EXPECT_EQ(countRows(db), 2);

    // Without a key the file is no database at all.
    ASSERT_TRUE(db.Open(path().c_str(), "", kReadWriteCreate));
    // With an empty key Open succeeds without noticing the encrypted content, so the failure comes
    // with the first query and countRows gives -1.
    EXPECT_EQ(countRows(db), -1);
    EXPECT_EQ(db.GetLastErrorCode(), SQLITE_NOTADB);
}

TEST_F(SQLiteDBTest, PlainDatabaseIsRefusedUnderAKey)
{
    {
        ndb::SQLiteDB db;
        ASSERT_TRUE(db.Open(path().c_str(), "", kReadWriteCreate));
        makeUsers(db);
        // Rekey changes an existing key; it does not encrypt a database that was opened without
        // one.
        EXPECT_FALSE(db.Rekey("late key"));
    }
    // The readable header shows that the refused Rekey left the file plain.
    EXPECT_EQ(marvane::test::readFileBytes(dir_.filePath("user.db")).substr(0, 15), "SQLite format 3");
    ndb::SQLiteDB db;
    EXPECT_FALSE(db.Open(path().c_str(), "a key", kReadWriteCreate));
    ASSERT_TRUE(db.Open(path().c_str(), "", kReadWriteCreate));
    EXPECT_EQ(countRows(db), 2);
}

TEST_F(SQLiteDBTest, RekeyChangesTheKey)
{
    {
        ndb::SQLiteDB db;
        ASSERT_TRUE(db.Open(path().c_str(), "old key", kReadWriteCreate));
        makeUsers(db);
        // An empty new key is refused instead of decrypting the file, and the connection keeps its
        // old key, so the next Rekey still works.
        EXPECT_FALSE(db.Rekey(""));
        ASSERT_TRUE(db.Rekey("new key"));
        // The same connection goes on reading after the change, without being reopened.
        EXPECT_EQ(countRows(db), 2);
    }
    ndb::SQLiteDB db;
    EXPECT_FALSE(db.Open(path().c_str(), "old key", kReadWriteCreate));
    ASSERT_TRUE(db.Open(path().c_str(), "new key", kReadWriteCreate));
    EXPECT_EQ(countRows(db), 2);
}

TEST_F(SQLiteDBTest, OpenFailures)
{
    ndb::SQLiteDB db;
    EXPECT_FALSE(db.Open(nullptr, "", kReadWriteCreate));
    // SQLite creates a missing file but not a missing folder.
    EXPECT_FALSE(db.Open(path("missing/user.db").c_str(), "", kReadWriteCreate));
    EXPECT_FALSE(db.Open(path("absent.db").c_str(), "", SQLITE_OPEN_READWRITE));
    EXPECT_FALSE(db.IsValid());
    // Closing with nothing open counts as success, while the calls that need a connection report
    // misuse or false.
    EXPECT_TRUE(db.Close());
    EXPECT_EQ(db.Query("SELECT 1", nullptr, nullptr), SQLITE_MISUSE);
    EXPECT_EQ(db.SetBusyTimeout(10), SQLITE_MISUSE);
    // The refused calls above are not recorded: without a connection the last error code reads 0,
    // the value of SQLITE_OK.
    EXPECT_EQ(db.GetLastErrorCode(), 0);
    EXPECT_FALSE(db.Compact());
    EXPECT_FALSE(db.DoesTableExist("users"));
}

TEST_F(SQLiteDBTest, QueryWithCallbackSeesEveryRow)
{
    ndb::SQLiteDB db;
    ASSERT_TRUE(db.Open(kReadWriteCreate));
    makeUsers(db);
    std::vector<std::string> names;
    // A lambda without captures converts to the plain function pointer SQLite expects, so the
    // vector has to travel through the context argument. SQL NULL arrives as a null pointer, and
    // returning 0 asks for the next row.
    auto collect = [](void *context, int columns, char **values, char **) {
        static_cast<std::vector<std::string> *>(context)->push_back(values[0] ? values[0] : "<null>");
        return 0;
    };
    EXPECT_EQ(db.Query("SELECT name FROM users ORDER BY id", collect, &names), SQLITE_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"ann", "<null>"}));
    EXPECT_EQ(db.Query(nullptr, collect, &names), SQLITE_MISUSE);
    // The last INSERT changed one row, while the total counts both inserts. CREATE TABLE and the
    // SELECT add nothing to either number.
    EXPECT_EQ(db.GetChanges(), 1);
    EXPECT_EQ(db.GetTotalChanges(), 2);
    // An INTEGER PRIMARY KEY column is the rowid itself, hence the id 2 of the last row.
    EXPECT_EQ(db.GetLastInsertRowId(), 2);
    EXPECT_NE(db.Query("SELECT nothing FROM nowhere", nullptr, nullptr), SQLITE_OK);
    // "not an error" is SQLite's text for SQLITE_OK, so another text means that the failure was
    // recorded.
    EXPECT_STRNE(db.GetLastErrorMessage(), "not an error");
    EXPECT_TRUE(db.Compact());
}

TEST_F(SQLiteDBTest, StatementsBindStepAndRead)
{
    ndb::SQLiteDB db;
    ASSERT_TRUE(db.Open(kReadWriteCreate));
    ASSERT_EQ(db.Query("CREATE TABLE t(i INTEGER, big INTEGER, d REAL, s TEXT, b BLOB, n TEXT, w TEXT, z BLOB)",
                       nullptr, nullptr),
              SQLITE_OK);
    // Declared after db and so finalized before the connection is closed; an unfinalized statement
    // would keep it from closing.
    ndb::SQLiteStatement insert;
    // A length of -1 takes the SQL up to its terminating zero.
    ASSERT_EQ(db.Query(insert, "INSERT INTO t VALUES(?, ?, ?, ?, ?, ?, ?, ?)", -1), SQLITE_OK);
    // The zero in the middle would cut the value to one byte if it were handled as a C string.
    const char blob[] = {1, 0, 2};
    // Parameters are numbered from 1, while the fields read back below are numbered from 0.
    EXPECT_EQ(insert.BindInt(1, 42), SQLITE_OK);
    // 1 << 40 does not fit into 32 bits, so a narrowing on the way in or out would show.
    EXPECT_EQ(insert.BindInt64(2, 1LL << 40), SQLITE_OK);
    EXPECT_EQ(insert.BindDouble(3, 2.5), SQLITE_OK);
    EXPECT_EQ(insert.BindText(4, "text"), SQLITE_OK);
    EXPECT_EQ(insert.BindBlob(5, blob, 3), SQLITE_OK);
    EXPECT_EQ(insert.BindNull(6), SQLITE_OK);
    EXPECT_EQ(insert.BindText16(7, L"\u4e2d\U0001F600"), SQLITE_OK);
    EXPECT_EQ(insert.BindZeroBlob(8, 4), SQLITE_OK);
    // There are eight placeholders, so index 9 is out of range; the refusal leaves the earlier
    // bindings in place.
    EXPECT_EQ(insert.BindInt(9, 1), SQLITE_RANGE);
    // An INSERT returns no rows, so its first step already reports the end.
    EXPECT_EQ(insert.NextRow(), SQLITE_DONE);

    ndb::SQLiteStatement select;
    ASSERT_EQ(db.Query(select, "SELECT * FROM t", -1), SQLITE_OK);
    ASSERT_EQ(select.NextRow(), SQLITE_ROW);
    EXPECT_EQ(select.GetIntField(0), 42);
    EXPECT_EQ(select.GetInt64Field(1), 1LL << 40);
    EXPECT_DOUBLE_EQ(select.GetDoubleField(2), 2.5);
    EXPECT_STREQ(reinterpret_cast<const char *>(select.GetTextField(3)), "text");
    EXPECT_EQ(select.GetBytesField(4), 3);
    EXPECT_EQ(std::string(static_cast<const char *>(select.GetBlobField(4)), 3), std::string(blob, 3));
    EXPECT_TRUE(select.IsNullField(5));
    EXPECT_FALSE(select.IsNullField(3));
    EXPECT_EQ(select.GetTypeField(5), SQLITE_NULL);
    EXPECT_STREQ(reinterpret_cast<const char *>(select.GetTextField(6)), "\xe4\xb8\xad\xf0\x9f\x98\x80");
    // In UTF-16 the first character takes one unit and the second a surrogate pair: 3 units of 2
    // bytes make 6. The UTF-8 text above has 3 + 4 = 7 bytes.
    EXPECT_EQ(select.GetFieldBytes16(6), 6);
    EXPECT_EQ(select.GetFieldBytes(7), 4);

    // A value read from one statement binds into another.
    ndb::SQLiteStatement copy;
    ASSERT_EQ(db.Query(copy, "SELECT ? || '!'", -1), SQLITE_OK);
    // The value belongs to the current row of select, which must not be stepped, rewound or
    // finalized before the value has been bound.
    EXPECT_EQ(copy.BindValue(1, select.GetFieldValue(3)), SQLITE_OK);
    // The refused null value does not disturb the first binding, as the result "text!" shows.
    EXPECT_EQ(copy.BindValue(1, nullptr), SQLITE_MISUSE);
    ASSERT_EQ(copy.NextRow(), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(copy.GetTextField(0)), "text!");
}

TEST_F(SQLiteDBTest, EndFlagFollowsStepsAndRewind)
{
    ndb::SQLiteDB db;
    ASSERT_TRUE(db.Open(kReadWriteCreate));
    makeUsers(db);
    ndb::SQLiteStatement statement;
    // An object without a statement counts as being at its end, and its calls answer with misuse
    // or null.
    EXPECT_TRUE(statement.IsEof());
    EXPECT_EQ(statement.NextRow(), SQLITE_MISUSE);
    EXPECT_EQ(statement.BindInt(1, 1), SQLITE_MISUSE);
    EXPECT_EQ(statement.GetTextField(0), nullptr);

    ASSERT_EQ(db.Query(statement, "SELECT id FROM users WHERE id > ?", -1), SQLITE_OK);
    // Preparing alone does not clear the end flag; the flag changes with the first step or a
    // rewind.
    EXPECT_TRUE(statement.IsEof());
    statement.BindInt(1, 5);
    EXPECT_EQ(statement.NextRow(), SQLITE_DONE);
    EXPECT_TRUE(statement.IsEof());
    // SQLite refuses new bindings on a statement that has been stepped until it is reset, so the
    // rewind has to come before the second BindInt. It also clears the end flag without fetching a
    // row.
    EXPECT_EQ(statement.Rewind(), SQLITE_OK);
    EXPECT_FALSE(statement.IsEof());
    // id > 1 leaves just row 2, so one row is followed by the end.
    statement.BindInt(1, 1);
    EXPECT_EQ(statement.NextRow(), SQLITE_ROW);
    EXPECT_EQ(statement.GetIntField(0), 2);
    EXPECT_FALSE(statement.IsEof());
    EXPECT_EQ(statement.NextRow(), SQLITE_DONE);
    EXPECT_TRUE(statement.IsEof());
}

TEST_F(SQLiteDBTest, PreparingAgainFinalizesTheOldStatement)
{
    ndb::SQLiteDB db;
    ASSERT_TRUE(db.Open(path().c_str(), "", kReadWriteCreate));
    makeUsers(db);
    ndb::SQLiteStatement statement;
    ASSERT_EQ(db.Query(statement, "SELECT id FROM users", -1), SQLITE_OK);
    // The same object takes a second query without an explicit Finalize; the row read next comes
    // from this one.
    ASSERT_EQ(db.Query(statement, "SELECT name FROM users ORDER BY id", -1), SQLITE_OK);
    ASSERT_EQ(statement.NextRow(), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(statement.GetTextField(0)), "ann");

    // A bad statement leaves the object empty.
    EXPECT_NE(db.Query(statement, "SELEKT", -1), SQLITE_OK);
    // The earlier statement is gone too: a failed prepare does not leave it usable.
    EXPECT_EQ(statement.NextRow(), SQLITE_MISUSE);
    EXPECT_EQ(db.Query(statement, nullptr, -1), SQLITE_MISUSE);

    // Only the given length of the text is prepared.
    const char twoStatements[] = "SELECT 7; SELECT 8";
    // The first 8 bytes are "SELECT 7", without the semicolon and the second query.
    ASSERT_EQ(db.Query(statement, twoStatements, 8), SQLITE_OK);
    ASSERT_EQ(statement.NextRow(), SQLITE_ROW);
    EXPECT_EQ(statement.GetIntField(0), 7);
}

TEST_F(SQLiteDBTest, CloseWaitsForStatements)
{
    ndb::SQLiteDB db;
    ASSERT_TRUE(db.Open(path().c_str(), "k", kReadWriteCreate));
    makeUsers(db);
    {
        ndb::SQLiteStatement gone;
        ASSERT_EQ(db.Query(gone, "SELECT id FROM users", -1), SQLITE_OK);
    }
    ndb::SQLiteStatement statement;
    ASSERT_EQ(db.Query(statement, "SELECT id FROM users", -1), SQLITE_OK);
    // SQLite refuses to close a connection that still has unfinalized statements, and the
    // connection stays open.
    EXPECT_FALSE(db.Close());
    EXPECT_TRUE(db.IsValid());
    EXPECT_EQ(statement.Finalize(), SQLITE_OK);
    // This succeeds only if the destructor of gone has finalized its statement as well.
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.IsValid());
}

TEST_F(SQLiteDBTest, ResultTable)
{
    ndb::SQLiteDB db;
    ASSERT_TRUE(db.Open(kReadWriteCreate));
    makeUsers(db);
    ndb::SQLiteResultTable table;
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.GetValue(0, 0), nullptr);
    EXPECT_EQ(table.GetColumnName(0), nullptr);
    ASSERT_EQ(db.Query("SELECT id, name FROM users ORDER BY id", table), SQLITE_OK);
    EXPECT_FALSE(table.IsEmpty());
    EXPECT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetColumnCount(), 2);
    EXPECT_STREQ(table.GetColumnName(1), "name");
    EXPECT_EQ(table.GetColumnName(2), nullptr);
    EXPECT_STREQ(table.GetValue(0, 1), "ann");
    // SQL NULL gives a null pointer, just like a cell outside the table, so the two can't be told
    // apart by the value.
    EXPECT_EQ(table.GetValue(1, 1), nullptr);
    EXPECT_STREQ(table[1][0], "2");
    // The indexes lie just past each edge of the 2 by 2 table: row 2, row -1, column 2 and column
    // -1.
    for (auto cell : {std::make_pair(2, 0), std::make_pair(-1, 0), std::make_pair(0, 2), std::make_pair(0, -1)})
        EXPECT_EQ(table.GetValue(cell.first, cell.second), nullptr);

    // Copying moves the rows over and leaves the source empty, so the memory has one owner.
    ndb::SQLiteResultTable taken(table);
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_STREQ(taken.GetValue(0, 1), "ann");
    // The object is filled a second time; no matching row still counts as SQLITE_OK, with zero
    // rows.
    ASSERT_EQ(db.Query("SELECT name FROM users WHERE id = 5", taken), SQLITE_OK);
    EXPECT_EQ(taken.GetRowCount(), 0);
    EXPECT_EQ(db.Query(nullptr, taken), SQLITE_MISUSE);
}

TEST_F(SQLiteDBTest, SchemaLookups)
{
    ndb::SQLiteDB db;
    ASSERT_TRUE(db.Open(kReadWriteCreate));
    EXPECT_FALSE(db.DoesTableExist("users"));
    makeUsers(db);
    // Inside a quoted identifier a quote is written twice, so this table is named we"ird.
    ASSERT_EQ(db.Query("CREATE INDEX users_name ON users(name); CREATE TABLE \"we\"\"ird\"(c INTEGER)", nullptr,
                       nullptr),
              SQLITE_OK);
    EXPECT_TRUE(db.DoesTableExist("users"));
    // SQLite itself matches names without regard to case, but these lookups compare them exactly.
    EXPECT_FALSE(db.DoesTableExist("USERS"));
    EXPECT_FALSE(db.DoesIndexExist("users"));
    EXPECT_TRUE(db.DoesIndexExist("users_name"));
    EXPECT_TRUE(db.DoesColumnExist("users", "name"));
    EXPECT_FALSE(db.DoesColumnExist("users", "Name"));
    EXPECT_FALSE(db.DoesColumnExist("missing", "name"));
    EXPECT_TRUE(db.DoesColumnExist("we\"ird", "c"));
    // A table name is a name, never SQL.
    EXPECT_FALSE(db.DoesColumnExist("users); DROP TABLE users; --", "name"));
    // The quote would end a quoted identifier early if the lookup did not double it.
    EXPECT_FALSE(db.DoesColumnExist("users\"); DROP TABLE users; --", "name"));
    EXPECT_TRUE(db.DoesTableExist("users"));
}

TEST_F(SQLiteDBTest, TransactionGuardRollsBackUnlessCommitted)
{
    ndb::SQLiteDB db;
    ASSERT_TRUE(db.Open(path().c_str(), "k", kReadWriteCreate));
    makeUsers(db);
    {
        ndb::SQLiteAutoTransaction transaction(&db);
        db.Query("INSERT INTO users VALUES(3, 'left open')", nullptr, nullptr);
        // The guard has begun its transaction on construction, so a second Begin is refused.
        // Nothing commits, and the destructor takes the row back.
        EXPECT_FALSE(transaction.Begin());
    }
    EXPECT_EQ(countRows(db), 2);
    {
        ndb::SQLiteAutoTransaction transaction(&db);
        db.Query("INSERT INTO users VALUES(3, 'kept')", nullptr, nullptr);
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_EQ(countRows(db), 3);
    {
        ndb::SQLiteAutoTransaction transaction(&db);
        db.Query("INSERT INTO users VALUES(4, 'undone')", nullptr, nullptr);
        EXPECT_TRUE(transaction.Rollback());
        // After a rollback the same guard can start again, and id 4 is free for the second INSERT.
        EXPECT_TRUE(transaction.Begin());
        db.Query("INSERT INTO users VALUES(4, 'second try')", nullptr, nullptr);
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_EQ(countRows(db), 4);
}

TEST_F(SQLiteDBTest, NestedGuardLeavesTheOuterTransactionAlone)
{
    ndb::SQLiteDB db;
    ASSERT_TRUE(db.Open(kReadWriteCreate));
    makeUsers(db);
    ndb::SQLiteAutoTransaction outer(&db);
    db.Query("INSERT INTO users VALUES(3, 'outer')", nullptr, nullptr);
    {
        // BEGIN inside a transaction fails: this guard owns nothing to roll back.
        ndb::SQLiteAutoTransaction inner(&db);
    }
    // A rollback by the inner guard would have ended this transaction, losing row 3 and making the
    // commit fail.
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(countRows(db), 3);
}

TEST_F(SQLiteDBTest, GuardWithoutOpenDatabaseDoesNothing)
{
    ndb::SQLiteAutoTransaction none(nullptr);
    EXPECT_FALSE(none.Begin());
    EXPECT_FALSE(none.Commit());
    ndb::SQLiteDB closed;
    ndb::SQLiteAutoTransaction onClosed(&closed);
    EXPECT_FALSE(onClosed.Begin());
    EXPECT_FALSE(onClosed.Rollback());
}

TEST_F(SQLiteDBTest, CopyingTransfersTheConnection)
{
    ndb::SQLiteDB first;
    ASSERT_TRUE(first.Open(path().c_str(), "k", kReadWriteCreate));
    makeUsers(first);
    // The copy takes the connection away from its source, so one object is left to close it.
    ndb::SQLiteDB second(first);
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(countRows(second), 2);
    ndb::SQLiteDB third;
    ASSERT_TRUE(third.Open(kReadWriteCreate));
    // The target gives up the connection it had; counting 2 users shows that it now reads the
    // other database.
    third = second;
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(countRows(third), 2);
    // Rekey is refused on a connection opened without a key, so success shows that this state
    // moved along with the connection.
    EXPECT_TRUE(third.Rekey("k2"));

    ndb::SQLiteStatement statement;
    ASSERT_EQ(third.Query(statement, "SELECT id FROM users", -1), SQLITE_OK);
    ndb::SQLiteStatement taken(statement);
    EXPECT_TRUE(statement.IsEof());
    EXPECT_EQ(statement.NextRow(), SQLITE_MISUSE);
    EXPECT_EQ(taken.NextRow(), SQLITE_ROW);
}

TEST(SQLiteLibraries, SqlCipherAndQtSqliteLiveSideBySide)
{
    // Compares the linked library with the header it was compiled against; 3040000 stands for
    // version 3.40.0.
    EXPECT_EQ(ndb::SQLiteDB::GetVersion(), SQLITE_VERSION_NUMBER);
    EXPECT_LT(ndb::SQLiteDB::GetVersion(), 3040000);

    QTemporaryDir dir;
    {
        // The block destroys the query and the database handle before the connection is removed by
        // name.
        QSqlDatabase history = QSqlDatabase::addDatabase("QSQLITE", "history");
        history.setDatabaseName(dir.filePath("history.db"));
        ASSERT_TRUE(history.open());
        QSqlQuery query(history);
        // The function runs inside Qt's driver and so reports that library's version. Of a version
        // such as 3.45.1, section 1 is 45.
        ASSERT_TRUE(query.exec("SELECT sqlite_version()"));
        ASSERT_TRUE(query.next());
        // Qt's driver keeps the system SQLite, which is newer than the one inside SQLCipher.
        EXPECT_GE(query.value(0).toString().section('.', 1, 1).toInt(), 40);
        ASSERT_TRUE(query.exec("CREATE TABLE h(path TEXT)"));
        ASSERT_TRUE(query.exec("INSERT INTO h VALUES('a.ofd')"));

        ndb::SQLiteDB user;
        ASSERT_TRUE(user.Open(dir.filePath("user.db").toUtf8().constData(), "k", kReadWriteCreate));
        ASSERT_EQ(user.Query("CREATE TABLE u(x); INSERT INTO u VALUES(1)", nullptr, nullptr), SQLITE_OK);
        // Both libraries now hold open databases in one process, and Qt's must still work after
        // SQLCipher has written.
        ASSERT_TRUE(query.exec("SELECT count(*) FROM h"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase("history");
}

}  // namespace
