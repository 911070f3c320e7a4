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

#include "TestSupport.h"
#include "WindowShot.h"

namespace {

QMap<QString, QString> readResults(const QString &path)
{
    QMap<QString, QString> results;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return results;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            results.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return results;
}

TEST(Program, OpensFilesTakesHandOversAndShutsDownInOrder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir folder(root.path());
    const QString appDir = folder.filePath("app");
    folder.mkpath("app");
    folder.mkpath("home");
    folder.mkpath("run");
    folder.mkpath("out");
    QFile::setPermissions(folder.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The program and its libraries, as they are shipped: side by side.
    const QDir bin(QStringLiteral(MARVANE_BIN_DIR));
    QStringList copied{"Marvane"};
    copied << bin.entryList({"*.so*"}, QDir::Files);
    for (const QString &name : copied)
        ASSERT_TRUE(QFile::copy(bin.filePath(name), QDir(appDir).filePath(name))) << name.toStdString();
    QFile::setPermissions(QDir(appDir).filePath("Marvane"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);

    const QString first = marvane::test::corpusPath("ofd/helloworld.ofd");
    const QString second = marvane::test::corpusPath("pdf/four_pages.pdf");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("HOME", folder.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", folder.filePath("run"));
    env.remove("XDG_CACHE_HOME");
    env.remove("XDG_CONFIG_HOME");
    env.remove("XDG_DATA_HOME");
    QProcess xvfb;
    xvfb.setProcessEnvironment(env);
    xvfb.setProcessChannelMode(QProcess::ForwardedChannels);
    xvfb.start("xvfb-run", {"-a", "-s", "-screen 0 1600x1000x24", QStringLiteral(MARVANE_DRIVER),
                            QDir(appDir).filePath("Marvane"), first, second, folder.filePath("out")});
    ASSERT_TRUE(xvfb.waitForFinished(180000));
    ASSERT_EQ(xvfb.exitCode(), 0);

    const auto results = readResults(folder.filePath("out/results.txt"));
    EXPECT_EQ(results.value("first"), "1") << "the window with the home tab and the file's tab";
    EXPECT_EQ(results.value("second_exit"), "0");
    EXPECT_EQ(results.value("second"), "1") << "the handed-over file in a third tab";
    EXPECT_EQ(results.value("third_exit"), "0");
    EXPECT_EQ(results.value("first_exit"), "0");

    const QPoint origin = marvane::test::centredWindowOrigin(QSize(1600, 1000));
    const QImage shot(folder.filePath("out/first.png"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(marvane::test::showsTitleBar(shot, origin));
    EXPECT_EQ(marvane::test::countTabs(shot, origin), 2);
    const QImage after(folder.filePath("out/third.png"));
    EXPECT_EQ(marvane::test::countTabs(after, origin), 3) << "a launch without a file changes nothing";
    QDir(QStringLiteral(MARVANE_TEST_OUTPUT_DIR)).mkpath(".");
    shot.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/marvane-window.png"));

    // Settings are written at shut-down, logs lie beside the program.
    QSettings ini(QDir(appDir).filePath("ZADIvevod.ini"), QSettings::IniFormat);
    ini.beginGroup("AppParam");
    for (const char *key : {"ListDisplayMode", "FileDialogDir", "ConvertFloatToolbarStatus", "ConvertFloatToolbarLastDate"})
        EXPECT_TRUE(ini.contains(key)) << key;
    EXPECT_TRUE(QFileInfo(QDir(appDir).filePath("logs")).isDir());
}

}  // namespace
