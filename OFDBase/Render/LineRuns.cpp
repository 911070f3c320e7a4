/*
 * Cuts a painter path into runs of limited cost, so that a long line can be stroked piece by
 * piece. Whole subpaths are gathered while they fit the quota; one that does not fit is cut, in
 * the middle of a gap where the pattern has gaps. The walk's position is kept in `state` between
 * calls of next(), and each run carries the dash offset it starts at. A solid line costs one unit
 * a segment and keeps its curves, while a dashed line costs one more for each dash and has its
 * curves walked as flattened lines.
 */
#include "Render/LineRuns.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace ofd {

namespace {

QPointF between(const QPointF &a, const QPointF &b, double t)
{
    return a + (b - a) * t;
}

}  // namespace

// A curve's length has no simple formula, so a path holding just this curve measures it.
double LineRuns::Segment::length() const
{
    if (!curve)
        return std::hypot(b.x() - a.x(), b.y() - a.y());
    QPainterPath bezier(a);
    bezier.cubicTo(c1, c2, b);
    return bezier.length();
}

// The part from the start to t, by de Casteljau's construction for a curve. A straight segment's
// control points are only filler, which appendTo ignores. A line from 0 to 8 with t = 0.25 gives 0
// to 2 here and 2 to 8 in after().
LineRuns::Segment LineRuns::Segment::before(double t) const
{
    if (!curve)
        return {a, a, a, between(a, b, t), false};
    const QPointF ab = between(a, c1, t), bc = between(c1, c2, t), cd = between(c2, b, t);
    const QPointF abc = between(ab, bc, t), bcd = between(bc, cd, t);
    return {a, ab, abc, between(abc, bcd, t), true};
}

// The point at t is worked out by the same steps as in before(), so the two parts meet exactly.
LineRuns::Segment LineRuns::Segment::after(double t) const
{
    if (!curve)
        return {between(a, b, t), b, b, b, false};
    const QPointF ab = between(a, c1, t), bc = between(c1, c2, t), cd = between(c2, b, t);
    const QPointF abc = between(ab, bc, t), bcd = between(bc, cd, t);
    return {between(abc, bcd, t), bcd, cd, b, true};
}

// The path must already stand at the segment's start, which is not added.
void LineRuns::Segment::appendTo(QPainterPath &path) const
{
    if (curve)
        path.cubicTo(c1, c2, b);
    else
        path.lineTo(b);
}

LineRuns::LineRuns(const QPainterPath &path, std::vector<double> pattern, double offset, double flatness,
                   const std::function<bool(int elements)> &pay)
    : path(path), pattern(std::move(pattern)), flatness(flatness), pay(pay)
{
    // Even places are dashes, odd ones gaps: {4, 2} has period 6 and gaps, {4, 0} has period 4 and
    // none.
    for (std::size_t i = 0; i < this->pattern.size(); ++i) {
        period += this->pattern[i];
        gaps = gaps || (i % 2 == 1 && this->pattern[i] > 0);
    }
    // From here on the pattern is either empty with period 0, a solid line, or of even length with
    // a finite positive period. The negated comparison catches a NaN sum as well.
    if (!(period > 0) || !std::isfinite(period) || this->pattern.size() % 2) {
        this->pattern.clear();
        period = 0;
        gaps = false;
    }
    this->offset = period > 0 && std::isfinite(offset) ? offset : 0;
    // A path that does not begin with a move begins at its first point.
    state.place = {state.start + 1, 0};
}

// Divides the flatness by the matrix's scale, so a matrix that enlarges four times gets a quarter
// of it. A translation counts as 1. A quarter turn with m12 = 2 and m21 = -1 has squared row
// lengths 4 and 1, hence scale 2.
double LineRuns::dashFlatness(const QTransform &matrix)
{
    // The scale Qt's painter takes from the matrix: the larger of its axes' scales, measured along its columns or
    // along its rows, whichever differ more.
    double scale = 1;
    const double a = matrix.m11(), b = matrix.m12(), c = matrix.m21(), d = matrix.m22();
    if (matrix.type() == QTransform::TxScale) {
        scale = std::max(std::abs(a), std::abs(d));
    } else if (matrix.type() > QTransform::TxScale) {
        const double columnX = a * a + c * c, columnY = b * b + d * d;
        const double rowX = a * a + b * b, rowY = c * c + d * d;
        scale = std::abs(columnX - columnY) > std::abs(rowX - rowY) ? std::sqrt(std::max(columnX, columnY))
                                                                     : std::sqrt(std::max(rowX, rowY));
    }
    return scale == 0 ? kDasherFlatness : kDasherFlatness / scale;
}

// Appends the end point of each line but not p1, which the caller has already. At least one point
// is added and the last is p4 itself.
void LineRuns::flattenCurve(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4,
                            double flatness, std::vector<QPointF> &lines)
{
    struct Bezier {
        QPointF p1, p2, p3, p4;
    };
    // Ten places are enough: a halving raises the top by one and lowers the level by one, so their
    // sum never passes 9. A curve gives at most 2^9 = 512 lines.
    Bezier stack[10];
    int levels[10];
    stack[0] = {p1, p2, p3, p4};
    levels[0] = 9;
    // Halved until flat enough, the first half walked first. Flatness is the control points' distance from the
    // chord, measured by their cross products against the chord's run and rise; a chord of less than a unit is
    // measured by the control points' steps from the start.
    for (int top = 0; top >= 0;) {
        const Bezier &z = stack[top];
        const double dx = z.p4.x() - z.p1.x(), dy = z.p4.y() - z.p1.y();
        double chord = std::abs(dx) + std::abs(dy), off = 0;
        // The cross products are distances multiplied by the chord, hence the chord on the other
        // side of the comparison. For (0,0), (0,3), (10,3), (10,0) the chord is 10 and off is 30 +
        // 30 = 60; with a flatness of 0.5 that exceeds 5 and the curve is halved.
        if (chord > 1) {
            off = std::abs(dx * (z.p1.y() - z.p2.y()) - dy * (z.p1.x() - z.p2.x())) +
                  std::abs(dx * (z.p1.y() - z.p3.y()) - dy * (z.p1.x() - z.p3.x()));
        } else {
            off = std::abs(z.p1.x() - z.p2.x()) + std::abs(z.p1.y() - z.p2.y()) + std::abs(z.p1.x() - z.p3.x()) +
                  std::abs(z.p1.y() - z.p3.y());
            chord = 1;
        }
        if (off < flatness * chord || levels[top] == 0) {
            lines.push_back(z.p4);
            --top;
            continue;
        }
        const auto mid = [](const QPointF &u, const QPointF &v) { return (u + v) * .5; };
        const QPointF m12 = mid(z.p1, z.p2), m23 = mid(z.p2, z.p3), m34 = mid(z.p3, z.p4);
        const QPointF m123 = mid(m12, m23), m234 = mid(m23, m34), m = mid(m123, m234);
        // z refers to stack[top], so both halves are built before that place is overwritten.
        const Bezier first{z.p1, m12, m123, m}, second{m, m234, m34, z.p4};
        stack[top] = second;
        stack[top + 1] = first;
        levels[top + 1] = --levels[top];
        ++top;
    }
}

// Reports the path's points in order, with each curve replaced by its lines. A no from pay ends
// the walk, and the points already reported stand.
void LineRuns::walkFlattened(const QPainterPath &path, double flatness,
                             const std::function<void(const QPointF &point, bool move)> &point,
                             const std::function<bool(int elements)> &pay)
{
    std::vector<QPointF> curve;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        if (pay && i % kElementsPerPay == 0 && i > 0 && !pay(kElementsPerPay))
            return;
        const QPainterPath::Element &e = path.elementAt(i);
        // The first element counts as a move whatever its type, as there is no point before it to
        // draw from.
        if (e.isMoveTo() || i == 0) {
            // A curve element without its two following points falls to the next branch and
            // becomes a line to its first control point.
            point(e, true);
        } else if (!e.isCurveTo() || i + 2 >= count) {
            point(e, false);
        } else {
            curve.clear();
            flattenCurve(QPointF(path.elementAt(i - 1)), QPointF(e), QPointF(path.elementAt(i + 1)),
                         QPointF(path.elementAt(i + 2)), flatness, curve);
            for (const QPointF &end : curve)
                point(end, false);
            // Skips the curve's other two elements; the loop adds the third step.
            i += 2;
        }
    }
}

// Holds only the part walked so far when pay says no.
QPainterPath LineRuns::flattened(const QPainterPath &path, double flatness,
                                const std::function<bool(int elements)> &pay)
{
    QPainterPath lines;
    walkFlattened(
        path, flatness, [&](const QPointF &point, bool move) { move ? lines.moveTo(point) : lines.lineTo(point); },
        pay);
    return lines;
}

// Keeps the lines of one curve, so that walking them one at a time flattens it once. The reference
// is good until another curve is asked for. Payment falls due only when a curve is newly
// flattened, and after a no pay is not asked again.
const std::vector<QPointF> &LineRuns::linesOf(int index) const
{
    if (flattenedCurve != index) {
        curveLines.clear();
        flattenCurve(QPointF(path.elementAt(index - 1)), QPointF(path.elementAt(index)),
                     QPointF(path.elementAt(index + 1)), QPointF(path.elementAt(index + 2)), flatness, curveLines);
        flattenedCurve = index;
        unpaidElements += 3;
        if (pay && unpaidElements >= kElementsPerPay) {
            stopped = stopped || !pay(unpaidElements);
            unpaidElements = 0;
        }
    }
    return curveLines;
}

// The index after the subpath's last element. The element at start is not examined, so a path that
// begins without a move works too.
int LineRuns::subpathEnd(int start) const
{
    const int count = path.elementCount();
    int end = start + 1;
    while (end < count && !path.elementAt(end).isMoveTo())
        ++end;
    return end;
}

// The segment that ends at, or has its first control point at, place.index; it begins at the
// element before, so the index is at least 1. The place is moved on to the next segment, and
// callers that only want to look pass a copy.
LineRuns::Segment LineRuns::segmentAt(const QPainterPath &source, Place &place) const
{
    const int index = place.index;
    const QPainterPath::Element &from = source.elementAt(index - 1), &element = source.elementAt(index);
    if (element.isCurveTo() && index + 2 < source.elementCount()) {
        // linesOf reads `path` whatever the source is. That agrees because a turned path is made
        // only for a solid line, whose period is 0.
        if (period > 0) {
            // A dashed line's curve is walked along the lines Qt's dasher flattens it to, one at a time: only the
            // curve being walked is flattened, never the whole line.
            const std::vector<QPointF> &lines = linesOf(index);
            const int line = place.line;
            const QPointF a = line == 0 ? QPointF(from) : lines[std::size_t(line - 1)], b = lines[std::size_t(line)];
            place = std::size_t(line) + 1 < lines.size() ? Place{index, line + 1} : Place{index + 3, 0};
            return {a, b, b, b, false};
        }
        const QPainterPath::Element &second = source.elementAt(index + 1), &end = source.elementAt(index + 2);
        place = {index + 3, 0};
        return {QPointF(from), QPointF(element), QPointF(second), QPointF(end), true};
    }
    place = {index + 1, 0};
    return {QPointF(from), QPointF(element), QPointF(element), QPointF(element), false};
}

// One for the segment and one for each dash along it: 60 units of length under {4, 2} are 10
// periods of one dash, so 11.
double LineRuns::segmentUnits(double length) const
{
    if (pattern.empty())
        return 1;
    const double dashes = length / period * double(pattern.size() / 2);
    // An infinite or NaN count becomes a huge finite one, so that comparisons with the quota still
    // hold.
    return 1 + (std::isfinite(dashes) ? dashes : 1e18);
}

// Stops counting once the limit is passed, so a result above the limit says only that the subpath
// does not fit. Solid segments are counted by element, without being measured.
double LineRuns::subpathUnits(int start, int end, double limit) const
{
    double units = 0;
    for (Place place{start + 1, 0}; place.index < end && units <= limit;) {
        if (pattern.empty()) {
            place.index += path.elementAt(place.index).isCurveTo() ? 3 : 1;
            units += 1;
        } else {
            units += segmentUnits(segmentAt(path, place).length());
        }
    }
    return units;
}

double LineRuns::units() const
{
    double all = 0;
    for (int start = 0, count = path.elementCount(); start < count;) {
        const int end = subpathEnd(start);
        all += subpathUnits(start, end, std::numeric_limits<double>::infinity());
        start = end;
    }
    return all;
}

// Three elements are the least that can return: a move, a line out and a line back.
bool LineRuns::closes(int start, int end) const
{
    return end - start >= 3 && QPointF(path.elementAt(end - 1)) == QPointF(path.elementAt(start));
}

// Starts a closed subpath in the middle of its first segment and ends there. The original start
// becomes an ordinary join between the last segment and the first, and the ends left by cutting
// lie within a segment instead of at a corner.
QPainterPath LineRuns::turnedAt(int start, int end) const
{
    Place place{start + 1, 0};
    const Segment first = segmentAt(path, place);
    const Segment second = first.after(0.5);
    QPainterPath turnedPath(second.a);
    second.appendTo(turnedPath);
    while (place.index < end)
        segmentAt(path, place).appendTo(turnedPath);
    first.before(0.5).appendTo(turnedPath);
    return turnedPath;
}

// The place within the pattern, from 0 up to the period, at a distance along the subpath. fmod
// keeps the sign of its first argument, so an offset of -1 with period 6 gives -1 and is raised to
// 5.
double LineRuns::patternAt(double along) const
{
    if (!(period > 0))
        return 0;
    const double at = std::fmod(offset + along, period);
    return at < 0 ? at + period : at;
}

// The distance from the segment's start at which to cut it, or -1 if it has no suitable place.
// `along` is how far into the subpath the segment starts, and `least` the length the quota still
// pays for.
double LineRuns::cutPoint(double along, double length, double least) const
{
    if (!(length > 0) || !std::isfinite(length))
        return -1;
    // With no gap to hide a cut in, a solid segment is halved, and a gapless pattern is cut at
    // `least` but kept off the outer quarters: between 2 and 6 for a length of 8.
    if (!gaps)
        return pattern.empty() ? length / 2 : std::clamp(least, length / 4, length * 3 / 4);
    // The middle of the first gap at or past `least`.
    least = std::clamp(least, 0.0, length);
    const double at = patternAt(along + least);
    double before = 0;  // the pattern's length before element i
    std::size_t i = 0;
    while (i + 1 < pattern.size() && before + pattern[i] <= at)
        before += pattern[i++];
    double distance = before + pattern[i] - at;  // to the end of element i
    // Already in a gap: the middle of what is left of it. Under {4, 2} from phase 0, a `least` of
    // 5 has 1 left and cuts at 5.5.
    if (i % 2 == 1) {
        const double cut = least + distance / 2;
        return cut > 0 && cut < length ? cut : -1;
    }
    // In a dash: steps from gap to gap, passing over empty ones together with the dash behind
    // them. A `least` of 7 is at phase 1, 3 before the dash's end, so the cut is 7 + 3 + 1 = 11,
    // the middle of the gap from 10 to 12.
    for (std::size_t step = 0; step < pattern.size(); step += 2) {
        const double gap = pattern[(i + 1 + step) % pattern.size()];
        if (gap > 0) {
            const double cut = least + distance + gap / 2;
            return cut > 0 && cut < length ? cut : -1;
        }
        distance += gap + pattern[(i + 2 + step) % pattern.size()];
    }
    return -1;
}

bool LineRuns::next(double quota, Run &run)
{
    run = Run();
    last = state;
    const int count = path.elementCount();
    if (done() || stopped)
        return false;
    // Gives a run room for at least one solid segment.
    quota = std::max(quota, 1.0);
    // A cut begun further down in this call starts at distance 0, so the offset chosen here holds
    // for it too.
    run.offset = state.cut ? patternAt(state.along) : patternAt(0);
    // Whole subpaths while they fit.
    while (!state.cut) {
        if (state.start >= count)
            return true;
        const int end = subpathEnd(state.start);
        const double units = subpathUnits(state.start, end, quota - run.units);
        // A subpath of a single element has no segment to cut and is always taken whole.
        if (units <= quota - run.units || end - state.start < 2) {
            run.path.moveTo(QPointF(path.elementAt(state.start)));
            for (Place place{state.start + 1, 0}; place.index < end;)
                segmentAt(path, place).appendTo(run.path);
            run.units += units;
            state.start = end;
            state.place = {end + 1, 0};
            continue;
        }
        // What is gathered goes out first, so a cut subpath begins a run of its own.
        if (run.units > 0)
            return true;
        // The subpath is cut, from the run's start.
        state.cut = true;
        state.end = end;
        state.along = 0;
        state.inside = false;
        // A dashed subpath is not turned, as its pattern is measured from its original start.
        state.inTurned = pattern.empty() && closes(state.start, end);
        // Counts in the elements of the turned path when there is one, otherwise in those of the
        // whole path.
        state.place = {state.inTurned ? 1 : state.start + 1, 0};
        if (state.inTurned && turnedStart != state.start) {
            turned = turnedAt(state.start, end);
            turnedStart = state.start;
        }
    }
    // A part of a cut subpath, from where the walk stands.
    const QPainterPath &source = state.inTurned ? turned : path;
    const int sourceEnd = state.inTurned ? turned.elementCount() : state.end;
    // Where the walk stands: inside a segment, or at the start of the next one (of a line of a flattened curve,
    // whose start is the line before it).
    if (state.inside) {
        run.path.moveTo(state.rest.a);
    } else if (state.place.line > 0) {
        // A copy, since segmentAt moves the place on and the walk has yet to take this line.
        Place here = state.place;
        run.path.moveTo(segmentAt(source, here).a);
    } else {
        run.path.moveTo(QPointF(source.elementAt(state.place.index - 1)));
    }
    while (state.inside || state.place.index < sourceEnd) {
        // Stored in the state only once the segment is taken or cut.
        Place next = state.place;
        const Segment segment = state.inside ? state.rest : segmentAt(source, next);
        // A solid line's segment is one unit whatever its length, which (a curve's is dear to work out) it then
        // needs only where it is cut: no dash phase is carried along it.
        const bool solid = pattern.empty();
        double length = solid ? 0 : segment.length();
        const double units = solid ? 1 : segmentUnits(length);
        const double room = quota - run.units;
        if (units > room) {
            if (solid)
                length = segment.length();
            // The share of the length that the room pays for: with length 60, 11 units and room
            // 5.5 it is 30, and under {4, 2} from phase 0 the cut falls at 35. The room may be
            // negative after a segment without a cutting place, which is taken whole beyond the
            // quota; the next one is then cut as early as it can be.
            const double cut = cutPoint(state.along, length, length * std::max(0.0, room) / units);
            if (cut > 0) {
                // A curve (only a solid line keeps its curves) is cut at its middle, a straight line at the cut.
                const double t = segment.curve ? 0.5 : cut / length;
                segment.before(t).appendTo(run.path);
                run.units += std::max(0.0, room);
                state.along += cut;
                // The rest is walked first in the next call. The place already points past this
                // segment, so the walk goes on from there once the rest is used up.
                state.rest = segment.after(t);
                state.inside = true;
                state.place = next;
                return true;
            }
        }
        segment.appendTo(run.path);
        run.units += units;
        state.along += length;
        state.inside = false;
        state.place = next;
    }
    // The subpath's end.
    state.start = state.end;
    // The run ends with the subpath even if room is left, so the next subpath starts a new run
    // with the pattern back at its offset.
    state.place = {state.start + 1, 0};
    state.cut = state.inTurned = false;
    state.along = 0;
    return true;
}

}  // namespace ofd
