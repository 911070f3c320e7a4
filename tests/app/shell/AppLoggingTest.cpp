// The program's log: the user's folders for logs, and Qt's messages routed so that debug output reaches only
// the log (at DEBUG level, when asked for) while warnings also reach standard error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "AppLogging.h"
#include "NanoLog.h"
#include "UserFolders.h"

namespace {

QStringList g_standardError;

void captureStandardError(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_standardError << message;
}

TEST(AppLoggingTest, StateFolderFollowsXdgAndIgnoresARelativeSetting)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const QString home = QDir::homePath();
    qputenv("XDG_STATE_HOME", "/var/tmp/state-here");
    EXPECT_EQ(userfolders::stateFolder(), "/var/tmp/state-here/Marvane");
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(userfolders::stateFolder(), home + "/.local/state/Marvane");
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(userfolders::stateFolder(), home + "/.local/state/Marvane");
    if (!saved.isNull())
        qputenv("XDG_STATE_HOME", saved);
}

// One test starts the process's log (it starts once per process) and routes the messages.
TEST(AppLoggingTest, DebugOutputGoesOnlyToTheLogAndWarningsAlsoToStandardError)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath("state/Marvane");
    ASSERT_EQ(applog::start(folder), folder);
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions())
        << "the log folder is the user's alone";

    const QtMessageHandler before = qInstallMessageHandler(captureStandardError);
    applog::routeQtMessages();
    g_standardError.clear();
    qDebug() << "skipped debug line";
    nanolog::set_log_level(nanolog::LogLevel::DEBUG);
    qDebug() << "asked-for debug line";
    nanolog::set_log_level(nanolog::LogLevel::INFO);
    qWarning() << "a warning";
    qInstallMessageHandler(before);
    nanolog::flush();

    EXPECT_EQ(g_standardError, QStringList{"a warning"}) << "debug output never reaches standard error";
    QFile log(folder + "/Applog.1.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_FALSE(text.contains("skipped debug line"));
    EXPECT_TRUE(text.contains(QRegularExpression("\\[DEBUG\\].*asked-for debug line")));
    EXPECT_TRUE(text.contains(QRegularExpression("\\[WARN\\].*a warning")));
}

}  // namespace
