// Every solid line, of any width, is drawn from its outline's coverage: the pixels one plain QPainter stroke of
// the same path lays within antialiasing, hairlines included (a line of no width a device pixel wide), its ink
// growing with its width as the stroke's does, and one layer of its colour at any alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPainterPathStroker>

#include "Render/LineStyle.h"
#include "Render/QTRender.h"
#include "Render/raster/LineDash.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"

using ofd::QTRender;

namespace {

// An A4 page at 96 dpi: each side fit to whole pixels, so the two scales differ by a hair.
const QSize kA4(794, 1123);
const QTransform kPage = QTransform::fromScale(794 / 210.0, 1123 / 297.0);
constexpr double kOnePixel = 0.2646;  // millimetres: a pixel at 96 dpi, and a little more

// A data line of 400 points across the page and 20 rings of Bézier curves, in millimetres.
QPainterPath dataLine()
{
    QPainterPath path;
    for (int i = 0; i < 400; ++i) {
        const QPointF point(10 + 190.0 * i / 399, 100 + 40 * std::sin(i * 0.05) + 10 * std::sin(i * 0.7));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    return path;
}

QPainterPath rings()
{
    QPainterPath path;
    for (int i = 1; i <= 20; ++i)
        path.addEllipse(QPointF(105, 200), 4.0 * i, 4.0 * i);
    return path;
}

// The largest difference of alpha between two images' pixels.
int mostAlphaApart(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            most = std::max(most, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    return most;
}

// The path with its curves flattened finely (to a 64th of what Qt's flattening keeps to in the path's units), its
// straight segments exactly as they are. Qt's stroker offsets a curve with curves of its own, up to a third of a
// pixel off the true edge of a wide line and inside it on a thin ring (a ring of 1 px 3.5 % short of its area):
// where the page painter outlines the curve itself, Qt's stroke of this path is the reference.
QPainterPath finelyFlattened(const QPainterPath &path)
{
    constexpr double kFine = 64;  // a power of two: the straight segments scale there and back exactly
    QPainterPath flat;
    for (const QPolygonF &polygon : path.toSubpathPolygons(QTransform::fromScale(kFine, kFine)))
        flat.addPolygon(QTransform::fromScale(1 / kFine, 1 / kFine).map(polygon));
    return flat;
}

// What a dash pattern of the style has to cover on the page: the pen the page painter makes of the style.
ofd::DashSpan spanOf(const QPainterPath &path, const ofd::LineStyle &style, const QTransform &matrix)
{
    return ofd::DashSpan::of(path, matrix, QRectF(QPointF(), QSizeF(kA4)), style.width);
}

// The path stroked in the style through the page painter, and by a plain QPainter outlining it (its curves
// flattened finely) under the same matrix.
std::pair<QImage, QImage> drawnAndOutlined(const QPainterPath &path, const ofd::LineStyle &style,
                                           const QTransform &matrix)
{
    QTRender painter;
    painter.initialize(kA4, false);
    painter.setMatrix(matrix);
    painter.drawPath(path, 0, style);
    const QImage drawn = painter.saveToImage(ofd::OFD_Size{});

    QImage outlined(kA4, QTRender::kPageFormat);
    outlined.fill(Qt::transparent);
    QPainter plain(&outlined);
    plain.setRenderHint(QPainter::Antialiasing);
    plain.setTransform(matrix);
    plain.strokePath(finelyFlattened(path), style.pen(Qt::black, spanOf(path, style, matrix)));
    plain.end();
    return {drawn, outlined};
}

QPainterPath segment(const QPointF &from, const QPointF &to)
{
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

// The alpha of every pixel, and their sum.
double inkOf(const QImage &image)
{
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y));
    return ink;
}

// The pixels of `image` with alpha of at least `least` that lie more than `reach` pixels from every inked pixel
// of `other`.
int strayPixels(const QImage &image, const QImage &other, int least, int reach)
{
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) < least)
                continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx)
                    near = other.valid(x + dx, y + dy) && qAlpha(other.pixel(x + dx, y + dy)) > 0;
            stray += !near;
        }
    return stray;
}

}  // namespace

// Drawn through the page painter, a thin line covers the pixels a plain QPainter covers outlining the same path
// at its exact width on the same page, with its ink (at every slope: a hairline is not laid a pixel a step).
TEST(Lines, AThinLineInksWhatItsOutlineWould)
{
    const struct {
        const char *name;
        QPainterPath path;
        double width;
        double leastInk;  // of the outline's
    } cases[] = {
        {"a data line a pixel wide", dataLine(), kOnePixel, 0.97},
        {"a data line a tenth of a millimetre wide", dataLine(), 0.1, 0.97},
        {"rings of curves a pixel wide", rings(), kOnePixel, 0.97},
    };
    for (const auto &c : cases) {
        ofd::LineStyle style;
        style.width = c.width;
        const auto [drawn, outlined] = drawnAndOutlined(c.path, style, kPage);
        const double ink = inkOf(drawn), outlinedInk = inkOf(outlined);
        ASSERT_GT(outlinedInk, 0) << c.name;
        EXPECT_GE(ink / outlinedInk, c.leastInk) << c.name;
        EXPECT_LE(ink / outlinedInk, 1.03) << c.name;
        EXPECT_EQ(strayPixels(drawn, outlined, 32, 1), 0) << c.name;
        EXPECT_EQ(strayPixels(outlined, drawn, 32, 2), 0) << c.name;
    }
}

// Lines a few pixels wide, straight or bent, capped every way, on turned and squeezed pages, draw their outline's
// pixels within antialiasing (a few levels along their edges, and their ink within a few per cent).
TEST(Lines, ALineAFewPixelsWideDrawsItsOutlinesPixelsWithinAntialiasing)
{
    const QTransform turned = QTransform().rotate(30) * kPage;
    QPainterPath bent = segment({20, 20}, {60, 50});
    bent.lineTo(90, 20);
    // A seal's ring: four curves back to where they start, not closed, under a turned matrix.
    QPainterPath ring(QPointF(30.001984, 10.501842));
    ring.cubicTo(30.001984, 15.748706, 23.510166, 20.002148, 15.50176, 20.002148);
    ring.cubicTo(7.493704, 20.002148, 1.001888, 15.748706, 1.001888, 10.501842);
    ring.cubicTo(1.001888, 5.255331, 7.493704, 1.001888, 15.50176, 1.001888);
    ring.cubicTo(23.510166, 1.001888, 30.001984, 5.255331, 30.001984, 10.501842);
    const QTransform sealTurn = QTransform(0.952714, 0.303886, -0.303886, 0.952714, 0, 0).translate(60, 60) * kPage;
    const struct {
        const char *name;
        QPainterPath path;
        double width;  // millimetres
        ofd::GraphicUnit::Cap cap;
        QTransform matrix;
    } cases[] = {
        {"a diagonal 1.33 px wide", segment({20.3, 30.7}, {29.3, 39.7}), 0.353, ofd::GraphicUnit::Cap::Butt, kPage},
        {"a level line 2 px wide", segment({20.3, 30.7}, {180, 30.7}), 0.53, ofd::GraphicUnit::Cap::Butt, kPage},
        {"an upright line 4 px wide", segment({20.3, 30.7}, {20.3, 280}), 1.05, ofd::GraphicUnit::Cap::Butt, kPage},
        {"a steep line on a turned page", segment({100, 10}, {110, 90}), 0.353, ofd::GraphicUnit::Cap::Butt, turned},
        {"a line over the page's edge", segment({-30, 100}, {60, 120}), 0.353, ofd::GraphicUnit::Cap::Butt, kPage},
        {"an upright line 3 px wide", segment({146.05, 12.52}, {146.05, 244.47}), 0.85, ofd::GraphicUnit::Cap::Butt, kPage},
        {"a line leaning a tenth of a degree from upright", segment({146.05, 12.52}, {145.7, 244.47}), 0.85,
         ofd::GraphicUnit::Cap::Butt, kPage},
        {"a line of three points", bent, 0.353, ofd::GraphicUnit::Cap::Butt, kPage},
        {"a line with square caps", segment({20.3, 30.7}, {29.3, 39.7}), 0.353, ofd::GraphicUnit::Cap::Square, kPage},
        {"a line with round caps", segment({20.3, 30.7}, {29.3, 39.7}), 0.353, ofd::GraphicUnit::Cap::Round, kPage},
        {"a line 8 px wide", segment({20.3, 30.7}, {29.3, 39.7}), 2.1, ofd::GraphicUnit::Cap::Butt, kPage},
        {"a line under a matrix that halves one axis", segment({20.3, 30.7}, {29.3, 39.7}), 0.353,
         ofd::GraphicUnit::Cap::Butt, QTransform::fromScale(1, 0.5) * kPage},
        {"a seal's ring 1 mm wide under a turned matrix", ring, 1, ofd::GraphicUnit::Cap::Butt, sealTurn},
    };
    for (const auto &c : cases) {
        ofd::LineStyle style;
        style.width = c.width;
        style.cap = c.cap;
        const auto [drawn, outlined] = drawnAndOutlined(c.path, style, c.matrix);
        const double ink = inkOf(drawn), outlinedInk = inkOf(outlined);
        ASSERT_GT(outlinedInk, 0) << c.name;
        // Curves and round ends are flattened to a tenth of a pixel, otherwise than Qt flattens them: a few
        // levels more there.
        EXPECT_LE(mostAlphaApart(drawn, outlined), 26) << c.name;
        EXPECT_NEAR(ink / outlinedInk, 1, 0.03) << c.name;
        EXPECT_EQ(strayPixels(drawn, outlined, 16, 1), 0) << c.name;
        EXPECT_EQ(strayPixels(outlined, drawn, 16, 1), 0) << c.name;
    }
}

namespace {

QPainterPath zigzag(int teeth, const QRectF &box)
{
    QPainterPath path(box.bottomLeft());
    for (int i = 1; i <= teeth; ++i)
        path.lineTo(box.left() + box.width() * i / teeth, i % 2 ? box.top() : box.bottom());
    return path;
}

// A closed polyline round a circle, in that many steps.
QPainterPath polygonDot(const QPointF &centre, double radius, int steps)
{
    QPainterPath path;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        const QPointF p = centre + QPointF(radius * std::cos(a), radius * std::sin(a));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    return path;
}

// The union of what Qt's stroker outlines for the path (its curves flattened finely) with the pen, filled under
// the matrix: every pixel covered once. Qt's round join goes on round the far side of its corner and back, and
// its outline crosses itself at the inner side of a corner, covering the pixels there twice, which its
// rasteriser takes up to a whole pixel on the edge pixels such a loop reaches; the page painter's outline of a
// curve, and its round joins, cover every pixel once.
QImage outlinedOnce(const QPainterPath &path, const QPen &pen, const QTransform &matrix)
{
    // Worked out 64 times larger: the union's arithmetic keeps to a grid too coarse for millimetres.
    constexpr double kLarger = 64;
    QPen larger = pen;
    larger.setWidthF(pen.widthF() * kLarger);
    const QPainterPath flat = QTransform::fromScale(kLarger, kLarger).map(finelyFlattened(path));
    const QPainterPath outline = QPainterPathStroker(larger).createStroke(flat).simplified();
    QImage image(kA4, QTRender::kPageFormat);
    image.fill(Qt::transparent);
    QPainter plain(&image);
    plain.setRenderHint(QPainter::Antialiasing);
    plain.setTransform(QTransform::fromScale(1 / kLarger, 1 / kLarger) * matrix);
    plain.fillPath(outline, Qt::black);
    plain.end();
    return image;
}

// The paths of the tables of lines: straight corners, curves (alone, between straight segments, and bent tighter
// than the line is wide), closed paths, short segments and tight bends, in millimetres; and the matrices: a page,
// mirrored, sheared, turned and stretched.
template <typename T>
struct Named {
    const char *name;
    T value;
};

std::vector<Named<QPainterPath>> tablePaths()
{
    QPainterPath curve(QPointF(20, 40));
    curve.cubicTo(60, -10, 120, 110, 180, 40);
    QPainterPath closed(QPointF(30, 60));
    closed.lineTo(170, 80);
    closed.lineTo(90, 150);
    closed.closeSubpath();
    QPainterPath shortSteps(QPointF(20, 100));
    for (int i = 1; i <= 60; ++i)
        shortSteps.lineTo(20 + i * 0.4, 100 + 8 * std::sin(i * 0.3));
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(105, 120), 50, 30);
    // Straight into a curve at a corner, a curve into a curve at a corner, and out straight.
    QPainterPath cornered(QPointF(20, 60));
    cornered.lineTo(80, 70);
    cornered.cubicTo(140, 40, 170, 120, 120, 160);
    cornered.cubicTo(90, 120, 60, 200, 30, 150);
    cornered.lineTo(40, 110);
    // A curl: a loop of curves whose radius is under half the widest line's width.
    QPainterPath curl;
    curl.addEllipse(QPointF(100, 100), 1.2, 1.6);
    return {
        {"a zig-zag", zigzag(9, QRectF(20, 30, 170, 120))},
        {"a curve", curve},
        {"a closed triangle", closed},
        {"short segments", shortSteps},
        {"a tight bend in small steps", polygonDot(QPointF(100, 100), 1.5, 200)},
        {"an ellipse", ellipse},
        {"curves between corners", cornered},
        {"a curl", curl},
    };
}

std::vector<Named<QTransform>> tableMatrices()
{
    return {{"page", kPage},
            {"mirrored", QTransform::fromScale(-1, 1).translate(-210, 0) * kPage},
            {"sheared", QTransform(1, 0, 0.4, 1, -30, 0) * kPage},
            {"turned", QTransform().rotate(17) * kPage},
            {"stretched", QTransform::fromScale(1.3, 0.6) * kPage}};
}

// The largest difference of alpha between a pixel of `image` and the nearer of the two references' pixels.
int mostAlphaApartFromEither(const QImage &image, const QImage &one, const QImage &other)
{
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            most = std::max(most, std::min(std::abs(alpha - qAlpha(one.pixel(x, y))),
                                           std::abs(alpha - qAlpha(other.pixel(x, y)))));
        }
    return most;
}

}  // namespace

// The tables' line style: `widthPixels` pixels of the A4 page at 96 dpi wide (its height's pixel), capped and
// joined so.
static ofd::LineStyle tableStyle(double widthPixels, ofd::GraphicUnit::Cap cap, ofd::GraphicUnit::Join join)
{
    ofd::LineStyle style;
    style.width = widthPixels * 297.0 / 1123;
    style.cap = cap;
    style.join = join;
    return style;
}

// A table of lines, each against one plain QPainter stroke of the same path with the same pen under the same
// matrix: widths from half a pixel to 32 pixels, every cap and join, miter limits that bevel and that miter,
// curves (alone, between straight segments, and bent tighter than the line is wide), closed paths, short
// segments, tight bends, mirrored, sheared, turned and stretched pages. No pixel is more than 64 levels off
// (antialiasing along the edges). Where the path has curves, the plain stroke is of the path flattened finely
// (Qt's own offset of a curve is off the true edge by up to 146 levels for a line 8-32 px wide); and a pixel may
// match instead the union of the plain stroke's outline, where the page painter covers once what Qt's round joins,
// and the loops of its corners, cover twice.
TEST(Lines, ATableOfLinesPaintsWhatOneQPainterStrokePaints)
{
    const std::vector<Named<QPainterPath>> paths = tablePaths();
    const std::vector<Named<QTransform>> matrices = tableMatrices();
    const struct {
        ofd::GraphicUnit::Cap cap;
        ofd::GraphicUnit::Join join;
        double miterLimit;
    } styles[] = {
        {ofd::GraphicUnit::Cap::Butt, ofd::GraphicUnit::Join::Miter, 10},
        {ofd::GraphicUnit::Cap::Square, ofd::GraphicUnit::Join::Miter, 1.2},
        {ofd::GraphicUnit::Cap::Round, ofd::GraphicUnit::Join::Round, 4},
        {ofd::GraphicUnit::Cap::Butt, ofd::GraphicUnit::Join::Bevel, 4},
    };
    for (const double widthPixels : {0.5, 1.0, 1.5, 3.0, 8.0, 32.0}) {
        for (const auto &path : paths) {
            for (const auto &m : matrices) {
                for (const auto &st : styles) {
                    ofd::LineStyle style = tableStyle(widthPixels, st.cap, st.join);
                    style.miterLimit = st.miterLimit;
                    const auto [drawn, outlined] = drawnAndOutlined(path.value, style, m.value);
                    const QImage once = outlinedOnce(path.value, style.pen(Qt::black, ofd::DashSpan()), m.value);
                    EXPECT_LE(mostAlphaApartFromEither(drawn, outlined, once), 64)
                        << path.name << ", " << m.name << ", " << widthPixels << " px, cap " << int(st.cap)
                        << ", join " << int(st.join) << ", limit " << st.miterLimit;
                }
            }
        }
    }
}

// A slanted line's ink grows with its width, within 3 % of one plain stroke's at every width from half a pixel to
// two: there is no step where a line passes a pixel's width.
TEST(Lines, ASlantedLinesInkGrowsWithItsWidthAsAPlainStrokes)
{
    const double scale = 300 / 25.4;
    const QTransform matrix = QTransform::fromScale(scale, scale * 1.0001);
    const double angle = 41 * M_PI / 180;
    const QPainterPath line = segment({10, 10}, {10 + 40 * std::cos(angle), 10 + 40 * std::sin(angle)});
    double last = 0;
    for (const double widthPixels : {0.5, 0.75, 0.99, 1.0, 1.01, 1.015, 1.02, 1.25, 1.5, 2.0}) {
        ofd::LineStyle style;
        style.width = widthPixels / scale;
        const auto [drawn, outlined] = drawnAndOutlined(line, style, matrix);
        const double ink = inkOf(drawn);
        EXPECT_NEAR(ink / inkOf(outlined), 1, 0.03) << widthPixels;
        EXPECT_GT(ink, last) << widthPixels;
        last = ink;
    }
}

// A line at an alpha, solid or dashed, lays one layer of its colour wherever its segments meet, cross or lie over
// one another: a grid of pixel-wide lines and rings over one another at Alpha 128 and 64 leave no pixel past the
// colour's alpha.
TEST(Lines, ATranslucentLineLaysOneLayerOfItsColour)
{
    QPainterPath grid;
    for (int i = 0; i < 40; ++i) {
        grid.moveTo(10 + i * 4.7, 10);
        grid.lineTo(10 + i * 4.7, 280);
        grid.moveTo(10, 10 + i * 6.7);
        grid.lineTo(200, 10 + i * 6.7);
    }
    QPainterPath rings;
    for (int i = 0; i < 400; ++i)
        rings.addEllipse(QPointF(105, 150), 20 + (i % 40) * 0.5, 20 + (i % 40) * 0.5);
    for (const int alpha : {128, 64}) {
        for (const QPainterPath &path : {grid, rings}) {
            for (const double width : {0.0, kOnePixel, 0.5, 2.0}) {
                for (const bool dashed : {false, true}) {
                    QTRender painter;
                    painter.initialize(kA4, false);
                    painter.setMatrix(kPage);
                    painter.setOpacity(alpha / 255.0);
                    ofd::LineStyle style;
                    style.width = width;
                    if (dashed && width > 0)
                        style.dashPattern = {3, 1};  // dashes crossing one another and themselves
                    painter.drawPath(path, 0, style);
                    const QImage drawn = painter.saveToImage(ofd::OFD_Size{});
                    int past = 0, inked = 0;
                    for (int y = 0; y < drawn.height(); ++y)
                        for (int x = 0; x < drawn.width(); ++x) {
                            past += qAlpha(drawn.pixel(x, y)) > alpha + 1;
                            inked += qAlpha(drawn.pixel(x, y)) > 0;
                        }
                    EXPECT_GT(inked, 1000) << alpha << " " << width << " " << dashed;
                    EXPECT_EQ(past, 0) << alpha << " " << width << " " << dashed;
                }
            }
        }
    }
}

// A line of thousands of segments is outlined in runs; square and round caps come only at its subpaths' own ends,
// never at the seams between runs, and a closed subpath cut into runs is joined at its first corner: it paints what
// one QPainter stroke of it paints.
TEST(Lines, ACappedLineOutlinedInRunsPaintsWhatOneStrokePaints)
{
    QPainterPath walk(QPointF(20, 20));
    for (int i = 1; i <= 6000; ++i)
        walk.lineTo(20 + (i % 120) * 1.4 + (i / 120) * 0.3, 20 + (i / 120) * 5 + (i % 2) * 1.2);
    walk.moveTo(30, 280);  // and a second subpath, short, with its own caps
    walk.lineTo(60, 270);
    // and a closed one, an arc of 2,500 segments with a square corner where it starts and ends
    walk.moveTo(40, 200);
    for (int i = 1; i <= 2500; ++i)
        walk.lineTo(40 + i * 0.06, 200 - 20 * std::sin(M_PI * i / 2500));
    walk.lineTo(190, 240);
    walk.lineTo(40, 240);
    walk.lineTo(40, 200);
    for (const auto cap : {ofd::GraphicUnit::Cap::Square, ofd::GraphicUnit::Cap::Round}) {
        ofd::LineStyle style;
        style.width = 1.2;
        style.cap = cap;
        const auto [drawn, outlined] = drawnAndOutlined(walk, style, kPage);
        EXPECT_LE(mostAlphaApart(drawn, outlined), 64) << int(cap);
        EXPECT_NEAR(inkOf(drawn) / inkOf(outlined), 1, 0.02) << int(cap);
    }
}

// An opaque line of more elements than are outlined before painting (150,000 short segments in 100 rows), solid
// or dashed with round caps, is painted a part at a time: together the parts paint what one QPainter stroke of it
// paints, within antialiasing where they meet, a dashed one's dashes going on in the pattern across the parts.
TEST(Lines, AnOpaqueLineOfVeryManyElementsPaintsWhatOneStrokePaints)
{
    QPainterPath serpentine(QPointF(10, 10));
    for (int row = 0; row < 100; ++row)
        for (int i = 1; i <= 1500; ++i) {
            const double t = i / 1500.0;
            serpentine.lineTo(row % 2 ? 200 - 190 * t : 10 + 190 * t, 10 + row * 2.7 + 0.6 * std::sin(t * 300));
        }
    // Each segment at least two edges of the outline, one on either side.
    ASSERT_GT(2 * std::size_t(serpentine.elementCount()), QTRender::kMostCoverageEdges);
    for (const bool dashed : {false, true}) {
        ofd::LineStyle style;
        style.width = 0.5;
        if (dashed) {
            style.cap = ofd::GraphicUnit::Cap::Round;
            style.dashPattern = {2.5, 1.1};
            style.dashOffset = 0.4;
        }
        const auto [drawn, outlined] = drawnAndOutlined(serpentine, style, kPage);
        EXPECT_LE(mostAlphaApart(drawn, outlined), 64) << dashed;
        EXPECT_NEAR(inkOf(drawn) / inkOf(outlined), 1, 0.02) << dashed;
    }
}

// A short path dashed so finely that it yields millions of dashes (551 strokes of 1,559.75 px, each 3,120 dashes
// of a quarter pixel, or 1,560 square dots of a pixel a pixel apart) never holds more in the raster at once than a
// painting's edges, a walk's and the dashes of one element: the dashes are counted as they are handed on, not the
// elements. Each stroke covers one row of pixels exactly and the strokes share none, so every pixel is known: a
// part painted twice, left out, or a pixel across a cut between parts blended twice, shows.
TEST(Lines, MillionsOfDashesOnAShortPathHoldABoundedNumberOfEdges)
{
    const QSize page(1588, 1123);
    constexpr int kLeft = 16, kLast = 1575;
    QPainterPath hatch;
    for (int row = 5; row <= 555; ++row) {
        hatch.moveTo(kLeft, row * 2 + 0.5);
        hatch.lineTo(kLast + 0.75, row * 2 + 0.5);
    }
    const struct {
        const char *name;
        std::vector<double> pattern;  // device pixels, the line a pixel wide
        ofd::GraphicUnit::Cap cap;
        int inside, before;           // the alpha of a row's pixels, and of the one before its start
        std::size_t edgesAStroke;     // each dash's two upright sides
    } cases[] = {
        {"quarter-pixel dashes", {0.25, 0.25}, ofd::GraphicUnit::Cap::Butt, 128, 0, 2 * 3120},
        {"square dots", {0, 1}, ofd::GraphicUnit::Cap::Square, 255, 128, 2 * 1560},
    };
    for (const auto &c : cases) {
        QTRender painter;
        painter.initialize(page, false);
        painter.setMatrix(QTransform());
        ofd::LineStyle style;
        style.width = 1;
        style.cap = c.cap;
        style.dashPattern = c.pattern;
        painter.drawPath(hatch, 0, style);
        const std::size_t bound = QTRender::kMostCoverageEdges + ofd::LineDash::kMostEdgesAWalk + c.edgesAStroke;
        EXPECT_GT(551 * c.edgesAStroke, 5 * bound) << c.name;
        EXPECT_GT(painter.mostEdgesHeld(), 0u) << c.name;
        EXPECT_LE(painter.mostEdgesHeld(), bound) << c.name;
        const QImage drawn = painter.saveToImage(ofd::OFD_Size{});
        int wrong = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const bool onRow = y >= 10 && y <= 1110 && y % 2 == 0;
                // The last pixel holds two quarter-pixel dashes, or half a square.
                const int expected = !onRow                      ? 0
                                     : x >= kLeft && x < kLast  ? c.inside
                                     : x == kLast               ? 128
                                     : x == kLeft - 1           ? c.before
                                                                : 0;
                wrong += std::abs(qAlpha(drawn.pixel(x, y)) - expected) > 1;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

namespace {

QImage strokedOnce(const QPainterPath &path, const QPen &pen, const QTransform &matrix)
{
    QImage image(kA4, QTRender::kPageFormat);
    image.fill(Qt::transparent);
    QPainter plain(&image);
    plain.setRenderHint(QPainter::Antialiasing);
    plain.setTransform(matrix);
    plain.strokePath(finelyFlattened(path), pen);
    plain.end();
    return image;
}

// The pen's dashes cut where their length along the path puts them, as open subpaths (a solid pen strokes them
// with the pen's caps and joins).
QPainterPath placedDashes(const QPainterPath &path, const QPen &pen)
{
    std::vector<double> pattern;
    for (const qreal length : pen.dashPattern())
        pattern.push_back(length * pen.widthF());
    double period = 0;
    for (const double length : pattern)
        period += length;
    // Each curve in 256 even steps: its chords fall short of it by a few millionths.
    QPainterPath flat;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        if (e.isMoveTo()) {
            flat.moveTo(e);
        } else if (e.isLineTo()) {
            flat.lineTo(e);
        } else if (e.isCurveTo()) {
            const QPointF p0 = flat.currentPosition(), c1 = e, c2 = path.elementAt(i + 1), p3 = path.elementAt(i + 2);
            for (int k = 1; k <= 256; ++k) {
                const double t = k / 256.0, u = 1 - t;
                flat.lineTo(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3);
            }
            i += 2;
        }
    }
    QPainterPath dashes;
    for (const QPolygonF &polygon : flat.toSubpathPolygons()) {
        // Where the subpath starts in the pattern, as Qt's dasher finds it.
        std::size_t index = 0;
        double phase = std::fmod(pen.dashOffset() * pen.widthF(), period);
        while (phase >= pattern[index]) {
            phase -= pattern[index];
            index = (index + 1) % pattern.size();
        }
        double left = pattern[index] - phase;
        if (index % 2 == 0)
            dashes.moveTo(polygon.first());
        for (int i = 1; i < polygon.size(); ++i) {
            const QPointF from = polygon[i - 1], to = polygon[i];
            const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
            double along = 0;
            while (left <= length - along) {
                along += left;
                const QPointF at = from + (to - from) * (along / length);
                index % 2 == 0 ? dashes.lineTo(at) : dashes.moveTo(at);
                index = (index + 1) % pattern.size();
                left = pattern[index];
            }
            left -= length - along;
            if (index % 2 == 0)
                dashes.lineTo(to);
        }
    }
    return dashes;
}

QImage drawnThroughPage(const QPainterPath &path, const ofd::LineStyle &style, const QTransform &matrix)
{
    QTRender painter;
    painter.initialize(kA4, false);
    painter.setMatrix(matrix);
    painter.drawPath(path, 0, style);
    return painter.saveToImage(ofd::OFD_Size{});
}

}  // namespace

// A table of dashed lines, each against one plain QPainter stroke of the same path with the same dashed pen under
// the same matrix: patterns of dashes longer and shorter than the line is wide, with and without an offset, a dash
// of no length with flat caps (nothing, as Qt leaves it out), every cap and join, widths from half a pixel to 16
// pixels, the paths of the table of solid lines and two circles, on the page and sheared. Dashes are measured along the path in
// the pen's units and begin again at every subpath, go on round the corners they reach and are capped at their
// ends: no pixel is more than 64 levels off (antialiasing along the edges). As in the table of solid lines, the
// plain stroke is of the path flattened finely (Qt offsets a curve with curves of its own, off the true edge), and
// a pixel may match instead the union of the plain stroke's outline, where Qt's round joins, and the loops of its
// corners, cover twice what the page painter covers once. Along curves Qt's dasher itself places dashes up to a
// pixel from where their length along the curve puts them: there the whole drawing matches instead the dashes cut
// where their length puts them, each stroked by QPainter. Round joins come with round caps: next to a butt end
// Qt's round join at the curve's first step reaches back past the end (a dash 236 mm along curves between corners
// 8 px wide begins 0.9 px early, in Qt's dashed call as in its stroke of the dash alone).
TEST(Lines, ATableOfDashedLinesPaintsWhatOneQPainterStrokePaints)
{
    std::vector<Named<QPainterPath>> paths = tablePaths();
    QPainterPath circles;
    circles.addEllipse(QPointF(105, 120), 50, 50);
    circles.addEllipse(QPointF(105, 220), 20, 20);  // a second subpath: its pattern begins again
    paths.push_back({"two circles", circles});
    const std::vector<Named<QTransform>> all = tableMatrices();
    const std::vector<Named<QTransform>> matrices = {all[0], all[2]};  // the page, and sheared
    // Patterns in line widths, and offsets in millimetres.
    const struct {
        std::vector<double> pattern;
        double offset;
        ofd::GraphicUnit::Cap cap;
        ofd::GraphicUnit::Join join;
    } dashes[] = {
        {{6, 3}, 0, ofd::GraphicUnit::Cap::Butt, ofd::GraphicUnit::Join::Miter},
        {{0.5, 2}, 1.3, ofd::GraphicUnit::Cap::Square, ofd::GraphicUnit::Join::Bevel},
        {{9, 2, 0.5, 2}, 0, ofd::GraphicUnit::Cap::Round, ofd::GraphicUnit::Join::Round},
        {{40, 10, 0, 10}, 7, ofd::GraphicUnit::Cap::Butt, ofd::GraphicUnit::Join::Miter},
    };
    for (const double widthPixels : {0.5, 1.0, 3.0, 8.0, 16.0}) {
        for (const auto &path : paths) {
            for (const auto &m : matrices) {
                for (const auto &d : dashes) {
                    ofd::LineStyle style = tableStyle(widthPixels, d.cap, d.join);
                    style.dashOffset = d.offset;
                    for (const double length : d.pattern)
                        style.dashPattern.push_back(length * style.width);
                    const QPen pen = style.pen(Qt::black, spanOf(path.value, style, m.value));
                    if (pen.style() != Qt::CustomDashLine)
                        continue;  // a first dash longer than the path: drawn solid, as the solid table draws it
                    const QImage drawn = drawnThroughPage(path.value, style, m.value);
                    const QImage once = strokedOnce(path.value, pen, m.value);
                    const QImage union_ = outlinedOnce(path.value, pen, m.value);
                    int apart = mostAlphaApartFromEither(drawn, once, union_);
                    if (apart > 64) {
                        QPen solid = pen;
                        solid.setStyle(Qt::SolidLine);
                        const QPainterPath dashes = placedDashes(path.value, pen);
                        apart = mostAlphaApartFromEither(drawn, strokedOnce(dashes, solid, m.value),
                                                         outlinedOnce(dashes, solid, m.value));
                    }
                    EXPECT_LE(apart, 64)
                        << path.name << ", " << m.name << ", " << widthPixels << " px, pattern of "
                        << d.pattern.size() << " from " << d.pattern[0] << ", cap " << int(d.cap);
                }
            }
        }
    }
}

// A pattern repeated more than Qt's limit across what the line reaches on the page image (here a period of a
// pixel over 12,000 pixels) is stroked as Qt's painter strokes it, as a solid line at half its alpha; a pattern
// repeated fewer times stays dashes. Either way the page paints what one QPainter stroke paints.
TEST(Lines, DashesTooDenseForThePageImageAreStrokedAsQtStrokesThem)
{
    const QSize wide(12100, 40);
    QPainterPath line(QPointF(20, 20));
    line.lineTo(6000, 20.5);
    line.lineTo(12050, 20);
    for (const double period : {1.0, 2.0}) {
        ofd::LineStyle style;
        style.width = 2;
        style.dashPattern = {period / 4, period * 3 / 4};
        QTRender painter;
        painter.initialize(wide, false);
        painter.setMatrix(QTransform());
        painter.drawPath(line, 0, style);
        const QImage drawn = painter.saveToImage(ofd::OFD_Size{});

        QImage once(wide, QTRender::kPageFormat);
        once.fill(Qt::transparent);
        QPainter plain(&once);
        plain.setRenderHint(QPainter::Antialiasing);
        plain.strokePath(line, style.pen(Qt::black, ofd::DashSpan::of(line, QTransform(), QRectF(0, 0, 12100, 40), 2)));
        plain.end();
        EXPECT_LE(mostAlphaApart(drawn, once), 64) << period;
        EXPECT_NEAR(inkOf(drawn) / inkOf(once), 1, 0.02) << period;
        // Solid at half the alpha, or a quarter of each period inked.
        EXPECT_NEAR(qAlpha(drawn.pixel(3000, 20)), period == 1.0 ? 127 : qAlpha(once.pixel(3000, 20)), 2) << period;
    }
}

// A dashed line reaching far beyond the page paints what its part on the page paints and costs what that part
// costs: the pieces outside only carry the pattern on by their length. Here a line from a million pixels left of
// a narrow page to a million right of it, against the same line from 1,000 pixels left to 1,400 right (the pattern's
// period of 10 pixels divides both starts' distance to the page, so the dashes lie at the same places).
TEST(Lines, ADashedLineFarBeyondThePageCostsWhatItsPartOnThePageCosts)
{
    const QSize size(400, 40);
    ofd::LineStyle style;
    style.width = 2;
    style.cap = ofd::GraphicUnit::Cap::Square;
    style.dashPattern = {6, 4};
    auto drawn = [&](double from, double to, ofd::RenderMeter::Units &spent) {
        QTRender painter;
        painter.initialize(size, false);
        painter.setMatrix(QTransform());
        ofd::RenderControl control;
        ofd::RenderMeter meter(control, ofd::RenderMeter::Units(1) << 40);
        painter.setMeter(&meter);
        QPainterPath line(QPointF(from, 20.3));
        line.lineTo(to, 20.3);
        painter.drawPath(line, 0, style);
        spent = meter.spent();
        EXPECT_FALSE(control.isIncomplete());
        return painter.saveToImage(ofd::OFD_Size{});
    };
    ofd::RenderMeter::Units far = 0, near = 0;
    const QImage farImage = drawn(-1e6, 1e6, far), nearImage = drawn(-1000, 1400, near);
    EXPECT_LE(mostAlphaApart(farImage, nearImage), 1);
    EXPECT_GT(inkOf(nearImage), 0);
    EXPECT_LE(far, 2 * near + 100);
}

namespace {

// The path drawn in the style by the page painter on a page of that size, the style's lengths in pixels.
QImage drawnInPixels(const QPainterPath &path, const ofd::LineStyle &style, const QSize &size = kA4)
{
    QTRender painter;
    painter.initialize(size, false);
    painter.setMatrix(QTransform());
    painter.drawPath(path, 0, style);
    return painter.saveToImage(ofd::OFD_Size{});
}

// The pixels of a whose alpha differs from b's by more than `levels`.
int pixelsApart(const QImage &a, const QImage &b, int levels)
{
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            apart += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > levels;
    return apart;
}

}  // namespace

// A round join at an exact half turn goes round the far side of its corner, as one a hair short of a half turn
// does: a hairpin 30 px wide along an axis and along a diagonal, and a straight cubic curve going out and back
// (its cusp a half turn inside the curve), each inks what the near half turn inks, and a hairpin what one QPainter
// stroke of it paints (but the edge pixels Qt's round join covers twice). Qt's own stroke of the cubic, even
// finely flattened, loses half its ink at the cusp: the near half turn is its reference.
TEST(Lines, AnExactHalfTurnIsJoinedRoundAsANearOneIs)
{
    auto hairpin = [](const QPointF &from, const QPointF &turn, const QPointF &back) {
        QPainterPath path(from);
        path.lineTo(turn);
        path.lineTo(back);
        return path;
    };
    auto cubic = [](const QPointF &from, const QPointF &turn, const QPointF &back) {
        QPainterPath path(from);
        path.cubicTo(turn, turn, back);
        return path;
    };
    const QPointF aside(0.01, -0.01);  // the near half turn's return, a hundredth of a pixel aside
    const struct {
        const char *name;
        QPainterPath exact, near;
        bool againstQt;
    } cases[] = {
        {"along an axis", hairpin({100, 200}, {500, 200}, {300, 200}),
         hairpin({100, 200}, {500, 200}, QPointF(300, 200) + aside), true},
        {"along a diagonal", hairpin({100, 300}, {500, 700}, {300, 500}),
         hairpin({100, 300}, {500, 700}, QPointF(300, 500) + aside), true},
        {"a straight cubic out and back", cubic({100, 400}, {600, 900}, {300, 600}),
         cubic({100, 400}, {600, 900}, QPointF(300, 600) + aside), false},
    };
    ofd::LineStyle style;
    style.width = 30;
    style.join = ofd::GraphicUnit::Join::Round;
    for (const auto &c : cases) {
        const QImage exact = drawnInPixels(c.exact, style), near = drawnInPixels(c.near, style);
        EXPECT_NEAR(inkOf(exact) / inkOf(near), 1, 0.002) << c.name;
        EXPECT_LE(pixelsApart(exact, near, 8), 20) << c.name;
        if (!c.againstQt)
            continue;
        const QImage once = strokedOnce(c.exact, style.pen(Qt::black, ofd::DashSpan()), QTransform());
        EXPECT_NEAR(inkOf(exact) / inkOf(once), 1, 0.01) << c.name;
        EXPECT_LE(pixelsApart(exact, once, 64), 24) << c.name;
    }
}

// A line far wider than the page paints the part of the page its width reaches, wherever its path lies: a vertical
// line 600 mm wide whose path lies 200 mm left of the page covers the page's left 100 mm, one 400 mm wide 150 mm
// left the left 50 mm, the same moved onto the page all of it, and a round cap of a wide line ending off the page's
// corner the part of its disc on the page. Each paints what a fill of the shape it covers paints.
TEST(Lines, AWideLineOffThePagePaintsWhatItsWidthReaches)
{
    const struct {
        const char *name;
        QLineF path;  // millimetres
        double width;
        ofd::GraphicUnit::Cap cap;
        QPainterPath covered;  // millimetres
    } cases[] = {
        {"600 mm wide, 200 mm left", {-200, -50, -200, 350}, 600, ofd::GraphicUnit::Cap::Butt, {}},
        {"400 mm wide, 150 mm left", {-150, -50, -150, 350}, 400, ofd::GraphicUnit::Cap::Butt, {}},
        {"the same moved onto the page", {50, -50, 50, 350}, 400, ofd::GraphicUnit::Cap::Butt, {}},
        {"a round cap off a corner", {-400, -150, -100, -150}, 600, ofd::GraphicUnit::Cap::Round, {}},
    };
    for (const auto &c : cases) {
        QPainterPath covered;
        covered.setFillRule(Qt::WindingFill);
        const double h = c.width / 2;
        if (c.path.dx() == 0) {
            covered.addRect(QRectF(c.path.x1() - h, c.path.y1(), c.width, c.path.dy()));
        } else {
            covered.addRect(QRectF(c.path.x1(), c.path.y1() - h, c.path.dx(), c.width));
            covered.addPath(polygonDot(c.path.p2(), h, 4096));  // Qt's ellipse of curves is 0.3 px off here
        }
        QPainterPath line(c.path.p1());
        line.lineTo(c.path.p2());
        ofd::LineStyle style;
        style.width = c.width;
        style.cap = c.cap;
        const QImage drawn = drawnThroughPage(line, style, kPage);
        QTRender painter;
        painter.initialize(kA4, false);
        painter.setMatrix(kPage);
        painter.fillPath(covered, QBrush(Qt::black));
        const QImage filled = painter.saveToImage(ofd::OFD_Size{});
        EXPECT_GT(inkOf(filled), 255.0 * 100 * kA4.height()) << c.name;
        EXPECT_NEAR(inkOf(drawn) / inkOf(filled), 1, 0.001) << c.name;
        EXPECT_LE(mostAlphaApart(drawn, filled), 64) << c.name;
    }
}

// An opaque line of more edges than are painted at once is painted a part at a time; no pixel wholly inside it is
// lighter than its colour where the parts meet: a straight line of 300,000 segments with round caps cut into runs
// inside its segments, a circle of 300,000 segments whose first run meets its last, and 64,000 round-capped
// segments whose caps meet their lines across half pixels.
TEST(Lines, AnOpaqueLinePaintedInPartsLeavesNoPixelLighterInsideIt)
{
    const QSize size(1600, 1200);
    constexpr int kSegments = 300'000;
    QPainterPath straight(QPointF(20.5, 100));
    for (int i = 1; i <= kSegments; ++i)
        straight.lineTo(20.5 + 1500.0 * i / kSegments, 100);
    QPainterPath circle(QPointF(1100, 600));
    for (int i = 1; i <= kSegments; ++i)
        circle.lineTo(800 + 300 * std::cos(2 * M_PI * i / kSegments), 600 + 300 * std::sin(2 * M_PI * i / kSegments));
    QPainterPath capsules;
    std::vector<QLineF> capsuleLines;
    for (int row = 0; row < 240; ++row)
        for (int column = 0; column < 266; ++column) {
            const QLineF line(column * 6 + 1.5, row * 5 + 2.5, column * 6 + 5.5, row * 5 + 2.5);
            capsules.moveTo(line.p1());
            capsules.lineTo(line.p2());
            capsuleLines.push_back(line);
        }
    // Whether every corner of the pixel lies within the line's reach of one of the segments.
    auto distance = [](const QPointF &p, const QLineF &segment) {
        const QPointF d = segment.p2() - segment.p1();
        const double t = std::clamp(QPointF::dotProduct(p - segment.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
        const QPointF nearest = segment.p1() + d * t, off = p - nearest;
        return std::hypot(off.x(), off.y());
    };
    const struct {
        const char *name;
        QPainterPath path;
        double width;
        std::function<bool(int x, int y)> inside;
    } cases[] = {
        {"a straight line", straight, 12,
         [](int x, int y) { return x >= 21 && x < 1520 && y >= 95 && y < 105; }},
        {"a circle", circle, 12,
         [](int x, int y) {
             for (const QPointF corner : {QPointF(x, y), QPointF(x + 1, y), QPointF(x, y + 1), QPointF(x + 1, y + 1)})
                 if (std::abs(std::hypot(corner.x() - 800, corner.y() - 600) - 300) > 5.9)
                     return false;
             return true;
         }},
        {"capsules", capsules, 3,
         [&](int x, int y) {
             const QLineF &line = capsuleLines[std::size_t(std::min(y / 5, 239) * 266 + std::min(x / 6, 265))];
             for (const QPointF corner : {QPointF(x, y), QPointF(x + 1, y), QPointF(x, y + 1), QPointF(x + 1, y + 1)})
                 if (distance(corner, line) > 1.49)
                     return false;
             return true;
         }},
    };
    for (const auto &c : cases) {
        ofd::LineStyle style;
        style.width = c.width;
        style.cap = ofd::GraphicUnit::Cap::Round;
        const QImage drawn = drawnInPixels(c.path, style, size);
        int inside = 0, lighter = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                if (!c.inside(x, y))
                    continue;
                ++inside;
                lighter += qAlpha(drawn.pixel(x, y)) < 255;
            }
        EXPECT_GT(inside, 10'000) << c.name;
        EXPECT_EQ(lighter, 0) << c.name;
    }
}

// Dashes of no length are dots of round caps and squares of square caps, turned along the line, as PDF's model
// draws a dotted line; with flat caps, or in a pattern of zeros only, they draw nothing. A dotted line 2 mm wide
// in dots 4 mm apart paints what filling its discs or squares paints, along the page and turned.
TEST(Lines, DotsOfNoLengthAreDrawnByTheirCaps)
{
    for (const double turn : {0.0, 30.0}) {
        const QTransform matrix = QTransform().rotate(turn) * kPage * QTransform::fromTranslate(200, 0);
        // Ending between two dots, and on one: the dot at the line's end is drawn as any other.
        for (const double end : {89.0, 90.0})
        for (const auto cap : {ofd::GraphicUnit::Cap::Round, ofd::GraphicUnit::Cap::Square}) {
            QPainterPath line(QPointF(10, 50));
            line.lineTo(end, 50);
            ofd::LineStyle style;
            style.width = 2;
            style.cap = cap;
            style.dashPattern = {0, 4};
            const QImage drawn = drawnThroughPage(line, style, matrix);
            QPainterPath dots;
            dots.setFillRule(Qt::WindingFill);
            for (double x = 10; x <= end; x += 4) {
                if (cap == ofd::GraphicUnit::Cap::Round)
                    dots.addPath(polygonDot(QPointF(x, 50), 1, 256));  // Qt's ellipse of curves is a few % short
                else
                    dots.addRect(QRectF(x - 1, 49, 2, 2));
            }
            QTRender painter;
            painter.initialize(kA4, false);
            painter.setMatrix(matrix);
            painter.fillPath(dots, QBrush(Qt::black));
            const QImage filled = painter.saveToImage(ofd::OFD_Size{});
            EXPECT_GT(inkOf(filled), 0);
            EXPECT_NEAR(inkOf(drawn) / inkOf(filled), 1, 0.01) << turn << ", cap " << int(cap) << ", end " << end;
            EXPECT_LE(mostAlphaApart(drawn, filled), 64) << turn << ", cap " << int(cap) << ", end " << end;
        }
        QPainterPath line(QPointF(10, 50));
        line.lineTo(89, 50);
        ofd::LineStyle flat;
        flat.width = 2;
        flat.dashPattern = {0, 4};
        EXPECT_EQ(inkOf(drawnThroughPage(line, flat, matrix)), 0) << turn;
        ofd::LineStyle zeros = flat;
        zeros.cap = ofd::GraphicUnit::Cap::Round;
        zeros.dashPattern = {0, 0, 0};
        EXPECT_EQ(inkOf(drawnThroughPage(line, zeros, matrix)), 0) << turn;
    }
}

// Every entry of a long pattern is used: 16 dashes of 1 mm each followed by a gap of 1 mm, then a dash of 10 mm and
// its gap, 34 entries, paints the dashes cut where their length along the line puts them (the 10 mm dash too).
TEST(Lines, APatternOfThirtyFourEntriesUsesThemAll)
{
    QPainterPath line(QPointF(10, 60));
    line.lineTo(200, 60);
    line.lineTo(20, 200);
    ofd::LineStyle style;
    style.width = 1;
    for (int i = 0; i < 16; ++i)
        style.dashPattern.insert(style.dashPattern.end(), {1, 1});
    style.dashPattern.insert(style.dashPattern.end(), {10, 1});
    ASSERT_EQ(style.dashPattern.size(), 34u);
    const QPen pen = style.pen(Qt::black, spanOf(line, style, kPage));
    ASSERT_EQ(pen.style(), Qt::CustomDashLine);
    const QImage drawn = drawnThroughPage(line, style, kPage);
    QPen solid = pen;
    solid.setStyle(Qt::SolidLine);
    const QImage placed = strokedOnce(placedDashes(line, pen), solid, kPage);
    EXPECT_LE(mostAlphaApart(drawn, placed), 64);
    EXPECT_NEAR(inkOf(drawn) / inkOf(placed), 1, 0.01);
}
