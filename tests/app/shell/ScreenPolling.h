#pragma once
// What the drivers on an X display read off the whole screen: a screenshot, the body of the centred main
// window, and polling until a document page shows in it.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include "PageShot.h"

namespace marvane::test {

inline QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The window below its title bar and right of a document tab's side columns (36 + 200 px), whose panels
// share the canvas's grey.
inline QRect windowBody()
{
    const QPoint origin = centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    return QRect(origin + QPoint(236, 34), QSize(1260 - 236, 780 - 34));
}

// Polls screenshots (up to 60 s: a loaded machine may take half a minute to start the program and draw its
// first page) until `shows(shot)` is true; the last screenshot either way.
template <typename Shows>
QImage pollScreen(Shows shows, bool *shown)
{
    QDeadlineTimer deadline(60000);
    QImage shot;
    do {
        QCoreApplication::processEvents();
        shot = grabScreen();
        if (shows(shot)) {
            *shown = true;
            return shot;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    *shown = false;
    return shot;
}

// Whether successive screenshots show a page with ink that differs from `other` and stays the same on two
// screenshots in a row (its render has arrived). Fed only the screenshots where the page is expected.
struct SteadyPage {
    QImage other;
    QImage previous;
    PageOnScreen page;

    bool shows(const QImage &shot, const QRect &area)
    {
        page = findPage(shot, area);
        if (!page.found() || page.ink <= 50)
            return false;
        const QImage crop = shot.copy(page.page);
        const bool settled = crop != other && crop == previous;
        previous = crop;
        return settled;
    }
};

// Polls until the window shows `tabs` tabs and a steady page with ink that differs from `other`.
inline QImage waitForPage(int tabs, const QImage &other, PageOnScreen *page, bool *shown)
{
    const QPoint origin = centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    SteadyPage steady{other, QImage(), PageOnScreen()};
    const QImage shot = pollScreen(
        [&](const QImage &shot) { return countTabs(shot, origin) == tabs && steady.shows(shot, windowBody()); },
        shown);
    *page = steady.page;
    return shot;
}

inline QString rectText(const QRect &rect)
{
    return QString("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

}  // namespace marvane::test
