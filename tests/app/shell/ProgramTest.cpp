// The real program on a real X server: a copy of the program and its libraries in a temporary folder, with
// a home and runtime folder of its own, opens a corpus file, takes a second file over from a second launch,
// ignores a launch without a file, takes a path relative to another launch's working folder, ignores an
// empty "--OpenFile" and "--RegFileAss", and shuts down in order on SIGTERM.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "ProgramSandbox.h"
#include "TestSupport.h"
#include "WindowShot.h"

namespace {

TEST(Program, OpensFilesTakesHandOversAndShutsDownInOrder)
{
    marvane::test::ProgramSandbox sandbox;
    ASSERT_TRUE(sandbox.prepare(QStringLiteral(MARVANE_BIN_DIR)));
    const QString first = marvane::test::corpusPath("ofd/helloworld.ofd");
    const QString second = marvane::test::corpusPath("pdf/four_pages.pdf");
    // The third file is named relative to a working folder that is not the first instance's.
    const QString third = marvane::test::corpusPath("ofd/multi_page.ofd");
    const QString thirdFolder = QFileInfo(second).absolutePath();
    const QString thirdRelative = QDir(thirdFolder).relativeFilePath(third);
    ASSERT_TRUE(thirdRelative.startsWith("../")) << thirdRelative.toStdString();
    ASSERT_NE(QDir::currentPath(), thirdFolder);
    ASSERT_EQ(sandbox.runDriver(QStringLiteral(MARVANE_DRIVER),
                                {"tabs", sandbox.program(), first, second, sandbox.out(), thirdRelative, thirdFolder}),
              0);

    const auto results = sandbox.results();
    EXPECT_EQ(results.value("first"), "1") << "the window with the home tab and the file's tab";
    EXPECT_EQ(results.value("second_exit"), "0");
    EXPECT_EQ(results.value("second"), "1") << "the handed-over file in a third tab";
    EXPECT_EQ(results.value("third_exit"), "0");
    EXPECT_EQ(results.value("first_exit"), "0");

    // Launches after the first, as rows: the exit code and the tabs of the first window afterwards.
    struct Row {
        const char *launch;
        const char *exitKey;
        const char *shownKey;  // the result that tells the window showed what was waited for, or none
    };
    const Row rows[] = {
        {"--OpenFile ../ofd/multi_page.ofd from the PDF folder", "relative_exit", "relative"},
        {"--OpenFile with an empty value", "empty_exit", nullptr},
        {"--RegFileAss true", "regfileass_exit", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.launch);
        EXPECT_EQ(results.value(row.exitKey), "0") << "handed over to the running instance";
        if (row.shownKey)
            EXPECT_EQ(results.value(row.shownKey), "1") << "a fourth tab";
    }
    EXPECT_EQ(results.value("rows_tabs"), "4") << "the empty path and the file association open nothing";
    // The relative path was opened as the file it names from the launch's working folder.
    const QStringList history = sandbox.historyPaths();
    EXPECT_TRUE(history.contains(QFileInfo(third).canonicalFilePath().toLower())) << history.join(", ").toStdString();

    const QPoint origin = marvane::test::centredWindowOrigin(QSize(1600, 1000));
    const QImage shot(sandbox.path("out/first.png"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(marvane::test::showsTitleBar(shot, origin));
    EXPECT_EQ(marvane::test::countTabs(shot, origin), 2);
    const QImage after(sandbox.path("out/third.png"));
    EXPECT_EQ(marvane::test::countTabs(after, origin), 3) << "a launch without a file changes nothing";
    QDir(QStringLiteral(MARVANE_TEST_OUTPUT_DIR)).mkpath(".");
    shot.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/marvane-window.png"));

    // Settings are written at shut-down and logs as the program runs, both in the user's own folders (XDG
    // config and state); nothing is written beside the program.
    QSettings ini(sandbox.path("home/.config/Marvane/ZADIvevod.ini"), QSettings::IniFormat);
    ini.beginGroup("AppParam");
    for (const char *key : {"ListDisplayMode", "FileDialogDir", "ConvertFloatToolbarStatus", "ConvertFloatToolbarLastDate"})
        EXPECT_TRUE(ini.contains(key)) << key;
    EXPECT_EQ(ini.value("FileDialogDir").toString(), sandbox.path("home/Desktop"));
    QFile log(sandbox.path("home/.local/state/Marvane/Applog.1.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_FALSE(lines.isEmpty());
    // WARN is for warnings: no line of a successful run's opening of a document says it succeeded at WARN.
    for (const QByteArray &line : lines.split('\n'))
        EXPECT_FALSE(line.contains("[WARN]") && line.contains("succ")) << line.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(sandbox.appDir()).filePath("ZADIvevod.ini")));
    EXPECT_FALSE(QFileInfo::exists(QDir(sandbox.appDir()).filePath("logs")));
}

}  // namespace
