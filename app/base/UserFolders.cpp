/*
 * Works out the per-user folder paths and makes such a folder on disk. The path functions only
 * compose strings, so a returned folder may not exist until ensurePrivateFolder has run on it.
 */
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace userfolders {

namespace {

const QString kProgramFolder = QStringLiteral("Marvane");

}  // namespace

QString settingsFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(kProgramFolder);
}

QString stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(base).filePath(kProgramFolder);
}

QString cacheLogFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(kProgramFolder + QStringLiteral("/logs"));
}

bool ensurePrivateFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const bool existed = QFileInfo(folder).exists();
    if (!existed && !QDir().mkpath(folder))
        return false;
    // Only the last folder is narrowed to its owner; parents made along with it keep the default
    // mode, and a folder found in place keeps its own.
    if (!existed)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An existing plain file gets this far and is refused here.
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

}  // namespace userfolders
