#pragma once
// The part of a straight segment inside a rectangle, the rectangle's sides taken one at a time (Liang and
// Barsky's clipping): what walks a path keeps of each piece only what lies over the area it draws.

#include <algorithm>

#include <QPointF>
#include <QRectF>

namespace ofd {

// The part t0..t1 (0 <= t0 <= t1 <= 1) of the segment from a to b inside the rectangle; false when none.
inline bool clipSegment(const QPointF &a, const QPointF &b, const QRectF &box, double &t0, double &t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

}  // namespace ofd
