// libhovrel used the way the program uses it: only its ten exports, with wide texts, against a loopback
// update server, with a recording elevator first on PATH.

#include "Exports.h"
#include "HovrelFixtures.h"
#include "TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

using namespace marvane::test;

namespace {

// Guards g_progress, which the progress callback extends while the test may be reading it.
std::mutex g_mutex;
std::vector<std::pair<double, double>> g_progress;
std::atomic<int> g_finished{0};

unsigned long onProgress(double total, double received)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    g_progress.emplace_back(total, received);
    return 0;
}

void onFinish()
{
    ++g_finished;
}

// Hands out a copy, so a test can walk through the reports without holding the lock and holding up
// the callback.
std::vector<std::pair<double, double>> progressSeen()
{
    std::lock_guard<std::mutex> guard(g_mutex);
    return g_progress;
}

// Texts from the library are given back through FreeUpString, so the characters are copied before
// that. A null text becomes an empty QString and is passed on all the same.
QString takeString(wchar_t *text)
{
    const QString copy = text != nullptr ? QString::fromWCharArray(text) : QString();
    FreeUpString(text);
    return copy;
}

TEST(HovrelLibrary, ExportsExactlyTheTenFunctions)
{
    QProcess nm;
    // -D lists the dynamic symbols, and --defined-only drops those the library merely imports.
    nm.start("nm", {"-D", "--defined-only", HOVREL_LIBRARY_PATH});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0);
    QSet<QString> names;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        // A line reads address, type letter, name. Shorter ones, such as the empty piece after the
        // last line break, are skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        // A versioned symbol is listed as name@@version; what stands before the first @ is the
        // name.
        const QString name = QString::fromLatin1(fields.last()).section('@', 0, 0);
        if (fields[fields.size() - 2] == "A" || name == "_init" || name == "_fini")
            continue;  // linker markers
        names << name;
    }
    const QSet<QString> expected{"CreateSubject",        "IsNeedToBeUpdated",   "AppendSpreader", "AppendVersion",
                                 "SetInstallTimer",      "SetDownExeFile",      "SetUpdateWndOnFinish",
                                 "GetUpLogString",       "GetNewVersionString", "FreeUpString"};
    // Comparing sets makes an additional export fail the test just as a missing one does.
    EXPECT_EQ(names, expected) << QStringList(names.values()).join(' ').toStdString();
}

// Runs in a fresh library state: no rule has been fetched yet in this process when it runs first, and
// it does not depend on that either: an empty URL fetches nothing.
TEST(HovrelLibrary, WithoutARuleNothingIsOfferedOrStarted)
{
    FreeUpString(nullptr);
    EXPECT_EQ(CreateSubject(L"", 1), 0);
    // Starts as true so that the false expected below proves that the call wrote to it.
    bool silent = true;
    // A version text means that a rule from an earlier test is still held in this process, and the
    // checks for having no rule would not apply.
    if (GetNewVersionString() == nullptr) {
        EXPECT_EQ(IsNeedToBeUpdated(&silent), 0);
        EXPECT_FALSE(silent);
        EXPECT_EQ(GetUpLogString(), nullptr);
        SetDownExeFile(&onProgress, 0);  // does nothing without a rule
    }
}

class UpdateEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root_.path()).mkpath("bin"));
        ASSERT_TRUE(writeRecordingElevator(root_.filePath("bin"), root_.filePath("record.txt")));
        g_finished = 0;
        std::lock_guard<std::mutex> guard(g_mutex);
        g_progress.clear();
    }

    QString downloads() const { return root_.filePath("cache/Marvane/tmp_up_download"); }
    // One start gives one line. SkipEmptyParts drops the empty piece after the last line break, so
    // the size of the list is the number of starts.
    QStringList records() const
    {
        return QString::fromStdString(readBytes(root_.filePath("record.txt"))).split('\n', Qt::SkipEmptyParts);
    }
    std::wstring ruleUrl() const
    {
        return QString::fromStdString(server_.url("/update/qavrnupdv1.dat")).toStdWString();
    }
    // When several requests match, range receives the header of the last one. It becomes empty if
    // that request had none, and stays untouched if no request matched.
    int requestsFor(const std::string &path, std::string *range = nullptr) const
    {
        int count = 0;
        for (const ServerRequest &request : server_.requests()) {
            if (request.path == path && request.method == "GET") {
                ++count;
                if (range != nullptr)
                    *range = request.header("range");
            }
        }
        return count;
    }
    // The rule carries the digest and the size of the package, so the two are replaced together
    // under one lock; a request in between could otherwise get a rule that does not fit the
    // package. RunParam has two blanks and therefore gives three arguments, the middle one empty.
    void publish(const std::string &fileType, const std::string &package)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        package_ = package;
        rule_ = encipherRuleWithDefaults(
            "<Rule><Version><MaxVer>1.1</MaxVer><MinVer>8.10</MinVer></Version><Param><Download FileType=\"" +
            fileType + "\" FileHash=\"" + md5Upper(package) + "\" FileSize=\"" + std::to_string(package.size()) +
            "\" FileName=\"Setup\" RunParam=\"a  b\"><Url>" + server_.url("/pkg") + "</Url></Download>"
            "<UpModeParam><SilentMode>yes</SilentMode><Probability>100/100</Probability></UpModeParam>"
            "</Param></Rule>");
    }
    // The program's check and update calls; answers IsNeedToBeUpdated.
    int decide(bool &silent)
    {
        EXPECT_EQ(CreateSubject(ruleUrl().c_str(), 1), 1);
        SetInstallTimer(0);
        AppendVersion(L"1.1.7.1952");
        AppendSpreader(L"gf");
        silent = false;
        return IsNeedToBeUpdated(&silent);
    }
    void update()
    {
        bool silent = false;
        // An ASSERT in a helper leaves only the helper, not the test. If no update is offered,
        // nothing is started and the caller's wait for the finish fails.
        ASSERT_EQ(decide(silent), 1);
        EXPECT_TRUE(silent);
        // Registered before the start, so that even a quick finish is reported.
        SetUpdateWndOnFinish(&onFinish);
        SetDownExeFile(&onProgress, 0);
    }

    // A second run reuses the intact package: no package request, no progress, the installer again, and
    // the finish callback once more.
    void expectSecondRunReusesThePackage(size_t progressReports)
    {
        update();
        // g_finished goes on counting from the first run, so the second finish is the one that
        // makes it 2. Likewise, one request for /pkg and an unchanged number of reports over both
        // runs mean that the second run downloaded nothing.
        ASSERT_TRUE(waitUntil([] { return g_finished > 1; }, 30000));
        EXPECT_EQ(requestsFor("/pkg"), 1);
        EXPECT_EQ(progressSeen().size(), progressReports);
        EXPECT_TRUE(waitUntil([&] { return records().size() == 2; }, 10000));
        // Must run to its limit: a third finish would mean that a run reports its end twice.
        EXPECT_FALSE(waitUntil([] { return g_finished > 2; }, 1500));
    }

    QTemporaryDir root_;
    EnvironmentValue cacheHome_{"XDG_CACHE_HOME", QFile::encodeName(root_.filePath("cache"))};
    PathPrefix elevatorFirst_{root_.filePath("bin")};
    std::mutex mutex_;
    std::string rule_;
    std::string package_;
    // Declared after the mutex and the texts that the handler uses, and so stopped before they are
    // destroyed. The handler takes the lock for the whole reply because publish may replace both
    // texts.
    TestHttpServer server_{[this](const ServerRequest &request) {
        std::lock_guard<std::mutex> guard(mutex_);
        ServerReply reply;
        if (request.path == "/update/qavrnupdv1.dat") {
            reply.body = rule_;
        } else if (request.path == "/pkg") {
            // About 130 KiB a second: every package download lasts over two seconds, long enough for the
            // downloader's once-a-second progress report.
            reply = TestHttpServer::serveContent(request, package_);
            reply.chunkSize = 8192;
            reply.chunkDelayMs = 60;
        } else {
            reply.status = 404;
        }
        return reply;
    }};
};

TEST_F(UpdateEndToEnd, SevenZipPackageResumedCheckedUnpackedAndStarted)
{
    // Appends the number of its arguments, so "3" on a single line shows both the split parameters
    // and that it ran once.
    const std::string installer = "#!/bin/sh\necho \"$#\" >> '" + root_.filePath("ran").toStdString() + "'\n";
    // The noise gives the archive its bulk. The missing half, around 300000 bytes, goes out in
    // some 37 chunks at 60 ms each, a little over two seconds.
    const std::string package = buildSevenZip({{"setup.sh", installer}, {"payload.bin", noiseBytes(600000, 1)}});
    publish("ZIP", package);

    bool silent = false;
    ASSERT_EQ(decide(silent), 1);
    EXPECT_TRUE(silent);
    EXPECT_EQ(takeString(GetNewVersionString()), "1.1.8");
    // The published rule has no log text, and that is answered with null, not with an empty text.
    EXPECT_EQ(GetUpLogString(), nullptr);

    // Half of the package is left from an earlier, interrupted run.
    ASSERT_TRUE(QDir().mkpath(downloads()));
    // An unfinished download lies beside the final name with ".tmp" added. Its name contains the
    // digest, so a part of another package would not be taken up.
    const QString stored = downloads() + "/Setup_" + QString::fromStdString(md5Upper(package)) + ".dat";
    ASSERT_TRUE(writeBytes(stored + ".tmp", package.substr(0, package.size() / 2)));

    update();
    ASSERT_TRUE(waitUntil([] { return g_finished > 0; }, 30000));
    // The start is detached: the elevator records and runs the installer after the finish callback.
    // The shell creates the file before it writes the line: wait for the line itself.
    EXPECT_TRUE(waitUntil([&] { return readBytes(root_.filePath("ran")) == "3\n"; }, 10000))
        << readBytes(root_.filePath("ran"));
    // The elevator was given the unpacked setup.sh and not the stored archive.
    EXPECT_EQ(records(), QStringList{"[" + downloads() + "/setup.sh][a][][b]"});
    std::string range;
    EXPECT_EQ(requestsFor("/pkg", &range), 1);
    // The first half fills the offsets 0 to size/2 - 1, so the request continues at size/2 with an
    // open end.
    EXPECT_EQ(range, "bytes=" + std::to_string(package.size() / 2) + "-");
    const auto progress = progressSeen();
    ASSERT_FALSE(progress.empty());
    for (const auto &[total, received] : progress) {
        // The total is the size of the whole package even though only half of it was still to
        // come.
        EXPECT_EQ(total, static_cast<double>(package.size()));
        EXPECT_LE(received, total);
    }
    EXPECT_EQ(readBytes(downloads() + "/setup.sh"), installer);

    expectSecondRunReusesThePackage(progress.size());
}

TEST_F(UpdateEndToEnd, InstallerPackageStartedItself)
{
    // "exit 0" stands before the noise, so the shell stops there and does not take the random
    // bytes for commands. The bars make the empty second argument visible: a, nothing, b gives
    // "a||b".
    const std::string package = "#!/bin/sh\necho \"$1|$2|$3\" >> '" + root_.filePath("ran").toStdString() +
                                "'\nexit 0\n#" + noiseBytes(300000, 2) + "\n";
    publish("EXE", package);
    update();
    ASSERT_TRUE(waitUntil([] { return g_finished > 0; }, 30000));
    const QString stored = downloads() + "/Setup_" + QString::fromStdString(md5Upper(package)) + ".dat";
    EXPECT_TRUE(waitUntil([&] { return readBytes(root_.filePath("ran")) == "a||b\n"; }, 10000))
        << readBytes(root_.filePath("ran"));
    // An EXE package is not unpacked; the stored .dat file itself is started.
    EXPECT_EQ(records(), QStringList{"[" + stored + "][a][][b]"});
    EXPECT_EQ(requestsFor("/pkg"), 1);
    // Starts as "none", so the empty text expected below proves that a request was found and that
    // it carried no range: with no part left over, the package is fetched from its beginning.
    std::string range = "none";
    requestsFor("/pkg", &range);
    EXPECT_EQ(range, "");
    const auto progress = progressSeen();
    ASSERT_FALSE(progress.empty());
    for (const auto &entry : progress)
        EXPECT_EQ(entry.first, static_cast<double>(package.size()));

    expectSecondRunReusesThePackage(progress.size());
}

}  // namespace
