#include "Render/DeviceClip.h"

#include <algorithm>
#include <cmath>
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
template <typename Keep, typename Cross>
QPolygonF clipToEdge(const QPolygonF &polygon, Keep keep, Cross cross)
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

// Where the segment from a to b meets the line where axis (0 x, 1 y) has the value.
auto crossing(int axis, double value)
{
    return [axis, value](const QPointF &a, const QPointF &b) {
        const double from = axis == 0 ? a.x() : a.y(), to = axis == 0 ? b.x() : b.y();
        const double t = std::clamp((value - from) / (to - from), 0.0, 1.0);
        QPointF point = a + (b - a) * t;
        (axis == 0 ? point.rx() : point.ry()) = value;
        return point;
    };
}

QPolygonF clipToRect(QPolygonF polygon, const QRectF &box)
{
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

QList<QPolygonF> DeviceClip::rowPolygons(const QList<QPolygonF> &polygons, int top, int bottom)
{
    QList<QPolygonF> rows;
    for (const QPolygonF &polygon : polygons) {
        const QRectF bounds = polygon.boundingRect();
        if (bounds.bottom() <= top || bounds.top() >= bottom)
            continue;
        QPolygonF cut = polygon;
        if (bounds.top() < top)
            cut = clipToEdge(cut, [top](const QPointF &p) { return p.y() >= top; }, crossing(1, top));
        if (bounds.bottom() > bottom)
            cut = clipToEdge(cut, [bottom](const QPointF &p) { return p.y() <= bottom; }, crossing(1, bottom));
        if (cut.size() > 2)
            rows.append(std::move(cut));
    }
    return rows;
}

QPainterPath DeviceClip::rowsOf(const QList<QPolygonF> &polygons, int top, int bottom, Qt::FillRule rule)
{
    QPainterPath rows;
    rows.setFillRule(rule);
    for (const QPolygonF &polygon : rowPolygons(polygons, top, bottom)) {
        rows.addPolygon(polygon);
        rows.closeSubpath();
    }
    return rows;
}

std::vector<QPainterPath> DeviceClip::columnsOf(const QList<QPolygonF> &polygons, int left, int width, int count,
                                                Qt::FillRule rule)
{
    // A point's winding number counts the edges that cross its row to its left, each with its direction. Within a
    // strip, those are the edges' parts within the strip, and those left of it, whose sum along the strip's left
    // side changes only where an edge crosses that side. So each stretch of a polygon within a strip is closed
    // along the strip's right side (which no point of the strip has to its left), and the crossings of the left
    // side give the runs of rows that the parts further left cover.
    std::vector<QPainterPath> strips(std::size_t(std::max(count, 0)));
    if (count <= 0 || width <= 0)
        return strips;
    for (QPainterPath &strip : strips)
        strip.setFillRule(rule);
    auto sideOf = [&](int strip) { return double(left) + double(strip) * width; };
    auto stripOf = [&](double x) { return int(std::clamp(std::floor((x - left) / width), -1.0, double(count))); };
    // Where an edge crosses a strip's left side, and the change it makes to the winding down that side.
    std::vector<std::vector<std::pair<double, int>>> crossings(strips.size());
    QPolygonF stretch;
    int stretchStrip = -1;
    auto endStretch = [&] {
        // A level stretch covers nothing.
        const bool level = std::all_of(stretch.begin(), stretch.end(),
                                       [&](const QPointF &point) { return point.y() == stretch.first().y(); });
        if (!level) {
            const double right = sideOf(stretchStrip + 1);
            stretch << QPointF(right, stretch.last().y()) << QPointF(right, stretch.first().y());
            strips[std::size_t(stretchStrip)].addPolygon(stretch);
            strips[std::size_t(stretchStrip)].closeSubpath();
        }
        stretch.clear();
    };
    std::vector<double> cuts;
    for (const QPolygonF &polygon : polygons) {
        const QRectF bounds = polygon.boundingRect();
        const int first = stripOf(bounds.left()), last = stripOf(bounds.right());
        if (last < 0 || first >= count || !std::isfinite(bounds.width()))
            continue;  // wholly left of the strips, crossing none of their sides, or wholly right of them
        if (first == last && bounds.left() >= sideOf(first)) {
            strips[std::size_t(first)].addPolygon(polygon);
            strips[std::size_t(first)].closeSubpath();
            continue;
        }
        const int points = int(polygon.size());
        for (int i = 0; i < points; ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % points];
            const double dx = b.x() - a.x();
            cuts.assign(1, 0.0);
            // The strips' sides the edge crosses, in its order.
            const int from = stripOf(std::min(a.x(), b.x())), to = stripOf(std::max(a.x(), b.x()));
            for (int side = std::max(from + 1, 0); side <= std::min(to, count); ++side) {
                const double x = sideOf(side);
                if ((a.x() < x) == (b.x() < x))
                    continue;
                const double t = (x - a.x()) / dx;
                cuts.push_back(t);
                if (side < count)
                    crossings[std::size_t(side)].emplace_back(a.y() + (b.y() - a.y()) * t, dx > 0 ? -1 : 1);
            }
            if (dx < 0)
                std::reverse(cuts.begin() + 1, cuts.end());
            cuts.push_back(1.0);
            for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
                const double t0 = cuts[c], t1 = cuts[c + 1];
                const QPointF start = t0 > 0 ? a + (b - a) * t0 : a, end = t1 < 1 ? a + (b - a) * t1 : b;
                const int strip = stripOf((start.x() + end.x()) / 2);
                if (strip < 0 || strip >= count) {
                    if (!stretch.isEmpty())
                        endStretch();
                    continue;
                }
                if (stretch.isEmpty() || strip != stretchStrip || stretch.last() != start) {
                    if (!stretch.isEmpty())
                        endStretch();
                    stretchStrip = strip;
                    stretch << start;
                }
                stretch << end;
            }
        }
        if (!stretch.isEmpty())
            endStretch();
    }
    for (std::size_t strip = 0; strip < strips.size(); ++strip) {
        std::vector<std::pair<double, int>> &sideCrossings = crossings[strip];
        std::sort(sideCrossings.begin(), sideCrossings.end());
        const double side = sideOf(int(strip)), right = sideOf(int(strip) + 1);
        int winding = 0;
        double from = 0;
        for (const auto &[y, change] : sideCrossings) {
            if (y > from) {
                // A rectangle across the strip for each turn of the winding, its left side going down for a
                // positive one and up for a negative one.
                const double start = winding > 0 ? from : y, end = winding > 0 ? y : from;
                for (int turn = 0; turn < std::abs(winding); ++turn) {
                    strips[strip].moveTo(side, start);
                    strips[strip].lineTo(side, end);
                    strips[strip].lineTo(right, end);
                    strips[strip].lineTo(right, start);
                    strips[strip].closeSubpath();
                }
            }
            winding += change;
            from = y;
        }
    }
    return strips;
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

DeviceClip::Raster DeviceClip::rasterTime(const QPainterPath &outline, const QTransform &matrix, const QRectF &area,
                                          double strokeWidth, double miterLimit)
{
    // Fitted to Qt's raster engine on the page sizes it draws (a 96 dpi A4 page and up): the cells an
    // antialiased band holds, nanoseconds per cell walked again for a band and per step of a row's sorting, and
    // microseconds per row crossing without antialiasing, and per other crossing it is sorted among (up to a
    // point, past which Qt sorts a row's crossings faster than one by one).
    constexpr double kCellsPerBand = 128, kNanosPerBandCell = 10, kNanosPerSortStep = 1.5;
    constexpr double kMicrosPerCrossing = 0.05, kMicrosPerCrossingSorted = 0.0025, kMostSorted = 256;
    const bool stroke = strokeWidth > 0;
    const double width = stroke && std::isfinite(strokeWidth) ? std::min(strokeWidth, area.height()) : 0;
    double cells = 0, cellsByRows = 0, crossings = 0;
    double top = area.bottom(), bottom = area.top(), left = area.right(), right = area.left();
    auto clamped = [&area](const QPointF &point) {
        // NaN goes to the area's corner: counted as an edge of the page, never as an endless one.
        return QPointF(std::isnan(point.x()) ? area.left() : std::clamp(point.x(), area.left(), area.right()),
                       std::isnan(point.y()) ? area.top() : std::clamp(point.y(), area.top(), area.bottom()));
    };
    auto edge = [&](const QPointF &from, const QPointF &to, double edgeSides, double edgeWidth) {
        const double dy = std::abs(to.y() - from.y()), dx = std::abs(to.x() - from.x());
        // A level edge crosses no row: Qt records one cell for it, however long it is (the edges along the cuts
        // of a fill drawn in bands are such).
        const double edgeCells = edgeSides * (dy == 0 ? 1 : dx + dy + 1) + 2 * edgeWidth;
        cells += edgeCells;
        cellsByRows += edgeCells * (dy + edgeWidth);
        crossings += edgeSides * (dy + 1) + edgeWidth;
        top = std::min({top, from.y() - edgeWidth / 2, to.y() - edgeWidth / 2});
        bottom = std::max({bottom, from.y() + edgeWidth / 2, to.y() + edgeWidth / 2});
        left = std::min({left, from.x() - edgeWidth / 2, to.x() - edgeWidth / 2});
        right = std::max({right, from.x() + edgeWidth / 2, to.x() + edgeWidth / 2});
    };
    const double sides = stroke ? 2 : 1;
    // A mitered corner reaches out along its bisector, 1 / cos(turn / 2) half widths, unless that passes the
    // limit (then it is bevelled): a path that turns back on itself makes a spike of the limit's length, whose two
    // edges Qt rasterises as any others.
    auto miter = [&](const QPointF &previous, const QPointF &corner, const QPointF &next) {
        const QPointF in = corner - previous, out = next - corner;
        const double inLength = std::hypot(in.x(), in.y()), outLength = std::hypot(out.x(), out.y());
        if (!(inLength > 0) || !(outLength > 0))
            return;
        const QPointF a = in / inLength, b = out / outLength;
        const double halfTurnCos = std::sqrt(std::max(0.0, (1 + a.x() * b.x() + a.y() * b.y()) / 2));
        if (!(halfTurnCos * miterLimit > 1))
            return;  // bevelled
        const double reach = width / 2 / std::max(halfTurnCos, 1e-9);
        if (reach < width)
            return;  // within what the line's own edges are priced for
        const QPointF outward = a - b;
        const double outwardLength = std::hypot(outward.x(), outward.y());
        if (outwardLength > 0)
            edge(corner, clamped(corner + outward * (reach / outwardLength)), 2, 0);
    };
    QPointF start, current, previous;
    bool turns = false;  // whether `current` ends a segment of the subpath, from `previous`
    const bool mitered = stroke && miterLimit > 2 && width > 0;
    const int count = outline.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        const QPointF point = clamped(matrix.map(QPointF(element.x, element.y)));
        if (element.isMoveTo()) {
            if (!stroke && i > 0 && current != start)
                edge(current, start, sides, width);  // a fill closes every subpath
            start = point;
            turns = false;
        } else {
            edge(current, point, sides, width);
            if (mitered && turns)
                miter(previous, current, point);
            if (point != current) {
                previous = current;
                turns = true;
            }
        }
        current = point;
    }
    if (!stroke && count > 0 && current != start)
        edge(current, start, sides, width);
    Raster time;
    if (cells == 0)
        return time;
    const double rows = std::max(1.0, bottom - top), columns = std::max(1.0, right - left);
    // Edges passing one pixel share its cell: a row holds at most as many cells as the outline is wide.
    const double rowCells = std::min(cells / rows, columns);
    const double bands = std::clamp(rowCells * rows / kCellsPerBand, 1.0, rows);
    time.antialiased =
        (kNanosPerBandCell * cellsByRows * bands / rows + kNanosPerSortStep * cells * rowCells / 2) / 1000;
    time.aliased =
        crossings * (kMicrosPerCrossing + kMicrosPerCrossingSorted * std::min(crossings / rows, kMostSorted));
    return time;
}

DeviceClip::Raster DeviceClip::thinLineTime(const QPainterPath &outline, const QTransform &matrix, const QRectF &area)
{
    // Fitted to Qt's thin-line stroker on 96 dpi pages (ofd_painter_prices_bench).
    constexpr double kMicrosPerPixel = 0.1, kMicrosPerSegment = 0.5;
    auto clamped = [&area](const QPointF &point) {
        return QPointF(std::isnan(point.x()) ? area.left() : std::clamp(point.x(), area.left(), area.right()),
                       std::isnan(point.y()) ? area.top() : std::clamp(point.y(), area.top(), area.bottom()));
    };
    double micros = 0;
    QPointF current;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        const QPointF point = clamped(matrix.map(QPointF(element.x, element.y)));
        if (!element.isMoveTo())
            micros += kMicrosPerSegment +
                      kMicrosPerPixel * std::max(std::abs(point.x() - current.x()), std::abs(point.y() - current.y()));
        current = point;
    }
    return {micros, micros};
}

DeviceClip::Raster DeviceClip::deviceLineTime(const QPointF &a, const QPointF &b, double widthPixels,
                                              const QRectF &area)
{
    // Fitted to Qt's line drawing on 96 dpi pages (ofd_painter_prices_bench): the cost follows the rows, hardly
    // the width or the length along a row.
    constexpr double kMicrosPerLine = 0.3, kMicrosPerRow = 0.05;
    const double top = std::clamp(std::min(a.y(), b.y()) - widthPixels / 2, area.top(), area.bottom());
    const double bottom = std::clamp(std::max(a.y(), b.y()) + widthPixels / 2, area.top(), area.bottom());
    const double micros = kMicrosPerLine + kMicrosPerRow * (std::isfinite(bottom - top) ? bottom - top : area.height());
    return {micros, micros};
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
