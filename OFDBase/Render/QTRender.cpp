#include "Render/QTRender.h"

#include "LargePages.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImageReader>
#include <QPen>

#include <QDebug>
#include <QRawFont>

#include "Font/TrueTypeFont.h"
#include "NanoLog.h"
#include "Render/DeviceClip.h"
#include "Render/JBIG2Decoder.h"
#include "Render/PictureUtil.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"

namespace ofd {

namespace {

// The first microseconds of a call's rasterising are paid by its page object's own price (RenderMeter): a small
// line or glyph costs nothing more here.
constexpr double kUnpricedMicros = 4;

RenderMeter::Units unitsOf(double micros)
{
    return micros > kUnpricedMicros ? RenderMeter::Units(std::min(micros, 1e15)) : 0;
}

DeviceClip::Raster sum(const DeviceClip::Raster &a, const DeviceClip::Raster &b)
{
    return {a.antialiased + b.antialiased, a.aliased + b.aliased};
}

QColor colorOrBlack(unsigned color)
{
    return color == 0 ? QColor(Qt::black) : QColor::fromRgb(color);
}

QImage decodeBytes(const char *data, std::size_t size)
{
    if (size == 0)
        return QImage();
    const QByteArray bytes = QByteArray::fromRawData(data, qsizetype(size));
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull() && JBIG2Decoder::isJBIG2File(bytes))
        picture = JBIG2Decoder().decodeFromData(bytes);
    return picture;
}

}  // namespace

QTransform Matrix33::imageMatrix(const QTransform &m, double a, double b, double)
{
    const double q = a * a + b * b;
    if (!(q > 0) || !std::isfinite(q))
        return m;  // no line to mirror across
    const QTransform reflection((a * a - b * b) / q, 2 * a * b / q, 0, 2 * a * b / q, (b * b - a * a) / q, 0, 0, 0,
                                -1);
    return m * reflection;
}

QPointF Matrix33::leftTop(const QTransform &m)
{
    const QPointF corners[] = {m.map(QPointF(0, 0)), m.map(QPointF(1, 0)), m.map(QPointF(0, 1)),
                               m.map(QPointF(1, 1))};
    QPointF result = corners[0];
    for (const QPointF &corner : corners) {
        result.setX(std::min(result.x(), corner.x()));
        result.setY(std::min(result.y(), corner.y()));
    }
    return result;
}

QTRender::~QTRender()
{
    // The painter must end before its image goes.
    painter.reset();
    image.reset();
}

namespace {

// A page image of several megabytes is held in large pages: filling it costs a few faults rather than one
// for every 4 KB (an A4 page at 150 dpi is 8.7 MB, 2,100 such faults).
QImage pageImage(const QSize &size)
{
    const std::size_t bytes = std::size_t(size.width()) * 4 * std::size_t(size.height());
    if (bytes >= largepages::kPageBytes) {
        if (void *block = largepages::allocate(bytes)) {
            struct Held {
                void *block;
                std::size_t bytes;
            };
            auto *held = new Held{block, bytes};
            QImage image(
                static_cast<uchar *>(block), size.width(), size.height(), qsizetype(size.width()) * 4,
                QTRender::kPageFormat,
                [](void *info) {
                    const auto *held = static_cast<Held *>(info);
                    largepages::release(held->block, held->bytes);
                    delete held;
                },
                held);
            if (!image.isNull())
                return image;
            largepages::release(block, bytes);
            delete held;
        }
    }
    return QImage(size, QTRender::kPageFormat);
}

}  // namespace

void QTRender::initialize(const QSize &size, bool)
{
    painter.reset();
    deviceClip.reset();
    clipPending = false;
    clipAntialiasing.reset();
    baseAntialiasing = false;
    pausedMatrix = QTransform();
    opacity = 1;
    // A page image beyond what a raster painter handles (or memory holds) is refused: a null image and no
    // painter; every drawing operation then does nothing.
    const bool drawable = size.width() > 0 && size.height() > 0 && size.width() <= kMaxImageSide &&
                          size.height() <= kMaxImageSide &&
                          qint64(size.width()) * size.height() * 4 <= kMaxImageBytes;
    image = std::make_shared<QImage>(drawable ? pageImage(size) : QImage());
    image->fill(Qt::transparent);
    if (!image->isNull())
        painter = std::make_shared<QPainter>(image.get());
}

void QTRender::drawText(const std::string &text, double x, double y, const QFont &font, unsigned color)
{
    QPainter *p = activePainter();
    if (!p || text.empty())
        return;
    p->setFont(font);
    p->setPen(colorOrBlack(color));
    // Later drawing that asks for no antialiasing of its own keeps it too.
    baseAntialiasing = true;
    p = painterFor(true);
    p->drawText(QPointF(x, y), QString::fromStdString(text));
}

void QTRender::drawText(const std::string &text, const QTransform &matrix, TrueTypeFont *font, unsigned fillColor,
                        unsigned strokeColor, double lineWidth, double miterLimit, int alpha, bool stroke, bool fill)
{
    QRawFont *raw = font ? font->getRawFont() : nullptr;
    if (!raw || text.empty() || !raw->isValid())
        return;
    const QList<quint32> glyphs = raw->glyphIndexesForString(QString::fromStdString(text));
    if (glyphs.isEmpty())
        return;
    const QPainterPath outline = raw->pathForGlyph(glyphs.first());
    if (outline.isEmpty()) {
        qDebug() << "path empty";
        return;
    }
    drawText(outline, matrix, fillColor, strokeColor, lineWidth, miterLimit, alpha, stroke, fill);
}

void QTRender::drawText(const QPainterPath &outline, const QTransform &matrix, unsigned fillColor,
                        unsigned strokeColor, double lineWidth, double miterLimit, int alpha, bool stroke,
                        bool fill)
{
    if (outline.isEmpty() || outline.elementCount() == 0 || !activePainter())
        return;
    bool antialiased = antialiasingFor(true);
    if (!admit(glyphTime(outline, matrix, lineWidth, stroke, fill), antialiased, "a glyph"))
        return;
    QPainter *p = painterFor(antialiased);
    p->save();
    p->setTransform(matrix);

    QColor fillQColor = colorOrBlack(fillColor);
    if (alpha != 0)
        fillQColor.setAlpha(alpha);
    if (fill)
        p->fillPath(outline, QBrush(fillQColor));
    if (stroke) {
        QColor strokeQColor = strokeColor == 0 ? fillQColor : QColor::fromRgb(strokeColor);
        if (alpha != 0)
            strokeQColor.setAlpha(alpha);
        QPen pen(strokeQColor);
        pen.setWidthF(lineWidth);
        const QRectF device(QPointF(0, 0), QSizeF(image->size()));
        pen.setMiterLimit(boundedMiterLimit(miterLimit, lineWidth, matrix, device));
        p->strokePath(outline, pen);
    }
    p->restore();
}

void QTRender::drawPath(const QPainterPath &outline, unsigned color, const LineStyle &style)
{
    QPainter *p = activePainter();
    if (!p)
        return;
    // The dashes are bounded by what the path covers on this page image.
    const QRectF device(QPointF(0, 0), QSizeF(image->size()));
    const DashSpan span = style.dashPattern.empty() ? DashSpan()
                                                    : DashSpan::of(outline, p->transform(), device, style.width);
    QPen pen = style.pen(colorOrBlack(color), span);
    if (pen.style() == Qt::NoPen)
        return;
    // Qt keeps its own width for a width it cannot take (32768 and more): the pen's width is what is drawn.
    pen.setMiterLimit(boundedMiterLimit(style.miterLimit, pen.widthF(), p->transform(), device));
    pen = thinPen(pen, p->transform());
    bool antialiased = antialiasingFor(true);
    const double widthPixels = pen.widthF() * (pen.isCosmetic() ? 1 : DeviceClip::largestScale(p->transform()));
    const DeviceClip::Raster time =
        meter ? DeviceClip::rasterTime(outline, p->transform(), device, widthPixels) : DeviceClip::Raster();
    if (!admit(time, antialiased, "a line"))
        return;
    painterFor(antialiased);
    // strokePath puts the painter's pen and brush back itself: no save and restore of the whole state.
    if (pen.style() == Qt::CustomDashLine && span.visibleLength < span.length / 2) {
        // A path mostly off the page is dashed only where it shows, each stretch in its own phase: dashing
        // all of it would cost the whole length (or make the dasher give up and draw it solid).
        double period = 0;
        for (qreal d : pen.dashPattern())
            period += d;
        const double reach = lineReach(pen, p->transform());
        for (const DashRun &run : DashRun::over(outline, p->transform(), device.adjusted(-reach, -reach, reach, reach))) {
            QPen part = pen;
            part.setDashOffset(std::fmod(pen.dashOffset() + run.start / style.width, period));
            QPainterPath stretch;
            stretch.addPolygon(run.points);
            p->strokePath(stretch, part);
        }
    } else if (pen.style() == Qt::SolidLine && !DeviceClip::inside(outline, p->transform(), farArea(device))) {
        // A line reaching far beyond the page is stroked only where it shows: Qt's stroker costs the whole
        // length. Where it is cut, its caps and joins lie beyond what the page shows.
        const double reach = lineReach(pen, p->transform());
        p->strokePath(DeviceClip::strokeArea(outline, p->transform(), device.adjusted(-reach, -reach, reach, reach)),
                      pen);
    } else {
        p->strokePath(outline, pen);
    }
}

void QTRender::fillPath(const QPainterPath &outline, unsigned color, double, double)
{
    QPainter *p = activePainter();
    if (!p)
        return;
    bool antialiased = antialiasingFor(baseAntialiasing);
    if (!admit(fillTime(outline, p->transform()), antialiased, "a fill"))
        return;
    p = painterFor(antialiased);
    p->save();
    fillVisible(*p, outline, QBrush(QColor::fromRgb(color)));
    p->restore();
}

void QTRender::fillPath(const QPainterPath &outline, const QBrush &brush)
{
    QPainter *p = activePainter();
    if (!p)
        return;
    bool antialiased = antialiasingFor(true);
    if (!admit(fillTime(outline, p->transform()), antialiased, "a shading"))
        return;
    p = painterFor(antialiased);
    p->save();
    fillVisible(*p, outline, brush);
    p->restore();
}

void QTRender::fillVisible(QPainter &p, const QPainterPath &outline, const QBrush &brush)
{
    const QRectF device(QPointF(0, 0), QSizeF(image->size()));
    const QTransform matrix = p.transform();
    if (DeviceClip::inside(outline, matrix, farArea(device))) {
        p.fillPath(outline, brush);
        return;
    }
    // An area reaching far beyond the page is filled only where it shows, in device pixels; the brush keeps
    // its place.
    QBrush placed = brush;
    placed.setTransform(brush.transform() * matrix);
    p.resetTransform();
    p.fillPath(DeviceClip::fillArea(outline, matrix, device.adjusted(-2, -2, 2, 2)), placed);
    p.setTransform(matrix);
}

QRectF QTRender::farArea(const QRectF &device)
{
    const double margin = std::max(device.width(), device.height());
    return device.adjusted(-margin, -margin, margin, margin);
}

double QTRender::boundedMiterLimit(double miterLimit, double width, const QTransform &matrix, const QRectF &device)
{
    const double widthPixels = std::abs(width) * DeviceClip::largestScale(matrix);
    const double bound = std::hypot(device.width(), device.height()) / widthPixels;
    return std::isfinite(bound) ? std::min(miterLimit, std::max(1.0, bound)) : miterLimit;
}

QPen QTRender::thinPen(const QPen &pen, const QTransform &matrix)
{
    if (pen.isCosmetic() || pen.style() != Qt::SolidLine)
        return pen;
    // How far the matrix stretches each axis, and how far it turns them from square.
    const double across = std::hypot(matrix.m11(), matrix.m12()), down = std::hypot(matrix.m21(), matrix.m22());
    const double shear = std::abs(matrix.m11() * matrix.m21() + matrix.m12() * matrix.m22());
    const double larger = std::max(across, down);
    const double widthPixels = pen.widthF() * larger;
    if (!(widthPixels > 0 && widthPixels <= kThinLinePixels) || std::abs(across - down) > kAlike * larger ||
        !(shear <= kAlike * across * down))
        return pen;
    QPen thin = pen;
    thin.setCosmetic(true);
    thin.setWidthF(std::min(1.0, widthPixels));
    return thin;
}

double QTRender::lineReach(const QPen &pen, const QTransform &matrix)
{
    // Pixels beyond the page where a line's width, cap or miter still shows: at most its width or the page
    // image's diagonal, the longest miter drawn.
    const double reach = pen.widthF() * std::max(1.0, pen.miterLimit()) * DeviceClip::largestScale(matrix) + 2;
    return std::isfinite(reach) ? reach : 2;
}

void QTRender::drawPolygon(const QList<QPointF> &points)
{
    QPainter *p = painterFor(baseAntialiasing);
    if (!p)
        return;
    p->save();
    p->drawPolygon(points.constData(), int(points.size()), Qt::OddEvenFill);
    p->restore();
}

void QTRender::drawPolygon(const QPolygon &polygon)
{
    QPainter *p = activePainter();
    if (!p)
        return;
    p->save();
    p->setClipRegion(QRegion(), Qt::NoClip);
    // Set with no clip in force, so that no clip is rebuilt for it.
    p->setRenderHint(QPainter::Antialiasing, baseAntialiasing);
    p->drawPolygon(polygon, Qt::OddEvenFill);
    p->restore();
}

QImage QTRender::imageFromData(const std::vector<unsigned char> &bytes, bool whiteToTransparent,
                               const QTransform *placement, const std::function<bool()> &goesOn)
{
    if (bytes.empty())
        return QImage();
    PictureUtil::Source source(bytes, goesOn);
    QImageReader reader(&source);
    // Only the JPEG decoder reduces while it decodes (a scaled inverse DCT). Asked for a smaller size, other
    // decoders decode the whole picture and then scale it in a slower way than reducedFor does, so they decode
    // whole and the picture is reduced afterwards.
    const bool reducesWhileDecoding = reader.format() == "jpeg";
    if (placement && reducesWhileDecoding) {
        const QSize size = reader.size();
        const QSize reduced = size.isValid() ? PictureUtil::jpegDecodeSize(size, *placement) : size;
        if (reduced != size)
            reader.setScaledSize(reduced);
    }
    QImage picture = reader.read();
    if (source.stopped())
        return QImage();
    if (picture.isNull()) {
        const QByteArray data =
            QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        if (JBIG2Decoder::isJBIG2File(data))
            picture = JBIG2Decoder().decodeFromData(data);
        if (picture.isNull())
            LOG_INFO << "image convert error!";
        return picture;
    }
    if (placement && !reducesWhileDecoding)
        picture = PictureUtil::reducedFor(picture, *placement);
    return whiteToTransparent ? makeWhiteBackgroundTransparent(picture) : picture;
}

void QTRender::drawPicture(int x, int y, const QTransform &matrix, const QRect *clip, float opacity,
                           const QImage &picture)
{
    if (picture.isNull() || !activePainter())
        return;
    bool antialiased = antialiasingFor(baseAntialiasing);
    if (meter) {
        // Qt samples the picture once for every device pixel it covers.
        const QRectF shown = (QTransform::fromTranslate(x, y) * matrix)
                                 .mapRect(QRectF(QPointF(0, 0), QSizeF(picture.size())))
                                 .intersected(deviceRect());
        const double area = shown.width() * shown.height();
        const DeviceClip::Raster time{area / RenderMeter::kPixelsPerUnit, area / RenderMeter::kPixelsPerUnit};
        if (!admit(time, antialiased, "a picture"))
            return;
    }
    QPainter *p = painterFor(antialiased);
    p->save();
    p->setTransform(matrix);
    if (clip)
        p->setClipRect(*clip, Qt::ReplaceClip);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Within the opacity set for the drawing around it.
    p->setOpacity(p->opacity() * qBound(0.0f, opacity, 1.0f));
    p->drawImage(QPoint(x, y), picture);
    p->resetTransform();
    p->restore();
}

void QTRender::drawImage(int x, int y, const QTransform &matrix, float opacity, const std::vector<char> &bytes)
{
    drawPicture(x, y, matrix, nullptr, opacity, decodeBytes(bytes.data(), bytes.size()));
}

void QTRender::drawImage(int x, int y, const QTransform &matrix, float opacity, const QImage &picture)
{
    drawPicture(x, y, matrix, nullptr, opacity, picture);
}

void QTRender::drawImage(int x, int y, const QTransform &matrix, const QRect &clip, float opacity,
                         const std::vector<char> &bytes)
{
    drawPicture(x, y, matrix, &clip, opacity, decodeBytes(bytes.data(), bytes.size()));
}

void QTRender::drawImage(int x, int y, const QTransform &matrix, const QRect &clip, float opacity,
                         const QImage &picture)
{
    drawPicture(x, y, matrix, &clip, opacity, picture);
}

bool QTRender::saveToFile(const std::string &path)
{
    if (!image)
        return false;
    return image->save(QString::fromStdString(path), nullptr, -1);
}

bool QTRender::paintOn(QImage &target)
{
    painter.reset();
    deviceClip.reset();
    clipPending = false;
    clipAntialiasing.reset();
    baseAntialiasing = false;
    pausedMatrix = QTransform();
    opacity = 1;
    image.reset();
    const QSize size = target.size();
    if (target.isNull() || size.width() > kMaxImageSide || size.height() > kMaxImageSide ||
        qint64(size.width()) * size.height() * 4 > kMaxImageBytes)
        return false;
    image = std::shared_ptr<QImage>(&target, [](QImage *) {});
    painter = std::make_shared<QPainter>(image.get());
    return painter->isActive();
}

QImage QTRender::saveToImage(const OFD_Size &)
{
    if (!image)
        return QImage();
    // An image being painted on is copied whole when copied: end the painting first so that the copy
    // shares the pixels. Later drawing begins again on a fresh copy of them.
    if (painter && painter->isActive()) {
        pausedMatrix = painter->transform();
        painter->end();
    }
    return *image;
}

QPainter *QTRender::activePainter()
{
    if (!painter)
        return nullptr;
    if (!painter->isActive()) {
        if (!painter->begin(image.get()))
            return nullptr;
        // Drawing goes on as before the pause: same matrix, same clip; a painter begins without antialiasing.
        clipPending = deviceClip.has_value();
        baseAntialiasing = false;
        painter->setTransform(pausedMatrix);
        painter->setOpacity(opacity);
    }
    return painter.get();
}

QPainter *QTRender::painterFor(bool antialiased)
{
    QPainter *p = activePainter();
    if (!p)
        return nullptr;
    // Qt builds the clip for the antialiasing in force, and builds it again whenever that changes: the hint
    // is set before a clip waiting to be applied, and only when it changes.
    const bool change = p->testRenderHint(QPainter::Antialiasing) != antialiased;
    if (clipPending) {
        if (change && p->hasClipping())
            p->setClipping(false);  // the clip being replaced is not rebuilt
        if (change)
            p->setRenderHint(QPainter::Antialiasing, antialiased);
        const QTransform matrix = p->transform();
        p->resetTransform();
        p->setClipPath(*deviceClip, Qt::ReplaceClip);
        p->setTransform(matrix);
        clipPending = false;
        ++builtClips;
    } else if (change) {
        p->setRenderHint(QPainter::Antialiasing, antialiased);
        if (p->hasClipping())
            ++builtClips;
    }
    return p;
}

void QTRender::setMatrix(const QTransform &matrix)
{
    if (QPainter *p = activePainter())
        p->setTransform(matrix);
}

void QTRender::resetTransform()
{
    if (QPainter *p = activePainter())
        p->resetTransform();
}

void QTRender::setClipPath(const QPainterPath &deviceOutline, std::optional<bool> antialiasing)
{
    if (!activePainter())
        return;
    // Applied by the next drawing call, after the antialiasing that call asks for. Qt clips to a rectangle
    // without rasterising it, whatever the antialiasing.
    deviceClip = deviceOutline;
    clipPending = true;
    const bool rectangle = DeviceClip::isRectangle(deviceOutline);
    clipAntialiasing = rectangle ? std::nullopt : antialiasing;
    clipTime = meter && !rectangle ? DeviceClip::rasterTime(deviceOutline, QTransform(), deviceRect())
                                   : DeviceClip::Raster();
}

DeviceClip::Raster QTRender::fillTime(const QPainterPath &outline, const QTransform &matrix) const
{
    // Qt fills a rectangle along the axes span by span, without rasterising it.
    if (!meter || (matrix.type() <= QTransform::TxScale && DeviceClip::isRectangle(outline)))
        return DeviceClip::Raster();
    return DeviceClip::rasterTime(outline, matrix, deviceRect());
}

DeviceClip::Raster QTRender::glyphTime(const QPainterPath &outline, const QTransform &matrix, double lineWidth,
                                      bool stroke, bool fill)
{
    if (!meter)
        return DeviceClip::Raster();
    const double widthPixels = stroke ? lineWidth * DeviceClip::largestScale(matrix) : 0;
    auto time = [&] {
        ++pricedGlyphs;
        DeviceClip::Raster result = fill ? fillTime(outline, matrix) : DeviceClip::Raster();
        return stroke ? sum(result, DeviceClip::rasterTime(outline, matrix, deviceRect(), widthPixels)) : result;
    };
    // Within the page image nothing of the outline is cut, and the cost is the same wherever it lies: a text's
    // glyphs are priced once for each outline and size. Outlines are told apart by their elements; the
    // renderer hands the same glyph's outline as one shared copy, which compares equal at once.
    const QRectF box = outline.controlPointRect();
    if (!deviceRect().contains(matrix.mapRect(box)))
        return time();
    const GlyphSize key{outline.elementCount(), box.left(), box.top(), box.width(), box.height(), matrix.m11(),
                        matrix.m12(), matrix.m21(), matrix.m22(), widthPixels, int(stroke) * 2 + int(fill)};
    const auto found = glyphPrices.find(key);
    if (found != glyphPrices.end()) {
        for (const GlyphPrice &known : found->second) {
            if (known.outline == outline)
                return known.time;
        }
    }
    const DeviceClip::Raster result = time();
    // Bounded, with few outlines to compare for each key however many glyphs a font makes alike.
    if (keptGlyphPrices < kMostGlyphPrices &&
        (found == glyphPrices.end() || found->second.size() < kMostAlikeGlyphs)) {
        glyphPrices[key].push_back(GlyphPrice{outline, result});
        ++keptGlyphPrices;
    }
    return result;
}

bool QTRender::antialiasingFor(bool wanted) const
{
    return deviceClip && clipAntialiasing ? *clipAntialiasing : wanted;
}

bool QTRender::buildsClip(bool antialiased) const
{
    return deviceClip && (clipPending || (painter->testRenderHint(QPainter::Antialiasing) != antialiased &&
                                          painter->hasClipping()));
}

QRectF QTRender::deviceRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(image->size()));
}

void QTRender::logOnce(const std::string &message)
{
    if (std::find(logged.begin(), logged.end(), message) != logged.end())
        return;
    logged.push_back(message);
    LOG_WARN << message;
}

bool QTRender::admit(const DeviceClip::Raster &time, bool &antialiased, const char *what)
{
    if (!meter)
        return true;
    if (meter->stopped())
        return false;
    // Microseconds of the call and of the clip Qt builds for it.
    const auto price = [&](bool withAntialiasing) {
        const DeviceClip::Raster total = buildsClip(withAntialiasing) ? sum(time, clipTime) : time;
        return withAntialiasing ? total.antialiased : total.aliased;
    };
    const double room = double(std::min(meter->left(), RenderMeter::kMostUnitsPerCall)) + kUnpricedMicros;
    if (price(antialiased) <= room)
        return meter->charge(unitsOf(price(antialiased)));
    meter->control().markIncomplete();
    if (antialiased && price(false) <= room) {
        antialiased = false;
        logOnce(std::string(what) + " too costly to antialias within the page's work budget is drawn without "
                                    "antialiasing; the page is incomplete");
        return meter->charge(unitsOf(price(false)));
    }
    logOnce(std::string(what) + " too costly to draw within the page's work budget is left out; the page is "
                                "incomplete");
    return false;
}

void QTRender::setOpacity(double value)
{
    opacity = std::isfinite(value) ? qBound(0.0, value, 1.0) : 1.0;
    if (QPainter *p = activePainter())
        p->setOpacity(opacity);
}

void QTRender::clearClip()
{
    deviceClip.reset();
    clipPending = false;
    clipAntialiasing.reset();
    if (QPainter *p = activePainter())
        p->setClipping(false);
}

QImage QTRender::makeWhiteBackgroundTransparent(const QImage &source)
{
    QImage result = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((row[x] & 0x00ffffffu) == 0x00ffffffu)
                row[x] = 0;
        }
    }
    return result;
}

}  // namespace ofd
