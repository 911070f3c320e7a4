#include "Render/raster/LineDash.h"

#include <algorithm>
#include <cmath>

#include "Render/raster/CoverageRaster.h"
#include "Render/raster/CurveSteps.h"
#include "Render/raster/LineOutline.h"
#include "Render/raster/SegmentClip.h"

namespace ofd {

namespace {

bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

std::vector<double> LineDash::patternOf(const QPen &pen)
{
    std::vector<double> pattern;
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen)
        return pattern;
    const QList<qreal> inWidths = pen.dashPattern();
    const double width = pen.widthF() > 0 ? pen.widthF() : 1;
    for (const qreal length : inWidths)
        pattern.push_back(std::max(length, qreal(0)) * width);
    pattern.resize(pattern.size() & ~std::size_t(1));  // on and off in turn
    return pattern;
}

bool LineDash::dashes(const QPen &pen)
{
    double period = 0;
    for (const double length : patternOf(pen))
        period += length;
    return period > 0 && std::isfinite(period);
}

bool LineDash::tooDense(const QPen &pen, const QRectF &controlBounds, const QTransform &matrix,
                        const QRectF &device)
{
    double period = 0;
    for (const double length : patternOf(pen))
        period += length;
    // Measured as Qt's painter measures it: a cosmetic pen on the device, any other in the path's units.
    const double width = pen.widthF() > 0 ? pen.widthF() : 1;
    QRectF bounds = controlBounds, shown = device;
    if (pen.isCosmetic()) {
        bounds = matrix.mapRect(bounds);
    } else {
        bool invertible = false;
        const QTransform back = matrix.inverted(&invertible);
        if (!invertible)
            return false;
        shown = back.mapRect(device);
    }
    const QRectF reached = bounds.adjusted(-width, -width, width, width) & shown;
    const double extent = std::max(reached.width(), reached.height());
    return period > 0 && extent / period > kRepetitionLimit;
}

LineDash::LineDash(const QPen &pen, LineOutline &outline) : outline(outline), pattern(patternOf(pen))
{
    const QTransform &toOutline = outline.outlineMatrix();
    const QTransform linear(toOutline.m11(), toOutline.m12(), toOutline.m21(), toOutline.m22(), 0, 0);
    backToPen = !linear.isIdentity();
    bool invertible = true;
    fromOutline = linear.inverted(&invertible);
    if (!invertible)
        backToPen = false;
    flatness = outline.outlineFlatness();
    for (const double length : pattern)
        period += length;
    if (!(period > 0) || !std::isfinite(period)) {
        pattern.clear();
        return;
    }
    // Where each subpath starts in the pattern: the offset within the period, past every element it reaches the
    // end of, but a dash of no length right where the offset lands, which is a dot there.
    const double width = pen.widthF() > 0 ? pen.widthF() : 1;
    double offset = std::fmod(pen.dashOffset() * width, period);
    if (!std::isfinite(offset))
        offset = 0;
    if (offset < 0)
        offset += period;
    const int count = int(pattern.size());
    auto past = [&] {
        const double length = pattern[std::size_t(startIndex)];
        return offset > length || (offset == length && length > 0);
    };
    for (int steps = 0; steps < 2 * count && past(); ++steps) {
        offset -= pattern[std::size_t(startIndex)];
        startIndex = (startIndex + 1) % count;
    }
    startDone = std::clamp(offset, 0.0, pattern[std::size_t(startIndex)]);
}

int LineDash::walk(const QPainterPath &path, int start, int elements, CoverageRaster &raster, const Pay &pay)
{
    const int count = path.elementCount();
    if (pattern.empty())
        return count;
    if (!begun) {
        outline.begin(raster);
        begun = true;
    }
    payer = &pay;
    const QTransform &toOutline = outline.outlineMatrix();
    const int stop = std::min(count, start + std::max(elements, 1));
    const std::size_t edgesBefore = raster.edges();
    int i = start;
    while (i < stop && !refused && raster.edges() - edgesBefore < kMostEdgesAWalk) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point = toOutline.map(QPointF(element.x, element.y));
        if (element.isMoveTo()) {
            moveTo(point);
            ++i;
        } else if (element.isLineTo()) {
            pieceTo(point, false, -1, {});
            ++i;
        } else if (element.isCurveTo() && i + 2 < count) {
            const QPainterPath::Element second = path.elementAt(i + 1), last = path.elementAt(i + 2);
            const QPointF c2 = toOutline.map(QPointF(second.x, second.y));
            const QPointF end = toOutline.map(QPointF(last.x, last.y));
            if (finite(current) && finite(point) && finite(c2) && finite(end)) {
                // Dashes are measured along the curve itself, not its chords (a circle's chords fall short of it
                // by a fifth of a pixel): the curve's length is the same however finely it is stepped.
                const CurveSteps steps(current, point, c2, end, flatness);
                const auto measure = [this](const QPointF &d) { return penLength(d); };
                // A dash's ends inside a curve are square to the curve, not to its chord.
                if (inDash && !dashOpen && dashStart == current)
                    dashLeave = steps.derivative(0);
                else if (inDash && dashOpen)
                    outline.outlineLeaveAlong(steps.derivative(0));
                for (int k = 1; k <= steps.count() && !refused; ++k)
                    pieceTo(steps.at(k), k < steps.count(), steps.arcLength(k, measure), {&steps, k});
            }
            i += 3;
        } else {
            ++i;  // a curve's data cut short
        }
        if (raster.stopped())
            refused = true;
    }
    if (refused || !paid())
        return -1;
    return i;
}

void LineDash::finish()
{
    if (begun) {
        dotAtSubpathEnd();
        outline.end();
    }
    begun = false;
}

void LineDash::setShown(const QRectF &device)
{
    bool invertible = false;
    const QTransform back = outline.deviceMatrix().inverted(&invertible);
    shown = invertible ? back.mapRect(device) : QRectF();
}

std::vector<QRectF> LineDash::openCuts(double reach) const
{
    // The dash handed on last is added by the outline only when the next begins: it is the first still to come.
    QPointF at = inDash ? dashStart : current;
    if (!begun)
        return {};
    outline.gatheredStart(at);
    if (!finite(at))
        return {};
    const QPointF device = outline.deviceMatrix().map(at);
    return {QRectF(device - QPointF(reach, reach), device + QPointF(reach, reach))};
}

void LineDash::dotAtSubpathEnd()
{
    if (pattern.empty() || dashOpen || lastAlong.isNull() || !finite(current))
        return;
    // Where the walk ends in a gap that its last piece used up but for rounding, the dash after it begins there.
    const double slack = period * 1e-9;
    if (!inDash) {
        const std::size_t next = std::size_t((index + 1) % int(pattern.size()));
        if (left > slack || pattern[next] > 0)
            return;
        dashStart = current;
        dashLeave = QPointF();
    } else if (left > 0 || pattern[std::size_t(index)] > 0 || !finite(dashStart)) {
        return;
    }
    if (dashLeave.isNull())
        dashLeave = lastAlong;
    dashTo(dashStart, false);
    dashOpen = false;
}

void LineDash::moveTo(const QPointF &at)
{
    dotAtSubpathEnd();
    current = at;
    lastAlong = QPointF();
    index = startIndex;
    left = pattern[std::size_t(index)] - startDone;
    inDash = index % 2 == 0;
    dashOpen = false;
    dashStart = at;
    dashLeave = QPointF();
    ++walked;
}

void LineDash::pieceTo(const QPointF &to, bool inCurve, double length, const OnCurve &onCurve)
{
    if (++walked + handed >= kPiecesPerPay && !paid())
        return;  // every piece is paid, one of no length too
    if (!finite(to))
        return;  // passed over: the walk goes on from the last point it could reach
    if (!finite(current)) {
        current = to;
        return;
    }
    if (length < 0)
        length = penLength(to - current);
    if (!std::isfinite(length)) {
        current = to;
        return;
    }
    if (shown.isNull()) {
        dashAlong(to, inCurve, length, onCurve);
        return;
    }
    double t0 = 0, t1 = 1;
    if (!clipSegment(current, to, shown, t0, t1)) {
        passOver(to, length);
        return;
    }
    if (onCurve.curve) {
        dashAlong(to, inCurve, length, onCurve);  // a step of a curve is short: walked whole
        return;
    }
    // A straight piece crossing the shown area is walked only where it crosses it.
    const QPointF from = current, d = to - from;
    if (t0 > 0)
        passOver(from + d * t0, length * t0);
    if (t1 < 1) {
        dashAlong(from + d * t1, false, length * (t1 - t0), {});
        passOver(to, length * (1 - t1));
    } else {
        dashAlong(to, inCurve, length * (1 - t0), onCurve);
    }
}

void LineDash::passOver(const QPointF &to, double length)
{
    dashOpen = false;
    double rest = length;
    if (rest >= left) {
        rest -= left;
        rest = std::fmod(rest, period);
        // From the end of the element it was in, through the elements the rest reaches the end of.
        const int count = int(pattern.size());
        index = (index + 1) % count;
        inDash = !inDash;
        left = pattern[std::size_t(index)];
        for (int steps = 0; steps < count && rest >= left; ++steps) {
            rest -= left;
            index = (index + 1) % count;
            inDash = !inDash;
            left = pattern[std::size_t(index)];
        }
    }
    left = std::max(0.0, left - rest);
    dashStart = to;
    dashLeave = QPointF();
    current = to;
}

void LineDash::dashAlong(const QPointF &to, bool inCurve, double length, const OnCurve &onCurve)
{
    const QPointF d = to - current;
    if (length > 0)
        lastAlong = onCurve.curve ? onCurve.curve->derivative(double(onCurve.piece) / onCurve.curve->count()) : d;
    // Along the piece from `current`: each pattern element ending within it (its end at the piece's end
    // included) ends there, and the walk goes on in the next; the element it ends in goes on into the next piece.
    double along = 0;
    while (along < length) {
        if (walked + handed >= kPiecesPerPay && !paid())
            return;
        if (left > length - along) {
            left -= length - along;
            along = length;
            // At a curve's end the dash goes on along its tangent there, as the outline of a curve does.
            if (inDash)
                dashTo(to, inCurve,
                       onCurve.curve && onCurve.piece == onCurve.curve->count() ? onCurve.curve->derivative(1)
                                                                                : QPointF());
            break;
        }
        along += left;
        // A dash's end inside a curve lies on the curve, square to its tangent there.
        const double t = onCurve.curve ? (onCurve.piece - 1 + along / length) / onCurve.curve->count() : 0;
        const QPointF at = onCurve.curve ? onCurve.curve->point(t) : current + d * (along / length);
        const QPointF tangent = onCurve.curve ? onCurve.curve->derivative(t) : QPointF();
        if (inDash) {
            // A dash of no length is a dot or a square of the caps, turned along the path where it lies.
            if (!dashOpen && at == dashStart && dashLeave.isNull())
                dashLeave = onCurve.curve ? tangent : d;
            dashTo(at, false, tangent);
        } else {
            // A dash beginning at a curve's end leaves along what follows it, a corner perhaps.
            dashStart = at;
            dashLeave = onCurve.curve && onCurve.piece == onCurve.curve->count() && along >= length ? QPointF()
                                                                                                   : tangent;
        }
        inDash = !inDash;
        dashOpen = false;
        ++walked;
        index = (index + 1) % int(pattern.size());
        left = pattern[std::size_t(index)];
    }
    current = to;
}

void LineDash::dashTo(const QPointF &to, bool inCurve, const QPointF &arrive)
{
    if (!dashOpen) {
        outline.outlineMoveTo(dashStart, dashLeave);
        dashOpen = true;
    }
    outline.outlineLineTo(to, inCurve, arrive);
    ++handed;
}

double LineDash::penLength(const QPointF &d) const
{
    const QPointF pen = backToPen ? QPointF(fromOutline.m11() * d.x() + fromOutline.m21() * d.y(),
                                            fromOutline.m12() * d.x() + fromOutline.m22() * d.y())
                                  : d;
    return std::sqrt(pen.x() * pen.x() + pen.y() * pen.y());
}

bool LineDash::paid()
{
    const double micros = walked * kMicrosPerPiece + handed * LineOutline::kMicrosPerSegment;
    walked = handed = 0;
    if (micros > 0 && payer && *payer && !(*payer)(micros))
        refused = true;
    return !refused;
}

}  // namespace ofd
