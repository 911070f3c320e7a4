/*
 * Runs real downloads against an HTTP server inside the test process, so no outside network is
 * needed. The server lives on the test thread and answers from its event loop, which means a test
 * has to wait in a way that keeps processing events; a plain blocking wait would leave the request
 * unanswered. Download callbacks run on another thread and hand their result to the test through
 * the atomics of Outcome. The last test checks that DownloadManager accepts its calls without
 * emitting a signal.
 */
#include <atomic>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "DownloadManager.h"
#include "FileDownloader.h"
#include "TestSupport.h"

namespace {

// A small HTTP/1.1 server on 127.0.0.1 with a random port: each path answers a fixed status and body.
class LoopbackHttpServer : public QObject {
public:
    struct Answer {
        int status;
        QByteArray body;
    };

    LoopbackHttpServer()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // drained. The socket is also the context object of the inner connection, which
            // therefore ends with it.
            while (QTcpSocket *socket = server_.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        // Port 0 lets the system pick a free port, which url() reads back from the server.
        server_.listen(QHostAddress::LocalHost, 0);
    }

    void route(const QByteArray &path, int status, const QByteArray &body) { answers_[path] = {status, body}; }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

private:
    // Runs on each readyRead. A request may arrive in pieces, so the bytes are gathered per socket
    // until the blank line that ends the header. Only the path selects the answer; the method is
    // not looked at.
    void answer(QTcpSocket *socket)
    {
        QByteArray &request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // "GET /empty HTTP/1.1" split at spaces has the path at index 1; value() gives an empty
        // array when there is no such part, which ends in the 404 answer. The path is taken before
        // the erase below, after which the request reference is no longer valid.
        QByteArray path = request.split(' ').value(1);
        pending_.erase(socket);
        Answer answer = answers_.count(path) ? answers_[path] : Answer{404, "not here"};
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Error") +
                           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                           QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        // disconnectFromHost() lets the bytes still waiting go out before it closes the
        // connection, so the reply is not cut short.
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer server_;
    std::map<QByteArray, Answer> answers_;
    std::map<QTcpSocket *, QByteArray> pending_;
};

// What one download reported: its flag and the thread the callback ran on.
struct Outcome {
    std::atomic<bool> done{false};
    std::atomic<bool> success{false};
    std::atomic<QThread *> thread{nullptr};

    std::function<void(bool)> callback()
    {
        // The lambda keeps a pointer to this Outcome, which therefore has to live until the
        // callback has run. done is set last: once wait() sees it, thread and success already hold
        // their values.
        return [this](bool ok) {
            thread = QThread::currentThread();
            success = ok;
            done = true;
        };
    }

    // qWaitFor processes events between its polls, which lets the server answer meanwhile; it
    // gives up after 20 seconds.
    bool wait() { return QTest::qWaitFor([this] { return done.load(); }, 20000); }
};

class FileDownloaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        body_.resize(300000);
        // Each value is i * 7 cut to eight bits, so i = 37 gives 259 and is stored as 3.
        // Neighbouring bytes differ, which makes a shifted piece of the body show up in the
        // comparison.
        for (int i = 0; i < body_.size(); ++i)
            body_[i] = static_cast<char>(i * 7);
        server_.route("/avatar.png", 200, body_);
        server_.route("/empty", 200, QByteArray());
        server_.route("/broken", 500, "server trouble");
    }

    QString target(const QString &name = "avatar.png") const { return dir_.filePath(name); }

    void writeOld(const QString &path) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old picture");
    }

    QByteArray body_;
    LoopbackHttpServer server_;
    QTemporaryDir dir_;
};

TEST_F(FileDownloaderTest, WritesTheBodyAndCallsBackOnTheDownloadThread)
{
    // The old content makes sure the test sees a file being replaced, not just created.
    writeOld(target());
    Outcome outcome;
    downloadFileAsync(server_.url("/avatar.png"), target(), outcome.callback());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.success);
    EXPECT_NE(outcome.thread.load(), QThread::currentThread());
    EXPECT_EQ(QByteArray::fromStdString(marvane::test::readFileBytes(target())), body_);
}

TEST_F(FileDownloaderTest, FailuresKeepTheOldFile)
{
    // Listening and closing again yields a port that was just free, where a connection should be
    // refused. The URL is built before close(), because a closed server no longer reports its
    // port.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/avatar.png").arg(closed.serverPort()));
    closed.close();

    for (const QUrl &url : {server_.url("/missing"), server_.url("/broken"), refused}) {
        // The old file is written anew for each URL, so one failure cannot influence the check of
        // the next.
        writeOld(target());
        Outcome outcome;
        downloadFileAsync(url, target(), outcome.callback());
        ASSERT_TRUE(outcome.wait()) << url.toString().toStdString();
        EXPECT_FALSE(outcome.success) << url.toString().toStdString();
        EXPECT_EQ(marvane::test::readFileBytes(target()), "old picture") << url.toString().toStdString();
    }
}

TEST_F(FileDownloaderTest, MissingFolderFails)
{
    Outcome outcome;
    // The server would answer this path with 200, so the failure comes from the target side alone.
    downloadFileAsync(server_.url("/avatar.png"), target("no/such/folder/avatar.png"), outcome.callback());
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.success);
}

TEST_F(FileDownloaderTest, EmptyBodyMakesAnEmptyFile)
{
    // With old content in place, a size of 0 proves that the empty body replaced it.
    writeOld(target("empty.bin"));
    Outcome outcome;
    downloadFileAsync(server_.url("/empty"), target("empty.bin"), outcome.callback());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.success);
    ASSERT_TRUE(QFile::exists(target("empty.bin")));
    EXPECT_EQ(QFile(target("empty.bin")).size(), 0);
}

TEST_F(FileDownloaderTest, TwoDownloadsRunOnTwoThreads)
{
    Outcome first;
    Outcome second;
    downloadFileAsync(server_.url("/avatar.png"), target("one.png"), first.callback());
    downloadFileAsync(server_.url("/avatar.png"), target("two.png"), second.callback());
    ASSERT_TRUE(first.wait());
    ASSERT_TRUE(second.wait());
    EXPECT_TRUE(first.success);
    EXPECT_TRUE(second.success);
    EXPECT_NE(first.thread.load(), second.thread.load());
    EXPECT_EQ(QByteArray::fromStdString(marvane::test::readFileBytes(target("two.png"))), body_);
}

TEST_F(FileDownloaderTest, ProgressIsReported)
{
    FileDownloader downloader(server_.url("/avatar.png"), target());
    // Both spies are attached before start(), so no early signal is missed.
    QSignalSpy progress(&downloader, &FileDownloader::downloadProgress);
    QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
    downloader.start();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.first().first().toBool());
    ASSERT_FALSE(progress.isEmpty());
    // The first argument of the last report has to equal the full body size, 300000.
    EXPECT_EQ(progress.last().first().toLongLong(), body_.size());
}

TEST(DownloadManager, StartsNothingAndReportsNothing)
{
    DownloadManager *manager = DownloadManager::getInstance();
    ASSERT_EQ(manager, DownloadManager::getInstance());
    QSignalSpy updated(manager, &DownloadManager::taskInfoUpdated);
    QSignalSpy finished(manager, &DownloadManager::taskFinish);
    DownloadTask task;
    EXPECT_EQ(manager->initialize(3), 0);
    EXPECT_EQ(manager->startTask("http://127.0.0.1:1/file", "/tmp/file", task), 0);
    manager->updateTaskInfo();
    // Gives signals that are queued or slightly delayed time to arrive before their absence is
    // checked.
    QTest::qWait(50);
    EXPECT_TRUE(updated.isEmpty());
    EXPECT_TRUE(finished.isEmpty());
}

}  // namespace
