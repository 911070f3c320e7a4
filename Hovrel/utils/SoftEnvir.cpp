/*
 * Answers installed, running and desktop-shortcut questions by listing folders and walking the
 * process table on each call, keeping no state between calls. Both registry-style methods end in
 * the same helper, which tries desktop entries first and program files second. The desktop methods
 * share the entry listing and compare lower-cased base names by containment, while the process
 * check wants the whole executable name to match.
 */
#include "utils/SoftEnvir.h"

#include "utils/ProbeRoots.h"
#include "utils/ProcTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The "Name=" value of a desktop entry's [Desktop Entry] group (not a translated "Name[xx]=").
QString desktopEntryName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream stream(&file);
    bool inMainGroup = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        // Each group header switches the flag, so a Name key in a later group is not taken for the
        // program's own name.
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        // A position above 0 rules out lines without "=" (-1) and lines that begin with it. "Name
        // = Foo" gives "Foo", as both sides are trimmed.
        if (equals > 0 && line.left(equals).trimmed() == QStringLiteral("Name"))
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QFileInfoList desktopEntries(const QString &folder)
{
    return QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files | QDir::NoDotAndDotDot,
                                      QDir::Unsorted);
}

bool isInstalled(const std::wstring &wideName)
{
    const QString name = QString::fromStdWString(wideName);
    const ProbeRoots roots = ProbeRoots::current();
    for (const QString &folder : roots.applicationDirs) {
        for (const QFileInfo &entry : desktopEntries(folder)) {
            // The file name is tested first, so an entry is opened and read only when its file
            // name does not match.
            if (entry.fileName().contains(name, Qt::CaseInsensitive) ||
                desktopEntryName(entry.filePath()).contains(name, Qt::CaseInsensitive))
                return true;
        }
    }
    const QStringList programs = QDir(roots.programDir).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &program : programs) {
        // Containment, not equality: "edit" also finds a program file called "myeditor".
        if (program.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString desktopFolder()
{
    return QDir::homePath() + QStringLiteral("/Desktop");
}

}  // namespace

// The checks run in order and stop at the first hit, so the process table is walked only when
// neither name is installed.
bool SoftEnvir::CheckSoftIsInstallFromRegister(const std::wstring &name, const std::wstring &keyName,
                                               const std::wstring &processName)
{
    if (IsExistHKeyCurrentUserUninstallDisplayName(name))
        return true;
    if (IsExistHKeyLocalMachineUninstallDisplayName(keyName))
        return true;
    return !processName.empty() && IsExistRunProcessExeName(processName);
}

bool SoftEnvir::IsExistHKeyCurrentUserUninstallDisplayName(const std::wstring &name)
{
    return isInstalled(name);
}

bool SoftEnvir::IsExistHKeyLocalMachineUninstallDisplayName(const std::wstring &name)
{
    return isInstalled(name);
}

// Splits the list first: "a| b ||" leaves "a" and "b". With no usable piece the answer is false
// before any process is looked at.
bool SoftEnvir::IsExistRunProcessExeName(const std::wstring &names)
{
    QStringList wanted;
    for (const QString &piece : QString::fromStdWString(names).split(QLatin1Char('|'))) {
        if (!piece.trimmed().isEmpty())
            wanted << piece.trimmed();
    }
    if (wanted.isEmpty())
        return false;
    const QString procDir = ProbeRoots::current().procDir;
    for (qint64 pid : proctable::processIds(procDir)) {
        const QString exeName = proctable::executableName(procDir, pid);
        // A process without a readable name is skipped, so it can never match.
        if (exeName.isEmpty())
            continue;
        for (const QString &name : wanted) {
            if (exeName.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

bool SoftEnvir::IsExistDestopShortName(const std::wstring &name)
{
    return IsDestopPathExistShortName(desktopFolder().toStdWString(), name);
}

bool SoftEnvir::IsDestopPathExistShortName(const std::wstring &folder, const std::wstring &name)
{
    const QString wanted = QString::fromStdWString(name).toLower();
    for (const QFileInfo &entry : desktopEntries(QString::fromStdWString(folder))) {
        if (entry.baseName().toLower().contains(wanted))
            return true;
    }
    return false;
}

std::wstring SoftEnvir::GetRandomDesktopNameByName(const std::wstring &name)
{
    const std::wstring found = FindRandName(desktopFolder().toStdWString(), name);
    return found.empty() ? name : found;
}

// Entries come unsorted, so which of several matches is first depends on the directory order. With
// "foo.desktop" and "foo 2.desktop", the name "Foo" gives "foo 2", because the exact match is
// passed over.
std::wstring SoftEnvir::FindRandName(const std::wstring &folder, const std::wstring &name)
{
    const QString wanted = QString::fromStdWString(name).toLower();
    for (const QFileInfo &entry : desktopEntries(QString::fromStdWString(folder))) {
        const QString base = entry.baseName().toLower();
        if (base.contains(wanted) && base != wanted)
            return base.toStdWString();
    }
    return {};
}

std::wstring SoftEnvir::GetDisplayNameByUninstall(const std::wstring &widePath)
{
    const QFileInfo info(QString::fromStdWString(widePath));
    if (!info.exists())
        return {};
    const ProbeRoots roots = ProbeRoots::current();
    // Both folders are cleaned before comparing, so a trailing slash or a ".." part does not hide
    // a match.
    const QString folder = QDir::cleanPath(info.absolutePath());
    for (const QString &applications : roots.applicationDirs) {
        if (folder == QDir::cleanPath(applications)) {
            const QString name = desktopEntryName(info.filePath());
            // The complete base name drops only the last suffix: "my.tool.desktop" gives
            // "my.tool", where the base name used by the desktop searches would be "my".
            return (name.isEmpty() ? info.completeBaseName() : name).toStdWString();
        }
    }
    if (QFileInfo(QDir(roots.programDir).filePath(info.fileName())).isFile())
        return info.fileName().toStdWString();
    return {};
}
