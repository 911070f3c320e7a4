// Installed-software, running-process and desktop probes over temporary folders and process tables, and
// over the real process table for the test process itself.

#include "HovrelFixtures.h"
#include "utils/ProbeRoots.h"
#include "utils/ProcessUtil.h"
#include "utils/SoftEnvir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using marvane::test::readBytes;
using marvane::test::writeBytes;

namespace {

// Temporary applications, programs and process-table folders in force for one test.
class ProbeFolders : public ::testing::Test {
protected:
    // Points the probes at empty folders, so nothing installed or running on the machine can sway
    // a test. The desk folder is not among the roots; tests hand it over as an argument or use it
    // as a place outside them. A failed assertion here makes GoogleTest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        for (const char *folder : {"apps", "apps2", "bin", "proc", "desk"})
            ASSERT_TRUE(QDir(root_.path()).mkpath(folder));
        ProbeRoots roots;
        roots.applicationDirs = {path("apps"), path("apps2")};
        roots.programDir = path("bin");
        roots.procDir = path("proc");
        ProbeRoots::setForTesting(roots);
    }
    // Runs even after a failed assertion in the test, and before root_ deletes the folders, so the
    // roots do not go on naming folders that are gone.
    void TearDown() override { ProbeRoots::reset(); }

    QString path(const QString &relative) const { return root_.filePath(relative); }
    // Surrounds the wanted name with two decoys, a translated Name[de] ahead of it and a Name in a
    // later group, so a probe that takes the first or the last name it meets gives a wrong answer.
    void desktopEntry(const QString &relative, const QString &name)
    {
        ASSERT_TRUE(writeBytes(path(relative),
                               ("[Desktop Entry]\nType=Application\nName[de]=Anders\nName=" + name +
                                "\nExec=x\n[Desktop Action New]\nName=Other Thing\n")
                                   .toStdString()));
    }
    // A process-table entry with a command line (NUL-separated) and, when given, an exe link.
    void process(int pid, const std::string &commandLine, const QString &exeTarget = QString())
    {
        const QString folder = path(QStringLiteral("proc/%1").arg(pid));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeBytes(folder + "/cmdline", commandLine));
        // The target need not exist: a dangling link still carries the path that a probe reads
        // from it.
        if (!exeTarget.isEmpty()) {
            ASSERT_TRUE(QFile::link(exeTarget, folder + "/exe"));
        }
    }

    QTemporaryDir root_;
    // Constructed with the fixture, before SetUp puts the roots in force, so the tests rely on it
    // looking the roots up at the time of a call.
    SoftEnvir probe_;
};

TEST_F(ProbeFolders, InstalledByDesktopEntryOrProgramName)
{
    // Placed in the second applications folder, so a probe that stops after the first one fails.
    desktopEntry("apps2/org.example.viewer.desktop", "Foo Viewer");
    ASSERT_TRUE(writeBytes(path("apps/notes.txt"), "not a desktop entry: ignored"));

    struct Case {
        const wchar_t *name;
        bool installed;
    } cases[] = {
        {L"viewer", true},        // in the file name and in Name=
        {L"foo", true},           // in Name= only
        {L"FOO VIEWER", true},    // case-blind
        {L"anders", false},       // a translated name does not count
        {L"other thing", false},  // nor a name of another group
        {L"notes", false},
        {L"bar", false},
    };
    // Both probes have to give the same answer for a name, although their names speak of different
    // places.
    for (const Case &c : cases) {
        EXPECT_EQ(probe_.IsExistHKeyCurrentUserUninstallDisplayName(c.name), c.installed)
            << QString::fromWCharArray(c.name).toStdString();
        EXPECT_EQ(probe_.IsExistHKeyLocalMachineUninstallDisplayName(c.name), c.installed);
    }

    // "bar" was not found in the table above; the program bartender alone changes that. Part of a
    // program's name is enough, in any case, and the file needs no execute permission, as
    // writeBytes sets none.
    ASSERT_TRUE(writeBytes(path("bin/bartender"), "#!/bin/sh\n"));
    EXPECT_TRUE(probe_.IsExistHKeyCurrentUserUninstallDisplayName(L"Bar"));
}

// An empty text is contained in any name, so it matches as soon as there is one entry to compare
// with, and not before. The desktop entry is the one thing that changes between the two pairs of
// checks.
TEST_F(ProbeFolders, EmptyNameMatchesOnceAFolderHasAnEntry)
{
    EXPECT_FALSE(probe_.IsExistHKeyCurrentUserUninstallDisplayName(L""));
    EXPECT_FALSE(probe_.CheckSoftIsInstallFromRegister(L"", L"nothing-like-it", L""));
    desktopEntry("apps/a.desktop", "A");
    EXPECT_TRUE(probe_.IsExistHKeyCurrentUserUninstallDisplayName(L""));
    EXPECT_TRUE(probe_.CheckSoftIsInstallFromRegister(L"", L"nothing-like-it", L""));
}

TEST_F(ProbeFolders, RunningByExecutableFileName)
{
    // The lengths are given because a std::string made from a plain literal would end at the first
    // NUL and lose the arguments.
    process(7, std::string("/opt/x/A.EXE\0--flag\0", 21), "/opt/x/A.EXE");
    process(12, std::string("/usr/bin/b.exe\0arg\0", 19));  // no exe link: the command line's first word
    // A process title without a NUL between its words. It has to be cut at the blank before the
    // directory part is dropped: "sshd: user@pts/0" gives "sshd:", while the other order would
    // give "0".
    process(15, std::string("sshd: user@pts/0\0", 17));
    // With neither a command line nor an exe link this process has no name, so the empty names in
    // the table below must not match it.
    process(20, "");                                     // a kernel thread
    ASSERT_TRUE(QDir().mkpath(path("proc/self")));          // not a process id

    // The list is split at "|", the blanks around a name are dropped and one match is enough:
    // "c.exe|b.exe" holds through process 12 alone. Pieces left empty, as in "|  |", match
    // nothing.
    struct Case {
        const wchar_t *names;
        bool running;
    } cases[] = {
        {L"a.exe", true},
        {L"c.exe|b.exe", true},
        {L"  b.exe  ", true},
        {L"sshd:", true},
        {L"c.exe", false},
        {L"b", false},           // the whole file name must match
        {L"|  |", false},
        {L"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(probe_.IsExistRunProcessExeName(c.names), c.running)
            << QString::fromWCharArray(c.names).toStdString();

    // The first two arguments match nothing here, so the running process 12 decides alone; with an
    // empty third argument nothing is left to match.
    EXPECT_TRUE(probe_.CheckSoftIsInstallFromRegister(L"none", L"none", L"B.EXE"));
    EXPECT_FALSE(probe_.CheckSoftIsInstallFromRegister(L"none", L"none", L""));
}

TEST_F(ProbeFolders, ProcessIdOfNameIsTheLowestMatchingId)
{
    // The ids 10 and 9 tell numeric order from text order, in which "10" comes before "9" and
    // would be the answer.
    process(10, std::string("/usr/bin/worker\0--job=7\0", 24));
    process(9, std::string("/usr/bin/worker\0--job=8\0", 24));
    process(100, std::string("other\0", 6));
    EXPECT_EQ(ProcessUtil::GetProcessIDOfName("worker"), 9u);
    // The search text has a blank where the command line holds a NUL, so the words are compared as
    // if joined by blanks. The argument then picks process 10 although 9 is lower.
    EXPECT_EQ(ProcessUtil::GetProcessIDOfName("worker --job=7"), 10u);
    EXPECT_EQ(ProcessUtil::GetProcessIDOfName("absent"), 0u);
    // 0 stands for no match. An empty or null name ends there too, instead of matching the first
    // process.
    EXPECT_EQ(ProcessUtil::GetProcessIDOfName(""), 0u);
    EXPECT_EQ(ProcessUtil::GetProcessIDOfName(nullptr), 0u);
}

TEST_F(ProbeFolders, DesktopEntriesByBaseName)
{
    for (const char *name : {"desk/foo.desktop", "desk/foo-2.desktop", "desk/bar.txt"})
        ASSERT_TRUE(writeBytes(path(name), "[Desktop Entry]\n"));
    const std::wstring desk = path("desk").toStdWString();
    // The answer is another entry's base name that goes beyond the one asked for: "Foo" skips
    // foo.desktop itself and finds foo-2. Asked for "foo-2", there is no longer name left, and
    // bar.txt has the wrong extension.
    EXPECT_EQ(probe_.FindRandName(desk, L"Foo"), L"foo-2");
    EXPECT_EQ(probe_.FindRandName(desk, L"foo-2"), L"");
    EXPECT_EQ(probe_.FindRandName(desk, L"bar"), L"");
    EXPECT_TRUE(probe_.IsDestopPathExistShortName(desk, L"FOO"));
    EXPECT_FALSE(probe_.IsDestopPathExistShortName(desk, L"bar"));
    // A missing folder answers false even for the empty name.
    EXPECT_FALSE(probe_.IsDestopPathExistShortName(path("missing").toStdWString(), L""));
}

TEST_F(ProbeFolders, DisplayNameOfAnInstalledItem)
{
    desktopEntry("apps/foo.desktop", "Foo");
    ASSERT_TRUE(writeBytes(path("apps/plain.desktop"), "[Desktop Entry]\n"));
    ASSERT_TRUE(writeBytes(path("bin/footool"), "#!/bin/sh\n"));
    ASSERT_TRUE(writeBytes(path("desk/footool"), "elsewhere"));
    ASSERT_TRUE(writeBytes(path("desk/other"), "elsewhere"));

    // The order of sources is the Name of the entry, then the base name of an entry without one. A
    // path outside the applications folders gives its file name when a program of that name is in
    // the programs folder, so desk/footool has a name and desk/other has none.
    EXPECT_EQ(probe_.GetDisplayNameByUninstall(path("apps/foo.desktop").toStdWString()), L"Foo");
    EXPECT_EQ(probe_.GetDisplayNameByUninstall(path("apps/plain.desktop").toStdWString()), L"plain");
    EXPECT_EQ(probe_.GetDisplayNameByUninstall(path("desk/footool").toStdWString()), L"footool");
    EXPECT_EQ(probe_.GetDisplayNameByUninstall(path("desk/other").toStdWString()), L"");
    EXPECT_EQ(probe_.GetDisplayNameByUninstall(path("apps/missing.desktop").toStdWString()), L"");
}

TEST_F(ProbeFolders, ElevatedStartPassesAnArgumentVectorToTheElevator)
{
    // A recording stand-in named like the elevator, first on PATH.
    const QString record = path("record.txt");
    const QString elevator = path("bin/pkexec");
    // Writes each argument on a line of its own and, unlike the shared fixture, does not run the
    // command, so /opt/My App/setup need not exist.
    ASSERT_TRUE(writeBytes(elevator, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" +
                                         record.toStdString() + "'\n"));
    QFile::setPermissions(elevator, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", path("bin").toLocal8Bit() + ":" + oldPath);

    // The blank in the program path must not split it, while the two blanks after --a must not
    // produce an empty argument.
    const bool started = ProcessUtil::shellExecute(L"/opt/My App/setup", L"--a  \"$(touch x)\" ;b", false,
                                                   false, true);
    qputenv("PATH", oldPath);
    EXPECT_TRUE(started);
    // Blanks split, nothing else is interpreted: quotes, substitutions and separators arrive as they are.
    EXPECT_EQ(readBytes(record), "[/opt/My App/setup]\n[--a]\n[\"$(touch]\n[x)\"]\n[;b]\n");
    // Had a shell read the arguments, touch would have left this file in the current directory.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("x")));
}

TEST(ProcessProbes, TheTestProcessFindsItself)
{
    // Leaves any test roots, so that the lookups below go to the real /proc.
    ProbeRoots::reset();
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    ASSERT_FALSE(self.isEmpty());

    wchar_t buffer[4096];
    const unsigned long selfPid = ProcessUtil::GetCurrentProcessId();
    const unsigned long length = ProcessUtil::GetProcessExePath(selfPid, buffer, 4096);
    EXPECT_EQ(QString::fromWCharArray(buffer, static_cast<int>(length)), self);
    // The size counts the closing NUL and the result does not: room for 5 holds 4 characters. The
    // next check reads the buffer without a length and so needs that NUL.
    EXPECT_EQ(ProcessUtil::GetProcessExePath(selfPid, buffer, 5), 4u);
    EXPECT_EQ(QString::fromWCharArray(buffer), self.left(4));
    // An id far above the largest one Linux hands out, so no process can have it.
    EXPECT_EQ(ProcessUtil::GetProcessExePath(0x7FFFFFF0, buffer, 4096), 0u);

    EXPECT_TRUE(SoftEnvir().IsExistRunProcessExeName(QFileInfo(self).fileName().toUpper().toStdWString()));

}

TEST(ProcessProbes, ProcessIdOfNameFindsAChildByItsCommandLine)
{
    ProbeRoots::reset();
    // The process id and a random number keep the token apart from other command lines. The shell
    // takes it as $0, which places it in the child's command line without changing what the child
    // does.
    const QString token = QStringLiteral("marvane-probe-%1-%2").arg(getpid()).arg(std::rand());
    QProcess child;
    child.start("/bin/sh", {"-c", "sleep 30", token});
    ASSERT_TRUE(child.waitForStarted());
    const unsigned long expected = static_cast<unsigned long>(child.processId());
    const unsigned long found = ProcessUtil::GetProcessIDOfName(token.toLocal8Bit().constData());
    // The child is ended before the comparison, so a wrong id leaves no sleeping process behind.
    child.kill();
    child.waitForFinished();
    EXPECT_EQ(found, expected);
}

TEST(ProcessProbes, ThreadIdsAndClock)
{
    const unsigned long main = ProcessUtil::GetCurrentThreadId();
    EXPECT_EQ(main, static_cast<unsigned long>(syscall(SYS_gettid)));
    // Starts out equal to main, so the check fails if the thread does not store an id of its own.
    // The join makes the value ready to read.
    unsigned long other = main;
    std::thread([&] { other = ProcessUtil::GetCurrentThreadId(); }).join();
    EXPECT_NE(other, main);

    const uint64_t before = ProcessUtil::GetTickCount();
    EXPECT_EQ(ProcessUtil::MySleep(20), 0);
    EXPECT_GE(ProcessUtil::GetTickCount() - before, 20u);
}

}  // namespace
