#pragma once
// Reading the process table (a /proc folder): process ids, executable links and command lines.
// Nothing here starts a program.

#include <QString>
#include <QStringList>
#include <vector>

namespace proctable {

// The numeric entries of the process table, in ascending order.
std::vector<qint64> processIds(const QString &procDir);
// The target of <procDir>/<pid>/exe without the kernel's " (deleted)" mark; empty when it cannot be read.
QString executableLink(const QString &procDir, qint64 pid);
// The arguments of <procDir>/<pid>/cmdline; empty for a kernel thread or an unreadable entry.
QStringList commandLine(const QString &procDir, qint64 pid);
// The executable's file name: of the exe link, else of the first word of the command line.
QString executableName(const QString &procDir, qint64 pid);

}  // namespace proctable
