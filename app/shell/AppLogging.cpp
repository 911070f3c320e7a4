/*
 * Carries Qt's messages into the nanolog log and opens that log in a folder of its own.
 * routeQtMessages() sets the level and installs route(), which hands messages to writeLine();
 * warnings and worse then go on to the previously installed handler, kept in g_standardError.
 * start() opens the log files in a separate step, which App takes after routing is in place.
 */
#include "AppLogging.h"

#include <QByteArray>
#include <QtGlobal>

#include "NanoLog.h"
#include "UserFolders.h"

namespace applog {

namespace {

QtMessageHandler g_standardError = nullptr;

void writeLine(nanolog::LogLevel level, const QMessageLogContext &context, const QString &message)
{
    // The level filters the log only: a warning dropped here still reaches g_standardError.
    if (!nanolog::is_logged(level))
        return;
    nanolog::NanoLogLine line(level, context.file ? context.file : "qt", context.function ? context.function : "",
                              uint32_t(context.line > 0 ? context.line : 0));
    if (context.category && qstrcmp(context.category, "default") != 0)
        line << context.category << ": ";
    line << std::string_view(message.toUtf8().constData());
    nanolog::NanoLog() == line;
}

void route(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    switch (type) {
    case QtDebugMsg:
        writeLine(nanolog::LogLevel::DEBUG, context, message);
        return;
    case QtInfoMsg:
        writeLine(nanolog::LogLevel::INFO, context, message);
        return;
    case QtWarningMsg:
        writeLine(nanolog::LogLevel::WARN, context, message);
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        writeLine(nanolog::LogLevel::CRIT, context, message);
        // Qt aborts once the handler returns from a fatal message, so the log is flushed before
        // that.
        nanolog::flush();
        break;
    }
    if (g_standardError)
        g_standardError(type, context, message);
}

void applyLevelFromEnvironment()
{
    // " Debug " selects DEBUG; an unset or unknown value leaves the level as it was.
    const QByteArray level = qgetenv("MARVANE_LOG_LEVEL").trimmed().toLower();
    if (level == "debug")
        nanolog::set_log_level(nanolog::LogLevel::DEBUG);
    else if (level == "info")
        nanolog::set_log_level(nanolog::LogLevel::INFO);
    else if (level == "warn")
        nanolog::set_log_level(nanolog::LogLevel::WARN);
    else if (level == "crit")
        nanolog::set_log_level(nanolog::LogLevel::CRIT);
}

}  // namespace

QString start(const QString &folder)
{
    if (!userfolders::ensurePrivateFolder(folder))
        return QString();
    nanolog::initialize(nanolog::GuaranteedLogger(), folder.toStdString() + "/", "Applog", kRollMiB, kMaxFiles);
    return folder;
}

QString start()
{
    const QString state = start(userfolders::stateFolder());
    return state.isEmpty() ? start(userfolders::cacheLogFolder()) : state;
}

void routeQtMessages()
{
    applyLevelFromEnvironment();
    QtMessageHandler previous = qInstallMessageHandler(route);
    // On a repeated call the previous handler is route() itself; keeping it would make route()
    // recurse without end.
    if (previous != route)
        g_standardError = previous;
}

}  // namespace applog
