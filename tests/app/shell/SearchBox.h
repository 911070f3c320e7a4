#pragma once
// Where the toolbar's search box is on a screenshot of the centred main window, for the drivers that type a
// search into the real program.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

namespace marvane::test {

// The toolbar's search box: the widest run of its grey (#E3E7EA) on a row of the toolbar's top row (its text
// and icon cross some rows); an empty rectangle when there is none. `origin` is the window's top left corner.
inline QRect findSearchBox(const QImage &shot, const QPoint &origin)
{
    const QColor grey(0xE3, 0xE7, 0xEA);
    QRect widest;
    for (int y = origin.y() + 36; y < origin.y() + 64; ++y) {
        int start = -1;
        for (int x = origin.x(); x <= origin.x() + 1260; ++x) {
            const bool inside = x < origin.x() + 1260 && shot.pixelColor(x, y) == grey;
            if (inside && start < 0)
                start = x;
            if (!inside && start >= 0) {
                if (x - start > widest.width())
                    widest = QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    return widest.width() >= 60 ? widest : QRect();
}

}  // namespace marvane::test
