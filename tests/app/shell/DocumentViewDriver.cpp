// Runs on an X display (under xvfb-run): starts the program with a file, polls screenshots until the file's
// first page shows with ink on it, hands a second file over through a second launch and waits for that file's
// page the same way, then ends the program with SIGTERM. Screenshots and a line of results go to the output
// folder.
//   shell_document_view_driver <program> <first file> <second file> <output folder>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include "DriverSupport.h"
#include "PageShot.h"

namespace {

using marvane::test::PageOnScreen;

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The window below its title bar and right of a document tab's side columns (36 + 200 px), whose panels
// share the canvas's grey.
QRect windowBody()
{
    const QPoint origin = marvane::test::centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    return QRect(origin + QPoint(236, 34), QSize(1260 - 236, 780 - 34));
}

// Polls (up to 30 s) until the window shows `tabs` tabs and a page with ink that differs from `other` and
// stays the same on two screenshots in a row (its render has arrived). The last screenshot either way.
QImage waitForPage(int tabs, const QImage &other, PageOnScreen *page, bool *shown)
{
    const QPoint origin = marvane::test::centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    QDeadlineTimer deadline(30000);
    QImage shot;
    QImage previousPage;
    do {
        QCoreApplication::processEvents();
        shot = grabScreen();
        if (marvane::test::countTabs(shot, origin) == tabs) {
            *page = marvane::test::findPage(shot, windowBody());
            if (page->found() && page->ink > 50) {
                const QImage crop = shot.copy(page->page);
                if (crop != other && crop == previousPage) {
                    *shown = true;
                    return shot;
                }
                previousPage = crop;
            }
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    *shown = false;
    return shot;
}

QString rectText(const QRect &rect)
{
    return QString("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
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
    PageOnScreen page;
    bool shown = false;
    const QImage firstShot = waitForPage(2, QImage(), &page, &shown);
    firstShot.save(out + "/first.png");
    results << QString("first=%1").arg(shown) << "first_page=" + rectText(page.page)
            << QString("first_ink=%1").arg(page.ink);
    const QImage firstPage = firstShot.copy(page.page);

    results << QString("second_exit=%1").arg(marvane::test::launchAndWait(program, {"--OpenFile", QString::fromLocal8Bit(argv[3])}));
    waitForPage(3, firstPage, &page, &shown).save(out + "/second.png");
    results << QString("second=%1").arg(shown) << "second_page=" + rectText(page.page)
            << QString("second_ink=%1").arg(page.ink);

    results << QString("first_exit=%1").arg(marvane::test::terminateAndWait(first));
    marvane::test::writeResults(out, results);
    return 0;
}
