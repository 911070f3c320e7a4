#include "Render/raster/LineOutline.h"

#include <algorithm>
#include <cmath>

#include "Render/raster/CoverageRaster.h"
#include "Render/raster/CurveSteps.h"

namespace ofd {

namespace {

// Points closer than this (device pixels, across and down together) are one: a direction between them means
// nothing.
constexpr double kSamePoint = 1e-4;
// The outer side of a bevelled corner turning less than this (its sine) goes on to where the two sides' lines
// cross, which a bevel of so slight a turn leaves within a few levels.
constexpr double kSlightTurnSine = 0.05;

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double lengthOf(const QPointF &d)
{
    return std::sqrt(dot(d, d));  // not std::hypot, which guards against overflow at several times the cost
}

// The direction from a to b, of unit length.
QPointF direction(const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    return d / lengthOf(d);
}

// A quarter turn from the direction: the side a walk along it keeps on its left.
QPointF leftOf(const QPointF &d)
{
    return QPointF(-d.y(), d.x());
}

// The vector turned by the angle whose cosine and sine are given.
QPointF turned(const QPointF &v, double cosine, double sine)
{
    return QPointF(v.x() * cosine - v.y() * sine, v.x() * sine + v.y() * cosine);
}

bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The steps of a half turn of an arc of that radius (device pixels) whose chords stray at most
// LineOutline::kFlatness from it.
int halfTurnSteps(double radiusPixels)
{
    return int(std::clamp(std::ceil(3.5 * std::sqrt(std::isfinite(radiusPixels) ? radiusPixels : 1e6)), 2.0, 256.0));
}

// The scales of the matrix along its rows' directions and the cosine of the angle between them, by their sizes.
struct Axes {
    double across, down, shear;
    explicit Axes(const QTransform &m)
        : across(std::hypot(m.m11(), m.m12())),
          down(std::hypot(m.m21(), m.m22())),
          shear(std::abs(m.m11() * m.m21() + m.m12() * m.m22()))
    {
    }
    bool keepShapes() const
    {
        return across > 0 && std::abs(across - down) <= LineOutline::kAlike * std::max(across, down) &&
               shear <= LineOutline::kAlike * across * down;
    }
};

// The largest length a unit of the plane takes under the matrix (its largest singular value).
double largestScale(const QTransform &m)
{
    const double squares = m.m11() * m.m11() + m.m12() * m.m12() + m.m21() * m.m21() + m.m22() * m.m22();
    const double determinant = m.m11() * m.m22() - m.m12() * m.m21();
    return std::sqrt((squares + std::sqrt(std::max(0.0, squares * squares - 4 * determinant * determinant))) / 2);
}

QPointF between(const QPointF &a, const QPointF &b, double t)
{
    return a + (b - a) * t;
}

}  // namespace

bool LineOutline::takes(const QPen &pen, const QTransform &matrix)
{
    const double entries[] = {matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(), matrix.dx(), matrix.dy()};
    return pen.style() != Qt::NoPen && pen.widthF() >= 0 && std::isfinite(pen.widthF()) && matrix.isAffine() &&
           std::all_of(std::begin(entries), std::end(entries), [](double e) { return std::isfinite(e); });
}

LineOutline::LineOutline(const QPen &pen, const QTransform &matrix)
    : capStyle(pen.capStyle()), joinStyle(pen.joinStyle()), miterLimit(pen.miterLimit())
{
    const Axes axes(matrix);
    double pixelsPerUnit = 1;
    if (pen.isCosmetic() || !(pen.widthF() > 0)) {
        // Its width in device pixels, a pixel for none, as the painter takes a cosmetic pen.
        halfWidth = (pen.widthF() > 0 ? pen.widthF() : 1) / 2;
        toOutline = matrix;
    } else if (axes.keepShapes()) {
        halfWidth = pen.widthF() * (axes.across + axes.down) / 4;
        toOutline = matrix;
    } else {
        halfWidth = pen.widthF() / 2;
        toDevice = matrix;
        mapsToDevice = true;
        pixelsPerUnit = largestScale(matrix);
    }
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
        pixelsPerUnit = 1;
    flatness = kFlatness / pixelsPerUnit;
    samePoint = kSamePoint / pixelsPerUnit;
    arcStep = M_PI / halfTurnSteps(halfWidth * pixelsPerUnit);
    const double meeting = halfWidth / (halfWidth + flatness);
    leastMeetingCosine = 2 * meeting * meeting - 1;
}

double LineOutline::add(const QPainterPath &path, CoverageRaster &raster)
{
    begin(raster);
    addElements(path, 0, path.elementCount());
    return end();
}

void LineOutline::addElements(const QPainterPath &path, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point(element.x, element.y);
        if (element.isMoveTo()) {
            pathMoveTo(point);
        } else if (element.isLineTo()) {
            pathLineTo(point);
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            segmentTo(segmentAt(path, i));
            i += 2;
        }
    }
}

LineOutline::Segment LineOutline::segmentAt(const QPainterPath &path, int index)
{
    const QPointF from = path.elementAt(index - 1), to = path.elementAt(index);
    if (elementsOf(path, index) == 3)
        return {from, to, path.elementAt(index + 1), path.elementAt(index + 2), true};
    return {from, to, to, to, false};
}

int LineOutline::elementsOf(const QPainterPath &path, int index)
{
    return path.elementAt(index).isCurveTo() && index + 2 < path.elementCount() ? 3 : 1;
}

void LineOutline::segmentTo(const Segment &segment)
{
    if (!segment.curve) {
        pathLineTo(segment.b);
        return;
    }
    seen(segment.c1);
    seen(segment.b);
    curveTo(toOutline.map(segment.c1), toOutline.map(segment.c2), toOutline.map(segment.b));
}

// Whether the segment has a middle apart from its ends: a run may be cut there.
bool LineOutline::splits(const Segment &s)
{
    const QPointF span = s.b - s.a;
    return finite(s.a) && finite(s.b) && finite(s.c1) && finite(s.c2) &&
           (span != QPointF() || (s.curve && (s.c1 != s.a || s.c2 != s.a)));
}

// The segment's halves: a line's at its middle, a curve's at its middle parameter.
void LineOutline::halve(const Segment &s, Segment &before, Segment &after)
{
    if (!s.curve) {
        const QPointF middle = between(s.a, s.b, 0.5);
        before = {s.a, middle, middle, middle, false};
        after = {middle, s.b, s.b, s.b, false};
        return;
    }
    const QPointF ab = between(s.a, s.c1, 0.5), bc = between(s.c1, s.c2, 0.5), cd = between(s.c2, s.b, 0.5);
    const QPointF abc = between(ab, bc, 0.5), bcd = between(bc, cd, 0.5), middle = between(abc, bcd, 0.5);
    before = {s.a, ab, abc, middle, true};
    after = {middle, bcd, cd, s.b, true};
}

int LineOutline::addRun(const QPainterPath &path, int start, int segments, CoverageRaster &raster)
{
    begin(raster);
    const int count = path.elementCount(), quota = std::max(segments, 1);
    int given = 0, i = start;
    bool loopBegins = false;
    while (!cut.active && i < count) {
        int after = i + 1, inSubpath = 0;  // one past the subpath's last element, its segments
        for (; after < count && !path.elementAt(after).isMoveTo(); after += elementsOf(path, after))
            ++inSubpath;
        if (inSubpath <= quota - given || after - i < 2) {
            addElements(path, i, after);
            given += inSubpath;
            i = after;
            continue;
        }
        if (given > 0)
            break;
        cut = Cut{true, after, i + 1};
        // Qt's stroker joins a subpath's end to its start where they meet.
        cut.closes = after - i >= 3 && QPointF(path.elementAt(after - 1)) == QPointF(path.elementAt(i));
        loopBegins = cut.closes;
        if (cut.closes) {
            // Begun in the middle of its first segment, so that the corner at its start is joined.
            halve(segmentAt(path, i + 1), cut.closing, cut.rest);
            cut.hasRest = true;
            cut.next = i + 1 + elementsOf(path, i + 1);
        } else {
            pathMoveTo(path.elementAt(i));
        }
    }
    if (!cut.active) {
        end();
        return i;
    }
    if (cut.hasRest) {
        pathMoveTo(cut.rest.a);
        flatStart = true;  // where the last run was cut
        segmentTo(cut.rest);
        cut.hasRest = false;
        ++given;
    }
    for (i = cut.next; i < cut.end; i += elementsOf(path, i)) {
        const Segment segment = segmentAt(path, i);
        if (given >= quota && splits(segment)) {
            Segment before;
            halve(segment, before, cut.rest);
            segmentTo(before);
            cut.hasRest = true;
            cut.next = i + elementsOf(path, i);
            flatEnd = true;
            end();
            cutEnd = flatEndBounds;
            if (loopBegins)
                loopStart = flatStartBounds;
            return i;
        }
        segmentTo(segment);
        ++given;
    }
    if (cut.closes) {
        segmentTo(cut.closing);
        flatEnd = true;  // in the middle of its first segment, where its first run began
        loopStart = QRectF();
    }
    cut = Cut();
    end();
    return i;
}

std::vector<QRectF> LineOutline::openCuts() const
{
    std::vector<QRectF> cuts;
    for (const QRectF &cut : {cutEnd, loopStart}) {
        if (!cut.isNull())
            cuts.push_back(cut);
    }
    return cuts;
}

bool LineOutline::gatheredStart(QPointF &at) const
{
    if (points.empty())
        return false;
    at = points.front().at;
    return true;
}

void LineOutline::begin(CoverageRaster &raster)
{
    target = &raster;
    added = 0;
    points.clear();
    cutEnd = QRectF();
}

double LineOutline::end()
{
    addSubpath(tiny);
    points.clear();
    flatStart = flatEnd = false;
    return added;
}

void LineOutline::seen(const QPointF &p)
{
    if (points.size() == 1 && tiny.isNull() && p != last) {
        const QPointF d = p - last;
        tiny = QPointF(toOutline.m11() * d.x() + toOutline.m21() * d.y(),
                       toOutline.m12() * d.x() + toOutline.m22() * d.y());
    }
    last = p;
}

void LineOutline::pathMoveTo(const QPointF &point)
{
    outlineMoveTo(toOutline.map(point));
    last = point;
}

void LineOutline::pathLineTo(const QPointF &point)
{
    seen(point);
    outlineLineTo(toOutline.map(point), false);
}

void LineOutline::outlineMoveTo(const QPointF &at, const QPointF &leave)
{
    addSubpath(tiny);
    points.clear();
    flatStart = flatEnd = false;
    tiny = QPointF();
    pointTo(at, false);
    arriving = leaving = QPointF();
    if (!points.empty() && finite(leave) && !leave.isNull())
        points.back().leave = leave / lengthOf(leave);
}

void LineOutline::outlineLeaveAlong(const QPointF &tangent)
{
    if (!points.empty() && finite(tangent) && !tangent.isNull() && !leave(tangent))
        points.back().leave = tangent / lengthOf(tangent);
}

void LineOutline::outlineLineTo(const QPointF &to, bool inCurve, const QPointF &arrive)
{
    if (points.size() == 1 && tiny.isNull() && to != points.front().at)
        tiny = to - points.front().at;
    const QPointF along = points.empty() ? QPointF() : to - points.back().at;
    if (finite(along) && std::abs(along.x()) + std::abs(along.y()) >= samePoint) {
        leave(along);
        arriving = along;
    }
    pointTo(to, inCurve);
    if (points.size() > 1 && finite(arrive) && !arrive.isNull())
        points.back().arrive = arrive / lengthOf(arrive);
}

bool LineOutline::leave(const QPointF &tangent)
{
    const bool first = points.size() == 1;
    if (first && leaving.isNull())
        leaving = tangent;
    const bool smooth = !first && smoothly(arriving, tangent);
    if (smooth) {
        // No corner: joined as a point inside a curve, along its pieces.
        points.back().inCurve = true;
        points.back().arrive = QPointF();
    }
    return smooth;
}

bool LineOutline::smoothly(const QPointF &in, const QPointF &out)
{
    const double sine = cross(in, out);
    return dot(in, out) > 0 && sine * sine <= kSmoothSine * kSmoothSine * dot(in, in) * dot(out, out);
}

void LineOutline::pointTo(const QPointF &at, bool inCurve)
{
    if (!finite(at))
        return;
    if (!points.empty()) {
        Vertex &back = points.back();
        if (std::abs(at.x() - back.at.x()) + std::abs(at.y() - back.at.y()) < samePoint) {
            back.inCurve = back.inCurve && inCurve;
            return;
        }
    }
    points.push_back({at, inCurve, QPointF(), QPointF()});
}

void LineOutline::curveTo(const QPointF &c1, const QPointF &c2, const QPointF &end)
{
    if (points.empty() || !finite(c1) || !finite(c2) || !finite(end))
        return;
    const QPointF p0 = points.back().at;
    const CurveSteps steps(p0, c1, c2, end, flatness);
    // The tangents at the ends: towards the first control point apart from the end.
    const QPointF startTangent = (c1 != p0 ? c1 : c2 != p0 ? c2 : end) - p0;
    const QPointF endTangent = end - (c2 != end ? c2 : c1 != end ? c1 : p0);
    if (startTangent.isNull())
        return;  // a curve of one point
    // Where the curve meets a corner or a cap, its outline there is offset along its tangent, not along its first
    // (or last) chord.
    outlineLeaveAlong(startTangent);
    for (int k = 1; k < steps.count(); ++k)
        pointTo(steps.at(k), true);
    pointTo(end, false);
    if (points.size() > 1)
        points.back().arrive = endTangent / lengthOf(endTangent);
    arriving = endTangent;
}

void LineOutline::addSubpath(const QPointF &tiny)
{
    const std::size_t n = points.size();
    if (n == 0)
        return;
    if (n == 1) {
        // A segment shorter than a pixel's ten thousandth, or a dash of no length leaving along the path: only its
        // caps show, as a square or a dot.
        const QPointF towards = tiny.isNull() ? points.front().leave : tiny;
        if (towards.isNull() || capStyle == Qt::FlatCap)
            return;
        const QPointF v = points.front().at, along = direction(QPointF(), towards);
        if (!finite(along))
            return;
        lineTo(v + leftOf(along) * halfWidth);
        cap(v, along);
        lineTo(v - leftOf(along) * halfWidth);
        cap(v, -along);
        closeLoop();
        return;
    }
    // Qt's stroker joins a subpath's end to its start where they meet, and caps neither.
    const bool closed = n >= 3 && std::abs(points.back().at.x() - points.front().at.x()) +
                                          std::abs(points.back().at.y() - points.front().at.y()) <
                                      samePoint;
    if (closed) {
        const QPointF arrive = points.back().arrive;
        points.pop_back();
        // Joined where it closes as anywhere else.
        Vertex &start = points.front();
        start.inCurve = smoothly(arriving, leaving);
        start.arrive = start.inCurve ? QPointF() : arrive;
        if (start.inCurve)
            start.leave = QPointF();
    }
    const std::size_t m = points.size(), count = closed ? m : m - 1;
    if (m < 2)
        return;
    pieces.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        const QPointF d = points[(k + 1) % m].at - points[k].at;
        const double length = lengthOf(d);
        pieces[k] = {d * (1 / length), length};
    }
    addSide(false, closed);
    addSide(true, closed);
    if (!closed)
        closeLoop();
}

void LineOutline::addSide(bool backward, bool closed)
{
    walkingBack = backward;
    const std::size_t n = points.size();
    auto vertex = [&](std::size_t k) -> const Vertex & { return points[backward ? n - 1 - k : k]; };
    // The piece from the k-th point walked to the next: walking back, the piece before it reversed.
    auto piece = [&](std::size_t k) -> Piece {
        if (!backward)
            return pieces[k];
        const Piece &p = pieces[(2 * n - 2 - k) % n];
        return {-p.along, p.length};
    };
    // The directions the outline is offset along arriving at the k-th point and leaving it: the pieces', or a
    // curve's tangents at its ends.
    auto arriveAt = [&](std::size_t k, const Piece &piece) {
        const QPointF tangent = backward ? -vertex(k).leave : vertex(k).arrive;
        return tangent.isNull() ? piece : Piece{tangent, piece.length};
    };
    auto leaveAt = [&](std::size_t k, const Piece &piece) {
        const QPointF tangent = backward ? -vertex(k).arrive : vertex(k).leave;
        return tangent.isNull() ? piece : Piece{tangent, piece.length};
    };
    if (closed) {
        // A loop of the corners' points, from the one where the subpath starts.
        for (std::size_t k = 0; k < n; ++k) {
            join(vertex(k).at, arriveAt(k, piece((k + n - 1) % n)), leaveAt(k, piece(k)), vertex(k).inCurve);
        }
        closeLoop();
        return;
    }
    // From the start (its side after the end's cap when walking back) to the end, and round its cap.
    Piece in = piece(0);
    lineTo(vertex(0).at + leftOf(leaveAt(0, in).along) * halfWidth);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const Piece out = piece(k);
        join(vertex(k).at, arriveAt(k, in), leaveAt(k, out), vertex(k).inCurve);
        in = out;
    }
    const QPointF end = arriveAt(n - 1, in).along;
    lineTo(vertex(n - 1).at + leftOf(end) * halfWidth);
    if (!(backward ? flatStart : flatEnd)) {
        cap(vertex(n - 1).at, end);
        return;
    }
    const QPointF left = vertex(n - 1).at + leftOf(end) * halfWidth, right = vertex(n - 1).at - leftOf(end) * halfWidth;
    (backward ? flatStartBounds : flatEndBounds) =
        mapsToDevice ? QRectF(toDevice.map(left), toDevice.map(right)).normalized() : QRectF(left, right).normalized();
}

void LineOutline::lineTo(const QPointF &to)
{
    const QPointF device = mapsToDevice ? toDevice.map(to) : to;
    if (!finite(device))
        return;  // passed over, so that the loop still closes (a corner of a hostile width or turn)
    if (!started) {
        first = current = device;
        started = true;
        return;
    }
    if (device.x() == current.x() && device.y() == current.y())
        return;
    target->addSide(current, device);
    current = device;
    ++added;
}

void LineOutline::closeLoop()
{
    if (started && (current.x() != first.x() || current.y() != first.y())) {
        target->addSide(current, first);
        ++added;
    }
    started = false;
}

void LineOutline::join(const QPointF &v, const Piece &in, const Piece &out, bool inCurve)
{
    const QPointF before = leftOf(in.along) * halfWidth, after = leftOf(out.along) * halfWidth;
    const double turnCosine = dot(in.along, out.along), turnSine = cross(in.along, out.along);
    // Where the two sides' lines cross: halfWidth over the cosine of half the turn from v, along its bisector.
    auto meeting = [&] { return v + (before + after) * (1 / (1 + turnCosine)); };
    // At an exact half turn both sides turn by a zero (of either sign): the side walked forward goes round the
    // corner's far side and the side walked back through its point, as at a turn a hair short of it either way.
    const bool halfTurn = turnSine == 0 && turnCosine < 0;
    if (turnSine > 0 || (halfTurn && walkingBack)) {
        // The inner side goes through the corner's point, as Qt's stroker takes it: taken to where its lines
        // cross, the inner side of a bend tighter than half the line's width would pass the centre line and wind
        // against the outer side, cutting a hole. The loop that makes covers its pixels twice, which Qt's
        // rasteriser (as this raster) takes up to one for the whole pixel, darkening an edge pixel the loop
        // reaches. Inside a curve, where Qt has no corner, and at a round join, whose outer side covers once
        // what Qt's covers twice, the side goes on to where its lines cross when that point lies within half of
        // either piece (halfWidth times the tangent of half the turn back from v), so that no neighbouring
        // point's crossing lies beyond it: a single edge, and the exact coverage.
        if ((inCurve || joinStyle == Qt::RoundJoin) && !halfTurn &&
            halfWidth * turnSine <= (1 + turnCosine) * 0.5 * std::min(in.length, out.length)) {
            lineTo(meeting());
        } else {
            lineTo(v + before);
            lineTo(v);
            lineTo(v + after);
        }
        return;
    }
    // The outer side. A point inside a flattened curve is joined round: its offsets then stay within the flatness
    // of the true curve's, however tight the bend.
    switch (inCurve ? Qt::RoundJoin : joinStyle) {
    case Qt::RoundJoin:
        // The arc (Qt's own goes on round the far side of the corner and back, covering the pixels near it
        // twice, which shows on the edge pixels there: this one covers them once).
        if (turnCosine >= leastMeetingCosine) {
            lineTo(meeting());  // so slight a turn that its arc lies within the flatness of where its lines cross
            return;
        }
        lineTo(v + before);
        // Clockwise, as the side turns right here (at a half turn, round the far side: ahead along `in`).
        arc(v, before, -std::atan2(std::abs(turnSine), turnCosine));
        break;
    case Qt::MiterJoin:
        // Qt's own miter, whose limit is in widths, not half widths: past it, both sides' lines go on by the
        // limit times the width, and meet across.
        if (turnCosine > -1 && 1 / std::sqrt((1 + turnCosine) / 2) <= 2 * miterLimit) {
            lineTo(meeting());
            return;
        }
        lineTo(v + before + in.along * (2 * halfWidth * miterLimit));
        lineTo(v + after - out.along * (2 * halfWidth * miterLimit));
        break;
    default: {
        // SVG's miter, bevelled past its limit; a bevel, but not of a slight turn.
        const bool mitered = joinStyle == Qt::SvgMiterJoin && turnCosine > -1 &&
                             1 / std::sqrt((1 + turnCosine) / 2) <= miterLimit;
        if (mitered || (-turnSine < kSlightTurnSine && turnCosine > 0)) {
            lineTo(meeting());
            return;
        }
        lineTo(v + before);
        break;
    }
    }
    lineTo(v + after);
}

void LineOutline::arc(const QPointF &v, const QPointF &from, double angle)
{
    const int steps = int(std::ceil(std::abs(angle) / arcStep));
    if (steps < 2)
        return;
    const double step = angle / steps, cosine = std::cos(step), sine = std::sin(step);
    // The inner points a little beyond the radius, so that the polygon (its ends on the arc) covers the sector's
    // area: chords within it would leave a round cap a few per cent of a pixel short along its whole arc, which a
    // line of many short round-capped dashes shows as a lighter line. Solves (steps - 2) s^2 + 2 s = steps times
    // the step over its sine, the fan of triangles' area against the sector's, for the scale s.
    const double ratio = steps * std::abs(step) / std::abs(sine);
    const double fan = steps == 2 ? ratio / 2 : (std::sqrt(1 + (steps - 2) * ratio) - 1) / (steps - 2);
    const double scale = std::min(fan, 1 / std::cos(step / 2));  // never past the chords that touch the arc
    QPointF radius = from;
    for (int k = 1; k < steps; ++k) {
        radius = turned(radius, cosine, sine);
        lineTo(v + radius * scale);
    }
}

void LineOutline::cap(const QPointF &v, const QPointF &along)
{
    const QPointF side = leftOf(along) * halfWidth;
    if (capStyle == Qt::SquareCap) {
        lineTo(v + side + along * halfWidth);
        lineTo(v - side + along * halfWidth);
    } else if (capStyle == Qt::RoundCap) {
        arc(v, side, -M_PI);  // from the left side round the end to the right
    }
}

}  // namespace ofd
