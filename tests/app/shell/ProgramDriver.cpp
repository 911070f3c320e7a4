// Runs on an X display (under xvfb-run): starts the program with a file, waits until the screen shows its
// window with two tabs, hands a second file over through a second launch, launches once more without a file,
// then ends the first run with SIGTERM. Screenshots and a line of results go to the output folder.
//   shell_program_driver <program> <first file> <second file> <output folder>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include "DriverSupport.h"
#include "WindowShot.h"

namespace {

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// Polls the screen until it shows the window with `tabs` tabs; the last screenshot either way.
QImage waitForTabs(int tabs, bool *shown)
{
    const QPoint origin = marvane::test::centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    QDeadlineTimer deadline(30000);
    QImage shot;
    do {
        QCoreApplication::processEvents();
        shot = grabScreen();
        if (marvane::test::showsTitleBar(shot, origin) && marvane::test::countTabs(shot, origin) == tabs) {
            *shown = true;
            return shot;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    *shown = false;
    return shot;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[4]);
    QStringList results;

    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {"--OpenFile", QString::fromLocal8Bit(argv[2])});
    bool shown = false;
    waitForTabs(2, &shown).save(out + "/first.png");
    results << QString("first=%1").arg(shown);

    results << QString("second_exit=%1").arg(marvane::test::launchAndWait(program, {"--OpenFile", QString::fromLocal8Bit(argv[3])}));
    waitForTabs(3, &shown).save(out + "/second.png");
    results << QString("second=%1").arg(shown);

    results << QString("third_exit=%1").arg(marvane::test::launchAndWait(program, {}));
    // Nothing is to happen: look again once the running program has had its chance to react.
    QDeadlineTimer settle(1000);
    while (!settle.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    grabScreen().save(out + "/third.png");

    results << QString("first_exit=%1").arg(marvane::test::terminateAndWait(first));
    marvane::test::writeResults(out, results);
    return 0;
}
