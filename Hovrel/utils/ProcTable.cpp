/*
 * Reads process ids, executable links and arguments straight from a /proc-style folder that the
 * caller names. A process may end between two calls, so an entry that cannot be read gives an
 * empty result, not an error.
 */
#include "utils/ProcTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

namespace proctable {

std::vector<qint64> processIds(const QString &procDir)
{
    std::vector<qint64> ids;
    const QStringList names = QDir(procDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        // Drops entries whose names are not numbers, such as "sys".
        if (ok && pid > 0)
            ids.push_back(pid);
    }
    // The folder listing is ordered as text, with "10" before "9". GetProcessIDOfName relies on
    // numeric order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString executableLink(const QString &procDir, qint64 pid)
{
    const QByteArray link = QFile::encodeName(procDir + QLatin1Char('/') + QString::number(pid) +
                                              QStringLiteral("/exe"));
    char target[4096];
    // readlink writes no terminating zero, so the returned length marks the end of the path.
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(target, static_cast<int>(length)));
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QStringList commandLine(const QString &procDir, qint64 pid)
{
    QFile file(procDir + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(1 << 20);
    // Each argument normally ends with a zero byte. Without this cut, two arguments would split
    // into three pieces, the last one empty.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    if (bytes.isEmpty())
        return {};
    QStringList arguments;
    for (const QByteArray &piece : bytes.split('\0'))
        arguments << QString::fromLocal8Bit(piece);
    return arguments;
}

QString executableName(const QString &procDir, qint64 pid)
{
    QString path = executableLink(procDir, pid);
    if (path.isEmpty()) {
        const QStringList arguments = commandLine(procDir, pid);
        if (arguments.isEmpty())
            return {};
        // The first argument may hold a whole command line: "/opt/tool --fast" is cut to
        // "/opt/tool", which gives "tool".
        path = arguments.first().section(QLatin1Char(' '), 0, 0);
    }
    return QFileInfo(path).fileName();
}

}  // namespace proctable
