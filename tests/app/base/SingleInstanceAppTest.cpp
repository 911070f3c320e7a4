// The single-instance guard across real processes: the helper program plays the other side.
#include "SingleInstanceApp.h"

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "WaitFor.h"

namespace {

const QString kName = QStringLiteral("Dzecwff_K96760");

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_env.set("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }

    void TearDown() override
    {
        for (QProcess *process : m_processes) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
    }

    QString socketPath() const { return m_runtime.path() + "/" + kName; }

    QProcess *start(const QStringList &arguments)
    {
        auto *process = new QProcess;
        m_processes.append(process);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationDirPath() + "/appbase_guard_helper", arguments);
        return process;
    }

    // Runs a helper to its end while this process keeps serving its own events; returns its exit code.
    int run(const QStringList &arguments)
    {
        QProcess *process = start(arguments);
        QSignalSpy finished(process, &QProcess::finished);
        if (!finished.wait(60000))
            return -1;
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
    }

    // The next line a helper prints.
    static QByteArray nextLine(QProcess *process)
    {
        QDeadlineTimer deadline(60000);
        while (!process->canReadLine() && !deadline.hasExpired()) {
            if (!process->waitForReadyRead(int(deadline.remainingTime())))
                break;
        }
        return process->readLine().trimmed();
    }

    QTemporaryDir m_runtime;
    ScopedEnv m_env;
    QList<QProcess *> m_processes;
};

// Both clients: the one of a started application and the one a launch uses before it has an application.
TEST_F(SingleInstanceTest, HandOversArriveUnchangedOnePerLaunch)
{
    for (const char *client : {"client", "early-client"}) {
        SCOPED_TRACE(client);
        SingleInstanceApp guard(kName);
        ASSERT_TRUE(guard.createSingleInstance());
        QSignalSpy opened(&guard, &SingleInstanceApp::fileOpenRequested);

        const QString chinese = QStringLiteral("/home/用户/文档/发票 2026.ofd");
        EXPECT_EQ(run({client, kName, chinese}), 0);
        EXPECT_EQ(run({client, kName}), 0) << "a launch without a path still finds the instance";
        EXPECT_EQ(run({client, kName, "/tmp/second.pdf"}), 0);

        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 30000)) << opened.size();
        EXPECT_EQ(opened.at(0).at(0).toString(), chinese);
        EXPECT_EQ(opened.at(1).at(0).toString(), "/tmp/second.pdf");
    }
}

TEST_F(SingleInstanceTest, APathWrittenInPiecesArrivesWhole)
{
    SingleInstanceApp guard(kName);
    ASSERT_TRUE(guard.createSingleInstance());
    QSignalSpy opened(&guard, &SingleInstanceApp::fileOpenRequested);

    QProcess *client = start({"pieces", kName, QStringLiteral("/home/用户/前半"), QStringLiteral("/后半.ofd")});
    ASSERT_EQ(nextLine(client), "first");
    QTest::qWait(100);  // the first piece is read on its own
    EXPECT_EQ(opened.size(), 0) << "nothing before the message's end";
    client->write("\n");
    QSignalSpy finished(client, &QProcess::finished);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(client->exitCode(), 0) << "the launch was told that its path was taken";
    ASSERT_EQ_WITHIN(opened.size(), 1, 30000);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("/home/用户/前半/后半.ofd"));
}

// An instance takes a path only while a window receives it: without one the launch is told nothing, and
// starts its own window.
TEST_F(SingleInstanceTest, AHandOverCountsOnlyWhenAWindowTookThePath)
{
    SingleInstanceApp guard(kName);
    ASSERT_TRUE(guard.createSingleInstance());
    for (const char *client : {"client", "early-client"}) {
        SCOPED_TRACE(client);
        EXPECT_EQ(run({client, kName, "/tmp/nobody-receives.ofd"}), 3);
    }
    QSignalSpy opened(&guard, &SingleInstanceApp::fileOpenRequested);
    EXPECT_EQ(run({"early-client", kName, "/tmp/received.ofd"}), 0);
    ASSERT_EQ_WITHIN(opened.size(), 1, 30000);
    EXPECT_EQ(opened.at(0).at(0).toString(), "/tmp/received.ofd");
}

// A quit stops taking hand-overs before it waits for anything: a hand-over under way then, and any later one,
// is left unanswered, and the name is free at once for the window the launch starts instead, which takes the
// file.
TEST_F(SingleInstanceTest, AFileHandedOverWhileTheInstanceQuitsGoesToANewOne)
{
    auto quitting = std::make_unique<SingleInstanceApp>(kName);
    ASSERT_TRUE(quitting->createSingleInstance());
    QSignalSpy lost(quitting.get(), &SingleInstanceApp::fileOpenRequested);
    QProcess *underWay = start({"pieces", kName, QStringLiteral("/数据/quit"), QStringLiteral("ting.pdf")});
    ASSERT_EQ(nextLine(underWay), "first");
    QTest::qWait(100);  // the connection is taken and its first piece read (or still queued: the same outcome)

    quitting->stopTakingHandOvers();
    EXPECT_FALSE(quitting->takesHandOvers());
    underWay->write("\n");
    QSignalSpy finished(underWay, &QProcess::finished);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(underWay->exitCode(), 3) << "the hand-over under way was not answered";
    EXPECT_EQ(run({"early-client", kName, "/tmp/later.ofd"}), 3) << "nor is a later one";

    // What the launch does next: it starts an instance of its own, which listens and shows the file.
    SingleInstanceApp next(kName);
    ASSERT_TRUE(next.createSingleInstance()) << "the quitting instance still holds the name";
    QSignalSpy opened(&next, &SingleInstanceApp::fileOpenRequested);
    EXPECT_EQ(run({"early-client", kName, QStringLiteral("/数据/quitting.pdf")}), 0);
    ASSERT_EQ_WITHIN(opened.size(), 1, 30000);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("/数据/quitting.pdf"));
    quitting.reset();
    EXPECT_TRUE(QFileInfo::exists(socketPath())) << "the quitting instance's end leaves the new one's name alone";
    EXPECT_EQ(lost.size(), 0);
}

TEST_F(SingleInstanceTest, WithoutARunningInstanceTheClientFindsNone)
{
    EXPECT_EQ(run({"client", kName, "/tmp/a.ofd"}), 3);
    EXPECT_EQ(run({"early-client", kName, "/tmp/a.ofd"}), 3);
    SingleInstanceApp guard(kName);
    EXPECT_FALSE(guard.hasPreviousInstance([] { return QStringLiteral("/tmp/a.ofd"); }));
}

TEST_F(SingleInstanceTest, AfterAKilledInstanceTheNextOneListens)
{
    QProcess *first = start({"server", kName});
    ASSERT_EQ(nextLine(first), "listening");
    first->kill();
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(socketPath())) << "the killed instance leaves its socket behind";

    QProcess *second = start({"server", kName});
    ASSERT_EQ(nextLine(second), "listening");
    EXPECT_EQ(run({"client", kName, QStringLiteral("/数据/x.pdf")}), 0);
    EXPECT_EQ(nextLine(second), "open:" + QStringLiteral("/数据/x.pdf").toUtf8().toHex());

    // A live instance is never taken over: a third start cannot listen.
    QProcess *third = start({"server", kName});
    EXPECT_EQ(nextLine(third), "failed");
}

TEST_F(SingleInstanceTest, SocketAndFolderAreOwnerOnly)
{
    SingleInstanceApp guard(kName);
    ASSERT_TRUE(guard.createSingleInstance());
    EXPECT_EQ(guard.socketPath(), socketPath());

    struct stat socketStat {};
    ASSERT_EQ(::stat(socketPath().toUtf8().constData(), &socketStat), 0);
    EXPECT_TRUE(S_ISSOCK(socketStat.st_mode));
    EXPECT_EQ(socketStat.st_mode & 077, 0u) << std::oct << socketStat.st_mode;
    EXPECT_EQ(socketStat.st_uid, ::getuid());

    struct stat folderStat {};
    ASSERT_EQ(::stat(m_runtime.path().toUtf8().constData(), &folderStat), 0);
    EXPECT_EQ(folderStat.st_mode & 077, 0u) << std::oct << folderStat.st_mode;
}

TEST_F(SingleInstanceTest, ASecondServerNeverTakesALiveName)
{
    SingleInstanceApp first(kName);
    ASSERT_TRUE(first.createSingleInstance());
    SingleInstanceApp second(kName);
    EXPECT_FALSE(second.createSingleInstance());
    QSignalSpy opened(&first, &SingleInstanceApp::fileOpenRequested);
    EXPECT_EQ(run({"client", kName, "/tmp/still-first.ofd"}), 0);
    ASSERT_EQ_WITHIN(opened.size(), 1, 30000);
}

// A runtime folder open to others or owned by another user never receives the socket.
TEST_F(SingleInstanceTest, AnUnsafeRuntimeFolderIsNeverUsed)
{
    const QByteArray folder = m_runtime.path().toUtf8();
    struct Case {
        const char *what;
        std::function<bool()> spoil;
    } const cases[] = {
        {"open to others", [&] { return ::chmod(folder.constData(), 0777) == 0; }},
        {"another user's", [&] { return ::geteuid() == 0 && ::chown(folder.constData(), 65534, 65534) == 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.spoil())
            continue;
        const QString path = SingleInstanceApp(kName).socketPath();
        EXPECT_FALSE(path.startsWith(m_runtime.path())) << path.toStdString();
        if (!path.isEmpty()) {
            // Whatever folder stands in for it is the user's alone.
            const QFileInfo used(QFileInfo(path).absolutePath());
            EXPECT_EQ(used.ownerId(), ::getuid());
            EXPECT_EQ(int(used.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther
                                                | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup)),
                      0);
        }
        ::chown(folder.constData(), ::getuid(), ::getgid());
        ::chmod(folder.constData(), 0700);
    }
}

}  // namespace
