// Fills painted with shadings (colours blended along an axis or between two circles) and tiled patterns.
#include <algorithm>
#include <cmath>
#include <functional>

#include <QLinearGradient>
#include <QPolygonF>

#include "NanoLog.h"
#include "Render/DeviceClip.h"
#include "Render/QTRender.h"
#include "Render/RadialShading.h"
#include "Render/Render.h"
#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/CT_Shading.h"

namespace ofd {

namespace {

// The side in pixels of the image a pattern's cell is drawn into to find its average colour.
const int kAverageCellSide = 16;

// The segments' colours as gradient stops. Segments without a place share the room between their
// neighbours evenly; places go from 0 to 1 and never back.
QGradientStops stopsOf(const std::vector<ShadingSegment> &segments, const std::function<unsigned(const CT_Color &)> &argb)
{
    const std::size_t count = segments.size();
    std::vector<double> places(count);
    for (std::size_t i = 0; i < count; ++i)
        places[i] = segments[i].position;
    if (count > 0 && places.front() < 0)
        places.front() = 0;
    if (count > 1 && places.back() < 0)
        places.back() = 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (places[i] >= 0)
            continue;
        std::size_t next = i;
        while (places[next] < 0)
            ++next;
        const double from = places[i - 1], step = (places[next] - from) / double(next - i + 1);
        for (std::size_t k = i; k < next; ++k)
            places[k] = from + step * double(k - i + 1);
    }
    QGradientStops stops;
    double last = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double place = std::clamp(std::isfinite(places[i]) ? places[i] : 0.0, last, 1.0);
        last = place;
        stops.push_back({place, QColor::fromRgba(argb(segments[i].color) | 0xff000000u)});
    }
    return stops;
}

// The part of the rectangle an axial shading paints: the band between the lines through its start and end
// square to its axis, open on the sides that extend. Every corner lies within the rectangle, however far the
// shading's points are.
QPainterPath axialBand(const CT_Shading &shading, const QRectF &within)
{
    const QPointF start(shading.startX, shading.startY), end(shading.endX, shading.endY);
    const QPointF axis = end - start;
    const double length = std::hypot(axis.x(), axis.y());
    const QPointF along = axis / length;
    if (!DeviceClip::withinBound(within.topLeft()) || !DeviceClip::withinBound(within.bottomRight()))
        return QPainterPath();
    QPolygonF band({within.topLeft(), within.topRight(), within.bottomRight(), within.bottomLeft()});
    // Keeps the side of the line through the point, square to the axis, where the distance along the axis
    // times sign is at least 0.
    auto cutAt = [&band, &along](const QPointF &point, double sign) {
        auto distance = [&](const QPointF &p) {
            return sign * ((p.x() - point.x()) * along.x() + (p.y() - point.y()) * along.y());
        };
        QPolygonF kept;
        for (int i = 0; i < band.size(); ++i) {
            const QPointF &current = band[i], &previous = band[(i + band.size() - 1) % band.size()];
            const double now = distance(current), before = distance(previous);
            if ((now >= 0) != (before >= 0))
                kept.append(previous + (current - previous) * std::clamp(before / (before - now), 0.0, 1.0));
            if (now >= 0)
                kept.append(current);
        }
        band = kept;
    };
    if (!shading.extendStart)
        cutAt(start, 1);
    if (!shading.extendEnd)
        cutAt(end, -1);
    QPainterPath path;
    if (band.size() > 2)
        path.addPolygon(band);
    path.closeSubpath();
    return path;
}

// Whether the shading's points and radii are numbers the painter can take under the matrix: finite, and
// within the device bound once mapped. A gradient beyond that overflows Qt's arithmetic.
bool withinDevice(const CT_Shading &shading, const QTransform &objectToDevice)
{
    const QPointF start(shading.startX, shading.startY), end(shading.endX, shading.endY);
    if (!DeviceClip::withinBound(start) || !DeviceClip::withinBound(end) ||
        !DeviceClip::withinBound(objectToDevice.map(start)) || !DeviceClip::withinBound(objectToDevice.map(end)))
        return false;
    if (auto *radial = dynamic_cast<const CT_RadialShd *>(&shading)) {
        const double scale = DeviceClip::largestScale(objectToDevice);
        for (double radius : {radial->startRadius, radial->endRadius})
            if (!DeviceClip::withinBound(radius) || !DeviceClip::withinBound(radius * scale))
                return false;
    }
    return true;
}

}  // namespace

void Render::logOnce(const std::string &message)
{
    if (logged.insert(message).second)
        LOG_INFO << message;
}

void Render::paintCluster(const OFD_Rect &rect, const QPainterPath &outline, const CT_Color &color,
                          const QTransform &objectToDevice, const QTransform &blockMatrix)
{
    const std::shared_ptr<ColorClusterType> cluster = color.getColor();
    if (auto pattern = std::dynamic_pointer_cast<CT_Pattern>(cluster)) {
        paintPattern(rect, outline, *pattern, objectToDevice, blockMatrix);
        return;
    }
    auto shading = std::dynamic_pointer_cast<CT_Shading>(cluster);
    if (!shading) {
        logOnce("a fill with a kind of shading that is not drawn is left unpainted");
        return;
    }
    if (shading->segments.empty()) {
        logOnce("a shading without colours is left unpainted");
        return;
    }
    if (!withinDevice(*shading, objectToDevice)) {
        logOnce("a shading whose points or radii are not finite or lie far beyond the page is left unpainted");
        return;
    }
    bool invertible = false;
    const QTransform deviceToObject = objectToDevice.inverted(&invertible);
    // The outline where it shows, in device pixels: a shading's geometry is cut to it.
    const QPainterPath area = DeviceClip::fillArea(outline, objectToDevice, deviceArea(rect));
    const QRectF areaBounds = area.boundingRect();
    if (!invertible || !(areaBounds.width() > 0) || !(areaBounds.height() > 0))
        return;
    const QGradientStops stops = stopsOf(shading->segments, [this](const CT_Color &c) { return getColor(c); });
    const QPointF start(shading->startX, shading->startY), end(shading->endX, shading->endY);
    QPainterPath painted = area;
    QBrush brush;
    if (auto radial = std::dynamic_pointer_cast<CT_RadialShd>(shading)) {
        if (!(radial->startRadius > 0) && !(radial->endRadius > 0)) {
            logOnce("a radial shading whose circles are both points is left unpainted");
            return;
        }
        RadialShading(*radial, stops).fill(*painter, area, objectToDevice);
        return;
    } else {
        const double length = std::hypot(end.x() - start.x(), end.y() - start.y());
        if (!(length > 0)) {
            logOnce("an axial shading whose start and end are one point is left unpainted");
            return;
        }
        QPointF to = end;
        QGradient::Spread spread = QGradient::PadSpread;
        // Repeated and reflected colours run one map unit each along the axis.
        if (shading->mapType != CT_Shading::MapType::Direct && shading->mapUnit > 0 && shading->mapUnit < length) {
            to = start + (end - start) * (shading->mapUnit / length);
            spread = shading->mapType == CT_Shading::MapType::Repeat ? QGradient::RepeatSpread
                                                                     : QGradient::ReflectSpread;
        }
        QLinearGradient gradient(start, to);
        gradient.setStops(stops);
        gradient.setSpread(spread);
        painted = painted.intersected(objectToDevice.map(axialBand(*shading, deviceToObject.mapRect(areaBounds))));
        brush = QBrush(gradient);
    }
    // The gradient is given in the object's coordinates, the area in device pixels.
    brush.setTransform(objectToDevice);
    painter->resetTransform();
    painter->fillPath(painted, brush);
    painter->setMatrix(objectToDevice);
}

void Render::paintPattern(const OFD_Rect &rect, const QPainterPath &outline, const CT_Pattern &pattern,
                          const QTransform &objectToDevice, const QTransform &blockMatrix)
{
    const double stepX = pattern.xStep > 0 ? pattern.xStep : pattern.width;
    const double stepY = pattern.yStep > 0 ? pattern.yStep : pattern.height;
    if (!pattern.cellContent || !(stepX > 0) || !(stepY > 0) || !std::isfinite(stepX) || !std::isfinite(stepY)) {
        logOnce("a pattern without cell content or cell size is left unpainted");
        return;
    }
    const std::vector<double> ctm = pattern.ctm.getDoubles();
    const QTransform cellSpace = ctm.size() == 6 ? QTransform(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5])
                                                 : QTransform();
    // Cells start at the page's origin or at the object's.
    const QTransform patternToDevice = cellSpace * (pattern.relativeToPage ? blockMatrix : objectToDevice);
    bool invertible = false;
    const QTransform deviceToPattern = patternToDevice.inverted(&invertible);
    if (!invertible) {
        logOnce("a pattern that maps onto a line is left unpainted");
        return;
    }

    if (!meter->charge(RenderMeter::kPatternCost))
        return;
    QPainterPath area = DeviceClip::fillArea(outline, objectToDevice, deviceArea(rect));
    const std::optional<QPainterPath> outerClip = activeClip;
    const bool outerAntialiased = activeClipAntialiased;
    if (outerClip)
        area = clipOperation(*outerClip, area, true);
    if (area.isEmpty() || meter->stopped())
        return;
    // The area is the cells' clip, built once for the antialiasing the cells' drawing asks for.
    const bool antialiased = antialiasedCalls(*pattern.cellContent);
    const QRectF cells = deviceToPattern.mapRect(area.boundingRect());
    const double firstX = std::floor(cells.left() / stepX), lastX = std::floor(cells.right() / stepX);
    const double firstY = std::floor(cells.top() / stepY), lastY = std::floor(cells.bottom() / stepY);
    // Cells closer than a pixel would all be drawn over the same few pixels; cells costing more than the
    // render has left would stop the page. Either way the area takes the colour a cell lays over its room on
    // average.
    const double pixelsX = std::hypot(patternToDevice.m11(), patternToDevice.m12()) * stepX;
    const double pixelsY = std::hypot(patternToDevice.m21(), patternToDevice.m22()) * stepY;
    const double count = (lastX - firstX + 1) * (lastY - firstY + 1);
    const double cellCost =
        double(RenderMeter::kCellCost + RenderMeter::kObjectCost * pattern.cellContent->getPageBlocks().size());
    if (!(pixelsX >= 1) || !(pixelsY >= 1) || !(count * cellCost <= double(meter->left())) ||
        clipTooCostly(rect, area, antialiased)) {
        logOnce("a pattern of cells below a pixel, of cells costing more than the page has left, or over an area "
                "too costly to clip to, is painted in its average colour");
        const QColor average = cellAverage(pattern, stepX, stepY);
        painter->resetTransform();
        if (average.alpha() > 0)
            painter->fillPath(area, QBrush(average));
        return;
    }

    applyClip(area, antialiased);
    ++cellDepth;
    const bool mirrorColumns =
        pattern.reflect == CT_Pattern::Reflect::Row || pattern.reflect == CT_Pattern::Reflect::RowAndColumn;
    const bool mirrorRows =
        pattern.reflect == CT_Pattern::Reflect::Column || pattern.reflect == CT_Pattern::Reflect::RowAndColumn;
    for (double row = firstY; row <= lastY && !meter->stopped(); ++row) {
        for (double column = firstX; column <= lastX && meter->charge(RenderMeter::kCellCost); ++column) {
            // Every other cell along a row (or down a column) is mirrored within its cell when asked.
            const bool flipX = mirrorColumns && std::fmod(std::abs(column), 2) == 1;
            const bool flipY = mirrorRows && std::fmod(std::abs(row), 2) == 1;
            const QTransform mirror(flipX ? -1 : 1, 0, 0, flipY ? -1 : 1, flipX ? pattern.width : 0,
                                    flipY ? pattern.height : 0);
            const QTransform cell = mirror * QTransform::fromTranslate(column * stepX, row * stepY) * patternToDevice;
            DrawParamList none;
            RenderContent(rect, pattern.cellContent.get(), none, cell);
        }
    }
    --cellDepth;
    applyClip(outerClip, outerAntialiased);
}

QRectF Render::deviceArea(const OFD_Rect &rect)
{
    // Two pixels more all round for the antialiased edges.
    return QRectF(rect.x, rect.y, rect.width, rect.height).adjusted(-2, -2, 2, 2);
}

QColor Render::cellAverage(const CT_Pattern &pattern, double stepX, double stepY)
{
    const auto known = averages.find(&pattern);
    if (known != averages.end())
        return known->second;
    // The tile's render charges this render's meter: nested patterns' averages too.
    if (!meter->chargeArea(kAverageCellSide * kAverageCellSide))
        return QColor(Qt::transparent);
    QTRender tile;
    tile.initialize(QSize(kAverageCellSide, kAverageCellSide), false);
    tile.setMeter(meter);
    // The cell's room (one step by one step) drawn over the whole tile, on its own: no clip, full opacity.
    QTRender *const pagePainter = painter;
    const std::optional<QPainterPath> pageClip = activeClip;
    const bool pageClipAntialiased = activeClipAntialiased;
    const double pageOpacity = opacity;
    painter = &tile;
    activeClip.reset();
    opacity = 1;
    ++cellDepth;
    DrawParamList none;
    RenderContent(OFD_Rect{0, 0, kAverageCellSide, kAverageCellSide}, pattern.cellContent.get(), none,
                  QTransform::fromScale(kAverageCellSide / stepX, kAverageCellSide / stepY));
    --cellDepth;
    painter = pagePainter;
    activeClip = pageClip;
    activeClipAntialiased = pageClipAntialiased;
    opacity = pageOpacity;

    const QImage drawn = tile.saveToImage(OFD_Size{}).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double red = 0, green = 0, blue = 0, alpha = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            red += qRed(row[x]);
            green += qGreen(row[x]);
            blue += qBlue(row[x]);
            alpha += qAlpha(row[x]);
        }
    }
    const double pixels = double(drawn.width()) * drawn.height();
    return averages[&pattern] = alpha > 0 ? QColor(int(std::lround(255 * red / alpha)),
                                                   int(std::lround(255 * green / alpha)),
                                                   int(std::lround(255 * blue / alpha)),
                                                   int(std::lround(alpha / pixels)))
                                          : QColor(Qt::transparent);
}

}  // namespace ofd
