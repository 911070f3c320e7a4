// Whether a web page can start: the web engine ends the whole process where it cannot, so the program asks
// first.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "WebEngineReadiness.h"

namespace {

TEST(WebEngineReadinessTest, RootNeedsTheSandboxSwitchedOffAndTheHelperMustBeThere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString helper = folder.filePath("QtWebEngineProcess");
    // An empty file the owner may read and execute is enough to pass as the helper here.
    QFile file(helper);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::setPermissions(helper, QFile::ReadOwner | QFile::ExeOwner));
    const QString missing = folder.filePath("absent");

    const struct {
        const char *name;
        // In order: running as root, sandbox switched off, path of the helper program.
        WebEngineReadiness::Conditions conditions;
        const char *problem;  // part of the sentence, or "" for none
    } cases[] = {
        {"a user", {false, false, helper}, ""},
        {"root with the sandbox on", {true, false, helper}, "root"},
        {"root with the sandbox off", {true, true, helper}, ""},
        {"no helper program", {false, false, missing}, "QtWebEngineProcess"},
        {"no helper named", {false, false, QString()}, "QtWebEngineProcess"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString problem = WebEngineReadiness::problem(c.conditions);
        // The empty case needs its own branch: every string contains the empty string, so the
        // first check would pass whatever problem was reported.
        if (*c.problem)
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
        else
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
}

TEST(WebEngineReadinessTest, ReadsTheSandboxSwitchesFromTheEnvironment)
{
    // The process environment is shared with the other tests in this executable, so both values
    // are kept and put back at the end.
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // An unrelated flag must not count as switching the sandbox off.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    EXPECT_FALSE(WebEngineReadiness::current().sandboxSwitchedOff);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    EXPECT_TRUE(WebEngineReadiness::current().sandboxSwitchedOff);
    // With the flags gone, the next check can succeed only through the other variable.
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EXPECT_TRUE(WebEngineReadiness::current().sandboxSwitchedOff);
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // A null value means the variable was not set at all. It then stays unset, whereas writing it
    // back would leave it set but empty.
    if (!sandbox.isNull())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
    if (!flags.isNull())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace
