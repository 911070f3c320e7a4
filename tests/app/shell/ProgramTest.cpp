// The real program on a real X server: a copy of the program and its libraries in a temporary folder, with
// a home and runtime folder of its own, opens a corpus file, takes a second file over from a second launch,
// ignores a launch without a file and shuts down in order on SIGTERM.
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
    ASSERT_EQ(sandbox.runDriver(QStringLiteral(MARVANE_DRIVER),
                                {"tabs", sandbox.program(), first, second, sandbox.out()}),
              0);

    const auto results = sandbox.results();
    EXPECT_EQ(results.value("first"), "1") << "the window with the home tab and the file's tab";
    EXPECT_EQ(results.value("second_exit"), "0");
    EXPECT_EQ(results.value("second"), "1") << "the handed-over file in a third tab";
    EXPECT_EQ(results.value("third_exit"), "0");
    EXPECT_EQ(results.value("first_exit"), "0");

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
