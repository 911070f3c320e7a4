/*
 * Exercises the history store against a real SQLite file under a temporary home. The fixture
 * redirects the environment first and then opens a fresh store, so each fixture test starts with
 * an empty table. Tests write through the store's own calls, or through raw SQL on its named
 * connection when a value cannot be passed to insert, and read back with fetchAll and
 * HistoryInfo::fromRow. Where a failure shows up as a logged line, MessageLog captures Qt's
 * message stream for the duration of the check.
 */
#include <atomic>
#include <limits>
#include <thread>

#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>

#include "HistoryDB.h"
#include "HistoryInfo.h"
#include "StartpageFixtures.h"
#include "ndb/SQLiteDB.h"

namespace {

// Collects Qt's messages while alive, to see the store's "Error: ..." lines and Qt's own warnings.
class MessageLog {
public:
    // Qt takes a plain function pointer as handler, so the captured lines and the previous handler
    // are static. That allows one MessageLog at a time: a second would clear the first one's lines
    // and overwrite the handler to restore.
    MessageLog() { s_lines.clear(); s_previous = qInstallMessageHandler(&MessageLog::handle); }
    ~MessageLog() { qInstallMessageHandler(s_previous); }
    bool contains(const QString &text) const
    {
        for (const QString &line : s_lines)
            if (line.contains(text))
                return true;
        return false;
    }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text) { s_lines.append(text); }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Reduces rows to their paths and keeps the order, so a single comparison checks both content and
// sorting.
QStringList paths(const QList<HistoryDB::Row> &rows)
{
    QStringList out;
    for (const auto &row : rows)
        out << row.value(QStringLiteral("filePath")).toString();
    return out;
}

// Gives each test its own store. The order matters at both ends: the environment must point at the
// temporary folders before the store picks its location, and the store is destroyed before the old
// environment returns.
class HistoryDBTest : public TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        db = std::make_unique<HistoryDB>(QStringLiteral("history_test"), nullptr);
    }
    void TearDown() override
    {
        db.reset();
        TempHome::TearDown();
    }
    std::unique_ptr<HistoryDB> db;
};

TEST_F(HistoryDBTest, FileAndTableLiveInTheDataFolder)
{
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/history/history_77D46F2E.db");
    // Guards against working on the real user's history: the expected path itself must lie below
    // the redirected XDG_DATA_HOME.
    EXPECT_TRUE(expected.startsWith(path(QStringLiteral("data"))));
    EXPECT_EQ(db->databasePath(), expected);
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_TRUE(db->isTableExist(QStringLiteral("history")));
    // Pasted unescaped into a quoted SQL string, this name would turn the condition true for every
    // table. The false result shows that it is compared as a plain name.
    EXPECT_FALSE(db->isTableExist(QStringLiteral("history' OR '1'='1")));
}

TEST_F(HistoryDBTest, RecordsOnceNewestFirstKeepingSizeAndRowFields)
{
    const QString a = writeFile(path(QStringLiteral("docs/A.pdf")), 10);
    const QString b = writeFile(path(QStringLiteral("docs/b.ofd")), 20);
    EXPECT_TRUE(db->insert(a, QStringLiteral("pdf"), false));
    // The repeat passes true as the favourite flag on purpose. The isFaved check further down then
    // shows that a refused insert leaves the existing row as it was.
    EXPECT_FALSE(db->insert(a, QStringLiteral("pdf"), true)) << "a file opened again is not recorded again";
    // b is newer: give a an older time so the order does not depend on the clock.
    EXPECT_TRUE(db->updateOpenedTime(a, 1000));
    EXPECT_TRUE(db->insert(b, QStringLiteral("ofd"), false));

    const QList<HistoryDB::Row> rows = db->fetchAll();
    // The extra parentheses are needed because the preprocessor would split the braced list at its
    // comma. This is an ASSERT because rows[1] is read next and would be out of range in a shorter
    // list.
    ASSERT_EQ(paths(rows), (QStringList{b, a}));
    const HistoryInfo info = HistoryInfo::fromRow(rows[1]);
    EXPECT_EQ(info.fileName, QStringLiteral("A.pdf"));
    EXPECT_EQ(info.fileSize, 10);
    EXPECT_EQ(info.fileFormat, QStringLiteral("pdf"));
    EXPECT_EQ(info.openedTime, 1000);
    EXPECT_FALSE(info.isFaved) << "the second opening did not change the flag";
    // Pins the number of columns in a fetched row, so adding or dropping one fails here.
    EXPECT_EQ(rows[0].keys().size(), 7);
}

TEST_F(HistoryDBTest, SizesOfTwoGibibytesAndMoreSurvive)
{
    // The LL suffix makes the multiplication 64-bit. The result, 5368709120, also exceeds 32
    // unsigned bits: cut to 32 bits it would read back as 1073741824.
    const qint64 big = 5LL * 1024 * 1024 * 1024;
    ASSERT_TRUE(db->insert(QStringLiteral("/big.pdf"), big, QStringLiteral("pdf"), 1, QString(), false));
    // value(0) yields an empty row when the list is empty, so a missing record shows as a wrong
    // size instead of an out-of-range access.
    EXPECT_EQ(HistoryInfo::fromRow(db->fetchAll().value(0)).fileSize, big);
}

// A size stored with a fraction (written by another program, or by hand) is read as its whole bytes.
TEST_F(HistoryDBTest, FractionalStoredSizesAreTruncated)
{
    ASSERT_TRUE(db->insert(QStringLiteral("/sized.pdf"), 1, QStringLiteral("pdf"), 1, QString(), false));
    // Fractions are dropped towards zero: 2.7 gives 2, where rounding would give 3, and -0.5 gives
    // 0, where rounding down would give -1.
    const std::pair<const char *, qint64> cases[] = {{"2.7", 2}, {"2.2", 2}, {"-0.5", 0}, {"1000.0", 1000}, {"7", 7}};
    for (const auto &[stored, read] : cases) {
        SCOPED_TRACE(stored);
        // The name given to the store's constructor is also its Qt connection name on this thread.
        // Going through it bypasses insert, whose size parameter is an integer and could not carry
        // a fraction.
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("history_test")));
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE history SET fileSize = %1").arg(QLatin1String(stored))));
        EXPECT_EQ(HistoryInfo::fromRow(db->fetchAll().value(0)).fileSize, read);
    }
}

// A row holding a number beyond the 64-bit range, or no number at all (a damaged or hand-edited database), reads
// as the nearest 64-bit value or 0, never as whatever an out-of-range conversion happens to give; an integer
// too long for a double is kept exactly.
TEST_F(HistoryDBTest, StoredNumbersOutsideTheRangeAreClamped)
{
    ASSERT_TRUE(db->insert(QStringLiteral("/sized.pdf"), 1, QStringLiteral("pdf"), 1, QString(), false));
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // Quoted entries reach SQLite as text. 9007199254740993 is 2^53 + 1, which a detour through
    // double would turn into 9007199254740992. 9.3e18 lies just above the maximum of about 9.22e18
    // and is clamped, while -9.2e18 still fits and must come back unchanged.
    const std::pair<const char *, qint64> cases[] = {
        {"1e30", kMax},  {"-1e30", kMin}, {"'nan'", 0},  {"'inf'", kMax}, {"'-inf'", kMin}, {"'abc'", 0},
        {"NULL", 0},     {"9223372036854775807", kMax},  {"-9223372036854775808", kMin},
        {"9007199254740993", 9007199254740993LL},        {"9.3e18", kMax}, {"-9.2e18", -9200000000000000000LL},
    };
    for (const char *column : {"fileSize", "openedTime"}) {
        for (const auto &[stored, read] : cases) {
            SCOPED_TRACE(std::string(column) + " = " + stored);
            QSqlQuery query(QSqlDatabase::database(QStringLiteral("history_test")));
            ASSERT_TRUE(query.exec(QStringLiteral("UPDATE history SET %1 = %2")
                                       .arg(QLatin1String(column), QLatin1String(stored))));
            const HistoryInfo info = HistoryInfo::fromRow(db->fetchAll().value(0));
            EXPECT_EQ(std::string(column) == "fileSize" ? info.fileSize : info.openedTime, read);
        }
    }
}

TEST_F(HistoryDBTest, NormalisesPathsAndKeepsLetterCase)
{
    const QString real = writeFile(path(QStringLiteral("docs/Report.PDF")));
    const QString link = path(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(real, link));
    // A link resolves to its target. The second path runs through a folder "sub" that was never
    // created, so the dots have to be removed from the text. The last names no existing file, yet
    // still loses its dot segments and trailing slash.
    struct Case { QString given; QString stored; } cases[] = {
        {link, real},
        {path(QStringLiteral("docs/./sub/../Report.PDF")), real},
        {real, real},
        {path(QStringLiteral("missing/../gone/Name.pdf/")), path(QStringLiteral("gone/Name.pdf"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistoryDB::normalizeFilePath(c.given), c.stored) << c.given.toStdString();

    EXPECT_TRUE(db->insert(link, QStringLiteral("pdf"), false));
    EXPECT_FALSE(db->insert(real, QStringLiteral("pdf"), false)) << "link and target are one file";
    EXPECT_TRUE(db->insert(path(QStringLiteral("docs/report.pdf")), QStringLiteral("pdf"), false))
        << "another spelling names another file here";
    // Three inserts leave two rows: the link and its target share one, and the lower-case spelling
    // has its own.
    EXPECT_EQ(db->fetchAll().size(), 2);
    EXPECT_TRUE(paths(db->fetchAll()).contains(real));
}

TEST_F(HistoryDBTest, RemoveAndFavouriteActOnThatFileOnly)
{
    // The other names are near misses of the two targets. A prefix match on "/t/a.pdf" would also
    // hit "/t/a.pdf.bak", a suffix match "/t/x/t/a.pdf", and a LIKE on "a_b" would take "axb" too,
    // since an underscore there stands for any character.
    for (const char *p : {"/t/a.pdf", "/t/a.pdf.bak", "/t/x/t/a.pdf", "/t/a_b.pdf", "/t/axb.pdf"})
        ASSERT_TRUE(db->insert(QString::fromLatin1(p), 1, QStringLiteral("pdf"), 1, QString(), false));

    EXPECT_TRUE(db->updateIsFaved(QStringLiteral("/t/a_b.pdf"), true));
    EXPECT_TRUE(db->deleteRecordByFilename(QStringLiteral("/t/a.pdf")));

    QStringList faved;
    for (const auto &row : db->fetchAll())
        if (row.value(QStringLiteral("isFaved")).toBool())
            faved << row.value(QStringLiteral("filePath")).toString();
    EXPECT_EQ(faved, QStringList{QStringLiteral("/t/a_b.pdf")});
    QStringList left = paths(db->fetchAll());
    // All rows share the opened time 1, so the list is sorted before comparing instead of relying
    // on how ties are returned.
    left.sort();
    EXPECT_EQ(left, (QStringList{"/t/a.pdf.bak", "/t/a_b.pdf", "/t/axb.pdf", "/t/x/t/a.pdf"}));
}

TEST_F(HistoryDBTest, SearchMatchesAnyPartWithoutCaseAndWildcardsAreLiteral)
{
    for (const char *p : {"/Docs/Alpha.pdf", "/docs/beta_1.ofd", "/docs/betaX1.ofd", "/other/100%.pdf"})
        ASSERT_TRUE(db->insert(QString::fromLatin1(p), 1, QStringLiteral("pdf"), 1, QString(), false));
    // As a LIKE pattern "a_1" would also find "betaX1". The rows share one opened time, so the
    // expected lists additionally rely on ties coming back in insertion order.
    struct Case { const char *keyword; QStringList hits; } cases[] = {
        {"ALPHA", {"/Docs/Alpha.pdf"}},
        {"docs/", {"/Docs/Alpha.pdf", "/docs/beta_1.ofd", "/docs/betaX1.ofd"}},
        {"a_1", {"/docs/beta_1.ofd"}},
        {"0%", {"/other/100%.pdf"}},
        {"\\", {}},
        {"", {"/Docs/Alpha.pdf", "/docs/beta_1.ofd", "/docs/betaX1.ofd", "/other/100%.pdf"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paths(db->searchByFilePath(QString::fromLatin1(c.keyword))), c.hits) << c.keyword;
}

TEST_F(HistoryDBTest, IdsContinueAfterClearing)
{
    ASSERT_TRUE(db->insert(QStringLiteral("/a.pdf"), 1, QStringLiteral("pdf"), 1, QString(), false));
    ASSERT_TRUE(db->insert(QStringLiteral("/b.pdf"), 1, QStringLiteral("pdf"), 2, QString(), false));
    EXPECT_TRUE(db->clearAllRecords());
    EXPECT_TRUE(db->fetchAll().isEmpty());
    EXPECT_TRUE(db->clearAllRecords()) << "clearing an empty table succeeds";
    ASSERT_TRUE(db->insert(QStringLiteral("/c.pdf"), 1, QStringLiteral("pdf"), 3, QString(), false));
    // Ids 1 and 2 were used up before the clear, so the next is 3. A plain SQLite rowid would
    // start again at 1 in an empty table.
    EXPECT_EQ(db->fetchAll().value(0).value(QStringLiteral("id")).toInt(), 3);
}

TEST_F(HistoryDBTest, RecordsSurviveReopening)
{
    ASSERT_TRUE(db->insert(QStringLiteral("/kept.pdf"), 1, QStringLiteral("pdf"), 1, QString(), false));
    // Without this reset the assignment below would build the second store while the first still
    // existed under the same connection name.
    db.reset();
    db = std::make_unique<HistoryDB>(QStringLiteral("history_test"), nullptr);
    EXPECT_EQ(paths(db->fetchAll()), QStringList{QStringLiteral("/kept.pdf")});
}

TEST_F(HistoryDBTest, SearchThreadUsesItsOwnConnectionWhileTheGuiThreadInserts)
{
    MessageLog log;
    std::atomic_int searches{0};
    // A standard thread: its start and join order the test's own data where the sanitizer sees it (a functor
    // queued to a QThread is handed over inside Qt Core). Qt adopts it like any thread it did not start.
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            // The result is ignored because it depends on how many inserts have happened by then.
            // What counts is that searching during inserts logs no complaint.
            db->searchByFilePath(QStringLiteral("file"));
            ++searches;
        }
    });
    for (int i = 0; i < 50; ++i)
        db->insert(QStringLiteral("/file%1.pdf").arg(i), 1, QStringLiteral("pdf"), i, QString(), false);
    worker.join();
    EXPECT_EQ(searches.load(), 50);
    EXPECT_EQ(db->searchByFilePath(QStringLiteral("file")).size(), 50);
    // Qt warns with "does not belong to the calling thread" when a connection crosses threads, and
    // "still in use" when one is removed too early. These fragments catch both.
    EXPECT_FALSE(log.contains(QStringLiteral("thread")) || log.contains(QStringLiteral("in use"))) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Error"))) << log.lines().join('\n').toStdString();
}

// Does not use the fixture, whose SetUp would open a working store, so it saves and restores the
// variable itself. The location must be asked for after the variable is set, since Qt derives it
// from there. The store has its own scope so that it is gone before the old value returns.
TEST(HistoryDBUnopened, ListsAreEmptyAndEveryOperationSaysSo)
{
    QTemporaryDir root;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // The history folder cannot be made: its place is taken by a file.
    qputenv("XDG_DATA_HOME", root.path().toUtf8());
    const QString appFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(appFolder);
    QFile blocker(appFolder + QStringLiteral("/history"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    MessageLog log;
    {
        HistoryDB db(QStringLiteral("history_unopened"), nullptr);
        EXPECT_FALSE(db.isOpen());
        EXPECT_TRUE(log.contains(QStringLiteral("Error: Failed to open database!")));
        EXPECT_TRUE(db.fetchAll().isEmpty());
        EXPECT_TRUE(db.searchByFilePath(QString()).isEmpty());
        EXPECT_FALSE(db.insert(QStringLiteral("/a.pdf"), QStringLiteral("pdf"), false));
        EXPECT_FALSE(db.deleteRecordByFilename(QStringLiteral("/a.pdf")));
        EXPECT_FALSE(db.clearAllRecords());
        EXPECT_TRUE(log.contains(QStringLiteral("Error: Database is not open!")));
    }
    qputenv("XDG_DATA_HOME", saved);
}

// The program links the encrypted user database (SQLCipher) too; both must work side by side.
TEST_F(HistoryDBTest, WorksBesideTheEncryptedUserDatabase)
{
    ndb::SQLiteDB user;
    const QByteArray file = path(QStringLiteral("user.db")).toUtf8();
    // Stays open during the insert and fetch below, so both databases are in use at the same
    // moment.
    ASSERT_TRUE(user.Open(file.constData(), "secret", 0x6 /* read-write | create */));
    EXPECT_TRUE(db->insert(QStringLiteral("/x.pdf"), 1, QStringLiteral("pdf"), 1, QString(), false));
    EXPECT_EQ(db->fetchAll().size(), 1);
    user.Close();
}

}  // namespace
