/*
 * Checks a settings service that fills a cache from defaults and an ini file, answers reads and
 * writes from that cache, and stores it on disk only in destory. A typical test writes an ini
 * file, registers extra defaults, calls initialize, reads or sets values, calls destory and then
 * looks at the file's raw lines or starts a second service on the same folder. The fixture moves
 * the home folder, the configuration folder and the platform's native store into one temporary
 * folder. Further tests cover the switch to the native store when the file is unusable, and the
 * form of initialize in which a second folder only lends defaults.
 */
#include "ProfileService.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestEnv.h"

namespace {

class ProfileServiceTest : public ::testing::Test {
protected:
    // The environment must be set before a test initializes its service, because the default
    // dialog folder and the plain initialize both depend on the home folder. Home and program
    // folder are kept apart so that a path shows which of them it came from.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_home = m_tmp.filePath("home");
        m_appDir = m_tmp.filePath("app");
        ASSERT_TRUE(QDir().mkpath(m_home));
        ASSERT_TRUE(QDir().mkpath(m_appDir));
        m_env.set("HOME", m_home.toUtf8());
        m_env.set("XDG_CONFIG_HOME", (m_home + "/.config").toUtf8());
        // Where the platform's native store lies for this test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_tmp.filePath("native"));
        // These paths hold for the whole process and are not put back afterwards; each test of the
        // fixture sets them again to its own folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_tmp.filePath("native"));
    }

    QString iniPath() const { return m_appDir + "/ZADIvevod.ini"; }

    // Returns void because ASSERT_TRUE needs that; a failure ends this helper only, not the
    // calling test. The file is closed on return, so the text is on disk before a service reads
    // it.
    void writeIni(const QByteArray &text) const
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The lines of the settings file as they stand on disk.
    QStringList iniLines() const
    {
        QFile file(iniPath());
        // An unreadable file gives an empty list, in which a check that a line is absent would
        // pass for the wrong reason. A test that relies on absence therefore needs to know that
        // there are lines at all.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Destroyed last of the members, after the environment object and after the services, which
    // live in the test bodies.
    QTemporaryDir m_tmp;
    ScopedEnv m_env;
    QString m_home;
    QString m_appDir;
};

TEST_F(ProfileServiceTest, WithoutFileTheFourDefaultsAreCached)
{
    ProfileService service;
    service.initialize(m_appDir);
    EXPECT_FALSE(service.usesNativeStore());
    EXPECT_EQ(service.settingsPath(), iniPath());

    const QString group = profiles::kGroupAppParam;
    EXPECT_EQ(service.getValue(group, profiles::kListDisplayMode), QVariant(0));
    EXPECT_EQ(service.getValue(group, profiles::kFileDialogDir).toString(), m_home + "/Desktop");
    EXPECT_EQ(service.getValue(group, profiles::kConvertFloatToolbarStatus), QVariant(0));
    EXPECT_EQ(service.getValue(group, profiles::kConvertFloatToolbarLastDate), QVariant(0));
    // Nothing is written before shut-down.
    EXPECT_FALSE(QFile::exists(iniPath()));

    // The theme key is known by name but has no default, so the answer is an invalid QVariant and
    // not an empty text or 0.
    EXPECT_FALSE(service.getValue(group, profiles::kThemeName).isValid());
    EXPECT_FALSE(service.getValue(group, "listdisplaymode").isValid()) << "keys compare case-sensitively";
    EXPECT_FALSE(service.getValue("NoSuchGroup", profiles::kListDisplayMode).isValid());
}

TEST_F(ProfileServiceTest, FileValuesReplaceDefaultsAndUnknownKeysSurviveARun)
{
    writeIni("[AppParam]\n"
             "FileDialogDir=/srv/documents\n"
             "ConvertFloatToolbarStatus=3\n"
             "ThemeName=dark\n"
             "SomethingElse=kept\n"
             "UpdateRuleIv=00112233445566778899AABBCCDDEEFF\n"
             "[Other]\n"
             "x=1\n");
    ProfileService service;
    service.initialize(m_appDir);
    const QString group = profiles::kGroupAppParam;
    EXPECT_EQ(service.getValue(group, profiles::kFileDialogDir).toString(), "/srv/documents");
    EXPECT_EQ(service.getValue(group, profiles::kConvertFloatToolbarStatus).toInt(), 3);
    EXPECT_EQ(service.getValue(group, profiles::kListDisplayMode).toInt(), 0);
    // The update library's keys are registered by the service itself.
    EXPECT_EQ(service.getValue(group, "UpdateRuleIv").toString(), "00112233445566778899AABBCCDDEEFF");
    // This key is not in the file above, so the non-empty value can only be its registered
    // default.
    EXPECT_FALSE(service.getValue(group, "UpdateRulePass").toString().isEmpty());
    // Keys without a default are never read, the theme keys included.
    EXPECT_FALSE(service.getValue(group, "SomethingElse").isValid());
    // The file does say ThemeName=dark; without a default the key stays out of the cache, yet its
    // line must survive the rewrite checked below.
    EXPECT_FALSE(service.getValue(group, profiles::kThemeName).isValid());

    // The file is rewritten here and not earlier, so its lines are read only after this call.
    service.destory();
    const QStringList lines = iniLines();
    // Three kinds of line must be present: values loaded from the file, lines the service never
    // read (ThemeName, SomethingElse, x), and defaults the file did not have (ListDisplayMode,
    // ConvertFloatToolbarLastDate).
    for (const char *line : {"FileDialogDir=/srv/documents", "ConvertFloatToolbarStatus=3", "ThemeName=dark",
                             "SomethingElse=kept", "x=1", "ListDisplayMode=0", "ConvertFloatToolbarLastDate=0",
                             "UpdateRuleIv=00112233445566778899AABBCCDDEEFF"})
        EXPECT_TRUE(lines.contains(line)) << line << " missing in " << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("[Other]"));
}

TEST_F(ProfileServiceTest, ThemeKeysAreNeverWritten)
{
    ProfileService service;
    service.initialize(m_appDir);
    service.destory();
    const QStringList lines = iniLines();
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(lines.isEmpty()) << "destory creates the missing file";
    EXPECT_TRUE(lines.contains("[AppParam]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("FileDialogDir=%1/Desktop").arg(m_home)));
    for (const QString &line : lines) {
        EXPECT_FALSE(line.startsWith("ThemeName")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("ThemeStyleName")) << line.toStdString();
    }
}

TEST_F(ProfileServiceTest, SetValueIsReadBackAtOnceAndWrittenOnlyAtShutDown)
{
    writeIni("[AppParam]\nConvertFloatToolbarStatus=0\n");
    {
        // The block ends this service's life before the second one starts, so the value read at
        // the end can come from disk only.
        ProfileService service;
        service.initialize(m_appDir);
        service.setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarStatus, 2);
        service.setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarLastDate, 20261213);
        // Neither the group nor the key has a default or a line in the file: setting a value is
        // enough to create both.
        service.setValue("Window", "Added", "new");
        EXPECT_EQ(service.getValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarStatus), QVariant(2));
        EXPECT_EQ(service.getValue("Window", "Added").toString(), "new");
        EXPECT_TRUE(iniLines().contains("ConvertFloatToolbarStatus=0")) << "the cache only, until shut-down";
        service.destory();
    }
    const QStringList lines = iniLines();
    EXPECT_TRUE(lines.contains("ConvertFloatToolbarStatus=2"));
    EXPECT_TRUE(lines.contains("ConvertFloatToolbarLastDate=20261213"));
    EXPECT_TRUE(lines.contains("[Window]"));

    // The key read back here has a built-in default and is therefore loaded. Window/Added would
    // not be, since no default is registered for it in this service.
    ProfileService next;
    next.initialize(m_appDir);
    EXPECT_EQ(next.getValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarLastDate).toInt(), 20261213);
}

TEST_F(ProfileServiceTest, DestoryRewritesTheFileEvenWhenNothingChanged)
{
    // Written by hand with spaces that the settings store never writes: a rewrite shows.
    writeIni("[AppParam]\nListDisplayMode = 0\n");
    // The value 0 in the file equals the built-in default and nothing is set during the run, so
    // the only trace of a write is that the spaces around the equals sign are gone.
    ProfileService service;
    service.initialize(m_appDir);
    service.destory();
    const QStringList lines = iniLines();
    EXPECT_TRUE(lines.contains("ListDisplayMode=0")) << lines.join(" | ").toStdString();
    EXPECT_FALSE(lines.contains("ListDisplayMode = 0"));
}

// An unusable settings file switches to the platform's native store, where the run's values survive.
TEST_F(ProfileServiceTest, UnusableFileOrFolderFallsBackToTheNativeStore)
{
    struct Case {
        const char *what;
        // A function and not a finished path, so that each obstacle is created just before its own
        // run.
        std::function<QString()> prepare;  // returns the folder handed to initialize
    };
    const std::vector<Case> cases = {
        {"missing folder", [&] { return m_tmp.filePath("no/such/folder"); }},
        {"settings path is a folder",
         [&] {
             const QString folder = m_tmp.filePath("dirapp");
             // Creates a folder under the settings file's own name, which cannot be opened as a
             // file even by root.
             QDir().mkpath(folder + "/ZADIvevod.ini");
             return folder;
         }},
        {"folder is a file",
         [&] {
             QFile file(m_tmp.filePath("plainfile"));
             // Opening for writing creates the file; with a plain file in the folder's place, no
             // settings path below it can exist.
             file.open(QIODevice::WriteOnly);
             return file.fileName();
         }},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = c.prepare();
        // All cases share one native store, so each uses its own number, 1000, 1001 and 1002. A
        // value left by an earlier case cannot make a later one pass.
        const int value = 1000 + run++;
        {
            ProfileService service;
            service.initialize(folder);
            EXPECT_TRUE(service.usesNativeStore());
            service.setValue(profiles::kGroupAppParam, profiles::kListDisplayMode, value);
            service.destory();
        }
        // Given the same unusable folder, the second service has to fall back as well and find the
        // value the first one stored.
        ProfileService next;
        next.initialize(folder);
        EXPECT_EQ(next.getValue(profiles::kGroupAppParam, profiles::kListDisplayMode).toInt(), value);
    }
    // QSettings uses this file name on Unix when no organization name is set, so the check depends
    // on the test program not setting one.
    EXPECT_TRUE(QFile::exists(m_tmp.filePath("native/Unknown Organization.conf")));
    // The fallback must leave the obstacles as they are: the missing folder is not created, and
    // the folder in the file's place is not replaced.
    EXPECT_FALSE(QFile::exists(m_tmp.filePath("no")));
    EXPECT_TRUE(QFileInfo(m_tmp.filePath("dirapp/ZADIvevod.ini")).isDir());
}

TEST_F(ProfileServiceTest, ReadOnlyFileFallsBackToTheNativeStore)
{
    // Permission bits do not stop root, so the file would count as writable and the expectation
    // could not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    writeIni("[AppParam]\nListDisplayMode=7\n");
    // The file can still be read, so it is the missing right to write that must cause the switch.
    QFile::setPermissions(iniPath(), QFile::ReadOwner);
    ProfileService service;
    service.initialize(m_appDir);
    EXPECT_TRUE(service.usesNativeStore());
}

TEST_F(ProfileServiceTest, RegisteredDefaultsBehaveLikeTheBuiltInOnes)
{
    writeIni("[AppParam]\nFromFile=stored\n");
    ProfileService service;
    // Before initialize: the key takes part in loading.
    service.registerDefault(profiles::kGroupAppParam, "FromFile", "default-a");
    service.registerDefault(profiles::kGroupAppParam, "Early", "default-b");
    service.initialize(m_appDir);
    EXPECT_EQ(service.getValue(profiles::kGroupAppParam, "FromFile").toString(), "stored");
    EXPECT_EQ(service.getValue(profiles::kGroupAppParam, "Early").toString(), "default-b");

    // After initialize: read from the store at once; a value already set is kept.
    service.setValue("Account", "Token", "set-in-run");
    // The value set before is kept, but the default is still recorded: restoreDefaults brings it
    // back further down.
    service.registerDefault("Account", "Token", "default-c");
    service.registerDefault("Account", "Late", 5);
    EXPECT_EQ(service.getValue("Account", "Token").toString(), "set-in-run");
    EXPECT_EQ(service.getValue("Account", "Late"), QVariant(5));

    // Replaces values from the file and values set in the run alike, for built-in keys and for
    // keys registered before or after initialize.
    service.restoreDefaults();
    EXPECT_EQ(service.getValue(profiles::kGroupAppParam, "FromFile").toString(), "default-a");
    EXPECT_EQ(service.getValue("Account", "Token").toString(), "default-c");
    EXPECT_EQ(service.getValue(profiles::kGroupAppParam, profiles::kListDisplayMode), QVariant(0));

    service.destory();
    // Registered defaults reach the file just as built-in ones do, though nobody set Early or
    // Late.
    const QStringList lines = iniLines();
    EXPECT_TRUE(lines.contains("Early=default-b"));
    EXPECT_TRUE(lines.contains("Late=5"));
}

}  // namespace

namespace {

// Each user has a settings file of their own; the one beside the program only lends defaults, never the
// state of whoever wrote it, and is never written.
TEST_F(ProfileServiceTest, UserFileHoldsTheSettingsAndTheProgramFileOnlyLendsDefaults)
{
    writeIni("[AppParam]\n"
             "FileDialogDir=/home/someone-else/Desktop\n"
             "ConvertFloatToolbarStatus=3\n"
             "ServiceBaseUrl=https://service.example\n"
             "TimeoutSeconds=20\n");
    // Taken before the service runs, to be compared with the file after destory.
    const QStringList programFile = iniLines();
    const QString userFolder = m_home + "/.config/Marvane";
    ASSERT_TRUE(QDir().mkpath(userFolder));
    {
        // The block closes the file, so its text is on disk before the service loads it.
        QFile user(userFolder + "/ZADIvevod.ini");
        ASSERT_TRUE(user.open(QIODevice::WriteOnly));
        user.write("[AppParam]\nTimeoutSeconds=5\n");
    }

    ProfileService service;
    // Both keys are registered before initialize so that they take part in loading; a lent value
    // then replaces the registered default.
    service.registerDefault(profiles::kGroupAppParam, "ServiceBaseUrl", QString());
    service.registerDefault(profiles::kGroupAppParam, "TimeoutSeconds", 10);
    // The first folder is read and written, the second is only read. TimeoutSeconds shows the
    // order: 10 is registered, 20 is lent by the program's file, and the user's 5 wins.
    service.initialize(userFolder, m_appDir);
    const QString group = profiles::kGroupAppParam;
    EXPECT_EQ(service.settingsPath(), userFolder + "/ZADIvevod.ini");
    EXPECT_EQ(service.getValue(group, "ServiceBaseUrl").toString(), "https://service.example");
    EXPECT_EQ(service.getValue(group, "TimeoutSeconds").toInt(), 5) << "the user's own value wins";
    // The program's file has a dialog folder and a toolbar status of 3, but these are someone's
    // state and are not lent: the built-in defaults, the user's own Desktop and 0, stay in force.
    EXPECT_EQ(service.getValue(group, profiles::kFileDialogDir).toString(), m_home + "/Desktop");
    EXPECT_EQ(service.getValue(group, profiles::kConvertFloatToolbarStatus).toInt(), 0);

    service.setValue(group, profiles::kFileDialogDir, "/mine");
    service.destory();
    EXPECT_EQ(iniLines(), programFile) << "nothing is written beside the program";
    // Read through a separate QSettings after destory, so the values come from the file and not
    // from the service's cache.
    QSettings user(userFolder + "/ZADIvevod.ini", QSettings::IniFormat);
    EXPECT_EQ(user.value("AppParam/FileDialogDir").toString(), "/mine");
    EXPECT_EQ(user.value("AppParam/ServiceBaseUrl").toString(), "https://service.example")
        << "the lent default is now the user's own";
}

TEST_F(ProfileServiceTest, PlainInitializeUsesTheUsersConfigFolder)
{
    ProfileService service;
    // HOME and XDG_CONFIG_HOME lead to the same configuration folder here, so the expected path is
    // the same whichever is used.
    service.initialize();
    const QString folder = m_home + "/.config/Marvane";
    EXPECT_EQ(service.settingsPath(), folder + "/ZADIvevod.ini");
    // The test never creates this folder, so initialize must have done it.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Keeps only the read bits of group and others; an empty result means that neither may list
    // the folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_FALSE(service.usesNativeStore());
}

}  // namespace
