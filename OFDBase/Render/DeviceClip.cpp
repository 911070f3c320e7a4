#include "Render/DeviceClip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <QPolygonF>

namespace ofd {

namespace {

// A point whose coordinates can be subtracted from one another without overflowing.
bool finite(const QPointF &point)
{
    const double limit = 1e300;
    return std::abs(point.x()) < limit && std::abs(point.y()) < limit;
}

bool allFinite(const QPolygonF &polygon)
{
    return std::all_of(polygon.begin(), polygon.end(), finite);
}

// The outline's subpaths, each its own path with its elements as they are (a closed subpath still ends where
// it starts, which is what makes the stroker join rather than cap it).
std::vector<QPainterPath> subpathsOf(const QPainterPath &outline)
{
    std::vector<QPainterPath> parts;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        if (element.isMoveTo() || parts.empty()) {
            parts.emplace_back();
            parts.back().moveTo(element.x, element.y);
            if (element.isMoveTo())
                continue;
        }
        if (element.isCurveTo() && i + 2 < outline.elementCount()) {
            const QPainterPath::Element second = outline.elementAt(i + 1), end = outline.elementAt(i + 2);
            parts.back().cubicTo(element.x, element.y, second.x, second.y, end.x, end.y);
            i += 2;
        } else {
            parts.back().lineTo(element.x, element.y);
        }
    }
    return parts;
}

// The polygon cut to the side of one edge of a rectangle where keep(point) holds; cross gives where a segment
// meets the edge. Points within the rectangle keep their winding number.
QPolygonF clipToEdge(const QPolygonF &polygon, const std::function<bool(const QPointF &)> &keep,
                     const std::function<QPointF(const QPointF &, const QPointF &)> &cross)
{
    QPolygonF kept;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF &current = polygon[i];
        const QPointF &previous = polygon[(i + polygon.size() - 1) % polygon.size()];
        const bool in = keep(current), wasIn = keep(previous);
        if (in != wasIn)
            kept.append(cross(previous, current));
        if (in)
            kept.append(current);
    }
    return kept;
}

QPolygonF clipToRect(QPolygonF polygon, const QRectF &box)
{
    // Where the segment from a to b meets the line where axis (0 x, 1 y) has the value.
    auto crossing = [](int axis, double value) {
        return [axis, value](const QPointF &a, const QPointF &b) {
            const double from = axis == 0 ? a.x() : a.y(), to = axis == 0 ? b.x() : b.y();
            const double t = std::clamp((value - from) / (to - from), 0.0, 1.0);
            QPointF point = a + (b - a) * t;
            (axis == 0 ? point.rx() : point.ry()) = value;
            return point;
        };
    };
    polygon = clipToEdge(polygon, [&](const QPointF &p) { return p.x() >= box.left(); }, crossing(0, box.left()));
    polygon = clipToEdge(polygon, [&](const QPointF &p) { return p.x() <= box.right(); }, crossing(0, box.right()));
    polygon = clipToEdge(polygon, [&](const QPointF &p) { return p.y() >= box.top(); }, crossing(1, box.top()));
    polygon = clipToEdge(polygon, [&](const QPointF &p) { return p.y() <= box.bottom(); }, crossing(1, box.bottom()));
    return polygon;
}

}  // namespace

bool DeviceClip::withinBound(double value)
{
    return std::isfinite(value) && std::abs(value) <= kBound;
}

bool DeviceClip::withinBound(const QPointF &point)
{
    return withinBound(point.x()) && withinBound(point.y());
}

double DeviceClip::largestScale(const QTransform &matrix)
{
    const double a = matrix.m11(), b = matrix.m12(), c = matrix.m21(), d = matrix.m22();
    const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    const double largest = std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
    return std::isfinite(largest) ? largest : 0;
}

bool DeviceClip::inside(const QPainterPath &outline, const QTransform &matrix, const QRectF &area)
{
    const QRectF bounds = matrix.mapRect(outline.controlPointRect());
    // Written so that a NaN side answers false.
    return bounds.left() >= area.left() && bounds.right() <= area.right() && bounds.top() >= area.top() &&
           bounds.bottom() <= area.bottom();
}

QPainterPath DeviceClip::fillArea(const QPainterPath &outline, const QTransform &matrix, const QRectF &area)
{
    QPainterPath region;
    region.setFillRule(outline.fillRule());
    for (const QPainterPath &part : subpathsOf(outline)) {
        if (inside(part, matrix, area)) {
            region.addPath(matrix.map(part));
            continue;
        }
        for (const QPolygonF &polygon : part.toSubpathPolygons(matrix)) {
            if (!allFinite(polygon))
                continue;
            const QPolygonF cut = clipToRect(polygon, area);
            if (cut.size() > 2) {
                region.addPolygon(cut);
                region.closeSubpath();
            }
        }
    }
    return region;
}

QPainterPath DeviceClip::strokeArea(const QPainterPath &outline, const QTransform &matrix, const QRectF &area)
{
    QPainterPath visible;
    bool invertible = false;
    const QTransform back = matrix.inverted(&invertible);
    if (!invertible)
        return visible;
    for (const QPainterPath &part : subpathsOf(outline)) {
        if (inside(part, matrix, area)) {
            visible.addPath(part);
            continue;
        }
        for (const QPolygonF &polygon : part.toSubpathPolygons(matrix)) {
            bool open = false;  // whether the last stretch reaches the current point
            for (int i = 1; i < polygon.size(); ++i) {
                const QPointF from = polygon[i - 1], to = polygon[i];
                double t0 = 0, t1 = 0;
                if (!finite(from) || !finite(to) || !clipSegment(from, to, area, t0, t1)) {
                    open = false;
                    continue;
                }
                if (!open || t0 > 0)
                    visible.moveTo(back.map(from + (to - from) * t0));
                visible.lineTo(back.map(from + (to - from) * t1));
                open = t1 >= 1;
            }
        }
    }
    return visible;
}

bool DeviceClip::isRectangle(const QPainterPath &outline)
{
    const int count = outline.elementCount();
    if (count < 4 || count > 5 || !outline.elementAt(0).isMoveTo())
        return false;
    const QRectF box = outline.boundingRect();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        if (i > 0 && !element.isLineTo())
            return false;
        if ((element.x != box.left() && element.x != box.right()) ||
            (element.y != box.top() && element.y != box.bottom()))
            return false;
        const QPainterPath::Element previous = outline.elementAt(i > 0 ? i - 1 : count - 1);
        if (i > 0 && element.x != previous.x && element.y != previous.y)
            return false;  // a diagonal
    }
    return true;
}

double DeviceClip::rasterWork(const QPainterPath &deviceOutline)
{
    double crossed = 0;
    for (int i = 1; i < deviceOutline.elementCount(); ++i) {
        const QPainterPath::Element to = deviceOutline.elementAt(i);
        if (!to.isMoveTo())
            crossed += std::abs(to.y - deviceOutline.elementAt(i - 1).y) + 1;
    }
    const double rows = std::max(1.0, deviceOutline.controlPointRect().height());
    const double work = crossed * crossed / rows;
    return std::isfinite(work) ? work : 1e300;
}

bool DeviceClip::clipSegment(const QPointF &a, const QPointF &b, const QRectF &box, double &t0, double &t1)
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
