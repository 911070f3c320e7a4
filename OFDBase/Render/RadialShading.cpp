#include "Render/RadialShading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <QPolygonF>
#include <QRadialGradient>

#include "Render/QTRender.h"
#include "basicStructure/CT_Shading.h"

namespace ofd {

namespace {

// Colours along t, as many as a gradient brush keeps.
const int kColourCount = 1024;
// Neighbouring pixels further apart than this along the colours lie on an edge and are sampled finer: a blend
// changes less than this per pixel unless it runs its whole range within a few dozen pixels.
const int kEdgeStep = 32;
// The place along the colours of a pixel no circle passes: further from every place than kEdgeStep.
const int kNone = 0x7fff;
// Samples per side of a pixel on an edge.
const int kEdgeSamples = 4;
// The pixels worked out at once: few enough to stay in the cache and to never hold a second copy of a page
// drawn large. An area of more than a few elements is cut into a few bands at most: each cut costs.
const qint64 kFewestBandPixels = 1 << 16, kMostBandPixels = 1 << 20, kMostBands = 8;
const int kSimpleArea = 64;

QRgb blend(QRgb from, QRgb to, double share)
{
    auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return qRgba(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)), channel(qBlue(from), qBlue(to)),
                 channel(qAlpha(from), qAlpha(to)));
}

bool apart(int one, int other)
{
    return std::abs(one - other) > kEdgeStep;
}

}  // namespace

RadialShading::RadialShading(const CT_RadialShd &shading, const QGradientStops &stops)
    : start(shading.startX, shading.startY),
      step(shading.endX - shading.startX, shading.endY - shading.startY),
      startRadius(std::max(0.0, shading.startRadius)),
      radiusStep(std::max(0.0, shading.endRadius) - startRadius),
      lowest(shading.extendStart ? -std::numeric_limits<double>::infinity() : 0.0),
      highest(shading.extendEnd ? std::numeric_limits<double>::infinity() : 1.0),
      a(step.x() * step.x() + step.y() * step.y() - radiusStep * radiusStep),
      inverseA(a != 0 ? 1 / a : 0),
      wellApart(std::abs(a) > 1e-6 * (step.x() * step.x() + step.y() * step.y() + radiusStep * radiusStep)),
      colourStops(stops)
{
    colours.resize(kColourCount);
    for (int i = 0; i < kColourCount; ++i) {
        const double t = double(i) / (kColourCount - 1);
        QRgb colour = stops.isEmpty() ? 0 : stops.front().second.rgba();
        for (int s = 1; s < stops.size(); ++s) {
            const double from = stops[s - 1].first, to = stops[s].first;
            if (t < from)
                break;
            colour = t >= to ? stops[s].second.rgba()
                             : blend(stops[s - 1].second.rgba(), stops[s].second.rgba(), (t - from) / (to - from));
        }
        colours[i] = qPremultiply(colour);
    }
}

// A point p lies on the circle of t when |p - start - t step| = startRadius + t radiusStep, that is
// a t^2 - 2 b t + c = 0 with d = p - start, b = d.step + startRadius radiusStep, c = d.d - startRadius^2.
inline bool RadialShading::lastCircle(double dx, double dy, double &t) const
{
    const double b = dx * step.x() + dy * step.y() + startRadius * radiusStep;
    const double c = dx * dx + dy * dy - startRadius * startRadius;
    const double discriminant = b * b - a * c;
    if (!(discriminant >= 0))
        return false;
    const double root = std::sqrt(discriminant);
    double first, second;
    if (wellApart) {
        first = (b + root) * inverseA;
        second = (b - root) * inverseA;
    } else {
        // The two roots without cancellation: q / a and c / q.
        const double q = b + std::copysign(root, b);
        if (q == 0 && a == 0)
            return false;
        first = a != 0 ? q * inverseA : std::numeric_limits<double>::quiet_NaN();  // none when a is 0
        second = q != 0 ? c / q : 0;  // with q 0, c is 0 too: a double root at the start
    }
    if (first < second)
        std::swap(first, second);
    for (const double candidate : {first, second}) {
        if (candidate >= lowest && candidate <= highest && startRadius + candidate * radiusStep >= 0) {
            t = candidate;
            return true;
        }
    }
    return false;
}

inline int RadialShading::placeAt(double dx, double dy) const
{
    double t = 0;
    if (!lastCircle(dx, dy, t))
        return kNone;
    return int(std::clamp(t, 0.0, 1.0) * (kColourCount - 1) + 0.5);
}

QRect RadialShading::reach(const QRect &within, const QTransform &objectToDevice) const
{
    // The circles at the ends of the range, where the radius reaches 0 if it shrinks on an extended side; the
    // circles between lie within the hull of those two.
    double first = lowest, last = highest;
    if (std::isinf(first) && radiusStep > 0)
        first = -startRadius / radiusStep;
    if (std::isinf(last) && radiusStep < 0)
        last = -startRadius / radiusStep;
    if (std::isinf(first) || std::isinf(last))
        return within;
    // Joined by hand: a circle of radius 0 is an empty rectangle, which a union of rectangles drops.
    double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
    for (const double t : {first, last}) {
        const double radius = std::max(0.0, startRadius + t * radiusStep);
        const QPointF centre = start + step * t;
        const QRectF box =
            objectToDevice.mapRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
        left = std::min(left, box.left());
        top = std::min(top, box.top());
        right = std::max(right, box.right());
        bottom = std::max(bottom, box.bottom());
    }
    return within & QRectF(QPointF(left, top), QPointF(right, bottom)).toAlignedRect().adjusted(-1, -1, 1, 1);
}

QImage RadialShading::draw(const QRect &pixels, const QTransform &deviceToObject) const
{
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<quint16> places;
    if (!image.isNull())
        drawInto(pixels, deviceToObject, image, places);
    return image;
}

void RadialShading::drawInto(const QRect &pixels, const QTransform &deviceToObject, QImage &image,
                             std::vector<quint16> &places) const
{
    const int width = pixels.width(), height = pixels.height();
    // A pixel to the right is a fixed step in the shading's space (the matrix is affine).
    const double acrossX = deviceToObject.m11(), acrossY = deviceToObject.m12();
    auto offset = [&](double x, double y) {
        return deviceToObject.map(QPointF(pixels.left() + x, pixels.top() + y)) - start;
    };
    // The places along the colours of the pixel centres, with the rows just outside so that edges are found
    // alike in every band of a larger area.
    places.resize(std::size_t(width) * std::size_t(height + 2));
    for (int y = -1; y <= height; ++y) {
        quint16 *line = places.data() + std::size_t(y + 1) * width;
        const QPointF first = offset(0.5, y + 0.5);
        for (int x = 0; x < width; ++x)
            line[x] = quint16(placeAt(first.x() + x * acrossX, first.y() + x * acrossY));
    }
    const double part = 1.0 / kEdgeSamples;
    const int samples = kEdgeSamples * kEdgeSamples;
    for (int y = 0; y < height; ++y) {
        const quint16 *up = places.data() + std::size_t(y) * width, *line = up + width, *down = line + width;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int place = line[x];
            const bool edge = apart(place, up[x]) || apart(place, down[x]) || (x > 0 && apart(place, line[x - 1])) ||
                              (x + 1 < width && apart(place, line[x + 1]));
            if (!edge) {
                out[x] = place == kNone ? 0 : colours[place];
                continue;
            }
            int sums[4] = {0, 0, 0, 0};
            for (int j = 0; j < kEdgeSamples; ++j) {
                const QPointF first = offset(x + part / 2, y + part * (j + 0.5));
                for (int i = 0; i < kEdgeSamples; ++i) {
                    const int sample = placeAt(first.x() + i * part * acrossX, first.y() + i * part * acrossY);
                    const QRgb colour = sample == kNone ? 0 : colours[sample];
                    sums[0] += qRed(colour);
                    sums[1] += qGreen(colour);
                    sums[2] += qBlue(colour);
                    sums[3] += qAlpha(colour);
                }
            }
            out[x] = qRgba((sums[0] + samples / 2) / samples, (sums[1] + samples / 2) / samples,
                           (sums[2] + samples / 2) / samples, (sums[3] + samples / 2) / samples);
        }
    }
}

void RadialShading::fill(QTRender &painter, const QPainterPath &area, const QTransform &objectToDevice) const
{
    bool invertible = false;
    const QTransform deviceToObject = objectToDevice.inverted(&invertible);
    if (!invertible)
        return;
    painter.resetTransform();
    if (!wellApart)
        fillPixels(painter, area, objectToDevice, deviceToObject);
    else if (a < 0)
        fillNested(painter, area, objectToDevice);
    else
        fillApart(painter, area, objectToDevice, deviceToObject);
    painter.setMatrix(objectToDevice);
}

void RadialShading::fillGradient(QTRender &painter, const QPainterPath &painted, const QTransform &objectToDevice,
                                 bool backwards) const
{
    const QPointF end = start + step;
    const double endRadius = startRadius + radiusStep;
    QRadialGradient gradient = backwards ? QRadialGradient(start, startRadius, end, endRadius)
                                         : QRadialGradient(end, endRadius, start, startRadius);
    QGradientStops stops = colourStops;
    if (backwards) {
        std::reverse(stops.begin(), stops.end());
        for (QGradientStop &stop : stops)
            stop.first = 1 - stop.first;
    }
    gradient.setStops(stops);
    QBrush brush(gradient);
    // The gradient is given in the object's coordinates, the area in device pixels.
    brush.setTransform(objectToDevice);
    painter.fillPath(painted, brush);
}

QPainterPath RadialShading::circle(double t, const QTransform &objectToDevice) const
{
    const double radius = std::abs(startRadius + t * radiusStep);
    QPainterPath path;
    path.addEllipse(start + step * t, radius, radius);
    return objectToDevice.map(path);
}

// Where one circle holds the other, each point lies on one circle at most, the gradient's: run from the inner
// circle out to the outer one. An end that does not extend is cut away: outside the outer circle, inside the
// inner one.
void RadialShading::fillNested(QTRender &painter, const QPainterPath &area, const QTransform &objectToDevice) const
{
    const bool endOuter = radiusStep >= 0;
    const bool outerExtends = endOuter ? highest > 1 : lowest < 0;
    const bool innerExtends = endOuter ? lowest < 0 : highest > 1;
    const double outer = endOuter ? 1 : 0, inner = endOuter ? 0 : 1;
    QPainterPath painted = area;
    if (!outerExtends)
        painted = painted.intersected(circle(outer, objectToDevice));
    if (!innerExtends && startRadius + inner * radiusStep > 0)
        painted = painted.subtracted(circle(inner, objectToDevice));
    fillGradient(painter, painted, objectToDevice, !endOuter);
}

// Where the circles lie apart, a point lies on two circles, t1 <= t2 (the roots of the circle equation), or
// on none. The gradient run forwards gives each point its t2, run backwards its t1 (each where that circle's
// radius is not below 0); each is laid where its circle lies within the drawn range, t2 over t1. With b / a
// the middle of the two roots: t2 <= h outside the circle of h where b <= a h, t2 >= l inside the circle of l
// or where b >= a l; t1 >= l outside the circle of l where b >= a l, t1 <= h inside the circle of h or where
// b <= a h.
void RadialShading::fillApart(QTRender &painter, const QPainterPath &area, const QTransform &objectToDevice,
                              const QTransform &deviceToObject) const
{
    const QPolygonF box = deviceToObject.map(QPolygonF(area.boundingRect()));
    const QPointF boxCentre = box.boundingRect().center();
    const double boxSize = std::hypot(box.boundingRect().width(), box.boundingRect().height());
    const double length = std::hypot(step.x(), step.y());
    const QPointF along = step / length, across(-along.y(), along.x());
    // The points where b <= a t (below) or b >= a t, as far as the box: a rectangle from the line where b = a t,
    // which crosses the axis at (a t - startRadius radiusStep) / length from the start. A line beyond the box
    // is moved to its edge, which leaves the part within the box as it is.
    auto side = [&](double t, bool below) {
        const QPointF fromCentre = start + along * ((a * t - startRadius * radiusStep) / length) - boxCentre;
        const double distance = fromCentre.x() * along.x() + fromCentre.y() * along.y();
        const QPointF onLine = boxCentre + along * std::clamp(distance, -boxSize, boxSize);
        const double reach = 2 * boxSize + 1;
        const QPointF away = along * (below ? -2 * reach : 2 * reach);
        QPainterPath path;
        path.addPolygon(QPolygonF({onLine - across * reach, onLine + across * reach, onLine + across * reach + away,
                                   onLine - across * reach + away}));
        path.closeSubpath();
        return objectToDevice.map(path);
    };
    QPainterPath first = area, second = area;
    if (lowest == 0) {
        first = first.intersected(side(0, false).subtracted(circle(0, objectToDevice)));
        second = second.intersected(side(0, false).united(circle(0, objectToDevice)));
    }
    if (highest == 1) {
        first = first.intersected(side(1, true).united(circle(1, objectToDevice)));
        second = second.intersected(side(1, true).subtracted(circle(1, objectToDevice)));
    }
    fillGradient(painter, first, objectToDevice, true);
    fillGradient(painter, second, objectToDevice, false);
}

void RadialShading::fillPixels(QTRender &painter, const QPainterPath &area, const QTransform &objectToDevice,
                               const QTransform &deviceToObject) const
{
    const QRect bounds = area.boundingRect().toAlignedRect();
    const QRect reached = reach(bounds, objectToDevice);
    if (reached.isEmpty())
        return;
    // Band by band, the band's buffers reused.
    const qint64 bandPixels =
        area.elementCount() <= kSimpleArea
            ? kFewestBandPixels
            : std::clamp(qint64(reached.width()) * reached.height() / kMostBands, kFewestBandPixels, kMostBandPixels);
    const int bandHeight = int(std::clamp<qint64>(bandPixels / reached.width(), 1, reached.height()));
    QImage image(reached.width(), bandHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    std::vector<quint16> places;
    for (int top = reached.top(); top <= reached.bottom(); top += bandHeight) {
        const QRect band(reached.left(), top, reached.width(), std::min(bandHeight, reached.bottom() + 1 - top));
        drawInto(band, deviceToObject, image, places);
        QBrush brush(image);
        // The image lies on the device pixels it was worked out for.
        brush.setTransform(QTransform::fromTranslate(band.left(), band.top()));
        QPainterPath within;
        within.addRect(band);
        painter.fillPath(band.contains(bounds) ? area : area.intersected(within), brush);
    }
}

}  // namespace ofd
