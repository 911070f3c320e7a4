#include "Render/LineStyle.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <QPainterPath>
#include <QPolygonF>

#include "CNumeric.h"
#include "NanoLog.h"
#include "Render/raster/CurveSteps.h"
#include "Render/raster/SegmentClip.h"

namespace ofd {

namespace {

bool positive(double value)
{
    return std::isfinite(value) && value > 0;
}

// The first value `pick` finds among the drawing parameters, or the fallback.
template <typename T, typename Pick>
T fromParams(const DrawParamList &params, T fallback, Pick pick)
{
    for (const CT_DrawParam &param : params) {
        T value;
        if (pick(param, value))
            return value;
    }
    return fallback;
}

// The dash lengths as written; a token that is not a finite number ("nan", "1e999", "x") gives NaN, so that
// the pattern is refused rather than read as a zero.
std::vector<double> dashesOf(const ST_Array &array)
{
    std::vector<double> dashes;
    dashes.reserve(static_cast<std::size_t>(array.size()));
    array.forEach([&dashes](std::string_view token) {
        dashes.push_back(cnumeric::readDouble(std::string(token).c_str(), std::nan("")));
    });
    return dashes;
}

void logRefusedPattern()
{
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        LOG_INFO << "a dash pattern with a length that is not a finite positive number is drawn as a solid line";
}

}  // namespace

LineStyle LineStyle::resolve(const CT_GraphicUnit &unit, const DrawParamList &params)
{
    LineStyle style;
    style.width = positive(unit.getLineWidth())
                      ? unit.getLineWidth()
                      : fromParams(params, kDefaultWidth, [](const CT_DrawParam &p, double &out) {
                            out = p.getLineWidth();
                            return p.givesLineWidth();
                        });
    style.cap = unit.getCap() != GraphicUnit::Cap::Unknown
                    ? unit.getCap()
                    : fromParams(params, GraphicUnit::Cap::Butt, [](const CT_DrawParam &p, GraphicUnit::Cap &out) {
                          out = p.getCap();
                          return out != GraphicUnit::Cap::Unknown;
                      });
    style.join = unit.getJoin() != GraphicUnit::Join::Unknown
                     ? unit.getJoin()
                     : fromParams(params, GraphicUnit::Join::Miter,
                                  [](const CT_DrawParam &p, GraphicUnit::Join &out) {
                                      out = p.getJoin();
                                      return out != GraphicUnit::Join::Unknown;
                                  });
    style.miterLimit = positive(unit.getMiterLimit())
                           ? unit.getMiterLimit()
                           : fromParams(params, kDefaultMiterLimit, [](const CT_DrawParam &p, double &out) {
                                 out = p.getMiterLimit();
                                 return p.givesMiterLimit();
                             });
    style.dashOffset = unit.getDashOffset() != 0 ? unit.getDashOffset()
                                                 : fromParams(params, 0.0, [](const CT_DrawParam &p, double &out) {
                                                       out = p.getDashOffset();
                                                       return out != 0;
                                                   });
    style.dashPattern = unit.getDashPattern().size() > 0
                            ? dashesOf(unit.getDashPattern())
                            : fromParams(params, std::vector<double>(),
                                         [](const CT_DrawParam &p, std::vector<double> &out) {
                                             out = dashesOf(p.getDashPattern());
                                             return !out.empty();
                                         });
    return style;
}

DashSpan DashSpan::of(const QPainterPath &path, const QTransform &matrix, const QRectF &device, double reach,
                      const std::function<bool(int elements)> &goesOn)
{
    DashSpan span;
    // The singular values of the matrix's linear part: the smallest is the least a millimetre becomes.
    const double a = matrix.m11(), b = matrix.m12(), c = matrix.m21(), d = matrix.m22();
    const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    const double largest = std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
    span.pixelsPerUnit = largest > 0 ? std::abs(det) / largest : 0;
    // The line's own width reaches past the path: parts that near the device still show.
    const double margin = std::isfinite(reach) ? std::abs(reach) * largest + 1 : 1;
    const QRectF near = device.adjusted(-margin, -margin, margin, margin);
    // Walked along the path's straight segments and its curves' steps, to half a unit as Qt's dasher flattens them.
    constexpr double kFlatness = 0.5;
    QPointF current;
    auto walkTo = [&](const QPointF &to) {
        const double length = std::hypot(to.x() - current.x(), to.y() - current.y());
        span.length += length;
        double t0 = 0, t1 = 0;
        if (clipSegment(matrix.map(current), matrix.map(to), near, t0, t1))
            span.visibleLength += length * (t1 - t0);
        current = to;
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        if (goesOn && i % kElementsPerPay == kElementsPerPay - 1 && !goesOn(kElementsPerPay))
            return span;
        const QPainterPath::Element &element = path.elementAt(i);
        const QPointF point(element.x, element.y);
        if (element.isMoveTo()) {
            current = point;
        } else if (element.isLineTo()) {
            walkTo(point);
        } else if (element.isCurveTo() && i + 2 < count) {
            const CurveSteps steps(current, point, path.elementAt(i + 1), path.elementAt(i + 2), kFlatness);
            for (int k = 1; k <= steps.count(); ++k)
                walkTo(steps.at(k));
            i += 2;
        }
    }
    return span;
}

DashChoice DashChoice::bound(const std::vector<double> &given, double offset, const DashSpan &span)
{
    const DashChoice solid;
    if (given.empty())
        return solid;
    if (!std::all_of(given.begin(), given.end(), [](double d) { return std::isfinite(d) && d >= 0; })) {
        logRefusedPattern();
        return solid;
    }
    // An odd count repeats once more so that on and off alternate through the repeat. Sums are long double:
    // two lengths of 1e308 still add up.
    std::vector<double> pattern = given;
    if (pattern.size() % 2)
        pattern.insert(pattern.end(), given.begin(), given.end());
    long double period = 0;
    for (double d : pattern)
        period += d;
    // A pattern of no length at all draws nothing: no dash has a direction for its caps.
    if (period == 0) {
        DashChoice nothing;
        nothing.kind = Kind::Nothing;
        return nothing;
    }
    const double length = span.length;
    if (!std::isfinite(length))
        return solid;

    // Where the path starts in the pattern: element `first`, with `remaining` of it still to come.
    long double phase = std::isfinite(offset) ? std::fmod(static_cast<long double>(offset), period) : 0;
    if (phase < 0)
        phase += period;
    std::size_t first = 0;
    // An element the phase reaches the end of is past; a zero-length dash (a dot of the caps) at the very start
    // stays.
    const auto past = [&]() { return phase > pattern[first] || (phase == pattern[first] && pattern[first] > 0); };
    for (std::size_t steps = 0; steps < pattern.size() && past(); ++steps) {
        phase -= pattern[first];
        first = (first + 1) % pattern.size();
    }
    const long double remaining = std::max<long double>(0, pattern[first] - phase);
    if (remaining >= length) {
        DashChoice whole;
        whole.kind = first % 2 == 0 ? Kind::Solid : Kind::Nothing;
        return whole;
    }

    // No subpath is longer than the path: a dash or gap beyond its length draws the same when cut to it.
    DashChoice dashed;
    dashed.kind = Kind::Dashed;
    long double cutPeriod = 0, before = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const double cut = std::min(pattern[i], length);
        dashed.pattern.push_back(cut);
        if (i < first)
            before += cut;
        cutPeriod += cut;
    }
    dashed.offset = static_cast<double>(before + (dashed.pattern[first] - remaining));
    if (static_cast<double>(cutPeriod) * span.pixelsPerUnit < kMinPeriodPixels)
        return solid;
    return dashed;
}

QPen LineStyle::pen(const QColor &color, const DashSpan &span) const
{
    QPen pen(color);
    pen.setWidthF(width);
    switch (cap) {
    case GraphicUnit::Cap::Round:
        pen.setCapStyle(Qt::RoundCap);
        break;
    case GraphicUnit::Cap::Square:
        pen.setCapStyle(Qt::SquareCap);
        break;
    default:
        pen.setCapStyle(Qt::FlatCap);
        break;
    }
    switch (join) {
    case GraphicUnit::Join::Round:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case GraphicUnit::Join::Bevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    default:
        // A corner whose miter passes the limit is bevelled, as the format draws it.
        pen.setJoinStyle(Qt::SvgMiterJoin);
        break;
    }
    pen.setMiterLimit(miterLimit);

    const DashChoice choice = DashChoice::bound(dashPattern, dashOffset, span);
    // A line of no width (a hairline) measures no dashes in its width: it is drawn solid.
    QList<qreal> dashes;
    for (double d : choice.pattern)
        dashes.push_back(width > 0 ? d / width : qreal(0));
    const bool inWidths = width > 0 &&
                          std::all_of(dashes.begin(), dashes.end(), [](qreal d) { return std::isfinite(d); }) &&
                          std::isfinite(choice.offset / width);
    if (choice.kind == DashChoice::Kind::Nothing) {
        pen.setStyle(Qt::NoPen);
    } else if (choice.kind == DashChoice::Kind::Dashed && inWidths) {
        pen.setDashPattern(dashes);
        pen.setDashOffset(choice.offset / width);
    } else {
        pen.setStyle(Qt::SolidLine);
    }
    return pen;
}

}  // namespace ofd
