#include "Render/RadialShading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Render/QTRender.h"
#include "basicStructure/CT_Shading.h"

namespace ofd {

namespace {

// Colours along t, as many as a gradient brush keeps.
const int kColourCount = 1024;
// Neighbouring pixels further apart than this in a channel lie on an edge and are sampled finer: a blend
// changes less than this per pixel unless it runs its whole range within a few pixels.
const int kEdgeStep = 32;
// Samples per side of a pixel on an edge.
const int kEdgeSamples = 4;
// The most pixels worked out at once.
const int kBandPixels = 1 << 22;

QRgb blend(QRgb from, QRgb to, double share)
{
    auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return qRgba(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)), channel(qBlue(from), qBlue(to)),
                 channel(qAlpha(from), qAlpha(to)));
}

bool onEdge(QRgb one, QRgb other)
{
    return std::abs(qRed(one) - qRed(other)) > kEdgeStep || std::abs(qGreen(one) - qGreen(other)) > kEdgeStep ||
           std::abs(qBlue(one) - qBlue(other)) > kEdgeStep || std::abs(qAlpha(one) - qAlpha(other)) > kEdgeStep;
}

}  // namespace

RadialShading::RadialShading(const CT_RadialShd &shading, const QGradientStops &stops)
    : start(shading.startX, shading.startY),
      step(shading.endX - shading.startX, shading.endY - shading.startY),
      startRadius(std::max(0.0, shading.startRadius)),
      radiusStep(std::max(0.0, shading.endRadius) - startRadius),
      lowest(shading.extendStart ? -std::numeric_limits<double>::infinity() : 0.0),
      highest(shading.extendEnd ? std::numeric_limits<double>::infinity() : 1.0),
      a(step.x() * step.x() + step.y() * step.y() - radiusStep * radiusStep)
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
bool RadialShading::lastCircleAt(const QPointF &point, double &t) const
{
    const double dx = point.x() - start.x(), dy = point.y() - start.y();
    const double b = dx * step.x() + dy * step.y() + startRadius * radiusStep;
    const double c = dx * dx + dy * dy - startRadius * startRadius;
    const double discriminant = b * b - a * c;
    if (!(discriminant >= 0))
        return false;
    // The two roots without cancellation: q / a and c / q.
    const double q = b + std::copysign(std::sqrt(discriminant), b);
    double roots[2];
    int count = 0;
    if (q == 0) {
        if (a != 0)
            roots[count++] = 0;  // c is 0 too: a double root at the start
    } else {
        if (a != 0)
            roots[count++] = q / a;
        roots[count++] = c / q;
    }
    if (count == 2 && roots[0] < roots[1])
        std::swap(roots[0], roots[1]);
    for (int i = 0; i < count; ++i) {
        const double candidate = roots[i];
        if (candidate >= lowest && candidate <= highest && startRadius + candidate * radiusStep >= 0) {
            t = candidate;
            return true;
        }
    }
    return false;
}

QRgb RadialShading::colourAt(double x, double y) const
{
    double t = 0;
    if (!lastCircleAt(QPointF(x, y), t))
        return 0;
    return colours[int(std::clamp(t, 0.0, 1.0) * (kColourCount - 1) + 0.5)];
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
    if (image.isNull())
        return image;
    const int width = pixels.width(), height = pixels.height();
    // The shading's point of a device point; a pixel to the right is a fixed step (the matrix is affine).
    const QPointF across(deviceToObject.m11(), deviceToObject.m12());
    auto objectPoint = [&](double x, double y) {
        return deviceToObject.map(QPointF(pixels.left() + x, pixels.top() + y));
    };
    auto sampleRow = [&](int y, QRgb *line) {
        QPointF point = objectPoint(0.5, y + 0.5);
        for (int x = 0; x < width; ++x, point += across)
            line[x] = colourAt(point.x(), point.y());
    };
    for (int y = 0; y < height; ++y)
        sampleRow(y, reinterpret_cast<QRgb *>(image.scanLine(y)));
    // The rows just outside, so that edges are found alike in every band of a larger area.
    std::vector<QRgb> above(width), below(width);
    sampleRow(-1, above.data());
    sampleRow(height, below.data());
    auto row = [&](int y) -> const QRgb * {
        return y < 0 ? above.data() : y < height ? reinterpret_cast<const QRgb *>(image.constScanLine(y)) : below.data();
    };
    // Pixels on an edge are marked before any is changed: the marks compare the centre samples.
    std::vector<bool> edge(std::size_t(width) * std::size_t(height), false);
    for (int y = 0; y < height; ++y) {
        const QRgb *line = row(y), *up = row(y - 1), *down = row(y + 1);
        for (int x = 0; x < width; ++x)
            edge[std::size_t(y) * width + x] = (x > 0 && onEdge(line[x], line[x - 1])) ||
                                               (x + 1 < width && onEdge(line[x], line[x + 1])) ||
                                               onEdge(line[x], up[x]) || onEdge(line[x], down[x]);
    }
    const double part = 1.0 / kEdgeSamples;
    const int samples = kEdgeSamples * kEdgeSamples;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (!edge[std::size_t(y) * width + x])
                continue;
            int sums[4] = {0, 0, 0, 0};
            for (int j = 0; j < kEdgeSamples; ++j) {
                QPointF point = objectPoint(x + part / 2, y + part * (j + 0.5));
                for (int i = 0; i < kEdgeSamples; ++i, point += across * part) {
                    const QRgb colour = colourAt(point.x(), point.y());
                    sums[0] += qRed(colour);
                    sums[1] += qGreen(colour);
                    sums[2] += qBlue(colour);
                    sums[3] += qAlpha(colour);
                }
            }
            line[x] = qRgba((sums[0] + samples / 2) / samples, (sums[1] + samples / 2) / samples,
                            (sums[2] + samples / 2) / samples, (sums[3] + samples / 2) / samples);
        }
    }
    return image;
}

void RadialShading::fill(QTRender &painter, const QPainterPath &area, const QTransform &objectToDevice) const
{
    bool invertible = false;
    const QTransform deviceToObject = objectToDevice.inverted(&invertible);
    const QRect bounds = area.boundingRect().toAlignedRect();
    const QRect reached = reach(bounds, objectToDevice);
    if (!invertible || reached.isEmpty())
        return;
    painter.resetTransform();
    // Band by band, so that a page drawn large never holds a second copy of itself.
    const int bandHeight = std::max(1, kBandPixels / reached.width());
    for (int top = reached.top(); top <= reached.bottom(); top += bandHeight) {
        const QRect band(reached.left(), top, reached.width(), std::min(bandHeight, reached.bottom() + 1 - top));
        const QImage image = draw(band, deviceToObject);
        if (image.isNull())
            break;
        QBrush brush(image);
        // The image lies on the device pixels it was worked out for.
        brush.setTransform(QTransform::fromTranslate(band.left(), band.top()));
        QPainterPath within;
        within.addRect(band);
        painter.fillPath(band.contains(bounds) ? area : area.intersected(within), brush);
    }
    painter.setMatrix(objectToDevice);
}

}  // namespace ofd
