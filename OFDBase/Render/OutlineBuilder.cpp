#include "Render/OutlineBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "basicStructure/AbbreviatedData.h"

namespace ofd {

namespace {

// Angle from vector u to vector v, in radians, signed.
double angleBetween(double ux, double uy, double vx, double vy)
{
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// Thrown from within the reading when the caller wants no more of it.
struct EnoughRead {};

}  // namespace

QPainterPath OutlineBuilder::build(std::string_view abbreviatedData)
{
    return build(abbreviatedData, {});
}

QPainterPath OutlineBuilder::build(std::string_view abbreviatedData, const std::function<bool(std::size_t)> &more)
{
    QPainterPath path;
    // Room for an element every few bytes of text, taken at once: a path of millions of elements grown as it is
    // read would be copied each time it doubles, in one step too long to look at the abort between. The room is
    // only touched as elements are added.
    path.reserve(int(std::min<std::size_t>(abbreviatedData.size() / 4, kMostReservedElements)));
    path.moveTo(0, 0);
    std::size_t unreported = 0;
    try {
        AbbreviatedData::readOperations(abbreviatedData, [&](std::string_view name, const std::vector<double> &v) {
            if (more && ++unreported == kOperationsPerReport) {
                unreported = 0;
                if (!more(kOperationsPerReport))
                    throw EnoughRead();
            }
            if (name.size() != 1)
                return;
            // Missing numbers are 0; numbers past what the operator takes are ignored.
            const auto number = [&v](size_t i) { return i < v.size() ? v[i] : 0.0; };
            switch (name[0]) {
            case 'S':
            case 'M': path.moveTo(number(0), number(1)); break;
            case 'L': path.lineTo(number(0), number(1)); break;
            case 'Q': path.quadTo(number(0), number(1), number(2), number(3)); break;
            case 'B': path.cubicTo(number(0), number(1), number(2), number(3), number(4), number(5)); break;
            case 'A':
                appendArc(path, number(0), number(1), number(2), number(3) != 0, number(4) != 0, number(5), number(6));
                break;
            case 'C': path.closeSubpath(); break;
            default: break;
            }
        });
    } catch (const EnoughRead &) {
    }
    return path;
}

void OutlineBuilder::appendArc(QPainterPath &path, double rx, double ry, double rotationDegrees, bool largeArc,
                               bool sweep, double x, double y)
{
    const QPointF start = path.currentPosition();
    const double x1 = start.x(), y1 = start.y();
    if ((x1 == x && y1 == y) || !std::isfinite(x) || !std::isfinite(y))
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // An arc without a radius is the straight line to its end. So is one whose radii are too small or too
    // large to square in floating point (1e-300, 1e300): the ellipse's equations would divide by zero or
    // lose every digit, and such an arc is a line at any scale a page is seen at.
    const double radiusProduct = rx * rx * ry * ry;
    if (!(rx * rx > 0) || !(ry * ry > 0) || !std::isfinite(radiusProduct)) {
        path.lineTo(x, y);
        return;
    }

    const double phi = rotationDegrees * M_PI / 180.0;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // The start point in the ellipse's axes, relative to the chord's middle.
    const double dx = (x1 - x) / 2, dy = (y1 - y) / 2;
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = -sinPhi * dx + cosPhi * dy;

    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double denominator = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    double coefficient = denominator == 0 ? 0 : std::sqrt(std::max(0.0, numerator / denominator));
    if (largeArc == sweep)
        coefficient = -coefficient;
    const double cxp = coefficient * rx * y1p / ry;
    const double cyp = -coefficient * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y) / 2;

    const double startAngle = angleBetween(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double sweepAngle = angleBetween((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle)) {
        path.lineTo(x, y);
        return;
    }
    if (!sweep && sweepAngle > 0)
        sweepAngle -= 2 * M_PI;
    else if (sweep && sweepAngle < 0)
        sweepAngle += 2 * M_PI;

    // A point of the unit circle mapped onto the ellipse.
    auto onEllipse = [&](double ux, double uy) {
        return QPointF(cx + rx * cosPhi * ux - ry * sinPhi * uy, cy + rx * sinPhi * ux + ry * cosPhi * uy);
    };
    // At most a full turn: one to four quarter segments.
    const int segments = std::clamp(int(std::ceil(std::fabs(sweepAngle) / (M_PI / 2) - 1e-9)), 1, 4);
    const double step = sweepAngle / segments;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        const double next = angle + step;
        const double c0 = std::cos(angle), s0 = std::sin(angle);
        const double c1 = std::cos(next), s1 = std::sin(next);
        const QPointF end = i == segments - 1 ? QPointF(x, y) : onEllipse(c1, s1);
        path.cubicTo(onEllipse(c0 - k * s0, s0 + k * c0), onEllipse(c1 + k * s1, s1 - k * c1), end);
        angle = next;
    }
}

}  // namespace ofd
