/*
 * Keeps opened documents in one SQLite table and hands them back as row maps, which fromRow turns
 * into entries. Opening makes the folder, the file and the table in that order; a store that
 * failed to open then answers false or an empty list instead of running SQL. Paths meet in
 * normalizeFilePath: the short insert stores its result, and later changes match either the path
 * as given or that result. Writes go through the store's own connection and so belong to its
 * thread, while a search picks its connection by the calling thread.
 */
#include "HistoryDB.h"
#include "HistoryInfo.h"

#include <cmath>
#include <limits>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QThreadStorage>

#include "Comm.h"
#include "Engineer.h"

namespace {

// An existing table is left exactly as it is, so a column added here does not reach files that
// already hold the table.
const char kCreateTable[] = R"(
        CREATE TABLE IF NOT EXISTS history (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            filePath TEXT NOT NULL,
            fileSize INTEGER,
            fileFormat TEXT,
            openedTime INTEGER,
            thumbPath TEXT,
            isFaved BOOL
        );
    )";

// readRows looks these names up in each result, so they must match the columns of kCreateTable and
// a SELECT must deliver them all.
const char *const kColumns[] = {"id", "filePath", "fileSize", "fileFormat", "openedTime", "thumbPath", "isFaved"};

// Connections a thread other than the store's opened for itself; removed when that thread ends.
struct ThreadConnections {
    QStringList names;
    // QThreadStorage deletes this object as its thread finishes. Queries and handles on these
    // connections must be gone by then, because Qt wants a connection unused when it is removed.
    ~ThreadConnections()
    {
        for (const QString &name : names)
            QSqlDatabase::removeDatabase(name);
    }
};
QThreadStorage<ThreadConnections *> threadConnections;

// A keyword for LIKE that matches itself only: the escape character, "%" and "_" are escaped.
QString likeLiteral(const QString &text)
{
    QString escaped = text;
    // The backslash goes first; done later, it would double the ones added for "%" and "_".
    // "50%_a" becomes "50\%\_a".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return escaped;
}

// A stored number as a whole 64-bit value. An integer is taken exactly; a real (SQLite keeps one that does not
// fit an integer column as a real) counts its whole units only and is held inside the 64-bit range, since
// converting 1e30 straight to an integer is undefined; text that is no number, and NaN, read as 0.
qint64 storedWholeNumber(const QVariant &value)
{
    // Integers leave here before the detour through double, which is exact only up to 2^53 and
    // would alter larger values.
    const int type = value.typeId();
    if (type == QMetaType::LongLong || type == QMetaType::Int)
        return value.toLongLong();
    const double number = value.toDouble();
    if (std::isnan(number))
        return 0;
    // The largest qint64, 2^63 - 1, has no exact double and would round up to 2^63, so the limit
    // is written as 2^63 and compared with ">=".
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    if (number >= kTwoToThe63)
        return std::numeric_limits<qint64>::max();
    if (number <= -kTwoToThe63)
        return std::numeric_limits<qint64>::min();
    // The cast cuts toward zero: 1536.9 gives 1536 and -1536.9 gives -1536.
    return static_cast<qint64>(number);
}

}  // namespace

// A column absent from the map yields an invalid QVariant and so an empty string, 0 or false; no
// error is reported. The file name is worked out from the path, as the table does not hold it.
HistoryInfo HistoryInfo::fromRow(const QMap<QString, QVariant> &row)
{
    HistoryInfo info;
    info.filePath = row.value(QStringLiteral("filePath")).toString();
    // A stored size with a fraction counts its whole bytes only (QVariant would round it).
    info.fileSize = storedWholeNumber(row.value(QStringLiteral("fileSize")));
    info.fileFormat = row.value(QStringLiteral("fileFormat")).toString();
    info.openedTime = storedWholeNumber(row.value(QStringLiteral("openedTime")));
    info.thumbPath = row.value(QStringLiteral("thumbPath")).toString();
    info.isFaved = row.value(QStringLiteral("isFaved")).toBool();
    info.fileName = Comm::getFileNameWithExtension(info.filePath);
    return info;
}

HistoryDB::HistoryDB(QObject *parent) : QObject(parent)
{
    open(QLatin1String(QSqlDatabase::defaultConnection));
}

HistoryDB::HistoryDB(const QString &connectionName, QObject *parent) : QObject(parent)
{
    open(connectionName);
}

// The member handle is emptied before removeDatabase, since Qt complains about a connection that
// is still referenced when it is removed.
HistoryDB::~HistoryDB()
{
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Qt replaces a connection registered under the same name, so two stores alive together need
// different names.
void HistoryDB::open(const QString &connectionName)
{
    m_connectionName = connectionName;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history/");
    // SQLite creates a missing file but not a missing folder; mkpath also makes absent parent
    // folders.
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    m_path = folder + QStringLiteral("history_77D46F2E.db");
    m_db.setDatabaseName(m_path);
    if (!m_db.open()) {
        qDebug() << "Error: Failed to open database!" << m_db.lastError().text();
        return;
    }
    createTable();
}

void HistoryDB::createTable()
{
    QSqlQuery query(m_db);
    if (!query.exec(QLatin1String(kCreateTable)))
        qDebug() << "Error: Failed to create table" << query.lastError().text();
}

// The lambda asks for the instance at each call instead of capturing a pointer, so installing it
// does not touch the store. The answer of insert is dropped: a document already recorded is no
// error here.
void HistoryDB::installHistoryEntry()
{
    Engineer::setHistoryEntry([](const QString &path, const QString &format, bool faved) {
        getInstance()->insert(path, format, faved);
    });
}

bool HistoryDB::isOpen() const
{
    return m_db.isOpen();
}

bool HistoryDB::checkOpen() const
{
    if (m_db.isOpen())
        return true;
    qDebug() << "Error: Database is not open!";
    return false;
}

// Gives a connection the calling thread may use. The thread's address in hexadecimal is part of
// the name, so threads running at the same time get different connections.
QSqlDatabase HistoryDB::connection() const
{
    if (QThread::currentThread() == thread())
        return m_db;
    const QString name = QStringLiteral("%1_search_%2")
                             .arg(m_connectionName)
                             .arg(reinterpret_cast<quintptr>(QThread::currentThread()), 0, 16);
    // A later call from the same thread finds its connection registered. It is handed back only if
    // it points at this store's file, and is opened again if it was closed.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.databaseName() == m_path) {
            if (!db.isOpen())
                db.open();
            return db;
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (!threadConnections.hasLocalData())
        threadConnections.setLocalData(new ThreadConnections);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // The name is noted before opening, so a connection that fails to open is also removed at the
    // end of the thread. Such a connection is still returned; the caller's query then fails.
    threadConnections.localData()->names.append(name);
    db.setDatabaseName(m_path);
    if (!db.open())
        qDebug() << "Error: Failed to open database!" << db.lastError().text();
    return db;
}

QString HistoryDB::normalizeFilePath(const QString &filePath)
{
    const QFileInfo info(filePath);
    QString path = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist. The fallback only tidies the
    // text: "/a/x/../b.pdf" becomes "/a/b.pdf", with links left unresolved.
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
    // The length test keeps the root "/" from becoming an empty path.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Size and time are taken at this moment; a file that cannot be found counts as 0 bytes. The
// thumbnail path starts empty and is filled by updateThumbpath.
bool HistoryDB::insert(const QString &filePath, const QString &format, bool faved)
{
    if (!checkOpen())
        return false;
    const QString normalized = normalizeFilePath(filePath);
    if (isRecordExist(normalized))
        return false;
    return insert(normalized, QFileInfo(filePath).size(), format, QDateTime::currentSecsSinceEpoch(), QString(),
                  faved);
}

// Stores the path as given and does not look for an existing record, so a direct caller must
// normalise the path and check for duplicates first. recordAdded is sent only after the statement
// succeeded.
bool HistoryDB::insert(const QString &filePath, qint64 size, const QString &format, qint64 openedTime,
                       const QString &thumbPath, bool faved)
{
    if (!checkOpen())
        return false;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(R"(
        INSERT INTO history (filePath, fileSize, fileFormat, openedTime, thumbPath, isFaved)
        VALUES (:filePath, :fileSize, :fileFormat, :openedTime, :thumbPath, :isFaved)
    )"));
    query.bindValue(QStringLiteral(":filePath"), filePath);
    query.bindValue(QStringLiteral(":fileSize"), size);
    query.bindValue(QStringLiteral(":fileFormat"), format);
    query.bindValue(QStringLiteral(":openedTime"), openedTime);
    query.bindValue(QStringLiteral(":thumbPath"), thumbPath);
    query.bindValue(QStringLiteral(":isFaved"), faved);
    if (!query.exec()) {
        qDebug() << "Error: Failed to insert record" << query.lastError();
        return false;
    }
    emit recordAdded(filePath);
    return true;
}

// Replaces all the fields of one record, the path in normalised form. True means the statement
// ran, even if no record has this id.
bool HistoryDB::update(int id, const QString &filePath, qint64 size, const QString &format, qint64 openedTime,
                       const QString &thumbPath, bool faved)
{
    if (!checkOpen())
        return false;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(R"(
        UPDATE history
        SET filePath = :filePath, fileSize = :fileSize, fileFormat = :fileFormat, openedTime = :openedTime,
            thumbPath = :thumbPath, isFaved = :isFaved
        WHERE id = :id
    )"));
    query.bindValue(QStringLiteral(":filePath"), normalizeFilePath(filePath));
    query.bindValue(QStringLiteral(":fileSize"), size);
    query.bindValue(QStringLiteral(":fileFormat"), format);
    query.bindValue(QStringLiteral(":openedTime"), openedTime);
    query.bindValue(QStringLiteral(":thumbPath"), thumbPath);
    query.bindValue(QStringLiteral(":isFaved"), faved);
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        qDebug() << "Error: Failed to update record" << query.lastError();
        return false;
    }
    return true;
}

// The query must have been executed and not yet advanced, since the first next() moves to the
// first row. No rows give an empty list.
QList<HistoryDB::Row> HistoryDB::readRows(QSqlQuery &query)
{
    QList<Row> rows;
    while (query.next()) {
        Row row;
        for (const char *column : kColumns)
            row.insert(QLatin1String(column), query.value(QLatin1String(column)));
        rows.append(row);
    }
    return rows;
}

QList<HistoryDB::Row> HistoryDB::fetchAll()
{
    if (!checkOpen())
        return {};
    QSqlQuery query(m_db);
    // Times are whole seconds, so records can tie; the higher id, inserted later, then comes
    // first.
    if (!query.exec(QStringLiteral("SELECT * FROM history ORDER BY openedTime DESC, id DESC"))) {
        qDebug() << "Error: Failed to fetch records" << query.lastError();
        return {};
    }
    return readRows(query);
}

// The rows come in no promised order, unlike those of fetchAll, so a caller that needs newest
// first must sort them.
QList<HistoryDB::Row> HistoryDB::searchByFilePath(const QString &keyword)
{
    if (!checkOpen())
        return {};
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT * FROM history WHERE LOWER(filePath) LIKE LOWER(:keyword) ESCAPE '\\'"));
    // Only the outer "%" act as wildcards. An empty keyword gives "%%", which matches every path.
    query.bindValue(QStringLiteral(":keyword"), QLatin1Char('%') + likeLiteral(keyword) + QLatin1Char('%'));
    if (!query.exec()) {
        qDebug() << "Error: Failed to search records" << query.lastError();
        return {};
    }
    return readRows(query);
}

// Runs an UPDATE of one column. The statement must contain ":path", ":normalized" and ":" followed
// by the column name. Both path forms are tried because normalising depends on the disk: with "/l"
// linked to "/data", "/l/a.pdf" finds the record "/data/a.pdf" only while the file exists, whereas
// the stored path itself still matches after deletion. True does not tell whether a record
// matched.
bool HistoryDB::execMatching(const char *statement, const QString &filePath, const QString &column,
                             const QVariant &value, const char *failure)
{
    if (!checkOpen())
        return false;
    QSqlQuery query(m_db);
    query.prepare(QLatin1String(statement));
    query.bindValue(QLatin1Char(':') + column, value);
    query.bindValue(QStringLiteral(":path"), filePath);
    query.bindValue(QStringLiteral(":normalized"), normalizeFilePath(filePath));
    if (!query.exec()) {
        qDebug() << failure << query.lastError();
        return false;
    }
    return true;
}

bool HistoryDB::updateIsFaved(const QString &filePath, bool faved)
{
    return execMatching("UPDATE history SET isFaved = :isFaved WHERE filePath = :path OR filePath = :normalized",
                        filePath, QStringLiteral("isFaved"), faved, "Error: Failed to update isFaved");
}

bool HistoryDB::updateThumbpath(const QString &filePath, const QString &thumbPath)
{
    return execMatching(
        "UPDATE history SET thumbPath = :thumbPath WHERE filePath = :path OR filePath = :normalized", filePath,
        QStringLiteral("thumbPath"), thumbPath, "Error: Failed to update thumbpath");
}

bool HistoryDB::updateOpenedTime(const QString &filePath, qint64 openedTime)
{
    return execMatching(
        "UPDATE history SET openedTime = :openedTime WHERE filePath = :path OR filePath = :normalized", filePath,
        QStringLiteral("openedTime"), openedTime, "Error: Failed to update openedTime");
}

// Removes the record only; the document on disk stays. As with the updates, true is also the
// answer when nothing matched.
bool HistoryDB::deleteRecordByFilename(const QString &filePath)
{
    if (!checkOpen())
        return false;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM history WHERE filePath = :path OR filePath = :normalized"));
    query.bindValue(QStringLiteral(":path"), filePath);
    query.bindValue(QStringLiteral(":normalized"), normalizeFilePath(filePath));
    if (!query.exec()) {
        qDebug() << "Error: Failed to delete record" << query.lastError();
        return false;
    }
    return true;
}

// The table itself remains, and AUTOINCREMENT goes on counting, so ids of cleared records are not
// given out again.
bool HistoryDB::clearAllRecords()
{
    if (!checkOpen())
        return false;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("DELETE FROM history"))) {
        qDebug() << "Error: Failed to clear all records" << query.lastError();
        return false;
    }
    return true;
}

// Compares the normalised form only. A closed store or a failed query also answers false, so false
// does not prove that the record is absent.
bool HistoryDB::isRecordExist(const QString &filePath)
{
    if (!checkOpen())
        return false;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT count(*) FROM history WHERE filePath = :filePath"));
    query.bindValue(QStringLiteral(":filePath"), normalizeFilePath(filePath));
    if (!query.exec() || !query.next()) {
        qDebug() << "Error: Failed to check if record exists" << query.lastError();
        return false;
    }
    return query.value(0).toInt() > 0;
}

// Asks SQLite's own catalogue, and unlike the other queries reports no failure in the log.
bool HistoryDB::isTableExist(const QString &tableName)
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=:name"));
    query.bindValue(QStringLiteral(":name"), tableName);
    return query.exec() && query.next() && query.value(0).toInt() != 0;
}

bool HistoryDB::isDirExist(const QString &folder)
{
    return QDir(folder).exists();
}
