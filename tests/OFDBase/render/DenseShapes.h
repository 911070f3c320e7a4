#pragma once
// Dense drawings that the render tests and the painter prices bench share: outlines with many edges on every row.

#include <cmath>

#include <QPainterPath>
#include <QSize>

namespace marvane::test::dense {

// A closed zig-zag of that many segments across an image of that size (device pixels), from 20 % to 90 % down.
inline QPainterPath zigzag(const QSize &size, int segments)
{
    QPainterPath path;
    path.moveTo(size.width() * 0.02, size.height() * 0.2);
    for (int i = 1; i <= segments; ++i)
        path.lineTo(size.width() * (0.02 + 0.96 * i / segments), size.height() * (i % 2 ? 0.9 : 0.2));
    path.closeSubpath();
    return path;
}

// A smooth data line of that many points across an A4 page (millimetres).
inline QPainterPath dataLine(int points)
{
    QPainterPath path;
    for (int i = 0; i < points; ++i) {
        const QPointF point(10 + 190.0 * i / (points - 1),
                            148 + 60 * std::sin(i * 0.003) + 15 * std::sin(i * 0.05) + 3 * std::sin(i * 0.9));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

// Concentric rings of four Béziers each around the middle of an A4 page (millimetres), 0.25 mm apart: the outer
// one 100 mm from the middle.
inline QPainterPath rings(int count)
{
    QPainterPath path;
    const double k = 0.5522847498;
    for (int i = 1; i <= count; ++i) {
        const double r = 0.25 * i, cx = 105, cy = 148;
        path.moveTo(cx + r, cy);
        path.cubicTo(cx + r, cy + k * r, cx + k * r, cy + r, cx, cy + r);
        path.cubicTo(cx - k * r, cy + r, cx - r, cy + k * r, cx - r, cy);
        path.cubicTo(cx - r, cy - k * r, cx - k * r, cy - r, cx, cy - r);
        path.cubicTo(cx + k * r, cy - r, cx + r, cy - k * r, cx + r, cy);
    }
    return path;
}

}  // namespace marvane::test::dense
