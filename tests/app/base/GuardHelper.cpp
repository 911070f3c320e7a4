// A second program for the single-instance tests: plays one side of the guard in its own process.
//   client <name> [path]        hands the path over; exit 0 when an instance answered, 3 when none did
//   early-client <name> [path]  the same before any application object exists
//   server <name>               listens; prints "listening" (or "failed"), then "open:<hex of UTF-8>" per message
//   pieces <name> <a> <b>       connects itself, writes a and prints "first"; once a line arrives on its input
//                               writes b and the message's end; exit 0 when the instance answered, 3 when not
#include <cstdio>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QStandardPaths>

#include "SingleInstanceApp.h"

namespace {

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "early-client") == 0) {
        const SingleInstanceApp guard(QString::fromLocal8Bit(argv[2]));
        return guard.handOverWithoutApplication(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString()) ? 0 : 3;
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1);
    const QString name = args.at(2);

    if (mode == "client") {
        SingleInstanceApp guard(name);
        const QString path = args.value(3);
        return guard.hasPreviousInstance([&] { return path; }) ? 0 : 3;
    }
    if (mode == "server") {
        SingleInstanceApp guard(name);
        if (!guard.createSingleInstance()) {
            say("failed");
            return 4;
        }
        QObject::connect(&guard, &SingleInstanceApp::fileOpenRequested,
                         [](const QString &path) { say("open:" + path.toUtf8().toHex()); });
        say("listening");
        return app.exec();
    }
    if (mode == "pieces" && args.size() >= 5) {
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceApp(name).socketPath());
        if (!socket.waitForConnected(30000))
            return 3;
        socket.write(args.at(3).toUtf8());
        socket.waitForBytesWritten(30000);
        say("first");
        // The pause the tests are about: the second piece comes only when the test says so.
        char line[16];
        if (!std::fgets(line, sizeof(line), stdin))
            return 2;
        socket.write(args.at(4).toUtf8() + SingleInstanceApp::kMessageEnd);
        socket.waitForBytesWritten(30000);
        char answer = 0;
        const bool answered = (socket.bytesAvailable() > 0 || socket.waitForReadyRead(30000))
                              && socket.getChar(&answer) && answer == SingleInstanceApp::kTaken;
        return answered ? 0 : 3;
    }
    return 2;
}
