// The preferences dialog and the per-user file association it makes: the desktop entry, the OFD type, the
// defaults in mimeapps.list, the cache tools run by argument vector, and the message that says how it went.
#include "PreferencesDlg.h"
#include "UserFileAssociation.h"

#include "GuiTestSupport.h"
#include "MsgBox.h"
#include "SvgButton.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using tools::UserFileAssociation;

namespace {

// Gives an empty array both for a file that cannot be opened and for one with nothing in it, so a
// missing file makes a contains() check fail instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, since most tests start without them. The assertion returns only
// from this helper: it marks the test as failed, but the caller goes on. The file closes when the
// function ends, so the bytes can be read back straight after the call.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Both old states are read in the initialiser list, before the body overwrites the variable.
    // The name is kept as a pointer and not copied, so it must outlive the object, as a string
    // literal does.
    ScopedEnv(const char *name, const QByteArray &value) : name_(name), had_(qEnvironmentVariableIsSet(name)),
        old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    // An unset variable and one set to nothing both read as an empty array. had_ tells them apart,
    // so that a variable which was not there is removed again instead of left empty.
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

// A user with empty data and config folders (a space in the path, so argument vectors are tested too).
class UserFolders : public testing::Test {
protected:
    // Only the paths are fixed here; the two folders themselves do not exist until a test or the
    // registration makes them. A fatal failure in SetUp keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        data = root.path() + "/my data";
        config = root.path() + "/my config";
        dataEnv = std::make_unique<ScopedEnv>("XDG_DATA_HOME", data.toUtf8());
        configEnv = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", config.toUtf8());
    }
    QString desktopEntry() const { return data + "/applications/marvane.desktop"; }
    QString mimePackage() const { return data + "/mime/packages/marvane-ofd.xml"; }
    QString mimeApps() const { return config + "/mimeapps.list"; }

    // Puts recording stand-ins for the two cache tools first on PATH; each writes its name and then one
    // argument per line. `exitCode` is what they answer (a second call only changes that).
    void standInTools(int exitCode = 0)
    {
        const QString bin = root.path() + "/bin";
        QDir().mkpath(bin);
        // The scripts append to this file, so calls add up over a test. Read it before a later
        // registration if only the first calls matter.
        record = root.path() + "/calls.txt";
        for (const char *tool : {"update-mime-database", "update-desktop-database"}) {
            const QString path = bin + "/" + tool;
            // The quoted "$@" keeps each argument whole: a path with a space gives one line here,
            // and would give two if it had been split on the way.
            writeAll(path, QString("#!/bin/sh\n{ echo \"%1\"; for a in \"$@\"; do echo \"$a\"; done; } >> \"%2\"\n"
                                   "exit %3\n")
                               .arg(tool, record)
                               .arg(exitCode)
                               .toUtf8());
            // Without the execute bit the search along PATH would pass over the script and could
            // find the real tool.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        if (!pathEnv)
            pathEnv = std::make_unique<ScopedEnv>("PATH", (bin + ":" + qgetenv("PATH")).toUtf8());
    }

    // Members are destroyed from last to first, so the environment is restored before the
    // temporary folder is deleted. Keep root declared ahead of the ScopedEnv pointers.
    QTemporaryDir root;
    QString data, config, record;
    std::unique_ptr<ScopedEnv> dataEnv, configEnv, pathEnv;
};

}  // namespace

TEST(UserFileAssociationText, ExecLineQuotesThePathForTheDesktopEntry)
{
    struct Case {
        QString program, exec;
    };
    // A program path with a line break or a tab gives an empty line, which callers can take as a
    // refusal. The %f at the end stays single because it is the field code for the opened file,
    // unlike a percent sign in the path.
    const std::vector<Case> cases{
        {"/opt/marvane/Marvane", R"("/opt/marvane/Marvane" --OpenFile %f)"},
        {"/home/a b/Marvane", R"("/home/a b/Marvane" --OpenFile %f)"},
        // Quote, backquote and dollar get one backslash; a backslash gets one for the command line and both
        // are doubled by the entry's string escapes; a percent sign is doubled.
        {R"(/x/"q"/`c`/$H/100%/b\s)", R"("/x/\\"q\\"/\\`c\\`/\\$H/100%%/b\\\\s" --OpenFile %f)"},
        {"/x/line\nbreak", QString()},
        {QString("/x/tab\there"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        EXPECT_EQ(UserFileAssociation::execLine(c.program), c.exec);
    }
}

TEST(UserFileAssociationText, DefaultsReplaceOnlyTheTwoTypesAndKeepEverythingElse)
{
    struct Case {
        const char *name;
        QByteArray before, after;
    };
    // An existing group gets the two lines directly under its header, and a missing group is added
    // at the end after a blank line. The old pdf line is recognised with spaces around its equals
    // sign, while the pdf line under Removed Associations stays because it belongs to another
    // group.
    const std::vector<Case> cases{
        {"no file", "", "[Default Applications]\napplication/pdf=m.desktop;\napplication/ofd=m.desktop;\n"},
        {"other groups only",
         "[Added Associations]\ntext/plain=ed.desktop;\n",
         "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\napplication/pdf=m.desktop;\n"
         "application/ofd=m.desktop;\n"},
        {"earlier readers replaced, other defaults and comments kept, no final line break",
         "# mine\n[Default Applications]\ntext/html=web.desktop\napplication/pdf = other.desktop;\n"
         "application/ofd=old.desktop;\n[Removed Associations]\napplication/pdf=gone.desktop;",
         "# mine\n[Default Applications]\napplication/pdf=m.desktop;\napplication/ofd=m.desktop;\n"
         "text/html=web.desktop\n[Removed Associations]\napplication/pdf=gone.desktop;\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray once = UserFileAssociation::withDefaults(c.before, "m.desktop");
        EXPECT_EQ(once, c.after);
        EXPECT_EQ(UserFileAssociation::withDefaults(once, "m.desktop"), once);  // a second save changes nothing
    }
}

TEST_F(UserFolders, RegistersTheEntryTheTypeAndTheDefaultsForThisUser)
{
    writeAll(mimeApps(), "[Added Associations]\ntext/plain=ed.desktop;\n");
    UserFileAssociation association("/opt/my apps/Marvane");
    ASSERT_TRUE(association.registerForUser()) << association.lastError().toStdString();
    ASSERT_TRUE(association.registerForUser());  // twice: still one of everything

    QSettings entry(desktopEntry(), QSettings::IniFormat);
    // The checks on this text include the line breaks on both sides, so they match whole lines and
    // not a part of a longer one.
    const QByteArray entryText = readAll(desktopEntry());
    EXPECT_TRUE(entryText.contains("\nExec=\"/opt/my apps/Marvane\" --OpenFile %f\n")) << entryText.toStdString();
    EXPECT_TRUE(entryText.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entryText.contains("\nType=Application\n"));
    EXPECT_TRUE(entryText.contains("\nMimeType=application/ofd;application/pdf;\n"));

    const QByteArray package = readAll(mimePackage());
    EXPECT_TRUE(package.contains("<mime-type type=\"application/ofd\">"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.ofd\"/>"));

    const QByteArray apps = readAll(mimeApps());
    // Comparing the whole file also shows a group or line written twice by the second
    // registration, which contains() would miss.
    EXPECT_EQ(apps, "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n"
                    "application/pdf=marvane.desktop;\napplication/ofd=marvane.desktop;\n");
    // The filter leaves out the cache file that update-desktop-database writes into the same
    // folder.
    EXPECT_EQ(QDir(data + "/applications").entryList(QDir::Files).filter(".desktop"), QStringList{"marvane.desktop"});
}

TEST_F(UserFolders, CacheToolsRunWithArgumentVectorsAndTheirFailureCounts)
{
    standInTools();
    UserFileAssociation association;
    ASSERT_TRUE(association.registerForUser()) << association.lastError().toStdString();
    // The order counts as well as the arguments. Both paths contain the space of "my data", so
    // each must come back as a single line.
    EXPECT_EQ(QString::fromUtf8(readAll(record)).split('\n', Qt::SkipEmptyParts),
              (QStringList{"update-mime-database", data + "/mime", "update-desktop-database", data + "/applications"}));

    // A tool that fails makes the whole registration fail before the defaults change.
    const QByteArray before = "[Default Applications]\napplication/pdf=other.desktop;\n";
    // The successful registration above has already written its defaults, so the file is set back
    // to another reader before the failing run.
    writeAll(mimeApps(), before);
    standInTools(3);
    EXPECT_FALSE(association.registerForUser());
    EXPECT_EQ(readAll(mimeApps()), before);
}

TEST_F(UserFolders, WithTheRealMimeToolAChildProcessKnowsTheOfdType)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("update-mime-database").isEmpty())
        << "update-mime-database is missing: scripts/setup-deps installs shared-mime-info";
    UserFileAssociation association;
    ASSERT_TRUE(association.registerForUser()) << association.lastError().toStdString();
    EXPECT_TRUE(QFile::exists(data + "/mime/mime.cache"));

    // A separate process loads the MIME data afresh and inherits XDG_DATA_HOME from this one. The
    // test makes no a.ofd, so the type has to come from the name pattern.
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + "/tools_mime_probe", {"a.ofd"});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), "application/ofd");
}

// What the user sees after 保存, for the states of the two boxes and of the folders.
TEST_F(UserFolders, SaveSaysUpdatedOnlyWhenEveryStepWorked)
{
    struct Case {
        const char *name;
        bool reader, associate, brokenData;
        const char *message;
        bool registered;
    };
    // Either box alone is enough to register. With neither, saving still reports success but must
    // leave the files alone.
    const std::vector<Case> cases{
        {"neither box", false, false, false, "配置已更新", false},
        {"default reader", true, false, false, "配置已更新", true},
        {"associate", false, true, false, "配置已更新", true},
        {"both, data folder unwritable", true, true, true, "配置更新失败", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each clears what the last one left. The data path may be
        // a folder or, after a brokenData case, a plain file, and each of the two calls handles
        // one of these.
        QDir(data).removeRecursively();
        QFile::remove(data);
        QDir(config).removeRecursively();
        const QByteArray before = "[Default Applications]\ntext/html=web.desktop;\n";
        writeAll(mimeApps(), before);
        if (c.brokenData)
            writeAll(data, "a file where the folder should be");  // even root cannot make folders in it

        PreferencesDlg dialog;
        dialog.defaultReaderBox()->setChecked(c.reader);
        dialog.associateBox()->setChecked(c.associate);
        QString title, text;
        // Set up before the click, because title and text are checked as soon as mouseClick
        // returns. If no box appears, both stay empty and the checks fail.
        marvane::test::answerWhenShown([&](MsgBox &box) {
            title = box.windowTitle();
            text = box.titleLabel()->text();
            box.accept();
        });
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_EQ(title, "提示");
        EXPECT_EQ(text, c.message);
        EXPECT_EQ(QFile::exists(desktopEntry()), c.registered);
        // A failed or unrequested registration must leave mimeapps.list byte for byte as it was,
        // including the unrelated text/html default.
        if (c.registered)
            EXPECT_TRUE(readAll(mimeApps()).contains("application/ofd=marvane.desktop;"));
        else
            EXPECT_EQ(readAll(mimeApps()), before);
    }
}

TEST(PreferencesDlgTest, StartsUncheckedOnTheGeneralPageAndClosesRejected)
{
    PreferencesDlg dialog;
    EXPECT_EQ(dialog.defaultReaderBox()->text(), "设置为默认阅读器，并防止篡改");
    EXPECT_EQ(dialog.associateBox()->text(), "关联OFD、PDF文档格式");
    EXPECT_FALSE(dialog.defaultReaderBox()->isChecked());
    EXPECT_FALSE(dialog.associateBox()->isChecked());
    EXPECT_EQ(dialog.currentPage(), 0);
    dialog.onSwitchShotcut();
    EXPECT_EQ(dialog.currentPage(), 2);
    dialog.onSwitchNormal();
    EXPECT_EQ(dialog.currentPage(), 0);

    // exec() blocks in its own event loop, so the click is queued beforehand and delivered once
    // that loop runs.
    QTimer::singleShot(0, dialog.closeButton(), [&] { QTest::mouseClick(dialog.closeButton(), Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

// What a person sees: the grey title bar with the title, the section heading, both boxes and the blue 保存.
TEST(PreferencesDlgTest, WindowShowsTitleBoxesAndTheBlueSaveButton)
{
    PreferencesDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shown = marvane::test::grabImage(dialog);
    // Turns a point inside a widget into dialog coordinates, which are then used directly as pixel
    // positions in the grabbed image.
    auto at = [&](QWidget *widget, QPoint offset) { return shown.pixelColor(widget->mapTo(&dialog, offset)); };
    // Pixels darker than the light backgrounds: text, check marks, icons.
    auto inkIn = [&](QWidget *widget, QRect area = QRect()) {
        // A null area stands for the whole widget; a given one is relative to the widget's own
        // corner.
        if (area.isNull())
            area = widget->rect();
        area.translate(widget->mapTo(&dialog, QPoint(0, 0)));
        int ink = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence <=. The title
        // area QRect(30, 5, 60, 20) covers x 30 to 89 and y 5 to 24 of the title bar, 1200 pixels.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray(shown.pixel(x, y)) < 200;
        return ink;
    };
    const QColor save = at(dialog.saveButton(), QPoint(6, 16));
    // Asks only for a clear lead of blue over red, which a grey or white button could not have, so
    // the exact shade may change.
    EXPECT_GT(save.blue(), save.red() + 60) << save.name().toStdString();
    // The widgets are looked up by object name, so the dialog has to keep "titleBar" and
    // "navPanel". Unlike the button, these backgrounds must match exactly.
    EXPECT_EQ(at(dialog.findChild<QWidget *>("titleBar"), QPoint(200, 3)), QColor("#F4F4F4"));
    EXPECT_EQ(at(dialog.findChild<QWidget *>("navPanel"), QPoint(5, 200)), QColor("#F0F4F7"));
    auto *titleBarWidget = dialog.findChild<QWidget *>("titleBar");
    EXPECT_GT(inkIn(titleBarWidget, QRect(30, 5, 60, 20)), 20);  // "设置"
    EXPECT_GT(inkIn(dialog.defaultReaderBox()), 30);
    EXPECT_GT(inkIn(dialog.associateBox()), 30);
    EXPECT_GT(inkIn(dialog.closeButton()), 0);
}
