// Outlines painted by their coverage: the pixels Qt's antialiased fill of the same outline (non-zero) paints, within
// a few levels, whatever reaches beyond the area, lies stacked or is translucent; and the work it is priced at
// follows the cells its edges cross and the pixels it paints, not the edges sharing a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>

#include "Render/raster/CoverageRaster.h"
#include "Render/raster/LineOutline.h"
#include "Render/QTRender.h"
#include "Render/RenderMeter.h"

using ofd::CoverageRaster;

namespace {

const QSize kSize(300, 240);

QList<QPolygonF> strokeOf(const QPainterPath &path, double width, Qt::PenJoinStyle join = Qt::MiterJoin)
{
    QPen pen(Qt::black, width);
    pen.setJoinStyle(join);
    return QPainterPathStroker(pen).createStroke(path).toSubpathPolygons();
}

QImage painted(const QList<QPolygonF> &polygons, const QRect &area, QRgb premultiplied, QRgb background)
{
    QImage image(kSize, ofd::QTRender::kPageFormat);
    image.fill(background);
    CoverageRaster raster(area);
    for (const QPolygonF &polygon : polygons)
        raster.addPolygon(polygon);
    for (int band = 0; band < raster.bands(); ++band)
        raster.paintBand(band, image, premultiplied);
    return image;
}

// The microseconds the raster pays for the outline `add` gives it and for painting it over the area: summed, not
// drawn (into an image one row high, the rows below it summed and left).
double paidFor(const QRect &area, const std::function<void(CoverageRaster &)> &add)
{
    CoverageRaster raster(area);
    double micros = 0;
    raster.setPay([&](double more) {
        micros += more;
        return true;
    });
    add(raster);
    QImage row(area.right() + 1, 1, ofd::QTRender::kPageFormat);
    row.fill(0);
    EXPECT_TRUE(raster.paintAll(row, qRgb(0, 0, 0)));
    return micros;
}

QImage filledByQt(const QList<QPolygonF> &polygons, const QRect &area, const QColor &color, QRgb background)
{
    QImage image(kSize, ofd::QTRender::kPageFormat);
    image.fill(background);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF &polygon : polygons)
        path.addPolygon(polygon);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(area);
    p.fillPath(path, color);
    return image;
}

int mostApart(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                             std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

QPainterPath zigzag(int segments, double left, double right, double top, double bottom)
{
    QPainterPath path;
    path.moveTo(left, top);
    for (int i = 1; i <= segments; ++i)
        path.lineTo(left + (right - left) * i / segments, i % 2 ? bottom : top);
    return path;
}

QPainterPath rings(int count, const QPointF &centre, double apart)
{
    QPainterPath path;
    for (int i = 1; i <= count; ++i)
        path.addEllipse(centre, apart * i, apart * i);
    return path;
}

// The path's line outlined here with the pen under the matrix, painted black over a transparent image.
QImage outlinedHere(const QPainterPath &path, const QPen &pen, const QTransform &matrix)
{
    QImage image(kSize, ofd::QTRender::kPageFormat);
    image.fill(0);
    CoverageRaster raster(image.rect());
    ofd::LineOutline(pen, matrix).add(path, raster);
    for (int band = 0; band < raster.bands(); ++band)
        raster.paintBand(band, image, qRgb(0, 0, 0));
    return image;
}

// The path stroked with the pen under the matrix by one antialiased QPainter call.
QImage strokedByQt(const QPainterPath &path, const QPen &pen, const QTransform &matrix)
{
    QImage image(kSize, ofd::QTRender::kPageFormat);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(matrix);
    p.strokePath(path, pen);
    p.end();
    return image;
}

}  // namespace

TEST(CoverageRaster, PaintsWhatQtsAntialiasedFillPaints)
{
    const QRect whole(0, 0, kSize.width(), kSize.height());
    QList<QPolygonF> stacked;
    for (int i = 0; i < 50; ++i)
        stacked += strokeOf(rings(1, {150, 120}, 60), 3);
    const struct {
        const char *name;
        QList<QPolygonF> polygons;
        QRect area;
        QColor color;
        int mostApart;  // levels of a colour or alpha
    } cases[] = {
        {"a zig-zag of sharp turns 1.5 px wide", strokeOf(zigzag(60, 10, 290, 10, 230), 1.5), whole, Qt::black, 6},
        {"rings side by side 2.2 px wide", strokeOf(rings(30, {150, 120}, 3.7), 2.2), whole, QColor(20, 90, 200), 6},
        {"a line crossing every side of the area", strokeOf(zigzag(5, -80, 380, -50, 300), 4),
         QRect(40, 30, 200, 150), Qt::black, 6},
        {"a zig-zag moving about half a pixel a row", strokeOf(zigzag(3, 10, 290, 10, 230), 2.5), whole, Qt::black, 6},
        // Rows summed four cells at a time, and the last cells of a row not a multiple of four wide one by one.
        {"a wide line over an area 203 px wide", strokeOf(zigzag(5, -80, 380, -50, 300), 9), QRect(41, 30, 203, 151),
         QColor(20, 90, 200), 6},
        {"a wide translucent line over an area 203 px wide", strokeOf(zigzag(5, -80, 380, -50, 300), 9),
         QRect(41, 30, 203, 151), QColor(20, 90, 200, 100), 6},
        {"a line beyond the area's left side", strokeOf(zigzag(3, -90, -10, 10, 230), 4), whole, Qt::black, 6},
        // Stacked edges cover a pixel many times over in both; Qt's fixed-point cells saturate a few of them
        // sooner.
        {"50 rings stacked exactly", stacked, whole, Qt::black, 40},
        {"a translucent zig-zag crossing itself", strokeOf(zigzag(9, 10, 290, 10, 230) + zigzag(9, 290, 10, 20, 220), 6),
         whole, QColor(200, 0, 0, 128), 6},
    };
    for (const QRgb background : {qRgba(0, 0, 0, 0), qRgb(255, 255, 255)}) {
        for (const auto &c : cases) {
            const QImage ours = painted(c.polygons, c.area, qPremultiply(c.color.rgba()), background);
            const QImage qts = filledByQt(c.polygons, c.area, c.color, background);
            EXPECT_LE(mostApart(ours, qts), c.mostApart) << c.name;

        }
    }
}

// An outline added as a path, its curves flattened on the way, paints what its polygons flattened by Qt (twice as
// finely, to the quarter pixel Qt's rasteriser flattens a fill's curves to) paint, from as many points.
TEST(CoverageRaster, AddsAPathsCurvesFlattenedAsQtFlattensThem)
{
    const QTransform matrix = QTransform::fromScale(2.5, 2.5) * QTransform::fromTranslate(-30, 7);
    const QPen round(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const struct {
        const char *name;
        QPainterPath outline;
    } cases[] = {
        {"rings of Béziers", QPainterPathStroker(QPen(Qt::black, 0.9)).createStroke(rings(12, {70, 45}, 3))},
        {"a round-joined zig-zag", QPainterPathStroker(round).createStroke(zigzag(20, 15, 120, 5, 90))},
    };
    const QRect whole(0, 0, kSize.width(), kSize.height());
    const QRgb black = qRgb(0, 0, 0);
    for (const auto &c : cases) {
        QImage ours(kSize, ofd::QTRender::kPageFormat);
        ours.fill(0);
        CoverageRaster raster(whole);
        const double points = raster.addPath(c.outline, matrix);
        for (int band = 0; band < raster.bands(); ++band)
            raster.paintBand(band, ours, black);
        QList<QPolygonF> flattened = c.outline.toSubpathPolygons(matrix * QTransform::fromScale(2, 2));
        double qtPoints = 0;
        for (QPolygonF &polygon : flattened) {
            qtPoints += polygon.size();
            for (QPointF &point : polygon)
                point /= 2;
        }
        EXPECT_EQ(points, qtPoints) << c.name;
        EXPECT_EQ(mostApart(ours, painted(flattened, whole, black, 0)), 0) << c.name;
    }
}

// Bands passed over are not painted, and the edges crossing them reach the bands after them where they would
// have: those bands paint what they paint when every band is painted.
TEST(CoverageRaster, PaintsTheBandsAfterOnesPassedOverAsWhenAllArePainted)
{
    const QRect whole(0, 0, kSize.width(), kSize.height());
    const QList<QPolygonF> crossing =
        strokeOf(zigzag(9, 10, 290, 10, 230) + zigzag(40, 290, 10, 20, 220) + rings(6, {150, 120}, 17), 2.5);
    const QRgb red = qPremultiply(qRgba(200, 0, 0, 128));
    const QImage all = painted(crossing, whole, red, 0);
    for (const int from : {1, 3, 6}) {
        QImage some(kSize, ofd::QTRender::kPageFormat);
        some.fill(0);
        CoverageRaster raster(whole);
        for (const QPolygonF &polygon : crossing)
            raster.addPolygon(polygon);
        for (int band = from; band < raster.bands(); band += 1 + band % 2)
            raster.paintBand(band, some, red);
        for (int band = from; band < raster.bands(); band += 1 + band % 2) {
            const QRect rows(0, band * CoverageRaster::kBandRows, kSize.width(), CoverageRaster::kBandRows);
            EXPECT_EQ(some.copy(rows), all.copy(rows)) << "from band " << from << ", band " << band;
        }
    }
}

TEST(CoverageRaster, IsPricedByTheCellsItsEdgesCrossAndThePixelsOfItsBands)
{
    // A hatch of 2,000 upright edges on every row costs its cells, as a single one of them costs its own: 2,000
    // times, not 2,000 squared.
    const QRect area(0, 0, 1000, 320);
    auto price = [&](const QList<QPolygonF> &polygons) {
        return paidFor(area, [&](CoverageRaster &raster) {
            for (const QPolygonF &polygon : polygons)
                raster.addPolygon(polygon);
        });
    };
    QList<QPolygonF> one = strokeOf(zigzag(1, 10, 10.5, 0, 320), 1.5);
    QList<QPolygonF> hatch = strokeOf(zigzag(1'000, 10, 990, 0, 320), 1.5);
    const double pixels = double(area.width()) * area.height() * CoverageRaster::kMicrosPerPixel;
    const double cellsOfOne = price(one) - pixels;
    const double cellsOfHatch = price(hatch) - pixels;
    EXPECT_GT(cellsOfOne, 0);
    EXPECT_LT(cellsOfHatch, 1'500 * cellsOfOne);
    EXPECT_GT(cellsOfHatch, 500 * cellsOfOne);
    // Nothing to paint costs nothing.
    EXPECT_EQ(price({}), 0);
}

// The raster pays for its work as it does it: while adding, every kEdgesPerPay edges; while painting, every
// kEdgesPerPay edges stepped through a band and after each band, no payment holding more than that. Once the payer
// says no, it paints and adds nothing more: the bands after the one it stopped in are left as they were.
TEST(CoverageRaster, PaysAsItWorksAndStopsOnceThePayerSaysNo)
{
    const QRect area(0, 0, 1000, 320);
    const QList<QPolygonF> hatch = strokeOf(zigzag(10'000, 10, 990, 0, 320), 1.5);  // its sides cross every band
    const QRgb black = qRgb(0, 0, 0);
    std::vector<double> adding, painting;
    CoverageRaster raster(area);
    raster.setPay([&](double micros) {
        adding.push_back(micros);
        return true;
    });
    for (const QPolygonF &polygon : hatch)
        raster.addPolygon(polygon);
    const std::size_t edges = raster.edges();
    ASSERT_GT(edges, 4u * CoverageRaster::kEdgesPerPay);
    EXPECT_GE(adding.size(), edges / CoverageRaster::kEdgesPerPay);
    for (const double micros : adding)
        EXPECT_LE(micros, CoverageRaster::kEdgesPerPay * CoverageRaster::kMicrosPerAddedEdge * 1.01);
    raster.setPay([&](double micros) {
        painting.push_back(micros);
        return true;
    });
    QImage whole(kSize.width() * 4, area.height(), ofd::QTRender::kPageFormat);
    whole.fill(0);
    EXPECT_TRUE(raster.paintAll(whole, black));
    // Every band steps each of the edges crossing it, and pays at least once for every kEdgesPerPay of them.
    EXPECT_GE(painting.size(), std::size_t(raster.bands()) * (edges / CoverageRaster::kEdgesPerPay));

    // Stopped in the third band: the first two painted, nothing below them, and nothing added from then on.
    CoverageRaster stopping(area);
    for (const QPolygonF &polygon : hatch)
        stopping.addPolygon(polygon);
    QImage cut(whole.size(), ofd::QTRender::kPageFormat);
    cut.fill(0);
    int band = 0;
    stopping.setPay([&](double) { return band < 2; });
    for (; band < stopping.bands(); ++band) {
        if (!stopping.paintBand(band, cut, black))
            break;
    }
    EXPECT_EQ(band, 2);
    EXPECT_TRUE(stopping.stopped());
    const int rows = 2 * CoverageRaster::kBandRows;
    EXPECT_EQ(cut.copy(0, 0, cut.width(), rows), whole.copy(0, 0, whole.width(), rows));
    QImage untouched(cut.width(), cut.height() - rows, ofd::QTRender::kPageFormat);
    untouched.fill(0);
    EXPECT_EQ(cut.copy(0, rows, cut.width(), cut.height() - rows), untouched);
    EXPECT_FALSE(stopping.paintBand(band + 1, cut, black));
    stopping.addPolygon(hatch.first());
    EXPECT_EQ(stopping.edges(), edges);
    // Started again, it paints as a fresh one does.
    stopping.reset(area);
    for (const QPolygonF &polygon : hatch)
        stopping.addPolygon(polygon);
    QImage again(whole.size(), ofd::QTRender::kPageFormat);
    again.fill(0);
    EXPECT_TRUE(stopping.paintAll(again, black));
    EXPECT_EQ(again, whole);
}

// A hatch of 50,000 page-crossing segments 0.08 mm wide over an A4 page image at 700 dpi is priced, its outline's
// making and adding and every band's painting, within the budget of that page image.
TEST(CoverageRaster, PricesAHatchOfFiftyThousandSegmentsAt700DpiWithinItsPagesBudget)
{
    const double scale = 700 / 25.4;
    const QRect area(0, 0, int(210 * scale), int(297 * scale));
    QPainterPath hatch(QPointF(5, 50));
    for (int i = 1; i <= 50'000; ++i)
        hatch.lineTo(5 + 200.0 * i / 50'000, i % 2 ? 287 : 10);
    QPen pen(Qt::black, 0.08);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::SvgMiterJoin);
    const QPainterPath outline = QPainterPathStroker(pen).createStroke(hatch);
    const QList<QPolygonF> polygons = outline.toSubpathPolygons(QTransform::fromScale(scale, scale));
    const double micros = hatch.elementCount() * ofd::LineOutline::kMicrosPerSegment +
                          paidFor(area, [&](CoverageRaster &raster) {
                              for (const QPolygonF &polygon : polygons)
                                  raster.addPolygon(polygon);
                          });
    EXPECT_LT(micros, double(ofd::RenderMeter::budgetFor(double(area.width()) * area.height())));
    // Each of its 100,000 sides crosses every row: at least a step for each.
    EXPECT_GT(micros, 100'000 * area.height() * CoverageRaster::kMicrosPerRow);
}

// A solid line of straight segments outlined in device pixels paints what Qt's stroker and antialiased fill paint
// in one call, within antialiasing: its corners mitered (bevelled past the limit) or bevelled, its ends capped flat
// or square, a closed one joined where it closes, under a scale, a turn or a mirror.
TEST(CoverageRaster, ALineOutlinedInDevicePixelsPaintsWhatQtsStrokePaints)
{
    QPainterPath data;
    for (int i = 0; i <= 300; ++i)
        i == 0 ? data.moveTo(5, 60) : data.lineTo(5 + i * 0.95, 60 + 25 * std::sin(i * 0.05) + 6 * std::sin(i * 0.7));
    QPainterPath triangle(QPointF(20, 20));
    triangle.lineTo(120, 40);
    triangle.lineTo(60, 110);
    triangle.closeSubpath();
    QPainterPath strokes;
    for (int i = 0; i < 40; ++i) {
        strokes.moveTo(10 + i * 7, 150);
        strokes.lineTo(14 + i * 7, 150 + i * 2);
    }
    const QTransform turned = QTransform().translate(150, -40).rotate(37);
    const QTransform mirrored = QTransform::fromScale(-1.3, 1.3) * QTransform::fromTranslate(290, 0);
    const QTransform stretched = QTransform::fromScale(1.4, 0.6) * QTransform::fromTranslate(0, 40);
    const QTransform sheared = QTransform(1, 0, 0.5, 1, -40, 0);
    const struct {
        const char *name;
        QPainterPath path;
        double width;  // device pixels
        Qt::PenCapStyle cap;
        Qt::PenJoinStyle join;
        QTransform matrix;
        // Round caps: their arcs stepped to a tenth of a pixel and covering the half disc's area, where Qt's
        // rasteriser flattens its small caps' curves within their arcs.
        int mostApart = 10;
    } cases[] = {
        {"a data line 1.5 px wide", data, 1.5, Qt::FlatCap, Qt::SvgMiterJoin, {}},
        {"a zig-zag of sharp turns, mitered and bevelled past the limit", zigzag(14, 10, 290, 20, 220), 2.5,
         Qt::FlatCap, Qt::SvgMiterJoin, {}},
        {"a zig-zag with bevel joins and square caps", zigzag(9, 30, 270, 30, 210), 4, Qt::SquareCap,
         Qt::BevelJoin, {}},
        {"short strokes with square caps", strokes, 2.2, Qt::SquareCap, Qt::SvgMiterJoin, {}},
        {"a closed triangle, turned", triangle, 3, Qt::FlatCap, Qt::SvgMiterJoin, turned},
        {"a data line, mirrored and scaled", data, 1.2, Qt::SquareCap, Qt::SvgMiterJoin, mirrored},
        {"a zig-zag with Qt's miter, cut short past its limit", zigzag(14, 10, 290, 20, 220), 3, Qt::FlatCap,
         Qt::MiterJoin, {}},
        {"short strokes with round caps", strokes, 3.2, Qt::RoundCap, Qt::SvgMiterJoin, {}, 44},
        // Outlined in the pen's own units, where a round cap is round, and mapped to the device.
        {"short strokes with round caps, stretched", strokes, 3.2, Qt::RoundCap, Qt::SvgMiterJoin, stretched, 44},
        {"a zig-zag with square caps, sheared", zigzag(9, 30, 270, 30, 210), 4, Qt::SquareCap, Qt::BevelJoin,
         sheared},
    };
    for (const auto &c : cases) {
        QPen pen(Qt::black, c.width / std::sqrt(std::abs(c.matrix.determinant())), Qt::SolidLine, c.cap, c.join);
        pen.setMiterLimit(c.join == Qt::MiterJoin ? 1.5 : 2);
        ASSERT_TRUE(ofd::LineOutline::takes(pen, c.matrix)) << c.name;
        // Qt's stroker takes the inner side of a slight turn through the corner's point, covering a sliver twice
        // that a pixel's coverage shows by a few levels.
        EXPECT_LE(mostApart(outlinedHere(c.path, pen, c.matrix), strokedByQt(c.path, pen, c.matrix)), c.mostApart)
            << c.name;
    }
}

// Every pen is outlined here, under any affine matrix (a dashed pen's dashes each a subpath of its own). A subpath that
// stays at one point draws nothing, as in Qt; one whose points Qt tells apart, however close, draws its caps, and
// a segment of no length within a line is passed over.
TEST(CoverageRaster, OutlinesEveryPenAndDrawsPointsAsQtDoes)
{
    const QPen pen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
    const QTransform square = QTransform::fromScale(2, 2);
    for (const QTransform &matrix : {square, QTransform::fromScale(2, 3), QTransform(2, 0, 0.5, 2, 0, 0),
                                     QTransform::fromScale(-1, 0)}) {
        EXPECT_TRUE(ofd::LineOutline::takes(pen, matrix));
    }
    EXPECT_FALSE(ofd::LineOutline::takes(pen, QTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1)));
    EXPECT_FALSE(ofd::LineOutline::takes(pen, QTransform(std::nan(""), 0, 0, 1, 0, 0)));
    for (const Qt::PenStyle style : {Qt::DashLine, Qt::CustomDashLine, Qt::NoPen}) {
        QPen other = pen;
        other.setStyle(style);
        EXPECT_EQ(ofd::LineOutline::takes(other, square), style != Qt::NoPen) << int(style);
    }
    for (const Qt::PenJoinStyle join : {Qt::RoundJoin, Qt::MiterJoin, Qt::BevelJoin}) {
        QPen other = pen;
        other.setJoinStyle(join);
        other.setCapStyle(Qt::RoundCap);
        other.setCosmetic(join == Qt::BevelJoin);
        EXPECT_TRUE(ofd::LineOutline::takes(other, square)) << int(join);
    }

    QPainterPath points(QPointF(20.5, 20.5));
    points.lineTo(20.5, 20.5);
    points.moveTo(40.3, 30.2);
    points.cubicTo(40.3, 30.2, 40.3, 30.2, 40.3, 30.2);
    points.moveTo(60, 40);
    points.lineTo(60 + 1e-7, 40);  // apart as Qt compares points
    points.moveTo(80, 40);
    points.lineTo(80 + 1e-6, 40 + 1e-6);
    points.moveTo(100, 20);  // a segment of no length in the middle of a line
    points.lineTo(110, 20);
    points.lineTo(110, 20);
    points.lineTo(110, 30);
    points.moveTo(120, 20);  // a point left alone at the end
    for (const Qt::PenCapStyle cap : {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap}) {
        for (const QTransform &matrix : {QTransform(), QTransform().rotate(30), QTransform::fromScale(1.5, 0.8)}) {
            const QPen capped(Qt::black, 6, Qt::SolidLine, cap, Qt::SvgMiterJoin);
            const QImage ours = outlinedHere(points, capped, matrix);
            EXPECT_LE(mostApart(ours, strokedByQt(points, capped, matrix)), cap == Qt::RoundCap ? 28 : 10)
                << int(cap) << " " << matrix.m11();
            EXPECT_EQ(qAlpha(ours.pixel(matrix.map(QPointF(20.5, 20.5)).toPoint())), 0) << int(cap);
            EXPECT_EQ(qAlpha(ours.pixel(matrix.map(QPointF(60, 40)).toPoint())), cap == Qt::FlatCap ? 0 : 255);
        }
    }
}

// A zig-zag of 80,000 page-high segments 1 mm wide with round caps crossing itself, over an A4 page image at 300
// and at 600 dpi (printing): its sides move between a quarter and a half of a pixel a row at 300 dpi, stepped
// through every row of every band they cross whole, and the whole is priced, its outline's making and adding and
// every band's painting, within that page image's budget, and at least a stepped row for each row of each side.
TEST(CoverageRaster, PricesACrossingZigzagOfEightyThousandSegmentsAt300And600DpiWithinItsPagesBudget)
{
    QPainterPath zigzag(QPointF(10, 20));
    for (int i = 1; i <= 80'000; ++i)
        zigzag.lineTo(10 + 190 * std::fmod(i * 0.6180339887, 1.0), i % 2 ? 280 : 20);
    QPen pen(Qt::black, 1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::SvgMiterJoin);
    const QPainterPath outline = QPainterPathStroker(pen).createStroke(zigzag);
    for (const int dpi : {300, 600}) {
        const double scale = dpi / 25.4;
        const QRect area(0, 0, int(210 * scale), int(297 * scale));
        const double micros =
            zigzag.elementCount() * ofd::LineOutline::kMicrosPerSegment +
            paidFor(area, [&](CoverageRaster &raster) {
                raster.addPath(outline, QTransform::fromScale(scale, scale));
            });
        EXPECT_LT(micros, double(ofd::RenderMeter::budgetFor(double(area.width()) * area.height()))) << dpi;
        EXPECT_GT(micros, 160'000 * 260 * scale * CoverageRaster::kMicrosPerSteppedRow) << dpi;
    }
}

// Cells count in integers: 2,000 identical rings of a line 0.25 mm wide at 300 dpi, added one over another, ink
// only the pixels one ring reaches (its faintest ones full, as stacked outlines make them), and nothing inside
// the ring (a float's sums of thousands of +1 and -1 edges leave a residue there that paints a grey haze).
TEST(CoverageRaster, ThousandsOfStackedRingsInkOnlyWhatOneRingInks)
{
    const double scale = 300 / 25.4;
    QPainterPath ring;
    ring.addEllipse(QPointF(12, 10), 6, 6);
    const QPainterPath outline = QPainterPathStroker(QPen(Qt::black, 0.25)).createStroke(ring);
    const QTransform matrix = QTransform::fromScale(scale, scale);
    auto inked = [&](int copies) {
        QImage image(kSize, ofd::QTRender::kPageFormat);
        image.fill(0);
        CoverageRaster raster(image.rect());
        for (int i = 0; i < copies; ++i)
            raster.addPath(outline, matrix);
        for (int band = 0; band < raster.bands(); ++band)
            raster.paintBand(band, image, qRgb(0, 0, 0));
        return image;
    };
    const QImage one = inked(1), stacked = inked(2000);
    auto nearOne = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (one.valid(x + dx, y + dy) && qAlpha(one.pixel(x + dx, y + dy)) > 0)
                    return true;
        return false;
    };
    int pastOne = 0, inkedByOne = 0;
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x) {
            inkedByOne += qAlpha(one.pixel(x, y)) > 0;
            pastOne += qAlpha(stacked.pixel(x, y)) > 0 && !nearOne(x, y);
        }
    EXPECT_GT(inkedByOne, 1000);
    EXPECT_EQ(pastOne, 0);
    EXPECT_EQ(qAlpha(stacked.pixel(int(12 * scale), int(10 * scale))), 0);
}

// Windings do not wrap however many outlines lie over one another: 262,144 squares stacked (a winding of 2^18, past
// what a cell's 32 bits hold at 2^14 a pixel) cover the pixels inside them whole and none outside, by the non-zero
// rule (their edge pixels at least as much as one square's: a part of a pixel covered many times over adds up to
// all of it); by the even-odd rule an even count covers nothing and an odd one what one square covers.
TEST(CoverageRaster, WindingsOfHundredsOfThousandsOfStackedOutlinesDoNotWrap)
{
    const QPolygonF square(QRectF(10.25, 10.25, 20, 20));
    auto painted = [&](int copies, Qt::FillRule rule) {
        QImage image(40, 40, ofd::QTRender::kPageFormat);
        image.fill(0);
        CoverageRaster raster(image.rect());
        raster.setRule(rule, true);
        for (int i = 0; i < copies; ++i)
            raster.addPolygon(square);
        raster.paintAll(image, qRgb(0, 0, 0));
        return image;
    };
    const QImage one = painted(1, Qt::WindingFill);
    ASSERT_EQ(qAlpha(one.pixel(20, 20)), 255);
    ASSERT_EQ(qAlpha(one.pixel(10, 20)), 191);
    for (const int copies : {262'144, 262'145}) {
        const QImage stacked = painted(copies, Qt::WindingFill);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const int alpha = qAlpha(one.pixel(x, y));
                EXPECT_EQ(qAlpha(stacked.pixel(x, y)), alpha == 0 || alpha == 255 ? alpha : 255) << x << ", " << y;
            }
    }
    const QImage even = painted(262'144, Qt::OddEvenFill);
    EXPECT_EQ(qAlpha(even.pixel(20, 20)), 0);
    EXPECT_EQ(qAlpha(even.pixel(10, 20)), 0);
    EXPECT_EQ(qAlpha(painted(262'145, Qt::OddEvenFill).pixel(20, 20)), 255);
}

// Pixels held at one painting keep their windings and add them to the next painting's there (after a reset that
// carries them): two halves of a square painted one after the other, meeting across a column of pixels, paint what
// the whole square paints, where without holding that column is blended twice (lighter).
TEST(CoverageRaster, HeldPixelsAreBlendedOnceWithTheNextPaintingsWindings)
{
    auto image = [] {
        QImage blank(40, 40, ofd::QTRender::kPageFormat);
        blank.fill(0);
        return blank;
    };
    QImage whole = image(), halves = image(), unheld = image();
    CoverageRaster raster(whole.rect());
    raster.addPolygon(QPolygonF(QRectF(5, 5, 30, 30)));
    raster.paintAll(whole, qRgb(0, 0, 0));
    for (QImage *target : {&halves, &unheld}) {
        raster.reset(target->rect());
        raster.addPolygon(QPolygonF(QRectF(5, 5, 15.5, 30)));
        if (target == &halves)
            raster.hold(QRect(19, 0, 3, 40));
        raster.paintAll(*target, qRgb(0, 0, 0));
        raster.reset(target->rect(), true);
        raster.addPolygon(QPolygonF(QRectF(20.5, 5, 14.5, 30)));
        raster.paintAll(*target, qRgb(0, 0, 0));
    }
    EXPECT_EQ(halves, whole);
    EXPECT_LT(qAlpha(unheld.pixel(20, 20)), 200);
}

// An edge of far, huge or tiny coordinates (its slope past what a double holds) is cut to the area safely, and
// what is drawn beside it keeps its pixels.
TEST(CoverageRaster, TakesEdgesOfAnyFiniteCoordinatesSafely)
{
    const double huge = 1e308, tiny = 1e-300;
    const QList<QPolygonF> hostile = {
        QPolygonF({{-huge, 5}, {huge, 5 + tiny}, {50, 200}}),
        QPolygonF({{100, -huge}, {102, huge}, {101, huge}}),
        QPolygonF({{-huge, -huge}, {huge, huge}, {huge, -huge}}),
        QPolygonF({{100, 100}, {100 + huge, 100 + 1e-9}, {100, 100 + 2e-9}}),
        QPolygonF({{std::nan(""), 5}, {20, 30}, {40, 50}}),
    };
    for (const QPolygonF &polygon : hostile) {
        QImage image(kSize, ofd::QTRender::kPageFormat);
        image.fill(0);
        CoverageRaster raster(QRect(0, 0, kSize.width(), kSize.height()));
        raster.addPolygon(polygon);
        raster.addPolygon(QPolygonF(QRectF(10, 205, 30, 30)));
        for (int band = 0; band < raster.bands(); ++band)
            raster.paintBand(band, image, qRgb(0, 0, 0));
        EXPECT_EQ(qAlpha(image.pixel(25, 220)), 255) << polygon.first().x();
    }
}

// The inner side of every corner goes through the corner's point, as Qt's stroker takes it: a dot drawn as a
// closed polyline of 400 points, its radius less than half the line's width, is solid (taken to where its sides'
// lines cross, the inner side passes the centre line and winds against the outer, leaving a ring), and paints
// what Qt's stroke of it paints.
TEST(CoverageRaster, ATightBendInSmallStepsIsSolid)
{
    const double scale = 300 / 25.4;
    for (const double radius : {0.5, 0.6, 0.7, 0.8, 0.9}) {
        for (const int points : {100, 400}) {
            QPainterPath dot;
            for (int i = 0; i <= points; ++i) {
                const double a = 2 * M_PI * i / points;
                const QPointF p(10 + radius * std::cos(a), 8 + radius * std::sin(a));
                i == 0 ? dot.moveTo(p) : dot.lineTo(p);
            }
            for (const Qt::PenJoinStyle join : {Qt::SvgMiterJoin, Qt::BevelJoin}) {
                const QPen pen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, join);
                const QTransform matrix = QTransform::fromScale(scale, scale);
                ASSERT_TRUE(ofd::LineOutline::takes(pen, matrix));
                const QImage ours = outlinedHere(dot, pen, matrix);
                EXPECT_EQ(qAlpha(ours.pixel(int(10 * scale), int(8 * scale))), 255) << radius << " " << points;
                EXPECT_LE(mostApart(ours, strokedByQt(dot, pen, matrix)), 10) << radius << " " << points;
            }
        }
    }
}

// A curl drawn with curves, its radius less than half the line's width (a dot made with a pen, the curl of an ink
// stroke), is solid and inks the disc it sweeps, whatever the join: its curves are flattened and joined round, the
// inner side of a bend tighter than the line is wide taken through the points.
TEST(CoverageRaster, ACurlOfCurvesTighterThanTheLineIsWideIsSolid)
{
    const double scale = 300 / 25.4;
    const QTransform matrix = QTransform::fromScale(scale, scale);
    for (const double radius : {0.3, 0.5, 0.7, 0.9}) {
        QPainterPath curl;
        curl.addEllipse(QPointF(10, 8), radius, radius);
        for (const Qt::PenJoinStyle join : {Qt::SvgMiterJoin, Qt::BevelJoin, Qt::RoundJoin}) {
            const QImage ours = outlinedHere(curl, QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, join), matrix);
            double ink = 0;
            int holes = 0;
            const QPointF centre = matrix.map(QPointF(10, 8));
            const double reach = (radius + 1) * scale;
            for (int y = 0; y < kSize.height(); ++y)
                for (int x = 0; x < kSize.width(); ++x) {
                    const int alpha = qAlpha(ours.pixel(x, y));
                    ink += alpha / 255.0;
                    holes += alpha < 255 && std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) < reach - 1;
                }
            EXPECT_EQ(holes, 0) << radius << " " << int(join);
            EXPECT_NEAR(ink / (M_PI * reach * reach), 1, 0.01) << radius << " " << int(join);
        }
    }
}

// Outlining a curve costs no more points than the outline Qt's stroker makes of it, flattened as this raster
// flattens a path: rings of Bézier curves from a pixel to 16 pixels wide, and a path of sub-pixel curves.
TEST(CoverageRaster, OutlinesCurvesFromNoMorePointsThanQtsStrokersOutlineFlattened)
{
    QPainterPath small;
    for (int i = 0; i < 300; ++i) {
        small.moveTo(10 + (i % 20) * 10, 10 + (i / 20) * 10);
        small.cubicTo(10.3 + (i % 20) * 10, 10 + (i / 20) * 10, 10.3 + (i % 20) * 10, 10.3 + (i / 20) * 10,
                      10.6 + (i % 20) * 10, 10.3 + (i / 20) * 10);
    }
    const struct {
        const char *name;
        QPainterPath path;
    } paths[] = {{"rings", rings(30, {150, 120}, 3.7)}, {"sub-pixel curves", small}};
    for (const auto &c : paths) {
        for (const double width : {1.0, 2.0, 4.0, 16.0}) {
            const QPen pen(Qt::black, width);
            CoverageRaster raster(QRect(0, 0, kSize.width(), kSize.height()));
            const double ours = ofd::LineOutline(pen, QTransform()).add(c.path, raster);
            const double qts = raster.addPath(QPainterPathStroker(pen).createStroke(c.path), QTransform());
            EXPECT_LE(ours, qts) << c.name << " " << width;
        }
    }
}

// A line of far or huge coordinates (past what a double holds once mapped), of a huge width, or of curves of such
// control points, is outlined safely: a thin one leaves what is drawn beside it its pixels, and streaks across no
// row below it (a line of a huge width may cover the whole area, the square's pixels too, its winding against the
// square's).
TEST(CoverageRaster, OutlinesALineOfAnyCoordinatesSafely)
{
    const double huge = 1e300;
    QPainterPath hostile(QPointF(10, 10));
    hostile.lineTo(huge, 12);
    hostile.lineTo(-huge, huge);
    hostile.cubicTo(huge, -huge, std::nan(""), 5, 40, 40);
    hostile.cubicTo(1e150, 1e150, -1e150, 1e150, 60, 20);
    hostile.lineTo(std::numeric_limits<double>::infinity(), 30);
    hostile.lineTo(70, 10);
    hostile.lineTo(70 + 1e-12, 10 - 1e-12);
    hostile.lineTo(70, 10);
    hostile.moveTo(huge, 20);  // a subpath from a point past what the matrix maps to a finite one
    hostile.lineTo(90, 20);
    hostile.cubicTo(100, 10, 110, 30, 120, 20);
    for (const double width : {2.0, 1e12, huge}) {
        for (const Qt::PenJoinStyle join : {Qt::SvgMiterJoin, Qt::MiterJoin, Qt::RoundJoin}) {
            // The last matrix maps the huge coordinates past what a double holds.
            for (const QTransform &matrix :
                 {QTransform(), QTransform::fromScale(3, 0.5), QTransform::fromScale(1e20, 1e20)}) {
                QImage image(kSize, ofd::QTRender::kPageFormat);
                image.fill(0);
                CoverageRaster raster(image.rect());
                const QPen pen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, join);
                ofd::LineOutline(pen, matrix).add(hostile, raster);
                raster.addPolygon(QPolygonF(QRectF(10, 205, 30, 30)));
                for (int band = 0; band < raster.bands(); ++band)
                    raster.paintBand(band, image, qRgb(0, 0, 0));
                if (width < 10) {
                    EXPECT_EQ(qAlpha(image.pixel(25, 220)), 255) << int(join);
                    EXPECT_EQ(qAlpha(image.pixel(200, 230)), 0) << int(join);
                }
            }
        }
    }
}
