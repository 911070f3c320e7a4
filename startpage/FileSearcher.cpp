#include "FileSearcher.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

FileSearcher::FileSearcher(const QString &folder) : FileSearcher(folder, Unknown) {}

FileSearcher::FileSearcher(const QString &folder, SearcherType type) : m_type(type), m_folder(folder) {}

QList<FileInfo> FileSearcher::searchFiles(const QList<QString> &patterns)
{
    return searchByExtensions(m_folder, patterns);
}

QList<FileInfo> FileSearcher::searchByExtensions(const QString &folder, const QList<QString> &patterns)
{
    QList<FileInfo> found;
    if (folder.isEmpty())
        return found;
    std::vector<QByteArray> encoded;
    for (const QString &pattern : patterns)
        encoded.push_back(QFile::encodeName(pattern));
    std::set<std::pair<dev_t, ino_t>> visited;
    walk(QFile::encodeName(QDir(folder).absolutePath()), encoded, visited, found);
    return found;
}

// Reads each folder once with readdir: its entry types say what is a file or a folder without a stat per entry,
// so only the matching files (and links or entries of unknown type) are looked at further. A folder's own files
// come before those of its subfolders, depth first, in listing order (unsorted).
void FileSearcher::walk(const QByteArray &folder, const std::vector<QByteArray> &patterns,
                        std::set<std::pair<dev_t, ino_t>> &visited, QList<FileInfo> &out)
{
    if (m_stop)
        return;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    struct stat self;
    if (::fstat(fd, &self) != 0 || !visited.insert({self.st_dev, self.st_ino}).second) {
        ::closedir(dir);
        return;
    }

    std::vector<QByteArray> subfolders;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.')  // hidden, and the folder itself and its parent
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Links count for folders only; a file reached through a link is skipped.
            struct stat target;
            const bool link = entry->d_type == DT_LNK ||
                              (::fstatat(fd, name, &target, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(target.st_mode));
            if (::fstatat(fd, name, &target, 0) != 0)
                continue;
            isFolder = S_ISDIR(target.st_mode);
            isFile = !link && S_ISREG(target.st_mode);
        }
        if (isFolder) {
            subfolders.push_back(folder + '/' + name);
            continue;
        }
        if (!isFile || !matchesAny(name, patterns))
            continue;
        struct stat file;
        if (::fstatat(fd, name, &file, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const qint64 modified = qint64(file.st_mtim.tv_sec) * 1000 + file.st_mtim.tv_nsec / 1000000;
        out.append({QFile::decodeName(name), QFile::decodeName(folder + '/' + name), qint64(file.st_size),
                    QDateTime::fromMSecsSinceEpoch(modified)});
    }
    ::closedir(dir);

    for (const QByteArray &sub : subfolders) {
        if (m_stop)
            return;
        walk(sub, patterns, visited, out);
    }
}

bool FileSearcher::matchesAny(const char *name, const std::vector<QByteArray> &patterns)
{
    for (const QByteArray &pattern : patterns)
        if (::fnmatch(pattern.constData(), name, FNM_CASEFOLD) == 0)
            return true;
    return false;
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
