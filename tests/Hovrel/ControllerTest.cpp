// The download-and-install controller against a loopback server: refused packages and rules, the user's
// download folder, a detached installer, and releasing a controller during a download.

#include "HovrelFixtures.h"
#include "HovrelMainCtrl.h"
#include "TestHttpServer.h"
#include "UpdateSubject.h"
#include "utils/Buffer.h"
#include "utils/utils_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>

using namespace marvane::test;

namespace {

// The callbacks are plain functions without a context argument, so their counts have to be global.
// They are atomic because the test polls them while a download is under way.
std::atomic<int> g_finished{0};
std::atomic<int> g_progressed{0};

void onFinish()
{
    ++g_finished;
}

unsigned long onProgress(double, double)
{
    ++g_progressed;
    return 0;
}

// The shared pointer takes over the object that CreateRule hands out. The buffer ends with this
// function while the rule lives on in the controller.
std::shared_ptr<const CRuleBase> ruleFrom(const std::string &xml)
{
    RefBuffer buffer;
    buffer.AppendData(xml.data(), static_cast<int64_t>(xml.size()));
    return std::shared_ptr<const CRuleBase>(CRuleBase::CreateRule(&buffer));
}

// The tests fill these fields by position, and all of them are strings, so a changed order would
// compile and quietly put values into the wrong attributes. A fileSize of "0" does not keep an
// installer from being accepted, as the lower-case digest test shows.
struct RuleFields {
    std::string fileType = "EXE";
    std::string fileHash;
    std::string fileSize = "0";
    std::string fileName = "Setup";
    std::string runParam = "x";
    std::string url;
};

// The values are pasted into the XML without escaping, so a test value must not contain a quote,
// an ampersand or an angle bracket.
std::string ruleXml(const RuleFields &f)
{
    return "<Rule><Version><MaxVer>1.1</MaxVer><MinVer>8.10</MinVer></Version><Param><Download FileType=\"" +
           f.fileType + "\" FileHash=\"" + f.fileHash + "\" FileSize=\"" + f.fileSize + "\" FileName=\"" +
           f.fileName + "\" RunParam=\"" + f.runParam + "\"><Url>" + f.url + "</Url></Download></Param></Rule>";
}

class Controller : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(root_.path()).mkpath("cache"));
        // The recorder lies in the folder that elevatorFirst_ puts at the front of PATH, so a
        // start through the elevator writes record.txt instead of asking for rights.
        ASSERT_TRUE(writeRecordingElevator(path("bin"), path("record.txt")));
        g_finished = 0;
        g_progressed = 0;
        // The finish callback is registered for the whole process, not for one controller, so
        // TearDown takes it away again.
        CUpdateSubject::SetUpdateWndOnFinish(&onFinish);
    }
    void TearDown() override { CUpdateSubject::SetUpdateWndOnFinish(nullptr); }

    QString path(const QString &relative) const { return root_.filePath(relative); }
    QString downloads() const { return path("cache/Marvane/tmp_up_download"); }
    // The server's handler reads package_ under the same mutex, so a request sees either the old
    // package or the new one whole.
    void serve(const std::string &bytes)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        package_ = bytes;
    }
    // Counts GET requests for any path that begins with /pkg, which includes /pkg/slow. Other
    // methods are left out, so a HEAD would not be taken for a download.
    int packageRequests() const
    {
        int count = 0;
        for (const ServerRequest &request : server_.requests())
            count += request.path.rfind("/pkg", 0) == 0 && request.method == "GET" ? 1 : 0;
        return count;
    }
    // Runs a controller for the rule until it has nothing more to do, then releases it.
    void runToEnd(const RuleFields &fields)
    {
        // CreateUpdater returns while the work goes on, hence the wait for IsIdle. The controller
        // is released at the closing brace, so the checks after this call look at a finished
        // state.
        CHovrelMainCtrl controller(ruleFrom(ruleXml(fields)));
        controller.CreateUpdater(&onProgress, 0);
        EXPECT_TRUE(waitUntil([&] { return controller.IsIdle(); }, 20000));
    }
    // Every file below root other than the fixture's own.
    QStringList filesOutsideDownloads() const
    {
        QStringList found;
        // Looks at the top level of root, hidden names included. Since record.txt is not excepted,
        // a recorded start would show up in this list too.
        const QStringList all = QDir(root_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &name : all) {
            if (name != "bin" && name != "cache")
                found << name;
        }
        return found;
    }

    // The order of these members matters. root_ comes first because the two environment members
    // take their paths from it, and server_ comes last so that it is destroyed first, while the
    // mutex_ and package_ its handler uses still exist.
    QTemporaryDir root_;
    EnvironmentValue cacheHome_{"XDG_CACHE_HOME", QFile::encodeName(root_.filePath("cache"))};
    PathPrefix elevatorFirst_{root_.filePath("bin")};
    std::mutex mutex_;
    std::string package_;
    TestHttpServer server_{[this](const ServerRequest &request) {
        if (request.path.rfind("/pkg", 0) == 0) {
            std::lock_guard<std::mutex> guard(mutex_);
            ServerReply reply = TestHttpServer::serveContent(request, package_);
            // At 4096 bytes every 50 ms, the 400000 bytes of the release test take about 98
            // chunks, nearly five seconds, which leaves time to release the controller in the
            // middle.
            if (request.path == "/pkg/slow") {
                reply.chunkSize = 4096;
                reply.chunkDelayMs = 50;
            }
            return reply;
        }
        ServerReply reply;
        reply.status = 404;
        return reply;
    }};
};

TEST_F(Controller, RefusedPackagesAndRulesStartNothing)
{
    // Should this script run, it leaves a file "ran" in root, so a start that went past the
    // recorder would be noticed as well.
    const std::string installer = "#!/bin/sh\necho ran > '" + path("ran").toStdString() + "'\n";
    const std::string sevenZip = buildSevenZip({{"setup.sh", installer}});
    const std::string evil = buildSevenZip({{"../evil", installer}});
    const std::string absolute = buildSevenZip({{"/abs/p", installer}});
    const std::string url = server_.url("/pkg");

    // A bad digest, name or URL is refused from the rule alone, so downloads is false and the
    // server sees no request. Wrong contents can show only after the download. packageKept tells
    // whether a file then stays in the folder: the installer with a wrong digest is removed, while
    // the three archives with a matching digest remain, although their size or item names are
    // refused.
    struct Case {
        const char *what;
        std::string served;
        RuleFields fields;
        bool downloads;
        bool packageKept;
    } cases[] = {
        {"installer with one byte changed", installer + "#",
         {"EXE", md5Upper(installer + "!"), "0", "Setup", "x", url}, true, false},
        {"7z one byte off its size", sevenZip,
         {"ZIP", md5Upper(sevenZip), std::to_string(sevenZip.size() + 1), "Setup", "x", url}, true, true},
        {"digest of 31 digits", installer,
         {"EXE", md5Upper(installer).substr(1), "0", "Setup", "x", url}, false, false},
        {"digest with a non-digit", installer,
         {"EXE", "G" + md5Upper(installer).substr(1), "0", "Setup", "x", url}, false, false},
        {"empty digest", installer, {"EXE", "", "0", "Setup", "x", url}, false, false},
        {"name ../x", installer, {"EXE", md5Upper(installer), "0", "../x", "x", url}, false, false},
        {"name a/b", installer, {"EXE", md5Upper(installer), "0", "a/b", "x", url}, false, false},
        {"name /etc/x", installer, {"EXE", md5Upper(installer), "0", "/etc/x", "x", url}, false, false},
        {"name ..", installer, {"EXE", md5Upper(installer), "0", "..", "x", url}, false, false},
        {"7z item ../evil", evil, {"ZIP", md5Upper(evil), std::to_string(evil.size()), "Setup", "x", url}, true, true},
        {"7z item /abs/p", absolute,
         {"ZIP", md5Upper(absolute), std::to_string(absolute.size()), "Setup", "x", url}, true, true},
        {"file URL", installer, {"EXE", md5Upper(installer), "0", "Setup", "x", "file:///etc/passwd"}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left, which would otherwise be counted below or could be
        // taken for a package already there.
        QDir(downloads()).removeRecursively();
        serve(c.served);
        // The server's list of requests grows over all the cases, so only the difference belongs
        // to this one.
        const int before = packageRequests();
        runToEnd(c.fields);
        EXPECT_EQ(packageRequests() - before, c.downloads ? 1 : 0);
        EXPECT_FALSE(QFile::exists(path("record.txt")));
        EXPECT_FALSE(QFile::exists(path("ran")));
        EXPECT_EQ(g_finished, 0);
        EXPECT_EQ(filesOutsideDownloads(), QStringList());
        // An item "../evil" unpacked in cache/Marvane/tmp_up_download would land one level up,
        // here.
        EXPECT_FALSE(QFile::exists(path("cache/Marvane/evil")));
        EXPECT_FALSE(QFile::exists("/abs/p"));
        // A folder that does not exist gives an empty list, so rules refused before the folder is
        // made count as 0 too.
        const QStringList left = QDir(downloads()).entryList(QDir::Files);
        EXPECT_EQ(left.size(), c.packageKept ? 1 : 0) << left.join(",").toStdString();
    }
}

TEST_F(Controller, DownloadFolderIsTheUsersOwn)
{
    // GetTempPath makes the folder as well as naming it: nothing before this line created it, and
    // lstat finds it right after.
    const QString folder = QString::fromStdWString(CHovrelMainCtrl::GetTempPath());
    EXPECT_EQ(folder, downloads());
    struct stat info {};
    // lstat looks at the name itself; stat would follow a symbolic link and report on its target.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder opened to others is closed again; a symbolic link in its place is refused.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EXPECT_EQ(QString::fromStdWString(CHovrelMainCtrl::GetTempPath()), folder);
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The folder has to go first, since a link cannot be made under a name that is taken.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir(root_.path()).mkpath("elsewhere"));
    ASSERT_TRUE(QFile::link(path("elsewhere"), folder));
    EXPECT_EQ(CHovrelMainCtrl::GetTempPath(), L"");

    const std::string installer = "#!/bin/sh\n";
    serve(installer);
    // The rule and the package are valid, so the refused folder is the one reason left for making
    // no request. The empty "elsewhere" shows that nothing was written through the link.
    runToEnd({"EXE", md5Upper(installer), "0", "Setup", "x", server_.url("/pkg")});
    EXPECT_EQ(packageRequests(), 0);
    EXPECT_TRUE(QDir(path("elsewhere")).isEmpty());
}

TEST_F(Controller, InstallerKeepsRunningAfterTheControllerIsReleased)
{
    // The installer writes only after the test let it go, so a slow release cannot look like an early write;
    // it writes beside the file and renames it, so the file never shows up empty.
    const std::string late = path("late").toStdString();
    const std::string installer = "#!/bin/sh\nwhile [ ! -e '" + path("go").toStdString() +
                                  "' ]; do sleep 0.05; done\necho \"$@\" > '" + late + ".part' && mv '" + late +
                                  ".part' '" + late + "'\n";
    serve(installer);
    {
        // The scope ends as soon as the elevator has recorded the start. The installer is then
        // still waiting for "go", so the controller is released while it runs.
        CHovrelMainCtrl controller(ruleFrom(ruleXml({"EXE", md5Upper(installer), "0", "Setup", "one two",
                                                      server_.url("/pkg")})));
        controller.CreateUpdater(&onProgress, 0);
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(path("record.txt")); }, 20000));
    }
    EXPECT_FALSE(QFile::exists(path("late")));
    ASSERT_TRUE(writeBytes(path("go"), ""));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(path("late")); }, 20000));
    // The blank in "one two" splits it into two arguments, which echo joins with one blank again.
    EXPECT_EQ(readBytes(path("late")), "one two\n");
    EXPECT_EQ(g_finished, 1);
    // The package is stored as FileName, an underscore, the digest in upper case and ".dat".
    // Others may not read it, and neither group nor others may run it.
    const QFileInfo package(downloads() + "/Setup_" + QString::fromStdString(md5Upper(installer)) + ".dat");
    EXPECT_EQ(package.permissions() & (QFile::ExeGroup | QFile::ExeOther | QFile::ReadOther), 0);
}

TEST_F(Controller, ReleasingDuringADownloadStopsItAndNoCallbackFollows)
{
    const std::string installer = "#!/bin/sh\n#" + noiseBytes(400000, 3) + "\n";
    serve(installer);
    auto controller = std::make_unique<CHovrelMainCtrl>(
        ruleFrom(ruleXml({"EXE", md5Upper(installer), "0", "Setup", "x", server_.url("/pkg/slow")})));
    controller->CreateUpdater(&onProgress, 0);
    // Waiting for a first report makes sure that the release meets a running download and not one
    // yet to begin.
    ASSERT_TRUE(waitUntil([] { return g_progressed > 0; }, 20000));
    controller.reset();
    // Reports up to the end of the release are allowed, so the count is taken after it. The wait
    // that follows must run to its limit without seeing a change.
    const int progressed = g_progressed;
    EXPECT_FALSE(waitUntil([&] { return g_progressed != progressed || g_finished != 0; }, 2500));
    EXPECT_FALSE(QFile::exists(path("record.txt")));
}

TEST_F(Controller, ADigestInLowerCaseIsAcceptedAndTheFinishComesOnce)
{
    const std::string installer = "#!/bin/sh\n";
    serve(installer);
    const std::string lower = QString::fromStdString(md5Upper(installer)).toLower().toStdString();
    runToEnd({"EXE", lower, "0", "Setup", "", server_.url("/pkg")});
    // The start is detached, so the record may appear after the controller has become idle.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(path("record.txt")); }, 10000));
    EXPECT_EQ(g_finished, 1);
}

TEST_F(Controller, StartsSplitTheParametersAtEveryBlank)
{
    const QString program = path("bin/true-installer");
    ASSERT_TRUE(writeBytes(program, "#!/bin/sh\nexit 0\n"));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Every blank separates, so there is one part more than there are blanks: "a  b" has two and
    // gives a, an empty part and b. An empty text still gives one empty argument.
    struct Case {
        const wchar_t *parameters;
        QString recorded;
    } cases[] = {
        {L"", "[" + program + "][]"},
        {L"a  b", "[" + program + "][a][][b]"},
        {L" x ", "[" + program + "][][x][]"},
    };
    for (const Case &c : cases) {
        // The recorder adds to its file, so the record of the case before is removed to leave one
        // line to compare.
        QFile::remove(path("record.txt"));
        // Waiting for the elevator makes its record complete when the call returns.
        EXPECT_TRUE(utils::ExecuteMain(program.toStdWString(), c.parameters, true, false, true));
        EXPECT_EQ(QString::fromStdString(readBytes(path("record.txt"))).trimmed(), c.recorded);
    }
    EXPECT_TRUE(utils::ExecuteMain(program.toStdWString(), L"", false, true, false));
    // A program that does not exist is reported by the return value, even when the call does not
    // wait.
    EXPECT_FALSE(utils::ExecuteMain(path("missing").toStdWString(), L"", true, false, false));
}

}  // namespace
