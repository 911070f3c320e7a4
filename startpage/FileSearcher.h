#pragma once
// Folder searchers: walk a folder tree and collect every file whose name matches one of a set of wildcard
// patterns (without regard to letter case). Hidden files and folders and links to files are skipped; links
// to folders are followed, each real folder walked once, so a link back to an ancestor cannot loop.
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <sys/types.h>

#include <atomic>
#include <set>
#include <utility>
#include <vector>

struct FileInfo {
    QString fileName;
    QString absoluteFilePath;  // as the file system spells it
    qint64 size = 0;
    QDateTime lastModified;
};

class FileSearcher : public QObject
{
    Q_OBJECT
public:
    enum SearcherType : int { Desktop = 0, Downloads = 1, Documents = 2, Unknown = 3 };
    Q_ENUM(SearcherType)

    explicit FileSearcher(const QString &folder);

    SearcherType type() const { return m_type; }
    QString folder() const { return m_folder; }

    virtual QList<FileInfo> searchFiles(const QList<QString> &patterns);
    QList<FileInfo> searchByExtensions(const QString &folder, const QList<QString> &patterns);

    // Asks a walk in progress (on another thread) to end early; its result is then incomplete.
    void requestStop() { m_stop = true; }

protected:
    FileSearcher(const QString &folder, SearcherType type);

private:
    void walk(const QByteArray &folder, const std::vector<QByteArray> &patterns,
              std::set<std::pair<dev_t, ino_t>> &visited, QList<FileInfo> &out);
    static bool matchesAny(const char *name, const std::vector<QByteArray> &patterns);

    SearcherType m_type = Unknown;
    QString m_folder;
    std::atomic_bool m_stop{false};
};

class DesktopFileSearcher : public FileSearcher
{
    Q_OBJECT
public:
    DesktopFileSearcher();
};

class DownloadsFileSearcher : public FileSearcher
{
    Q_OBJECT
public:
    DownloadsFileSearcher();
};

class DocumentsFileSearcher : public FileSearcher
{
    Q_OBJECT
public:
    DocumentsFileSearcher();
};

Q_DECLARE_METATYPE(FileInfo)
Q_DECLARE_METATYPE(QList<FileInfo>)
