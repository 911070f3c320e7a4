#include "Render/raster/LineOutline.h"

#include <algorithm>
#include <cmath>

#include <QPolygonF>

#include "Render/raster/CoverageRaster.h"

namespace ofd {

namespace {

// Points closer than this (device pixels, across and down together) are one: a direction between them means
// nothing.
constexpr double kSamePoint = 1e-4;
// The outer side of a corner turning less than this (its sine) is not bevelled: it goes on to where the two sides'
// lines cross, which a bevel of so slight a turn leaves within a few levels. The inner side always goes through
// the corner's point, as Qt's stroker takes it: taken to where its lines cross, the inner side of a bend tighter
// than half the line's width would pass the centre line and wind against the outer side, cutting a hole.
constexpr double kSlightTurnSine = 0.05;

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The direction from a to b, of unit length.
QPointF direction(const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    return d / std::hypot(d.x(), d.y());
}

// A quarter turn from the direction: the side a walk along it keeps on its left.
QPointF leftOf(const QPointF &d)
{
    return QPointF(-d.y(), d.x());
}

bool same(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()) < kSamePoint;
}

}  // namespace

bool LineOutline::takes(const QPen &pen, const QTransform &matrix)
{
    const Qt::PenCapStyle cap = pen.capStyle();
    const Qt::PenJoinStyle join = pen.joinStyle();
    if (pen.style() != Qt::SolidLine || pen.isCosmetic() || !(pen.widthF() > 0) || !matrix.isAffine() ||
        (cap != Qt::FlatCap && cap != Qt::SquareCap) ||
        (join != Qt::SvgMiterJoin && join != Qt::BevelJoin))
        return false;
    const double across = std::hypot(matrix.m11(), matrix.m12()), down = std::hypot(matrix.m21(), matrix.m22());
    const double shear = std::abs(matrix.m11() * matrix.m21() + matrix.m12() * matrix.m22());
    return across > 0 && std::abs(across - down) <= kAlike * std::max(across, down) &&
           shear <= kAlike * across * down;
}

LineOutline::LineOutline(const QPen &pen, const QTransform &matrix)
    : halfWidth(pen.widthF() * (std::hypot(matrix.m11(), matrix.m12()) + std::hypot(matrix.m21(), matrix.m22())) /
                4),
      capStyle(pen.capStyle()),
      joinStyle(pen.joinStyle()),
      miterLimit(pen.miterLimit()),
      matrix(matrix)
{
}

bool LineOutline::fits(const QPainterPath &path) const
{
    QPointF start;
    bool leaves = true;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point = matrix.map(QPointF(element.x, element.y));
        if (element.isMoveTo()) {
            if (!leaves)
                return false;
            start = point;
            leaves = false;
        } else if (!element.isLineTo()) {
            return false;
        } else if (!same(point, start)) {
            leaves = true;
        }
    }
    return leaves;
}

double LineOutline::add(const QPainterPath &path, CoverageRaster &raster)
{
    target = &raster;
    added = 0;
    points.clear();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point = matrix.map(QPointF(element.x, element.y));
        if (element.isMoveTo() || points.empty()) {
            addSubpath();
            points.assign(1, point);
        } else if (!same(point, points.back())) {
            points.push_back(point);
        }
    }
    addSubpath();
    return added;
}

void LineOutline::addSubpath()
{
    if (points.size() < 2)
        return;
    // Qt's stroker joins a subpath's end to its start where they meet, and caps neither.
    if (points.size() >= 3 && same(points.back(), points.front())) {
        points.pop_back();
        addSide(false, true);
        addSide(true, true);
        return;
    }
    addSide(false, false);
    addSide(true, false);
    lineTo(first);
    started = false;
}

void LineOutline::addSide(bool backward, bool closed)
{
    const std::size_t n = points.size();
    auto point = [&](std::size_t k) { return points[backward ? n - 1 - k : k]; };
    if (closed) {
        // A loop of the corners' points, from the one where the subpath starts.
        for (std::size_t k = 0; k < n; ++k)
            join(point(k), direction(point((k + n - 1) % n), point(k)), direction(point(k), point((k + 1) % n)));
        lineTo(first);
        started = false;
        return;
    }
    // From the start (its side after the end's cap when walking back) to the end, and round its cap.
    QPointF in = direction(point(0), point(1));
    lineTo(point(0) + leftOf(in) * halfWidth);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const QPointF out = direction(point(k), point(k + 1));
        join(point(k), in, out);
        in = out;
    }
    lineTo(point(n - 1) + leftOf(in) * halfWidth);
    cap(point(n - 1), in);
}

void LineOutline::lineTo(const QPointF &to)
{
    if (!started) {
        first = current = to;
        started = true;
        return;
    }
    if (to == current)
        return;
    target->addSide(current, to);
    current = to;
    ++added;
}

void LineOutline::join(const QPointF &v, const QPointF &in, const QPointF &out)
{
    const QPointF before = leftOf(in) * halfWidth, after = leftOf(out) * halfWidth;
    const double turnCosine = dot(in, out), turnSine = cross(in, out);
    // Where the two sides' lines cross: halfWidth over the cosine of half the turn from v, along its bisector.
    auto meeting = [&] { return v + (before + after) / (1 + turnCosine); };
    const bool mitered =
        joinStyle == Qt::SvgMiterJoin && turnCosine > -1 && 1 / std::sqrt((1 + turnCosine) / 2) <= miterLimit;
    if (turnSine <= 0 && (mitered || (-turnSine < kSlightTurnSine && turnCosine > 0))) {
        // The outer side goes on to where the sides' lines cross: a miter within its limit (its ends lie on those
        // lines), or a slight turn.
        lineTo(meeting());
        return;
    }
    lineTo(v + before);
    if (turnSine > 0)
        lineTo(v);  // the inner side, turning towards it: through the corner's point
    lineTo(v + after);  // past the miter's limit, bevelled
}

void LineOutline::cap(const QPointF &v, const QPointF &along)
{
    const QPointF side = leftOf(along) * halfWidth;
    if (capStyle == Qt::SquareCap) {
        lineTo(v + side + along * halfWidth);
        lineTo(v - side + along * halfWidth);
    }
}

namespace {

// The cap at the end v of a line leaving it along the unit direction `out` (path units), half the width h.
void addCap(QPainterPath &caps, Qt::PenCapStyle style, const QPointF &v, const QPointF &out, double h, int steps)
{
    const QPointF side = leftOf(out) * h, ahead = out * h;
    QPolygonF shape;
    if (style == Qt::SquareCap) {
        shape << v + side << v + side + ahead << v - side + ahead << v - side;
    } else {
        for (int k = 0; k <= steps; ++k) {
            const double a = M_PI * k / steps;
            shape << v + side * std::cos(a) + ahead * std::sin(a);
        }
    }
    shape << shape.first();
    caps.addPolygon(shape);
}

}  // namespace

QPainterPath LineOutline::caps(const QPainterPath &path, const QPen &pen, double pixelsPerUnit)
{
    QPainterPath caps;
    caps.setFillRule(Qt::WindingFill);
    const Qt::PenCapStyle style = pen.capStyle();
    const double h = pen.widthF() / 2;
    if (style == Qt::FlatCap || !(h > 0))
        return caps;
    // A round cap's half disc in steps whose chords stray at most a tenth of a device pixel from its arc.
    const double radiusPixels = h * pixelsPerUnit;
    const int steps = int(std::clamp(std::ceil(3.5 * std::sqrt(std::isfinite(radiusPixels) ? radiusPixels : 1e6)),
                                     2.0, 256.0));
    const int count = path.elementCount();
    auto at = [&](int i) { return QPointF(path.elementAt(i).x, path.elementAt(i).y); };
    auto distinct = [](const QPointF &a, const QPointF &b) { return a != b; };
    for (int start = 0; start < count;) {
        int end = start + 1;
        while (end < count && !path.elementAt(end).isMoveTo())
            ++end;
        // The subpath's points from start to end - 1: its first leaving direction and its last arriving one.
        const QPointF first = at(start), last = at(end - 1);
        int i = start + 1;
        while (i < end && !distinct(at(i), first))
            ++i;
        if (i == end) {
            // A point: Qt's stroker caps it both ways along its x axis.
            addCap(caps, style, first, QPointF(1, 0), h, steps);
            addCap(caps, style, first, QPointF(-1, 0), h, steps);
        } else if (!(end - start > 2 && !distinct(first, last))) {
            int j = end - 2;
            while (j > start && !distinct(at(j), last))
                --j;
            addCap(caps, style, first, direction(at(i), first), h, steps);
            addCap(caps, style, last, direction(at(j), last), h, steps);
        }
        start = end;
    }
    return caps;
}

}  // namespace ofd
