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

// Polls (up to 30 s) until the window shows `tabs` tabs and a page with ink that differs from `other` and
// stays the same on two screenshots in a row (its render has arrived). The last screenshot either way.
inline QImage waitForPage(int tabs, const QImage &other, PageOnScreen *page, bool *shown)
{
    const QPoint origin = centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    QDeadlineTimer deadline(30000);
    QImage shot;
    QImage previousPage;
    do {
        QCoreApplication::processEvents();
        shot = grabScreen();
        if (countTabs(shot, origin) == tabs) {
            *page = findPage(shot, windowBody());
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

inline QString rectText(const QRect &rect)
{
    return QString("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

}  // namespace marvane::test
