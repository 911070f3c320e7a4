#include "FileSearcher.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

FileSearcher::FileSearcher(const QString &folder) : FileSearcher(folder, Unknown) {}

FileSearcher::FileSearcher(const QString &folder, SearcherType type) : m_type(type), m_folder(folder) {}

QList<FileInfo> FileSearcher::searchFiles(const QList<QString> &patterns)
{
    return searchByExtensions(m_folder, patterns);
}

QList<FileInfo> FileSearcher::searchByExtensions(const QString &folder, const QList<QString> &patterns)
{
    QList<FileInfo> found;
    QSet<QString> visited;
    if (!folder.isEmpty() && QDir(folder).exists())
        walk(folder, QStringList(patterns), visited, found);
    return found;
}

// A folder's own files come before those of its subfolders, depth first, in listing order (unsorted).
void FileSearcher::walk(const QString &folder, const QStringList &patterns, QSet<QString> &visited,
                        QList<FileInfo> &out)
{
    if (m_stop)
        return;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);

    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(patterns, QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo &file : files)
        out.append({file.fileName(), file.absoluteFilePath(), file.size(),
                    file.fileTime(QFileDevice::FileModificationTime)});

    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &sub : folders) {
        if (m_stop)
            return;
        walk(sub.absoluteFilePath(), patterns, visited, out);
    }
}

DesktopFileSearcher::DesktopFileSearcher()
    : FileSearcher(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), Desktop)
{
}

DownloadsFileSearcher::DownloadsFileSearcher()
    : FileSearcher(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), Downloads)
{
}

DocumentsFileSearcher::DocumentsFileSearcher()
    : FileSearcher(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), Documents)
{
}
