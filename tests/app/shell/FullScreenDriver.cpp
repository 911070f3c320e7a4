// Runs on an X display (under xvfb-run): starts the program with a document of several pages and waits for its
// first page in the tab; gives the main window the keyboard as a click would, presses F11 and waits until a page
// with ink fills the screen; presses Right and waits for another page there; presses Escape and waits until the
// main window shows its tab again. Then ends the program with SIGTERM. Screenshots and results ("key=value")
// go to the output folder.
//   shell_fullscreen_driver <program> <file> <output folder>
#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include "DriverSupport.h"
#include "KeySender.h"
#include "ScreenPolling.h"

namespace {

using marvane::test::PageOnScreen;

// Polls until a steady page with ink that differs from `other` fills the screen as the full-screen view shows
// it: the whole screen is the view, its corner the ground's grey, not the desktop's black.
QImage waitForFullScreenPage(const QImage &other, PageOnScreen *page, bool *shown)
{
    marvane::test::SteadyPage steady{other, QImage(), PageOnScreen()};
    const QImage shot = marvane::test::pollScreen(
        [&](const QImage &shot) {
            return shot.pixelColor(2, 2) == marvane::test::kCanvasGrey && steady.shows(shot, shot.rect());
        },
        shown);
    *page = steady.page;
    return shot;
}

// Presses F11 until the full-screen view's ground shows in the screen's corner (at most three times, ten
// seconds each): on a busy machine the program may take the first key before its window counts as active, when
// no shortcut answers it. False when no press could be sent.
bool pressUntilFullScreen(marvane::test::KeySender &keys, const QSize &screen)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            keys.focusWindowAt(screen.width() / 2, screen.height() / 2);
        if (!keys.press(marvane::test::kKeyF11))
            return false;
        QDeadlineTimer deadline(10000);
        do {
            QCoreApplication::processEvents();
            if (marvane::test::grabScreen().pixelColor(2, 2) == marvane::test::kCanvasGrey)
                return true;
            QThread::msleep(100);
        } while (!deadline.hasExpired());
    }
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    QStringList results;
    auto record = [&](const QString &name, bool shown, const PageOnScreen &page) {
        results << QString("%1=%2").arg(name).arg(shown) << name + "_page=" + marvane::test::rectText(page.page)
                << QString("%1_ink=%2").arg(name).arg(page.ink);
    };

    QProcess marvane;
    marvane.setProcessChannelMode(QProcess::ForwardedChannels);
    marvane.start(program, {"--OpenFile", QString::fromLocal8Bit(argv[2])});
    PageOnScreen page;
    bool shown = false;
    marvane::test::waitForPage(2, QImage(), &page, &shown).save(out + "/tab.png");
    record("tab", shown, page);

    marvane::test::KeySender keys;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    results << QString("focus=%1").arg(keys.valid() && keys.focusWindowAt(screen.width() / 2, screen.height() / 2));
    QThread::msleep(200);  // the focus change reaches the program before the key

    results << QString("f11_sent=%1").arg(pressUntilFullScreen(keys, screen));
    const QImage first = waitForFullScreenPage(QImage(), &page, &shown);
    first.save(out + "/fullscreen-page1.png");
    record("page1", shown, page);

    results << QString("right_sent=%1").arg(keys.press(marvane::test::kKeyRight));
    const QImage second = waitForFullScreenPage(first.copy(page.page), &page, &shown);
    second.save(out + "/fullscreen-page2.png");
    record("page2", shown, page);

    results << QString("escape_sent=%1").arg(keys.press(marvane::test::kKeyEscape));
    // The tab's page is back in the window, under its title bar.
    const QPoint origin = marvane::test::centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    const QImage back = marvane::test::waitForPage(2, QImage(), &page, &shown);
    back.save(out + "/fullscreen-back.png");
    record("back", shown && marvane::test::showsTitleBar(back, origin), page);

    results << QString("exit=%1").arg(marvane::test::terminateAndWait(marvane));
    marvane::test::writeResults(out, results);
    return 0;
}
