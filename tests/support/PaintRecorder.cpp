/*
 * Records what a QPainter asks of a device instead of drawing it. The device hands out its nested
 * engine, Qt calls that engine's draw functions, and each one maps its rectangle through the
 * current transform and appends it to the device's public lists. The size and bounds queries read
 * those lists afterwards. Nothing here empties the lists, so several paints into one recorder add
 * up.
 */
#include "PaintRecorder.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTextItem>

namespace marvane::test {

class PaintRecorder::Engine : public QPaintEngine {
public:
    // Claiming all features keeps Qt from emulating operations with simpler ones, which would
    // change what is recorded.
    explicit Engine(PaintRecorder &device) : QPaintEngine(QPaintEngine::AllFeatures), _device(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        // The state carries a new transform only when this flag is set; otherwise the last one
        // still applies.
        if (state.state() & QPaintEngine::DirtyTransform)
            _transform = state.transform();
    }

    void drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &) override
    {
        picture(pixmap.size(), r, pixmap.cacheKey());
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pixmap, const QPointF &) override
    {
        // A tiled fill is one entry: an 8x8 tile over a 100x20 area is kept with size 8x8 and a
        // 100x20 target.
        picture(pixmap.size(), r, pixmap.cacheKey());
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
    {
        picture(image.size(), r, image.cacheKey());
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(rects[i]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(QRectF(rects[i]));
    }
    void drawLines(const QLineF *lines, int count) override
    {
        // A line drawn leftwards or upwards gives negative extents: from x 10 to x 2 the width is
        // -8, normalized to x 2, width 8.
        for (int i = 0; i < count; ++i)
            shape(QRectF(lines[i].p1(), lines[i].p2()).normalized());
    }
    void drawPath(const QPainterPath &path) override { shape(path.boundingRect()); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        shape(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawPoints(const QPointF *points, int count) override
    {
        // A point gets a 1x1 rectangle because bounds() would drop one with neither width nor
        // height.
        for (int i = 0; i < count; ++i)
            shape(QRectF(points[i], QSizeF(1, 1)));
    }
    void drawEllipse(const QRectF &r) override { shape(r); }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The point lies on the text's baseline: with y 20, ascent 12 and descent 4 the rectangle
        // starts at 8 and is 16 high.
        shape(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
    }

private:
    void picture(QSize size, const QRectF &r, qint64 key)
    {
        _device.pictures.append({size, _transform.mapRect(r), key});
    }
    void shape(const QRectF &r) { _device.shapes.append(_transform.mapRect(r)); }

    PaintRecorder &_device;
    QTransform _transform;
};

PaintRecorder::PaintRecorder(QSize size) : _size(size), _engine(std::make_unique<Engine>(*this)) {}

// Defined here because unique_ptr needs the complete Engine type to delete it.
PaintRecorder::~PaintRecorder() = default;

QPaintEngine *PaintRecorder::paintEngine() const
{
    return _engine.get();
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return _size.width();
    case PdmHeight:
        return _size.height();
    case PdmWidthMM:
        // 25.4 mm per inch over 96 dpi, in whole numbers: 960 pixels give 254 mm, and 100 give 26.
        return _size.width() * 254 / 960;
    case PdmHeightMM:
        return _size.height() * 254 / 960;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

QSize PaintRecorder::largestPicture(qint64 exceptCacheKey) const
{
    QSize largest(0, 0);
    for (const Picture &picture : pictures) {
        // Key 0, the default, leaves nothing out.
        if (picture.cacheKey != 0 && picture.cacheKey == exceptCacheKey)
            continue;
        // The areas are 64-bit because 50000x50000 would overflow an int. Of equal areas the first
        // drawn stays, and with no pictures the result is 0x0.
        if (qint64(picture.size.width()) * picture.size.height() > qint64(largest.width()) * largest.height())
            largest = picture.size;
    }
    return largest;
}

QRectF PaintRecorder::bounds() const
{
    // A null rectangle adds nothing to a union, so the origin is not pulled into the result.
    QRectF all;
    for (const Picture &picture : pictures)
        all |= picture.target;
    for (const QRectF &shape : shapes)
        all |= shape;
    return all;
}

}  // namespace marvane::test
