#pragma once
// Reading the main window off a screenshot: where the window lies, whether its blue title bar is there and
// how many tabs its strip shows.
#include <QColor>
#include <QImage>
#include <QPoint>

namespace marvane::test {

inline const QColor kTitleBlue("#2371F3");

inline bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The top left corner of a 1260 x 780 window centred on the screen's available area.
inline QPoint centredWindowOrigin(const QSize &screen)
{
    return QPoint((screen.width() - 1260) / 2, (screen.height() - 780) / 2);
}

// True when the 34 rows from `origin` down are title-bar blue along the left margin and across the strip's
// free top rows, and the row below is not.
inline bool showsTitleBar(const QImage &shot, const QPoint &origin)
{
    for (int y = 0; y < 34; ++y) {
        if (!near(shot.pixelColor(origin + QPoint(3, y)), kTitleBlue))
            return false;
    }
    for (int x = 0; x < 1260 - 356; ++x) {
        if (!near(shot.pixelColor(origin + QPoint(x, 1)), kTitleBlue))
            return false;
    }
    return !near(shot.pixelColor(origin + QPoint(3, 34)), kTitleBlue);
}

// Tabs are white (the current one) or light blue runs at least 60 pixels wide in a row near the top of the
// strip, between the logo and the buttons.
inline int countTabs(const QImage &shot, const QPoint &origin)
{
    const QColor light("#8FB4F1");
    const int y = origin.y() + 6;
    int tabs = 0;
    int run = 0;
    for (int x = origin.x() + 100; x < origin.x() + 1260 - 356; ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (near(c, Qt::white) || near(c, light)) {
            ++run;
        } else {
            if (run >= 60)
                ++tabs;
            run = 0;
        }
    }
    return tabs + (run >= 60 ? 1 : 0);
}

}  // namespace marvane::test
