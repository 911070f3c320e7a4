// Runs on an X display (under xvfb-run) beside the program: starts it with a file, polls screenshots until
// its window shows, hands a second file over through a second launch and waits for it the same way,
// launches once more without a file, then ends the first run with SIGTERM. Screenshots and a line of
// results go to the output folder.
//   shell_program_driver tabs|pages <program> <first file> <second file> <output folder>
//                        [<third file, relative> <its working folder>]
// "tabs" waits for the window's title bar with the home tab and one tab per file; "pages" also waits until
// the file's first page shows on the canvas with ink on it and stays the same on two screenshots in a row
// (its render has arrived). With a third file, more launches follow the one without a file: the third file
// given relative to another working folder (a new tab), "--OpenFile" with an empty value and "--RegFileAss"
// (neither changes anything).
#include <QApplication>
#include <QFile>
#include <QProcess>

#include "DriverSupport.h"
#include "ScreenPolling.h"

namespace {

using marvane::test::grabScreen;
using marvane::test::rectText;
using marvane::test::windowBody;

QPoint windowOrigin()
{
    return marvane::test::centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
}

struct Wait {
    bool pages = false;
    marvane::test::SteadyPage steady;  // its `other` is a page that must not count (the previous file's)

    // Whether the screenshot shows what is waited for.
    bool shows(const QImage &shot, int tabs)
    {
        const QPoint origin = windowOrigin();
        if (marvane::test::countTabs(shot, origin) != tabs)
            return false;
        return pages ? steady.shows(shot, windowBody()) : marvane::test::showsTitleBar(shot, origin);
    }
};

// Polls (up to 60 s) until the window shows `tabs` tabs as `wait` asks; the last screenshot either way.
QImage waitForWindow(int tabs, Wait &wait, bool *shown)
{
    return marvane::test::pollScreen([&](const QImage &shot) { return wait.shows(shot, tabs); }, shown);
}

// Lets the running program react for a while.
void settle(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 6 && argc != 8)
        return 2;
    Wait wait;
    wait.pages = QString::fromLocal8Bit(argv[1]) == "pages";
    const QString program = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[5]);
    QStringList results;

    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {"--OpenFile", QString::fromLocal8Bit(argv[3])});
    bool shown = false;
    const QImage firstShot = waitForWindow(2, wait, &shown);
    firstShot.save(out + "/first.png");
    results << QString("first=%1").arg(shown);
    if (wait.pages) {
        results << "first_page=" + rectText(wait.steady.page.page)
                << QString("first_ink=%1").arg(wait.steady.page.ink);
        wait.steady.other = firstShot.copy(wait.steady.page.page);
        wait.steady.previous = QImage();
    }

    const QString second = QString::fromLocal8Bit(argv[4]);
    results << QString("second_exit=%1").arg(marvane::test::launchAndWait(program, {"--OpenFile", second}));
    waitForWindow(3, wait, &shown).save(out + "/second.png");
    results << QString("second=%1").arg(shown);
    if (wait.pages)
        results << "second_page=" + rectText(wait.steady.page.page)
                << QString("second_ink=%1").arg(wait.steady.page.ink);

    results << QString("third_exit=%1").arg(marvane::test::launchAndWait(program, {}));
    // Nothing is to happen: look again once the running program has had its chance to react.
    settle(1000);
    grabScreen().save(out + "/third.png");

    if (argc == 8) {
        const QString relative = QString::fromLocal8Bit(argv[6]);
        const QString folder = QString::fromLocal8Bit(argv[7]);
        results << QString("relative_exit=%1").arg(marvane::test::launchAndWait(program, {"--OpenFile", relative}, folder));
        waitForWindow(4, wait, &shown).save(out + "/relative.png");
        results << QString("relative=%1").arg(shown);
        results << QString("empty_exit=%1").arg(marvane::test::launchAndWait(program, {"--OpenFile", ""}));
        results << QString("regfileass_exit=%1").arg(marvane::test::launchAndWait(program, {"--RegFileAss", "true"}));
        settle(1000);
        const QImage rows = grabScreen();
        rows.save(out + "/rows.png");
        results << QString("rows_tabs=%1").arg(marvane::test::countTabs(rows, windowOrigin()));
    }

    results << QString("first_exit=%1").arg(marvane::test::terminateAndWait(first));
    marvane::test::writeResults(out, results);
    return 0;
}
