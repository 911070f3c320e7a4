#include "Render/QTRender.h"

#include "LargePages.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImageReader>
#include <QLineF>
#include <QPen>

#include <QDebug>
#include <QRawFont>

#include "Font/TrueTypeFont.h"
#include "NanoLog.h"
#include "Render/raster/CoverageRaster.h"
#include "Render/raster/ChannelMath.h"
#include "Render/DeviceClip.h"
#include "Render/JBIG2Decoder.h"
#include "Render/JpegScans.h"
#include "Render/raster/LineDash.h"
#include "Render/raster/LineOutline.h"
#include "Render/PictureLayout.h"
#include "Render/PictureUtil.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"

namespace ofd {

namespace {

// The first microseconds of a call's rasterising are paid by its page object's own price (RenderMeter): a small
// line or glyph costs nothing more here.
constexpr double kUnpricedMicros = 4;

// One for each drawing thread, its memory kept for the next outline: a fresh block costs a fault for every page.
CoverageRaster &threadRaster()
{
    thread_local CoverageRaster raster;
    return raster;
}

RenderMeter::Units unitsOf(double micros)
{
    return micros > kUnpricedMicros ? RenderMeter::Units(std::min(micros, 1e15)) : 0;
}

// The same for a call paid as it goes: what it spends past the first kUnpricedMicros, so that a small call paid in
// parts is not charged, once past them, for the microseconds its page object's price already holds.
RenderMeter::Units unitsPast(double micros)
{
    return micros > kUnpricedMicros ? RenderMeter::Units(std::min(micros - kUnpricedMicros, 1e15)) : 0;
}

// Tells the meter that microseconds charged were for pixels painted (its figures only).
void notePixels(RenderMeter *meter, double micros)
{
    if (meter && micros > 0)
        meter->notePixels(RenderMeter::Units(std::min(micros, 1e15)));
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

// The pixels of the area that the rectangle (device pixels) reaches into: cut to the area before it is made whole
// pixels, so that bounds of any size make no integer beyond the area's; a side that is not a number reaches the
// area's side.
QRect reachedIn(const QRect &area, const QRectF &bounds)
{
    const double left = area.left(), top = area.top(), right = area.right() + 1.0, bottom = area.bottom() + 1.0;
    auto low = [](double side, double least, double most) { return side > least ? std::min(side, most) : least; };
    auto high = [](double side, double least, double most) { return side < most ? std::max(side, least) : most; };
    const QRectF within(QPointF(low(bounds.left(), left, right), low(bounds.top(), top, bottom)),
                        QPointF(high(bounds.right(), left, right), high(bounds.bottom(), top, bottom)));
    return within.toAlignedRect() & area;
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
    clipCoverage = nullptr;
    keptClips.clear();
    baseAntialiasing = false;
    pausedMatrix = QTransform();
    opacity = 1;
    // A page image beyond what a raster painter handles (or memory holds) is refused: a null image and no
    // painter; every drawing operation then does nothing.
    const bool drawable = size.width() > 0 && size.height() > 0 && size.width() <= kMaxImageSide &&
                          size.height() <= kMaxImageSide &&
                          qint64(size.width()) * size.height() * 4 <= kMaxImageBytes;
    image = std::make_shared<QImage>(drawable ? pageImage(size) : QImage());
    clearImage();
    if (!image->isNull())
        painter = std::make_shared<QPainter>(image.get());
}

void QTRender::clearImage()
{
    if (image->isNull())
        return;
    // The first touch of a new page image's memory makes the system clear it, which for a page at a printer's
    // resolution can take a good part of a second on a virtual machine: cleared a few megabytes at a time, with
    // a look at the abort before each. An aborted render's image is never shown, so it is left as it is.
    const qsizetype line = image->bytesPerLine();
    const int rows = int(std::max<qsizetype>(1, kClearedBytesPerLook / line));
    for (int top = 0; top < image->height(); top += rows) {
        if (meter && (meter->checkpoint(), meter->aborted()))
            return;
        std::memset(image->scanLine(top), 0, std::size_t(line) * std::size_t(std::min(rows, image->height() - top)));
    }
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
    const bool antialiased = antialiasingFor(true);
    const QRectF device = deviceRect();
    QColor fillQColor = colorOrBlack(fillColor);
    if (alpha != 0)
        fillQColor.setAlpha(alpha);
    QColor strokeQColor = strokeColor == 0 ? fillQColor : QColor::fromRgb(strokeColor);
    if (alpha != 0)
        strokeQColor.setAlpha(alpha);
    QPen pen(strokeQColor);
    pen.setWidthF(lineWidth);
    pen.setMiterLimit(boundedMiterLimit(miterLimit, lineWidth, matrix, device));
    // The fill first, the stroke over it: the stroke goes the one road of every line.
    if (fill)
        drawGlyph(outline, matrix, QBrush(fillQColor), antialiased);
    if (stroke && !(meter && meter->stopped()))
        drawnByCoverage(outline, pen, matrix, antialiased);
}

void QTRender::drawGlyph(const QPainterPath &outline, const QTransform &matrix, const QBrush &brush, bool antialiased)
{
    QPainter *p = painter.get();
    auto fromCoverage = [&] {
        const QTransform kept = p->transform();
        p->setTransform(matrix);
        drawFill(outline, brush, antialiased);
        p->setTransform(kept);
    };
    // Under a clip that is not a rectangle a glyph is laid through the clip's coverage, as a fill is.
    if (clipCoverage) {
        fromCoverage();
        return;
    }
    auto paint = [&] {
        p->save();
        p->setTransform(matrix);
        p->fillPath(outline, brush);
        p->restore();
    };
    if (meter) {
        // Beyond its rasterising, a glyph costs the pixels it paints, as any fill does: a glyph a page high at a
        // printer's resolution is dear in its pixels alone, and is painted a band of rows at a time. One dear to
        // rasterise is filled from its coverage, paid as the raster works.
        const DeviceClip::Raster time = glyphTime(outline, matrix);
        const QRectF shown = matrix.mapRect(outline.controlPointRect()).intersected(deviceRect());
        const double cover = coverOf(shown).antialiased;
        if (dearOnlyInPixels(time, antialiased, cover)) {
            painterFor(antialiased);
            paintInBands(rowsTouched(shown), time, antialiased, cover, paint);
            return;
        }
        if (priceOf(time, antialiased) > kPieceUnits) {
            fromCoverage();
            return;
        }
        if (!chargeWhole(sum(time, DeviceClip::Raster{cover, cover}), antialiased))
            return;
        notePixels(meter, cover);
    }
    painterFor(antialiased);
    paint();
}

void QTRender::drawPath(const QPainterPath &outline, unsigned color, const LineStyle &style)
{
    QPainter *p = activePainter();
    if (!p)
        return;
    // Each pass over a long line before its first piece takes a while: the abort is looked at before each.
    auto look = [&] { return !meter || outline.elementCount() < kElementsPerLook || meter->checkpoint(); };
    if (!look())
        return;
    // The dashes are bounded by what the path covers on this page image.
    const QRectF device = deviceRect();
    const QTransform matrix = p->transform();
    // A line wide enough to cover the whole page image from wherever its path lies covers there what a line of
    // twice that reach covers: it is drawn that wide, its outline within numbers it keeps exact (a width of 1e300
    // would not be). Twice, so that a round cap's stepped arc still lies beyond every pixel it covered.
    LineStyle bounded = style;
    const double scale = DeviceClip::largestScale(matrix);
    const double diagonal = std::hypot(device.width(), device.height());
    if (scale > 0 && bounded.width * scale > diagonal) {
        const QRectF path = matrix.mapRect(controlBounds(outline));
        const double across = std::max(std::abs(device.right() - path.left()), std::abs(path.right() - device.left()));
        const double down = std::max(std::abs(device.bottom() - path.top()), std::abs(path.bottom() - device.top()));
        // Measured by the matrix's smallest scale: a pen's circle under a matrix that squeezes it is an ellipse.
        const double least = std::abs(matrix.m11() * matrix.m22() - matrix.m12() * matrix.m21()) / scale;
        const double reach = 2 * std::hypot(across, down);
        if (!(std::isfinite(reach) && least > 0))
            bounded.width = diagonal / scale;
        else if (bounded.width * least > 2 * reach)
            bounded.width = 2 * reach / least;
    }
    if (bounded.width >= kWidestPen) {
        // Qt's pen takes no width of 32768 or more (it keeps the one it had): the path is drawn scaled down by a
        // power of two under the matrix scaled up as much, with its lengths.
        const double k = std::exp2(std::ceil(std::log2(bounded.width / kWidestPen)));
        bounded.width /= k;
        bounded.dashOffset /= k;
        for (double &length : bounded.dashPattern)
            length /= k;
        p->setTransform(QTransform::fromScale(k, k) * matrix);
        drawPath(QTransform::fromScale(1 / k, 1 / k).map(outline), color, bounded);
        p->setTransform(matrix);
        return;
    }
    // A dashed line's span walks its curves flattened, paid and heard a piece at a time.
    auto paidWalk = [&](int elements) {
        return !meter || (meter->chargeWithin(unitsOf(elements * kMicrosPerFlattenedElement)) && meter->checkpoint());
    };
    const DashSpan span = bounded.dashPattern.empty()
                              ? DashSpan()
                              : DashSpan::of(outline, matrix, device, bounded.width, paidWalk);
    if (meter && meter->stopped())
        return;
    QPen pen = bounded.pen(colorOrBlack(color), span);
    if (pen.style() == Qt::NoPen)
        return;
    if (pen.style() == Qt::CustomDashLine && LineDash::tooDense(pen, controlBounds(outline), matrix, device)) {
        // Dashes too dense for the page image blur into one: stroked solid at half the alpha, as Qt strokes them.
        QColor half = pen.color();
        half.setAlpha(half.alpha() / 2);
        pen.setColor(half);
        pen.setStyle(Qt::SolidLine);
    }
    pen.setMiterLimit(boundedMiterLimit(bounded.miterLimit, pen.widthF(), matrix, device));
    drawnByCoverage(outline, pen, matrix, antialiasingFor(true));
}

DeviceClip::Raster QTRender::coverOf(const QRectF &shown)
{
    const double pixels = shown.isValid() ? shown.width() * shown.height() : 0;
    const double micros = std::isfinite(pixels) ? pixels / RenderMeter::kPixelsPerUnit : 1e15;
    return {micros, micros};
}

bool QTRender::drawnByCoverage(const QPainterPath &outline, const QPen &pen, const QTransform &matrix,
                               bool antialiased)
{
    if ((pen.style() != Qt::SolidLine && pen.style() != Qt::CustomDashLine) || pen.brush().style() == Qt::NoBrush ||
        !LineOutline::takes(pen, matrix))
        return false;
    const double scale = DeviceClip::largestScale(matrix);
    if (!(scale > 0))
        return false;
    // A hairline (no width, or a cosmetic pen) is a line a device pixel wide, its coverage exact as any line's.
    QPen line = pen;
    if (pen.isCosmetic() || !(pen.widthF() > 0)) {
        line.setCosmetic(false);
        line.setWidthF((pen.isCosmetic() && pen.widthF() > 0 ? pen.widthF() : 1) / scale);
    }
    drawByCoverage(outline, line, matrix, coverageArea(), antialiased);
    return true;
}

QRect QTRender::coverageArea() const
{
    // Qt clips to a rectangle by its pixels rounded; a clip it rasterises covers every pixel it reaches into.
    QRect area = image->rect();
    if (deviceClip)
        area &= clipCoverage ? clipCoverage->area() : deviceClip->boundingRect().toRect();
    return area;
}


namespace {

// Charges work to the meter as it is done, the first kUnpricedMicros left to the page object's own price, with a
// look at the abort and the clock every kMicrosBetweenLooks of it, a tenth of a piece (work whose price falls short
// of its time, such as the faults of fresh memory a band's edges fill, is heard all the same; a small line pays
// without one), a piece's worth of work ending a piece drawn.
class PaidAsDone {
public:
    PaidAsDone(RenderMeter *meter, std::atomic<int> &pieces) : meter(meter), pieces(pieces) {}
    ~PaidAsDone()
    {
        if (pieceEnd > QTRender::kPieceUnits || cut)
            ++pieces;  // the last piece of work paid in several, or drawn up to where the budget ended
    }
    bool operator()(double more)
    {
        micros += more;
        if (!meter)
            return true;
        const RenderMeter::Units units = unitsPast(micros) - charged;
        if (units > 0 && !meter->chargeWithin(units)) {
            cut = true;
            return false;
        }
        charged += std::max<RenderMeter::Units>(units, 0);
        if (micros >= pieceEnd) {
            pieceEnd = micros + QTRender::kPieceUnits;
            ++pieces;
        }
        if (micros - lastLook < kMicrosBetweenLooks)
            return !meter->stopped();
        lastLook = micros;
        return meter->checkpoint();
    }
    // As the raster's payer.
    CoverageRaster::Pay payer()
    {
        return [this](double more) { return (*this)(more); };
    }

private:
    RenderMeter *meter;
    std::atomic<int> &pieces;
    static constexpr double kMicrosBetweenLooks = QTRender::kPieceUnits / 10;
    double micros = 0, pieceEnd = QTRender::kPieceUnits, lastLook = 0;
    RenderMeter::Units charged = 0;
    bool cut = false;
};

// The colour at the opacity, premultiplied, as the raster lays it.
QRgb premultipliedAt(const QColor &color, double opacity)
{
    QColor laid = color;
    laid.setAlphaF(float(color.alphaF() * opacity));
    return qPremultiply(laid.rgba());
}

}  // namespace

namespace {

// a times b over 255, rounded.
inline quint32 levelTimes(quint32 a, quint32 b)
{
    const quint32 t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Lays a row onto the page in one pass: each pixel's source (the brush's pixel, or the one colour where there is no
// brush row) at the level the outline's coverage (the alpha of its row; none: whole), the clip's (none: whole) and
// the opacity (0..255) give, blended over what lies beneath.
void layRow(quint32 *page, const quint32 *cover, const uchar *clip, const quint32 *brush, quint32 color,
            quint32 opacity, int from, int to)
{
    for (int x = from; x < to; ++x) {
        quint32 level = cover ? cover[x] >> 24 : 255;
        if (clip && level)
            level = levelTimes(level, clip[x]);
        if (level == 0)
            continue;
        if (opacity < 255)
            level = levelTimes(level, opacity);
        quint32 source = brush ? brush[x] : color;
        if (level < 255)
            source = channelsTimes(source, level);
        const quint32 alpha = source >> 24;
        page[x] = alpha == 255 ? source : source + channelsTimes(page[x], 255 - alpha);
    }
}

// The first and last columns (inclusive) of the rows where the coverage's alpha is not 0; false for none.
bool coveredColumns(const QImage &cover, int rows, int &first, int &last)
{
    first = cover.width();
    last = -1;
    for (int r = 0; r < rows; ++r) {
        const auto *pixels = reinterpret_cast<const quint32 *>(cover.constScanLine(r));
        int x = 0;
        while (x < first && pixels[x] == 0)
            ++x;
        first = std::min(first, x);
        int y = cover.width() - 1;
        while (y > last && pixels[y] == 0)
            --y;
        last = std::max(last, y);
    }
    return last >= first;
}

}  // namespace

bool QTRender::beginClip(const QRect &area, const CoverageRaster::Pay &pay)
{
    const int whole = clipCoverage->wholeBuilds(), parts = clipCoverage->partBuilds();
    workBeforeClip = clipCoverage->work();
    const bool ready = clipCoverage->begin(area, pay);
    builtClips += clipCoverage->wholeBuilds() - whole;
    builtClipParts += clipCoverage->partBuilds() - parts;
    // The kept coverages stay within one clip's bound: the least recently set let go of theirs first.
    std::size_t bytes = 0;
    for (const auto &kept : keptClips)
        bytes += kept->bytes();
    for (auto &kept : keptClips) {
        if (bytes <= ClipCoverage::kMostMaskBytes || kept.get() == clipCoverage)
            break;
        bytes -= kept->bytes();
        kept->dropWhole();
    }
    return ready;
}

void QTRender::endClip()
{
    clipCoverage->end();
    clipRasterWork += clipCoverage->work() - workBeforeClip;
}

ClipCoverage *QTRender::keptCoverage(const QPainterPath &deviceOutline, bool antialiased)
{
    for (auto kept = keptClips.begin(); kept != keptClips.end(); ++kept) {
        if ((*kept)->isOf(deviceOutline, antialiased)) {
            std::rotate(kept, kept + 1, keptClips.end());
            return keptClips.back().get();
        }
    }
    if (keptClips.size() >= kKeptClips)
        keptClips.erase(keptClips.begin());
    keptClips.push_back(std::make_unique<ClipCoverage>(deviceOutline, antialiased, image->rect()));
    return keptClips.back().get();
}

bool QTRender::layCoverage(CoverageRaster &raster, const QBrush &brush, const QTransform &brushMatrix,
                           const CoverageRaster::Pay &pay)
{
    mostHeldEdges = std::max(mostHeldEdges, raster.edges());
    const bool solid = brush.style() == Qt::SolidPattern;
    if (solid && !clipCoverage)
        return raster.paintAll(*image, premultipliedAt(brush.color(), opacity));
    // Any other brush, or a clip that is not a rectangle: the outline's coverage painted a band of rows at a time,
    // the brush painted into the band where it covers, and both laid onto the page in one pass, through the clip's
    // own coverage (rasterised once for the clip), at the opacity.
    const QRect area = raster.bounds();
    QImage cover(area.width(), CoverageRaster::kBandRows, kPageFormat);
    QImage shade(solid ? QSize() : cover.size(), kPageFormat);
    if (cover.isNull() || (!solid && shade.isNull()) || (clipCoverage && !beginClip(area, pay)))
        return false;
    QBrush placed = brush;
    placed.setTransform(brush.transform() * brushMatrix);
    // One painter for every band: beginning one costs as much as painting a small band.
    std::optional<QPainter> shader;
    if (!solid) {
        shader.emplace(&shade);
        shader->setCompositionMode(QPainter::CompositionMode_Source);
    }
    const quint32 color = solid ? premultipliedAt(brush.color(), opacity) : 0;
    const quint32 level = solid ? 255 : quint32(std::lround(opacity * 255));
    bool whole = true;
    for (int band = 0; whole && band < raster.bands(); ++band) {
        const QPoint origin(area.left(), area.top() + band * CoverageRaster::kBandRows);
        const int rows = std::min(CoverageRaster::kBandRows, area.bottom() + 1 - origin.y());
        cover.fill(Qt::transparent);
        whole = raster.paintBand(band, cover, qRgba(0, 0, 0, 255), origin) &&
                pay(double(area.width()) * rows * kMicrosPerLaidPixel);
        int first = 0, last = 0;
        if (!whole || !coveredColumns(cover, rows, first, last))
            continue;
        if (shader) {
            // Only the columns covered: a gradient costs Qt each pixel it works out.
            shader->setTransform(QTransform::fromTranslate(-origin.x(), -origin.y()));
            shader->fillRect(QRect(origin.x() + first, origin.y(), last + 1 - first, rows), placed);
        }
        for (int r = 0; r < rows; ++r) {
            const uchar *clipRow = clipCoverage ? clipCoverage->row(origin.y() + r) : nullptr;
            if (clipCoverage && !clipRow) {
                whole = false;
                break;
            }
            layRow(reinterpret_cast<quint32 *>(image->scanLine(origin.y() + r)) + origin.x(),
                   reinterpret_cast<const quint32 *>(cover.constScanLine(r)), clipRow,
                   solid ? nullptr : reinterpret_cast<const quint32 *>(shade.constScanLine(r)), color, level, first,
                   last + 1);
        }
    }
    if (clipCoverage)
        endClip();
    return whole;
}

void QTRender::drawFill(const QPainterPath &outline, const QBrush &brush, bool antialiased)
{
    if (brush.style() == Qt::NoBrush)
        return;
    const QTransform matrix = painter->transform();
    const QRect area = reachedIn(coverageArea(), matrix.mapRect(outline.controlPointRect()).adjusted(-1, -1, 1, 1));
    if (area.isEmpty())
        return;
    PaidAsDone paid(meter, drawnPieces);
    CoverageRaster &raster = threadRaster();
    raster.reset(area);
    raster.setPay(paid.payer());
    raster.setRule(outline.fillRule(), antialiased);
    raster.addPath(outline, matrix);
    if (!raster.stopped())
        layCoverage(raster, brush, matrix, paid.payer());
    raster.reset(QRect());
    raster.trim();
}

void QTRender::drawByCoverage(const QPainterPath &outline, const QPen &pen, const QTransform &matrix, QRect area,
                              bool antialiased)
{
    const std::vector<Stroke> strokes = shownStrokes(outline, pen);
    if (meter && meter->stopped())
        return;
    QRectF bounds;
    for (const Stroke &stroke : strokes)
        bounds |= matrix.mapRect(controlBounds(stroke.path));
    const double reach = lineReach(pen, matrix);
    area = reachedIn(area, bounds.adjusted(-reach, -reach, reach, reach));
    if (area.isEmpty())
        return;
    // Paid as it is done: the outline's making a run at a time, the raster's own work as it adds and paints.
    PaidAsDone pay(meter, drawnPieces);
    CoverageRaster &raster = threadRaster();
    // Without antialiasing a line covers the pixels whose centres its outline holds, as Qt fills a wide line's
    // outline.
    auto begin = [&](bool carryHeld) {
        raster.reset(area, carryHeld);
        raster.setPay(pay.payer());
        raster.setRule(Qt::WindingFill, antialiased);
    };
    begin(false);
    // A solid line's outline is made a run of segments at a time, a dashed line's as its dashes are walked, the
    // abort heard between them; the runs meet edge to edge where they are cut, and their edges there cancel:
    // together they cover what the whole does. A run is outlined only while the budget has room to paint what is
    // outlined already: a line too dear to draw whole shows the runs outlined, as far down as their bands are paid.
    bool outlinedWhole = true;
    auto roomFor = [&] { return !meter || raster.owed() < double(meter->left()); };
    // An opaque line is painted each time the raster holds kMostCoverageEdges edges of it (a dashed line's
    // counted as its dashes are handed on), so that the raster's memory stays bounded however many elements or
    // dashes it has. Where the last run was cut (a dashed line's walk: around where its dashes still to come
    // begin), the pixels across the cut are held and carried into the next painting: there the parts are blended
    // once, together, as the whole line is. A translucent line, or one laid through a brush or a clip's coverage,
    // is painted once, in one layer of its colour.
    const bool opaque = pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255 && opacity == 1 &&
                        !clipCoverage;
    auto lay = [&] { return layCoverage(raster, pen.brush(), matrix, pay.payer()); };
    // False once the payer said stop.
    auto outlined = [&](const std::vector<QRectF> &openCuts) {
        if (!opaque || raster.edges() < kMostCoverageEdges)
            return !raster.stopped();
        for (const QRectF &cut : openCuts)
            raster.hold(reachedIn(area, cut.adjusted(-1, -1, 1, 1)));
        if (!lay())
            return false;
        begin(true);
        return true;
    };
    for (const Stroke &stroke : strokes) {
        const QPen &runPen = stroke.pen;
        const bool dashed = LineDash::dashes(runPen);
        const int count = stroke.path.elementCount();
        // Outlined in device pixels where the matrix keeps shapes, else in the pen's own units and mapped; a dashed
        // line cut into its dashes as it is walked, each outlined with the pen's caps and joins. Only the run or
        // the dash being walked is held, each paid as it is made.
        LineOutline outliner(runPen, matrix);
        std::optional<LineDash> dasher;
        if (dashed) {
            dasher.emplace(runPen, outliner);
            dasher->setShown(QRectF(area).adjusted(-reach, -reach, reach, reach));
        }
        const CoverageRaster::Pay payWalk = pay.payer();
        for (int next = 0; next < count;) {
            if (!roomFor()) {
                outlinedWhole = false;
                break;
            }
            const int from = next;
            if (dasher) {
                next = dasher->walk(stroke.path, next, int(kOutlineRunElements), raster, payWalk);
            } else {
                next = outliner.addRun(stroke.path, next, int(kOutlineRunElements), raster);
                if (!pay(segmentsOf(stroke.path, from, next) * LineOutline::kMicrosPerSegment))
                    return;
            }
            if (next < 0 || !outlined(dasher ? dasher->openCuts(reach + 1) : outliner.openCuts()))
                return;
        }
        if (dasher)
            dasher->finish();
        if (!outlinedWhole)
            break;
    }
    if (!lay())
        return;
    raster.reset(QRect());
    raster.trim();
    // The runs left out end the render as a spent budget does.
    if (!outlinedWhole)
        meter->chargeWithin(std::numeric_limits<RenderMeter::Units>::max());
}

double QTRender::segmentsOf(const QPainterPath &path, int from, int to)
{
    // A curve is three elements: its end's and its two control points'.
    double segments = 0;
    for (int i = from; i < to; ++i)
        segments += path.elementAt(i).type != QPainterPath::CurveToDataElement;
    return segments;
}

QRectF QTRender::controlBounds(const QPainterPath &path) const
{
    // Qt works the rectangle out in one pass over the elements (a good part of a second for a million of them),
    // kept with the path: walked here a piece at a time, each paid with a look at the abort, the result the same.
    const int count = path.elementCount();
    if (count < kElementsPerLook || !meter)
        return path.controlPointRect();
    double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
    const DeviceClip::Pay pay = payPieces();
    for (int start = 0; start < count; start += kElementsPerLook) {
        const int end = std::min(count, start + kElementsPerLook);
        if (!pay((end - start) * kMicrosPerBoundedElement))
            return QRectF();
        for (int i = start; i < end; ++i) {
            const QPainterPath::Element &e = path.elementAt(i);
            left = std::min(left, e.x);
            right = std::max(right, e.x);
            top = std::min(top, e.y);
            bottom = std::max(bottom, e.y);
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::vector<QTRender::Stroke> QTRender::shownStrokes(const QPainterPath &outline, const QPen &pen) const
{
    const QRectF device = deviceRect();
    const QTransform matrix = painter->transform();
    const double reach = lineReach(pen, matrix);
    const QRectF reached = device.adjusted(-reach, -reach, reach, reach);
    // A dashed line is walked only where it shows (LineDash passes over the rest carrying its pattern on).
    if (pen.style() == Qt::CustomDashLine)
        return {{outline, pen}};
    const QRectF shown = matrix.mapRect(controlBounds(outline));
    const QRectF far = farArea(device);
    // Written so that a NaN side counts as beyond.
    const bool inside = shown.left() >= far.left() && shown.right() <= far.right() && shown.top() >= far.top() &&
                        shown.bottom() <= far.bottom();
    if (pen.style() == Qt::SolidLine && !inside && !(meter && meter->stopped())) {
        // A line reaching far beyond the page is stroked only where it shows: Qt's stroker costs the whole
        // length. Where it is cut, its caps and joins lie beyond what the page shows.
        return {{DeviceClip::strokeArea(outline, matrix, reached, payPieces()), pen}};
    }
    return {{outline, pen}};
}

void QTRender::fillPath(const QPainterPath &outline, unsigned color, double, double)
{
    if (activePainter())
        drawFill(outline, QBrush(QColor::fromRgb(color)), antialiasingFor(baseAntialiasing));
}

void QTRender::fillPath(const QPainterPath &outline, const QBrush &brush)
{
    if (activePainter())
        drawFill(outline, brush, antialiasingFor(true));
}

bool QTRender::dearOnlyInPixels(const DeviceClip::Raster &time, bool antialiased, double coverMicros) const
{
    if (!meter)
        return false;
    const double price = priceOf(time, antialiased);
    return price <= kPieceUnits && price + coverMicros > kPieceUnits;
}

QRect QTRender::rowsTouched(const QRectF &deviceBounds) const
{
    // A row beyond the bounds either way: antialiasing reaches into the pixel an edge only enters.
    const QRect all = image->rect();
    if (!std::isfinite(deviceBounds.top()) || !std::isfinite(deviceBounds.bottom()))
        return all;
    const double top = std::max(std::floor(deviceBounds.top()) - 1, double(all.top()));
    const double bottom = std::min(std::ceil(deviceBounds.bottom()) + 1, double(all.bottom() + 1));
    return bottom > top ? QRect(all.left(), int(top), all.width(), int(bottom - top)) : QRect();
}

void QTRender::paintInBands(const QRect &rows, const DeviceClip::Raster &time, bool antialiased, double coverMicros,
                            const std::function<void()> &draw)
{
    // Each band pays its share of the rows' rasterising and pixels.
    if (rows.isEmpty())
        return;
    notePixels(meter, coverMicros);
    const double micros = priceOf(time, antialiased) + coverMicros;
    const int pieces = int(std::min(std::ceil(micros / kPieceUnits), double(kMostPieces)));
    const double perRow = micros / rows.height();
    drawThroughBands(rows, pieces, antialiased,
                     [perRow](int top, int bottom) {
                         const double share = perRow * (bottom - top);
                         return DeviceClip::Raster{share, share};
                     },
                     draw);
}

void QTRender::drawThroughBands(const QRect &rows, int pieces, bool antialiased,
                                const std::function<DeviceClip::Raster(int top, int bottom)> &price,
                                const std::function<void()> &draw)
{
    // Qt's raster engine paints through a clip of whole rows exactly the pixels of those rows that the call paints
    // without it: the same outline, brush, picture and matrix, only the rows outside left alone.
    QPainter *p = painter.get();
    drawInBands(rows, pieces, antialiased, price, [&](int top, int bottom) {
        p->save();
        const QTransform matrix = p->transform();
        p->resetTransform();
        p->setClipRect(QRect(0, top, image->width(), bottom - top), Qt::IntersectClip);
        p->setTransform(matrix);
        draw();
        p->restore();
    });
}

void QTRender::drawInBands(const QRect &rows, int pieces, bool antialiased,
                           const std::function<DeviceClip::Raster(int top, int bottom)> &price,
                           const std::function<void(int top, int bottom)> &draw)
{
    if (rows.isEmpty())
        return;
    // Bands left to draw, the next one last. A band much dearer than a piece (the drawing is denser there) is
    // halved, down to a row.
    std::vector<std::pair<int, int>> bands;
    const int count = std::clamp(pieces, 1, rows.height());
    for (int i = count; i > 0; --i)
        bands.emplace_back(rows.top() + int(qint64(rows.height()) * (i - 1) / count),
                           rows.top() + int(qint64(rows.height()) * i / count));
    while (!bands.empty()) {
        const auto [top, bottom] = bands.back();
        bands.pop_back();
        const double micros = priceOf(price(top, bottom), antialiased);
        if (micros > 2 * kPieceUnits && bottom - top > 1) {
            const int middle = top + (bottom - top) / 2;
            bands.emplace_back(middle, bottom);
            bands.emplace_back(top, middle);
            continue;
        }
        // The abort and the clock are looked at before each piece.
        if (paidWhole ? !meter->lookForAbort() : !meter->chargeWithin(unitsOf(micros)) || !meter->checkpoint())
            return;
        ++drawnPieces;
        draw(top, bottom);
    }
}

DeviceClip::Pay QTRender::payPieces() const
{
    if (!meter)
        return DeviceClip::Pay();
    return [meter = meter](double micros) { return meter->chargeWithin(unitsOf(micros)) && meter->checkpoint(); };
}

QRectF QTRender::farArea(const QRectF &device)
{
    const double margin = std::max(device.width(), device.height());
    return device.adjusted(-margin, -margin, margin, margin);
}

double QTRender::boundedMiterLimit(double miterLimit, double width, const QTransform &matrix, const QRectF &device)
{
    const double widthPixels = std::abs(width) * DeviceClip::largestScale(matrix);
    if (!(widthPixels > 0))
        return miterLimit;  // a hairline: no miter reaches past its pixel
    const double bound = std::hypot(device.width(), device.height()) / widthPixels;
    return std::isfinite(bound) ? std::min(miterLimit, std::max(1.0, bound)) : miterLimit;
}

double QTRender::lineReach(const QPen &pen, const QTransform &matrix)
{
    // Pixels beyond the page where a line's width, cap or miter still shows: at most its width or the page
    // image's diagonal, the longest miter drawn.
    const double reach = pen.widthF() * std::max(1.0, pen.miterLimit()) * DeviceClip::largestScale(matrix) + 2;
    return std::isfinite(reach) ? reach : 2;
}

QImage QTRender::imageFromData(const std::vector<unsigned char> &bytes, bool whiteToTransparent,
                               const QTransform *placement, const std::function<bool()> &goesOn,
                               const QByteArray &format)
{
    if (bytes.empty())
        return QImage();
    PictureUtil::Source source(bytes, goesOn);
    QImageReader reader(&source, format);
    // Only the JPEG decoder reduces while it decodes (a scaled inverse DCT). Asked for a smaller size, other
    // decoders decode the whole picture and then scale it in a slower way than reducedFor does, so they decode
    // whole and the picture is reduced afterwards.
    const bool reducesWhileDecoding = reader.format() == "jpeg";
    QImage picture;
    bool decodedByScans = false;
    if (placement && reducesWhileDecoding) {
        const QSize size = reader.size();
        const QSize reduced = size.isValid() ? PictureUtil::jpegDecodeSize(size, *placement) : size;
        // A JPEG of several scans is read into the coefficients of the whole picture before a row is given, a few
        // of its bytes walking all its blocks: decoded so that its rows of blocks are each heard between.
        JpegScans scans;
        if (PictureLayout::of(bytes).coefficientBytes > 0)
            picture = scans.decode(bytes.data(), bytes.size(), reduced, goesOn);
        if (scans.stopped())
            return QImage();
        decodedByScans = scans.read();
        if (!decodedByScans && reduced != size)
            reader.setScaledSize(reduced);
    }
    if (!decodedByScans)
        picture = reader.read();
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

bool QTRender::drawPicture(int x, int y, const QTransform &matrix, const QRect *clip, float opacity,
                           const QImage &picture, bool whole)
{
    QPainter *p = activePainter();
    if (picture.isNull() || !p)
        return false;
    const bool antialiased = antialiasingFor(baseAntialiasing);
    const QTransform placement = QTransform::fromTranslate(x, y) * matrix;
    const QRectF shown = placement.mapRect(QRectF(QPointF(0, 0), QSizeF(picture.size()))).intersected(deviceRect());
    // Within the opacity set for the drawing around it.
    const double drawnOpacity = p->opacity() * qBound(0.0f, opacity, 1.0f);
    if (clipCoverage) {
        // Drawn whole or not begun: the whole is charged first, and its bands then only look for the abort.
        const bool chargedWhole = whole && meter;
        if (chargedWhole && !chargeWhole(pictureTime(placement, picture.size(), shown, drawnOpacity), antialiased))
            return false;
        return drawPictureThroughClip(x, y, matrix, clip, drawnOpacity, picture, shown, antialiased, chargedWhole);
    }
    const DeviceClip::Raster time = pictureTime(placement, picture.size(), shown, drawnOpacity);
    int pieces = 0;
    if (!whole) {
        pieces = admit(time, antialiased);
    } else if (!meter || chargeWhole(time, antialiased)) {
        const double price = priceOf(time, antialiased);
        pieces = price <= kPieceUnits ? 1 : int(std::min(std::ceil(price / kPieceUnits), double(kMostPieces)));
    }
    if (pieces == 0)
        return false;
    // A picture costs Qt by the pixels it paints.
    notePixels(meter, time.antialiased);
    p = painterFor(antialiased);
    p->save();
    p->setTransform(matrix);
    if (clip)
        p->setClipRect(*clip, Qt::ReplaceClip);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->setOpacity(drawnOpacity);
    if (pieces == 1) {
        p->drawImage(QPoint(x, y), picture);
    } else {
        // In bands of the rows it covers, each through a clip to its rows: Qt samples the picture for the pixels
        // within the clip only, each as it would for the whole.
        drawThroughBands(rowsTouched(shown), pieces, antialiased,
                         [&](int top, int bottom) {
                             return pictureTime(
                                 placement, picture.size(),
                                 shown.intersected(QRectF(shown.left(), top, shown.width(), bottom - top)),
                                 drawnOpacity);
                         },
                         [&] { p->drawImage(QPoint(x, y), picture); });
    }
    p->resetTransform();
    p->restore();
    return true;
}

bool QTRender::drawImageWhole(const QTransform &matrix, const QImage &picture)
{
    paidWhole = true;
    const bool begun = drawPicture(0, 0, matrix, nullptr, 1.0f, picture, true);
    paidWhole = false;
    // Only the abort ends it once begun, and the aborted render's image is dropped.
    return begun && !(meter && meter->aborted());
}

bool QTRender::drawPictureThroughClip(int x, int y, const QTransform &matrix, const QRect *clip, double drawnOpacity,
                                      const QImage &picture, const QRectF &shown, bool antialiased, bool chargedWhole)
{
    const QRect area = coverageArea() & shown.toAlignedRect();
    if (area.isEmpty())
        return false;
    PaidAsDone paid(meter, drawnPieces);
    RenderMeter *const lookedAt = meter;
    const CoverageRaster::Pay pay =
        chargedWhole ? CoverageRaster::Pay([lookedAt](double) { return lookedAt->lookForAbort(); }) : paid.payer();
    QImage band(area.width(), CoverageRaster::kBandRows, kPageFormat);
    if (band.isNull() || !beginClip(area, pay))
        return false;
    const QTransform placement = QTransform::fromTranslate(x, y) * matrix;
    const quint32 level = quint32(std::lround(drawnOpacity * 255));
    for (int top = area.top(); top <= area.bottom(); top += CoverageRaster::kBandRows) {
        const int rows = std::min(CoverageRaster::kBandRows, area.bottom() + 1 - top);
        // Each band pays what Qt spends sampling the picture for its pixels and laying them, before it is drawn.
        const double sampled =
            pictureTime(placement, picture.size(), shown.intersected(QRectF(area.left(), top, area.width(), rows)),
                        drawnOpacity)
                .antialiased;
        if (!pay(sampled + double(area.width()) * rows * kMicrosPerLaidPixel))
            break;
        notePixels(meter, sampled);
        band.fill(Qt::transparent);
        {
            // Qt samples the picture for the band's pixels as it would for the whole page.
            QPainter painted(&band);
            painted.setRenderHint(QPainter::Antialiasing, antialiased);
            painted.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painted.setTransform(matrix * QTransform::fromTranslate(-area.left(), -top));
            if (clip)
                painted.setClipRect(*clip);
            painted.drawImage(QPoint(x, y), picture);
        }
        bool laid = true;
        for (int r = 0; r < rows && laid; ++r) {
            const uchar *clipRow = clipCoverage->row(top + r);
            laid = clipRow != nullptr;
            if (laid)
                layRow(reinterpret_cast<quint32 *>(image->scanLine(top + r)) + area.left(), nullptr, clipRow,
                       reinterpret_cast<const quint32 *>(band.constScanLine(r)), 0, level, 0, area.width());
        }
        if (!laid)
            break;
    }
    endClip();
    return true;
}

DeviceClip::Raster QTRender::pictureTime(const QTransform &placement, const QSize &size, const QRectF &shown,
                                         double opacity)
{
    // Qt samples the picture once for every device pixel it covers: a turned or slanted picture through its
    // general transform, dearer per pixel than one only scaled, and one laid over the page at an opacity below 1
    // dearer again, as each pixel is blended with what lies beneath. A turned picture covers the parallelogram
    // within its bounding box.
    const double box = shown.width() * shown.height();
    const double area = std::min(box, std::abs(placement.determinant()) * double(size.width()) * size.height());
    const bool turned = placement.type() > QTransform::TxScale;
    // Where a step along a device row moves less than kFineStep along the picture's rows (a picture magnified
    // about 8 times, or turned near upright), Qt weighs a turned picture's pixels more precisely, at about twice
    // the cost.
    bool invertible = false;
    const QTransform inverse = placement.inverted(&invertible);
    const bool fine = turned && invertible && std::abs(inverse.m11()) < kFineStep;
    const double nanosPerPixel =
        (fine ? kNanosPerFinelyTurnedPixel : turned ? kNanosPerTurnedPixel : kNanosPerPixel) *
        (opacity < 1 ? kTranslucentFactor : 1);
    // Each pixel of the picture that is shown is also read from memory once, at most once for each device pixel
    // (a picture shown larger is read from the cache).
    // A turned picture is walked across its rows, a new line of the cache for nearly every pixel.
    const double read = std::min(area, area / std::abs(placement.determinant()));
    const double nanosPerRead = turned ? kNanosPerTurnedRead : kNanosPerPictureRead;
    const double micros =
        std::isfinite(area) && std::isfinite(read) ? (area * nanosPerPixel + read * nanosPerRead) / 1000 : 1e15;
    return {micros, micros};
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
    clipCoverage = nullptr;
    keptClips.clear();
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
    // Qt clips to a rectangle without rasterising it; any other clip is laid through its own coverage, never Qt's.
    if (clipPending) {
        if (clipCoverage) {
            p->setClipping(false);
        } else {
            const QTransform matrix = p->transform();
            p->resetTransform();
            p->setClipPath(*deviceClip, Qt::ReplaceClip);
            p->setTransform(matrix);
        }
        clipPending = false;
    }
    if (p->testRenderHint(QPainter::Antialiasing) != antialiased)
        p->setRenderHint(QPainter::Antialiasing, antialiased);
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
    // Applied by the next drawing call. Qt clips to a rectangle without rasterising it, whatever the
    // antialiasing; any other clip is rasterised once, when a drawing first needs its coverage.
    deviceClip = deviceOutline;
    clipPending = true;
    const bool rectangle = DeviceClip::isRectangle(deviceOutline);
    clipAntialiasing = rectangle ? std::nullopt : antialiasing;
    clipCoverage = rectangle ? nullptr : keptCoverage(deviceOutline, antialiasing.value_or(true));
}

DeviceClip::Raster QTRender::fillTime(const QPainterPath &outline, const QTransform &matrix) const
{
    // Qt fills a rectangle along the axes span by span, without rasterising it.
    if (!meter || (matrix.type() <= QTransform::TxScale && DeviceClip::isRectangle(outline)))
        return DeviceClip::Raster();
    return DeviceClip::rasterTime(outline, matrix, deviceRect());
}

DeviceClip::Raster QTRender::glyphTime(const QPainterPath &outline, const QTransform &matrix)
{
    if (!meter)
        return DeviceClip::Raster();
    auto time = [&] {
        ++pricedGlyphs;
        return fillTime(outline, matrix);
    };
    // Within the page image nothing of the outline is cut, and the cost is the same wherever it lies: a text's
    // glyphs are priced once for each outline and size. Outlines are told apart by their elements; the
    // renderer hands the same glyph's outline as one shared copy, which compares equal at once.
    const QRectF box = outline.controlPointRect();
    if (!deviceRect().contains(matrix.mapRect(box)))
        return time();
    const GlyphSize key{outline.elementCount(), box.left(), box.top(), box.width(), box.height(), matrix.m11(),
                        matrix.m12(), matrix.m21(), matrix.m22()};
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

QRectF QTRender::deviceRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(image->size()));
}

double QTRender::priceOf(const DeviceClip::Raster &time, bool antialiased)
{
    return antialiased ? time.antialiased : time.aliased;
}

bool QTRender::chargeWhole(const DeviceClip::Raster &time, bool antialiased)
{
    return !meter || meter->chargeWithin(unitsOf(priceOf(time, antialiased)));
}

int QTRender::admit(const DeviceClip::Raster &time, bool antialiased, double coverMicros)
{
    if (!meter)
        return 1;
    const double price = priceOf(time, antialiased);
    if (price <= kPieceUnits) {
        if (!meter->chargeWithin(unitsOf(price + coverMicros)))
            return 0;
        notePixels(meter, coverMicros);
        return 1;
    }
    // Drawn in pieces, each charged as it comes with its share of the pixels painted.
    return int(std::min(std::ceil(price / kPieceUnits), double(kMostPieces)));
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
    clipCoverage = nullptr;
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
