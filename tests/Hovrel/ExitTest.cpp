// A process that exits during a download leaves cleanly: no crash, no callback after it began to exit.

#include "HovrelFixtures.h"
#include "TestHttpServer.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace marvane::test;

TEST(HovrelLibrary, ProcessExitDuringADownloadIsClean)
{
#if defined(__SANITIZE_THREAD__)
    // QProcess starts the child while the test's server threads run. ThreadSanitizer cannot follow Qt's way of
    // starting a child from a process with threads: it ends this process at the next thread it starts
    // ("starting new threads after multi-threaded fork").
    GTEST_SKIP() << "ThreadSanitizer ends a process that starts a thread after a multi-threaded fork";
#endif
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("bin"));
    ASSERT_TRUE(writeRecordingElevator(root.filePath("bin"), root.filePath("record.txt")));
    const std::string package = "#!/bin/sh\n#" + noiseBytes(2000000, 5) + "\n";
    std::string rule;
    TestHttpServer server([&](const ServerRequest &request) {
        ServerReply reply;
        if (request.path == "/rule") {
            reply.body = rule;
        } else {
            reply = TestHttpServer::serveContent(request, package);
            reply.chunkSize = 8192;
            reply.chunkDelayMs = 50;
        }
        return reply;
    });
    rule = encipherRuleWithDefaults(
        "<Rule><Version><MaxVer>1.1</MaxVer><MinVer>8.10</MinVer></Version><Param><Download FileType=\"EXE\" "
        "FileHash=\"" + md5Upper(package) + "\" FileName=\"Setup\"><Url>" + server.url("/pkg") +
        "</Url></Download></Param></Rule>");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CACHE_HOME", root.filePath("cache"));
    environment.insert("PATH", root.filePath("bin") + ":" + environment.value("PATH"));
    child.setProcessEnvironment(environment);
    child.start(HOVREL_EXIT_PROGRAM, {QString::fromStdString(server.url("/rule"))});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    // The downloader writes its own progress lines to standard output; only the callbacks' lines count.
    const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n');
    EXPECT_TRUE(lines.contains("progress"));
    EXPECT_FALSE(lines.contains("finish"));
    EXPECT_FALSE(QFile::exists(root.filePath("record.txt")));
}
