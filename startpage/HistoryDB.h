#pragma once
// The recent-file history: one SQLite file ("history/history_77D46F2E.db" in the per-user application data
// folder) read and written through Qt's QSQLITE driver. Every document that finishes opening is recorded
// once; the start page lists the records newest first, marks favourites, removes records and searches them.
//
// The connection belongs to the thread that created the store (the GUI thread). A Qt SQL connection must not
// be used from another thread, so searchByFilePath called from any other thread opens a connection of that
// thread's own on the same file, closed when that thread ends.
#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "Singleton.h"

class HistoryDB : public QObject, public Singleton<HistoryDB>
{
    Q_OBJECT
public:
    using Row = QMap<QString, QVariant>;

    // The singleton uses Qt's default connection. Tests may build stores of their own under other names.
    explicit HistoryDB(QObject *parent = nullptr);
    HistoryDB(const QString &connectionName, QObject *parent);
    ~HistoryDB() override;

    // Makes the workspace record every document that finished opening (the program calls this at start).
    static void installHistoryEntry();

    bool isOpen() const;
    QString databasePath() const { return m_path; }

    // Records an opened file unless its normalised path is already stored (then nothing changes and the
    // answer is false): a file opened again keeps its place in the list.
    bool insert(const QString &filePath, const QString &format, bool faved);
    bool insert(const QString &filePath, qint64 size, const QString &format, qint64 openedTime,
                const QString &thumbPath, bool faved);
    bool update(int id, const QString &filePath, qint64 size, const QString &format, qint64 openedTime,
                const QString &thumbPath, bool faved);

    QList<Row> fetchAll();                                  // newest first
    QList<Row> searchByFilePath(const QString &keyword);   // any part of the path, case ignored; "" = all

    // These act on the record of exactly that file (the stored path or its normalised form).
    bool updateIsFaved(const QString &filePath, bool faved);
    bool updateThumbpath(const QString &filePath, const QString &thumbPath);
    bool updateOpenedTime(const QString &filePath, qint64 openedTime);
    bool deleteRecordByFilename(const QString &filePath);
    bool clearAllRecords();

    bool isRecordExist(const QString &filePath);
    bool isTableExist(const QString &tableName);
    static bool isDirExist(const QString &folder);

    // Symbolic links, "." and ".." resolved; a missing file gives its cleaned absolute path; no trailing "/";
    // letter case kept (the file system is case-sensitive, a lower-cased path may name no file).
    static QString normalizeFilePath(const QString &filePath);

signals:
    // A record was added (a file opened for the first time): lists of the history are out of date.
    void recordAdded(const QString &filePath);

private:
    void open(const QString &connectionName);
    void createTable();
    bool checkOpen() const;
    // The connection for the calling thread: the store's own, or that thread's private one.
    QSqlDatabase connection() const;
    bool execMatching(const char *statement, const QString &filePath, const QString &column,
                      const QVariant &value, const char *failure);
    QList<Row> readRows(class QSqlQuery &query);

    QSqlDatabase m_db;
    QString m_connectionName;
    QString m_path;
};
