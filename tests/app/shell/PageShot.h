#pragma once
// Reading a document page off a screenshot of the main window: the canvas is the area of its grey
// background, the page the white rectangle centred in it, and ink the dark pixels on that page. For another
// program's window, a page is found by what changed on the screen since before it started.
#include <climits>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include "WindowShot.h"

namespace marvane::test {

inline const QColor kCanvasGrey(0xF3, 0xF5, 0xF8);

inline bool isPaper(QRgb pixel)
{
    return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250;
}

struct PageOnScreen {
    QRect canvas;  // bounding box of the canvas background
    QRect page;    // the visible part of the page
    int ink = 0;   // dark pixels on the page

    bool found() const { return page.width() >= 100 && page.height() >= 100; }
};

// Looks for the page inside `area` (the window below its title bar). A page counts only when it is centred
// in the canvas, so white areas of other views (the start page) are not taken for one.
inline PageOnScreen findPage(const QImage &shot, const QRect &area)
{
    PageOnScreen result;
    const QRect inside = area.intersected(shot.rect());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Exactly the canvas grey: the side columns and the toolbar use a grey one step away.
            if (shot.pixelColor(x, y) != kCanvasGrey)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return result;
    result.canvas = QRect(QPoint(left, top), QPoint(right, bottom));

    // Down the canvas's middle to the page's top edge, then along a row of its top margin to its sides, then
    // down its left margin to where it leaves the canvas.
    const int cx = result.canvas.center().x();
    int pageTop = -1;
    for (int y = result.canvas.top(); y <= result.canvas.bottom(); ++y) {
        if (isPaper(shot.pixel(cx, y))) {
            pageTop = y;
            break;
        }
    }
    if (pageTop < 0 || pageTop + 2 > result.canvas.bottom())
        return result;
    const int row = pageTop + 2;
    int pageLeft = cx, pageRight = cx;
    while (pageLeft - 1 >= result.canvas.left() && isPaper(shot.pixel(pageLeft - 1, row)))
        --pageLeft;
    while (pageRight + 1 <= result.canvas.right() && isPaper(shot.pixel(pageRight + 1, row)))
        ++pageRight;
    int pageBottom = pageTop;
    while (pageBottom + 1 <= result.canvas.bottom() && isPaper(shot.pixel(pageLeft + 2, pageBottom + 1)))
        ++pageBottom;
    const int leftGap = pageLeft - result.canvas.left();
    const int rightGap = result.canvas.right() - pageRight;
    // The vertical scroll bar may take up to about 20 pixels of one side.
    if (std::abs(leftGap - rightGap) > 24)
        return result;
    result.page = QRect(QPoint(pageLeft, pageTop), QPoint(pageRight, pageBottom));
    for (int y = result.page.top(); y <= result.page.bottom(); ++y)
        for (int x = result.page.left(); x <= result.page.right(); ++x)
            result.ink += qGray(shot.pixel(x, y)) < 128;
    return result;
}

// Looks for a page drawn by any program, whatever its colours around the page: the largest connected area
// of paper-white pixels inside `area` that were not on the screen `before` (a window that appeared), at least
// 100 x 100 and mostly paper (a page, not a frame of white lines), with ink the dark pixels inside its bounds.
// `canvas` is the bounding box of every changed pixel.
inline PageOnScreen findNewPage(const QImage &before, const QImage &shot, const QRect &area)
{
    PageOnScreen result;
    const QRect inside = area.intersected(shot.rect()).intersected(before.rect());
    if (inside.isEmpty())
        return result;
    const int width = inside.width(), height = inside.height();
    std::vector<unsigned char> fresh(size_t(width) * height, 0);  // 1: new paper, 2: seen
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const QRgb *now = reinterpret_cast<const QRgb *>(shot.constScanLine(y + inside.top())) + inside.left();
        const QRgb *was = reinterpret_cast<const QRgb *>(before.constScanLine(y + inside.top())) + inside.left();
        for (int x = 0; x < width; ++x) {
            if ((now[x] & 0xFFFFFF) == (was[x] & 0xFFFFFF))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            fresh[size_t(y) * width + x] = isPaper(now[x]);
        }
    }
    if (right < 0)
        return result;
    result.canvas = QRect(QPoint(left, top), QPoint(right, bottom)).translated(inside.topLeft());

    QRect best;
    qint64 bestPixels = 0;
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (fresh[size_t(start)] != 1)
            continue;
        int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
        qint64 pixels = 0;
        fresh[size_t(start)] = 2;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width, y = at / width;
            ++pixels;
            l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            const int next[4] = {x > 0 ? at - 1 : -1, x + 1 < width ? at + 1 : -1, y > 0 ? at - width : -1,
                                 y + 1 < height ? at + width : -1};
            for (int n : next)
                if (n >= 0 && fresh[size_t(n)] == 1) {
                    fresh[size_t(n)] = 2;
                    stack.push_back(n);
                }
        }
        const QRect bounds(QPoint(l, t), QPoint(r, b));
        if (pixels > bestPixels && bounds.width() >= 100 && bounds.height() >= 100 &&
            pixels * 2 >= qint64(bounds.width()) * bounds.height()) {
            best = bounds;
            bestPixels = pixels;
        }
    }
    if (best.isNull())
        return result;
    result.page = best.translated(inside.topLeft());
    for (int y = result.page.top(); y <= result.page.bottom(); ++y)
        for (int x = result.page.left(); x <= result.page.right(); ++x)
            result.ink += qGray(shot.pixel(x, y)) < 128;
    return result;
}

// A rectangle written by a driver as "x,y,width,height"; null when the text is not one.
inline QRect parseRect(const QString &text)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return QRect();
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

// Share of the pixels where the two images differ by more than `tolerance` in some channel, over their
// common area (1 when they have none).
inline double mismatch(const QImage &a, const QImage &b, int tolerance)
{
    const QRect common = a.rect().intersected(b.rect());
    qint64 off = 0;
    for (int y = 0; y < common.height(); ++y) {
        for (int x = 0; x < common.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            off += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                   std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    }
    return common.isEmpty() ? 1.0 : double(off) / (qint64(common.width()) * common.height());
}

}  // namespace marvane::test
