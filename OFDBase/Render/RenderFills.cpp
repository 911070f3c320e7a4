// Fills painted with shadings (colours blended along an axis or between two circles) and tiled patterns.
#include <algorithm>
#include <cmath>
#include <functional>

#include <QLinearGradient>
#include <QRadialGradient>

#include "NanoLog.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/CT_Shading.h"

namespace ofd {

namespace {

// More cells than this over one fill are not drawn: a crafted pattern with tiny steps would never end.
const long kMaxPatternCells = 20000;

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

// The part of the plane an axial shading paints: the band between the lines through its start and end
// square to its axis, open on the sides that extend. reach is a length beyond anything on the page.
QPainterPath axialBand(const CT_Shading &shading, double reach)
{
    const QPointF start(shading.startX, shading.startY), end(shading.endX, shading.endY);
    const QPointF axis = end - start;
    const double length = std::hypot(axis.x(), axis.y());
    const QPointF along = axis / length, across(-along.y(), along.x());
    const QPointF from = shading.extendStart ? start - along * reach : start;
    const QPointF to = shading.extendEnd ? end + along * reach : end;
    QPainterPath band;
    band.addPolygon(QPolygonF({from + across * reach, to + across * reach, to - across * reach,
                               from - across * reach, from + across * reach}));
    return band;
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
    const QGradientStops stops = stopsOf(shading->segments, [this](const CT_Color &c) { return getColor(c); });
    const QRectF bounds = outline.boundingRect();
    const double reach = 4 * (std::abs(bounds.left()) + std::abs(bounds.top()) + bounds.width() + bounds.height() +
                              std::abs(shading->startX) + std::abs(shading->startY) + std::abs(shading->endX) +
                              std::abs(shading->endY) + 1);
    const QPointF start(shading->startX, shading->startY), end(shading->endX, shading->endY);
    QPainterPath painted = outline;
    QBrush brush;
    if (auto radial = std::dynamic_pointer_cast<CT_RadialShd>(shading)) {
        if (!(radial->endRadius > 0) || !std::isfinite(radial->endRadius) || !std::isfinite(radial->startRadius)) {
            logOnce("a radial shading without an end circle is left unpainted");
            return;
        }
        // From the start circle (the focal one) out to the end circle.
        QRadialGradient gradient(end, radial->endRadius, start, std::max(0.0, radial->startRadius));
        gradient.setStops(stops);
        if (!radial->extendEnd) {
            QPainterPath circle;
            circle.addEllipse(end, radial->endRadius, radial->endRadius);
            painted = painted.intersected(circle);
        }
        if (!radial->extendStart && radial->startRadius > 0) {
            QPainterPath circle;
            circle.addEllipse(start, radial->startRadius, radial->startRadius);
            painted = painted.subtracted(circle);
        }
        brush = QBrush(gradient);
    } else {
        const double length = std::hypot(end.x() - start.x(), end.y() - start.y());
        if (!(length > 0) || !std::isfinite(length)) {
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
        painted = painted.intersected(axialBand(*shading, reach));
        brush = QBrush(gradient);
    }
    painter->setMatrix(objectToDevice);
    painter->fillPath(painted, brush);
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

    QPainterPath area = objectToDevice.map(outline);
    const std::optional<QPainterPath> outerClip = activeClip;
    if (outerClip)
        area = outerClip->intersected(area);
    if (area.isEmpty())
        return;
    const QRectF cells = deviceToPattern.mapRect(area.boundingRect());
    const double firstX = std::floor(cells.left() / stepX), lastX = std::floor(cells.right() / stepX);
    const double firstY = std::floor(cells.top() / stepY), lastY = std::floor(cells.bottom() / stepY);
    if ((lastX - firstX + 1) * (lastY - firstY + 1) > double(kMaxPatternCells)) {
        logOnce("a pattern of too many cells is left unpainted");
        return;
    }

    activeClip = area;
    painter->setClipPath(area);
    const bool mirrorColumns =
        pattern.reflect == CT_Pattern::Reflect::Row || pattern.reflect == CT_Pattern::Reflect::RowAndColumn;
    const bool mirrorRows =
        pattern.reflect == CT_Pattern::Reflect::Column || pattern.reflect == CT_Pattern::Reflect::RowAndColumn;
    for (double row = firstY; row <= lastY; ++row) {
        for (double column = firstX; column <= lastX; ++column) {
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
    activeClip = outerClip;
    if (outerClip)
        painter->setClipPath(*outerClip);
    else
        painter->clearClip();
}

}  // namespace ofd
