// Runs on an X display (under xvfb-run) beside the program: starts it with a document and waits for its first
// page in the tab; clicks the toolbar's search box, types a text and presses Return, and waits until the log
// says that the search has gone through every page; then ends the program with SIGTERM, as the desktop does
// when the user logs out. Screenshots and results ("key=value") go to the output folder.
//   shell_quit_driver <program> <file> <search text, plain ASCII> <output folder>
// The program runs with debug lines logged (the search's progress is one) and with Qt reading core pointer
// events, which the driver can send (KeySender).
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "DriverSupport.h"
#include "KeySender.h"
#include "ScreenPolling.h"
#include "SearchBox.h"

namespace {

// Waits (up to 60 s) until the program's log holds the line.
bool waitForLogLine(const QString &logFile, const QByteArray &line)
{
    QDeadlineTimer deadline(60000);
    do {
        QFile log(logFile);
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains(line))
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QByteArray search = argv[3];
    const QString out = QString::fromLocal8Bit(argv[4]);
    const QString logFile = QDir::homePath() + "/.local/state/Marvane/Applog.1.txt";
    QStringList results;

    QProcess marvane;
    marvane.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MARVANE_LOG_LEVEL", "debug");
    environment.insert("QT_XCB_NO_XI2", "1");
    marvane.setProcessEnvironment(environment);
    marvane.start(program, {"--OpenFile", QString::fromLocal8Bit(argv[2])});
    marvane::test::PageOnScreen page;
    bool shown = false;
    const QImage tab = marvane::test::waitForPage(2, QImage(), &page, &shown);
    tab.save(out + "/quit-page.png");
    results << QString("page=%1").arg(shown);

    const QPoint origin = marvane::test::centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    const QRect box = marvane::test::findSearchBox(tab, origin);
    results << QString("search_box=%1").arg(!box.isEmpty());
    marvane::test::KeySender keys;
    bool typed = keys.valid() && !box.isEmpty() && keys.focusWindowAt(box.center().x(), box.center().y())
                 && keys.clickAt(box.center().x(), box.center().y());
    QThread::msleep(300);  // the click's focus reaches the box before the keys
    for (const char character : search)
        typed = typed && keys.press(xcb_keysym_t(character));
    typed = typed && keys.press(marvane::test::kKeyReturn);
    results << QString("typed=%1").arg(typed);
    results << QString("searched=%1").arg(waitForLogLine(logFile, "Search progress = 100"));
    QThread::msleep(500);  // the search's tip and rows are drawn
    marvane::test::grabScreen().save(out + "/quit-searched.png");

    results << QString("exit=%1").arg(marvane::test::terminateAndWait(marvane));
    marvane::test::writeResults(out, results);
    return 0;
}
