/*
 * Gathers the facts that decide whether the web engine can start, and turns them into one sentence
 * for the user. current() takes a fresh reading of the process each time, while problem() judges
 * the Conditions it is handed and looks up the helper program on disk, so a caller can also pass
 * conditions of its own making.
 */
#include "WebEngineReadiness.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

namespace WebEngineReadiness {

Conditions current()
{
    Conditions conditions;
    conditions.runsAsRoot = ::geteuid() == 0;
    // The engine looks only at whether the variable is there, not at its value.
    const bool disabledByVariable = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    // Splitting at runs of white space makes the later test match a whole flag: "--a
    // --no-sandbox" gives two entries and matches, "--no-sandbox-x" does not.
    const QStringList flags =
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QRegularExpression(QStringLiteral("\\s+")),
                                                                  Qt::SkipEmptyParts);
    conditions.sandboxSwitchedOff = disabledByVariable || flags.contains(QStringLiteral("--no-sandbox"));
    const QString chosen = qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH");
    conditions.helperProgram = !chosen.isEmpty()
                                   ? chosen
                                   : QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath))
                                         .filePath(QStringLiteral("QtWebEngineProcess"));
    return conditions;
}

QString problem(const Conditions &conditions)
{
    // Root is judged first, so with the sandbox on the helper program is not looked at.
    if (conditions.runsAsRoot && !conditions.sandboxSwitchedOff)
        return QStringLiteral("网页组件不能以 root 身份运行，登录页面无法打开。请以普通用户身份运行本程序。");
    const QFileInfo helper(conditions.helperProgram);
    if (conditions.helperProgram.isEmpty() || !helper.isFile() || !helper.isExecutable())
        return QStringLiteral("网页组件不完整（缺少 QtWebEngineProcess），登录页面无法打开。");
    return QString();
}

}  // namespace WebEngineReadiness
