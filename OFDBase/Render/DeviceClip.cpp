#include "Render/DeviceClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QLineF>
#include <QPolygonF>

#include "Render/raster/CurveSteps.h"
#include "Render/raster/SegmentClip.h"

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

// Adds to the path (in the outline's coordinates, `back` from the device) the stretches of the polygon (device
// pixels) that cross the area.
void addVisibleStretches(QPainterPath &visible, const QPolygonF &polygon, const QRectF &area, const QTransform &back)
{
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

namespace {

// One walk over an outline's elements (in order), paid for a piece of elements at a time before the piece is
// walked.
class PaidWalk {
public:
    PaidWalk(const DeviceClip::Pay &pay, int count) : pay(pay), count(count) {}
    // Before the element at `index`: false once a piece was refused.
    bool reach(int index)
    {
        if (refused || index < paidUpTo || !pay)
            return !refused;
        const int piece = std::min(DeviceClip::kElementsPerPiece, count - index);
        paidUpTo = index + piece;
        refused = !pay(piece * DeviceClip::kMicrosPerElement / 2);
        return !refused;
    }

private:
    const DeviceClip::Pay &pay;
    const int count;
    int paidUpTo = 0;
    bool refused = false;
};

void addElement(QPainterPath &path, const QPainterPath &outline, int index, const QTransform &matrix)
{
    const QPainterPath::Element element = outline.elementAt(index);
    const QPointF point = matrix.map(QPointF(element.x, element.y));
    if (element.isMoveTo()) {
        path.moveTo(point);
    } else if (element.isCurveTo()) {
        path.cubicTo(point, matrix.map(QPointF(outline.elementAt(index + 1))),
                     matrix.map(QPointF(outline.elementAt(index + 2))));
    } else {
        path.lineTo(point);
    }
}

// The elements from `index` to the next move (a curve's three together).
int elementStep(const QPainterPath &outline, int index)
{
    return outline.elementAt(index).isCurveTo() && index + 2 < outline.elementCount() ? 3 : 1;
}

}  // namespace

namespace {

// Walks the outline's subpaths (under an affine matrix) paid a piece of elements at a time, in two walks over each:
// its control box, then its elements. A subpath whose box lies within the area is added to `kept` as it is, under
// `keptUnder`; any other, flattened under the matrix as Qt flattens it (a piece of elements at a time, each
// starting where the last ended), goes to flat(polygon). False once a piece was refused.
template <typename Flat>
bool walkSubpaths(const QPainterPath &outline, const QTransform &matrix, const QRectF &area,
                  const DeviceClip::Pay &pay, QPainterPath &kept, const QTransform &keptUnder, Flat flat)
{
    const int count = outline.elementCount();
    PaidWalk measuring(pay, count), drawing(pay, count);
    for (int start = 0; start < count;) {
        if (!measuring.reach(start))
            return false;
        int end = start + 1;
        double left = outline.elementAt(start).x, right = left, top = outline.elementAt(start).y, bottom = top;
        for (; end < count && !outline.elementAt(end).isMoveTo(); ++end) {
            if (!measuring.reach(end))
                return false;
            const QPainterPath::Element element = outline.elementAt(end);
            left = std::min(left, element.x);
            right = std::max(right, element.x);
            top = std::min(top, element.y);
            bottom = std::max(bottom, element.y);
        }
        const QRectF bounds = matrix.mapRect(QRectF(left, top, right - left, bottom - top));
        // Written so that a NaN side counts as outside.
        const bool inside = bounds.left() >= area.left() && bounds.right() <= area.right() &&
                            bounds.top() >= area.top() && bounds.bottom() <= area.bottom();
        if (end - start < 2) {
            // a lone move draws nothing
        } else if (inside) {
            for (int i = start; i < end; i += elementStep(outline, i)) {
                if (!drawing.reach(i))
                    return false;
                addElement(kept, outline, i, keptUnder);
            }
        } else {
            QPolygonF polygon;
            for (int i = start; i < end;) {
                if (!drawing.reach(i))
                    return false;
                const int pieceEnd = std::min(end, i + DeviceClip::kElementsPerPiece);
                QPainterPath piece;
                piece.moveTo(i == start ? QPointF(outline.elementAt(i)) : QPointF(outline.elementAt(i - 1)));
                for (i += i == start ? 1 : 0; i < pieceEnd; i += elementStep(outline, i))
                    addElement(piece, outline, i, QTransform());
                for (const QPolygonF &part : piece.toSubpathPolygons(matrix)) {
                    if (polygon.isEmpty())
                        polygon = part;
                    else
                        polygon.append(part.mid(1));
                }
            }
            if (polygon.size() > 1 && !flat(polygon))
                return false;
        }
        start = end;
    }
    return true;
}

// The subpaths of an outline by their elements, each with the cells of its edges: subpaths lying exactly over
// one another (the same circle drawn a thousand times, the same winding rectangle in a tile) add to the same cells.
class StackedSubpaths {
public:
    // Adds an element of the subpath being walked.
    void add(const QPainterPath::Element &element) { key = DeviceClip::digestOf(key, element); }
    // Ends the subpath being walked, its edges holding that many cells all told.
    void end(double cellsSoFar)
    {
        if (cellsSoFar > counted) {
            // The first is kept aside: an outline of one subpath stacks nothing, and costs no allocation.
            if (subpaths.empty() && !first)
                first.emplace(key, cellsSoFar - counted);
            else
                subpaths.emplace_back(key, cellsSoFar - counted);
        }
        counted = cellsSoFar;
        key = DeviceClip::kDigestStart;
    }
    // The cells of the subpaths, each place counted once.
    double distinctCells()
    {
        if (subpaths.empty())
            return counted;
        subpaths.push_back(*first);
        std::sort(subpaths.begin(), subpaths.end());
        double cells = 0;
        for (std::size_t i = 0; i < subpaths.size(); ++i) {
            if (i == 0 || subpaths[i].first != subpaths[i - 1].first)
                cells += subpaths[i].second;
        }
        return cells;
    }

private:
    quint64 key = DeviceClip::kDigestStart;
    double counted = 0;
    std::optional<std::pair<quint64, double>> first;
    std::vector<std::pair<quint64, double>> subpaths;
};

}  // namespace

QPainterPath DeviceClip::fillArea(const QPainterPath &outline, const QTransform &matrix, const QRectF &area,
                                  const Pay &pay)
{
    if (!matrix.isAffine()) {
        // Page matrices are affine; any other is taken whole, paid first.
        if (pay && !pay(outline.elementCount() * kMicrosPerElement))
            return QPainterPath();
        return fillArea(outline, matrix, area);
    }
    QPainterPath region;
    region.setFillRule(outline.fillRule());
    const bool whole = walkSubpaths(outline, matrix, area, pay, region, matrix, [&](const QPolygonF &polygon) {
        if (!allFinite(polygon))
            return true;
        if (pay && !pay(polygon.size() * kMicrosPerClippedPoint))
            return false;
        const QPolygonF cut = clipToRect(polygon, area);
        if (cut.size() > 2) {
            region.addPolygon(cut);
            region.closeSubpath();
        }
        return true;
    });
    return whole ? region : QPainterPath();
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
        for (const QPolygonF &polygon : part.toSubpathPolygons(matrix))
            addVisibleStretches(visible, polygon, area, back);
    }
    return visible;
}

QPainterPath DeviceClip::strokeArea(const QPainterPath &outline, const QTransform &matrix, const QRectF &area,
                                    const Pay &pay)
{
    bool invertible = false;
    const QTransform back = matrix.inverted(&invertible);
    if (!matrix.isAffine() || !invertible) {
        // Page matrices are affine; any other is taken whole, paid first.
        if (pay && !pay(outline.elementCount() * kMicrosPerElement))
            return QPainterPath();
        return strokeArea(outline, matrix, area);
    }
    QPainterPath visible;
    const bool whole = walkSubpaths(outline, matrix, area, pay, visible, QTransform(), [&](const QPolygonF &polygon) {
        if (pay && !pay(polygon.size() * kMicrosPerClippedPoint))
            return false;
        addVisibleStretches(visible, polygon, area, back);
        return true;
    });
    return whole ? visible : QPainterPath();
}

quint64 DeviceClip::digestOf(quint64 digest, const QPainterPath::Element &element)
{
    for (const double value : {element.x, element.y, double(element.type)}) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        digest = (digest ^ bits) * 0x100000001b3ull;
        digest ^= digest >> 29;
    }
    return digest;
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

DeviceClip::Raster DeviceClip::rasterTime(const QPainterPath &outline, const QTransform &matrix, const QRectF &area)
{
    // Fitted to Qt's raster engine on the page sizes it draws (a 96 dpi A4 page and up), drawing into the page's own
    // image format: the cells an antialiased band holds, nanoseconds per cell walked again for a band and per step
    // of a row's sorting; without antialiasing, nanoseconds per row crossing while a row holds at most
    // kFewCrossings (Qt keeps them in order as it goes), and past that per crossing for each other one in its row
    // (up to a point, past which Qt sorts a row's crossings faster than one by one).
    constexpr double kCellsPerBand = 128, kNanosPerBandCell = 10, kNanosPerSortStep = 1.5;
    // It also looks at every edge of the outline again for each band it draws, however few reach the band: many
    // small shapes over the page's rows cost it that.
    constexpr double kNanosPerBandEdge = 8;
    constexpr double kNanosPerFewCrossing = 5, kFewCrossings = 34, kNanosPerCrossingSorted = 1.15, kMostSorted = 1000;
    // Qt's rasteriser halves a curve until its pieces lie within about a tenth of a pixel of it: stepped to this
    // flatness, a curve makes about as many lines (a circle's quarter of 3 to 300 pixels' radius within one or two).
    constexpr double kQtFlatness = 0.08;
    // uprightCells: the cells of edges that run straight down, which Qt walks only within the band being drawn.
    // edges: the lines Qt hands its rasteriser (curves flattened).
    double cells = 0, cellsByRows = 0, uprightCells = 0, crossings = 0, edges = 0;
    // Subpaths lying exactly over one another make no more cells for a band or a row to hold.
    StackedSubpaths stacked;
    double top = area.bottom(), bottom = area.top(), left = area.right(), right = area.left();
    auto clamped = [&area](const QPointF &point) {
        // NaN goes to the area's corner: counted as an edge of the page, never as an endless one.
        return QPointF(std::isnan(point.x()) ? area.left() : std::clamp(point.x(), area.left(), area.right()),
                       std::isnan(point.y()) ? area.top() : std::clamp(point.y(), area.top(), area.bottom()));
    };
    auto edge = [&](const QPointF &from, const QPointF &to) {
        const double dy = std::abs(to.y() - from.y()), dx = std::abs(to.x() - from.x());
        // A level edge crosses no row: Qt records one cell for it, however long it is.
        const double edgeCells = dy == 0 ? 1 : dx + dy + 1;
        cells += edgeCells;
        edges += 1;
        if (dx < 1.0 / 64)
            uprightCells += edgeCells;
        else
            cellsByRows += edgeCells * dy;
        crossings += dy + 1;
        top = std::min({top, from.y(), to.y()});
        bottom = std::max({bottom, from.y(), to.y()});
        left = std::min({left, from.x(), to.x()});
        right = std::max({right, from.x(), to.x()});
    };
    QPointF start, current;
    const int count = outline.elementCount();
    auto lineTo = [&](const QPointF &point) {
        edge(current, point);
        current = point;
    };
    QPointF unclamped;  // the current point before it was brought within the area: where a curve starts
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        const QPointF mapped = matrix.map(QPointF(element.x, element.y));
        if (element.isMoveTo()) {
            if (i > 0 && current != start)
                edge(current, start);  // a fill closes every subpath
            stacked.end(cells);
            stacked.add(element);
            start = current = clamped(mapped);
        } else if (element.isCurveTo() && i + 2 < count) {
            for (const int at : {i, i + 1, i + 2})
                stacked.add(outline.elementAt(at));
            // Qt's rasteriser takes a curve as the lines it flattens it into.
            const QPointF end = matrix.map(QPointF(outline.elementAt(i + 2)));
            const CurveSteps steps(unclamped, mapped, matrix.map(QPointF(outline.elementAt(i + 1))), end, kQtFlatness);
            for (int k = 1; k <= steps.count(); ++k)
                lineTo(clamped(steps.at(k)));
            unclamped = end;
            i += 2;
            continue;
        } else {
            stacked.add(element);
            lineTo(clamped(mapped));
        }
        unclamped = mapped;
    }
    if (count > 0 && current != start)
        edge(current, start);
    stacked.end(cells);
    Raster time;
    if (cells == 0)
        return time;
    const double rows = std::max(1.0, bottom - top), columns = std::max(1.0, right - left);
    // Edges passing one pixel share its cell: a row holds at most as many cells as the outline is wide, and no more
    // for edges stacked exactly on one another.
    auto antialiasedTime = [&](double distinctCells) {
        const double rowCells = std::min(distinctCells / rows, columns);
        const double bands = std::clamp(rowCells * rows / kCellsPerBand, 1.0, rows);
        return (kNanosPerBandCell * (cellsByRows * bands / rows + uprightCells) +
                kNanosPerSortStep * cells * rowCells / 2 + kNanosPerBandEdge * edges * bands) /
               1000;
    };
    time.antialiased = antialiasedTime(stacked.distinctCells());
    const double rowCrossings = crossings / rows;
    time.aliased = crossings *
                   (rowCrossings <= kFewCrossings ? kNanosPerFewCrossing
                                                  : kNanosPerCrossingSorted * std::min(rowCrossings, kMostSorted)) /
                   1000;
    return time;
}

}  // namespace ofd
