// Lines no wider than a device pixel are drawn with Qt's thin-line stroker: which pens become cosmetic under
// which matrices, and that such a line puts down the ink its outline at the exact width would, within
// antialiasing. A straight line of two points a few pixels wide is drawn by Qt's line drawing in device pixels,
// any other line a few pixels wide from its outline's coverage: the outline's pixels within antialiasing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "Render/LineStyle.h"
#include "Render/QTRender.h"

using ofd::QTRender;

namespace {

// An A4 page at 96 dpi: each side fit to whole pixels, so the two scales differ by a hair.
const QSize kA4(794, 1123);
const QTransform kPage = QTransform::fromScale(794 / 210.0, 1123 / 297.0);
constexpr double kOnePixel = 0.2646;  // millimetres: a pixel at 96 dpi, and a little more

QPen penOf(double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(Qt::black);
    pen.setWidthF(width);
    pen.setStyle(style);
    return pen;
}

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

// The path stroked in the style through the page painter, and by a plain QPainter outlining it under the same
// matrix.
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
    plain.strokePath(path, style.pen(Qt::black, ofd::DashSpan()));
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

TEST(ThinLines, APenAtMostAPixelWideUnderANearlySquareMatrixBecomesCosmetic)
{
    const struct {
        const char *name;
        QPen pen;
        QTransform matrix;
        bool cosmetic;
        double pixels;  // the cosmetic pen's width
    } cases[] = {
        {"a pixel and a hair at 96 dpi", penOf(kOnePixel), kPage, true, 1},
        {"a tenth of a millimetre", penOf(0.1), kPage, true, 0.1 * 1123 / 297},
        {"a quarter turned page", penOf(0.25), QTransform().rotate(90) * kPage, true, 0.25 * 1123 / 297},
        {"a line a pixel and a half wide", penOf(0.4), kPage, false, 0},
        {"the same line at 300 dpi", penOf(kOnePixel), QTransform::fromScale(300 / 25.4, 300 / 25.4), false, 0},
        {"a matrix that halves one axis", penOf(0.2), QTransform::fromScale(3.78, 1.89), false, 0},
        {"a sheared matrix", penOf(0.2), QTransform(3.78, 0, 0.5, 3.78, 0, 0), false, 0},
        {"a dashed line", penOf(0.2, Qt::DashLine), kPage, false, 0},
        {"a line of no width (a cosmetic pixel already)", penOf(0), kPage, false, 0},
    };
    for (const auto &c : cases) {
        const QPen pen = QTRender::thinPen(c.pen, c.matrix);
        if (c.cosmetic) {
            EXPECT_TRUE(pen.isCosmetic()) << c.name;
            EXPECT_NEAR(pen.widthF(), c.pixels, 1e-9) << c.name;
        } else {
            EXPECT_EQ(pen, c.pen) << c.name << ": kept as it is";
        }
    }
}

// Drawn through the page painter, a thin line covers the pixels a plain QPainter covers outlining the same path
// at its exact width on the same page, but for the miter tips of its sharpest corners (within two pixels). Its
// ink is the thin-line stroker's: a pixel's worth of coverage for each step along its steeper axis, which is
// the outline's along the axes and up to 29 % less on a diagonal (rings of every slope, about a tenth less).
TEST(ThinLines, AThinLineInksWhatItsOutlineWould)
{
    const struct {
        const char *name;
        QPainterPath path;
        double width;
        double leastInk;  // of the outline's
    } cases[] = {
        {"a data line a pixel wide", dataLine(), kOnePixel, 0.95},
        {"a data line a tenth of a millimetre wide", dataLine(), 0.1, 0.94},
        {"rings of curves a pixel wide", rings(), kOnePixel, 0.88},
    };
    for (const auto &c : cases) {
        ofd::LineStyle style;
        style.width = c.width;
        const auto [drawn, outlined] = drawnAndOutlined(c.path, style, kPage);
        const double ink = inkOf(drawn), outlinedInk = inkOf(outlined);
        ASSERT_GT(outlinedInk, 0) << c.name;
        EXPECT_GE(ink / outlinedInk, c.leastInk) << c.name;
        EXPECT_LE(ink / outlinedInk, 1.01) << c.name;
        EXPECT_EQ(strayPixels(drawn, outlined, 32, 1), 0) << c.name;
        EXPECT_EQ(strayPixels(outlined, drawn, 32, 2), 0) << c.name;
    }
}

// A straight line of two points, solid with butt caps, 1.33 to 4 pixels wide under a page's matrix, is drawn by
// Qt's line drawing in device pixels: its pixels are the outline's within antialiasing (a few levels along its
// edges, and its ink within a few per cent). Lines of other shapes, caps, widths and matrices, and lines leaning
// a hair from upright (whose end rows Qt's line drawing leaves out), are drawn from their outline's coverage: its
// pixels within antialiasing.
TEST(ThinLines, AStraightLineAFewPixelsWideDrawsItsOutlinesPixelsWithinAntialiasing)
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
        bool lineDrawing;  // drawn by Qt's line drawing; else from its outline's coverage
    } cases[] = {
        {"a diagonal 1.33 px wide", segment({20.3, 30.7}, {29.3, 39.7}), 0.353, ofd::GraphicUnit::Cap::Butt, kPage, true},
        {"a level line 2 px wide", segment({20.3, 30.7}, {180, 30.7}), 0.53, ofd::GraphicUnit::Cap::Butt, kPage, true},
        {"an upright line 4 px wide", segment({20.3, 30.7}, {20.3, 280}), 1.05, ofd::GraphicUnit::Cap::Butt, kPage, true},
        {"a steep line on a turned page", segment({100, 10}, {110, 90}), 0.353, ofd::GraphicUnit::Cap::Butt, turned, true},
        {"a line over the page's edge", segment({-30, 100}, {60, 120}), 0.353, ofd::GraphicUnit::Cap::Butt, kPage, true},
        {"an upright line 3 px wide", segment({146.05, 12.52}, {146.05, 244.47}), 0.85, ofd::GraphicUnit::Cap::Butt, kPage, true},
        {"a line leaning a tenth of a degree from upright", segment({146.05, 12.52}, {145.7, 244.47}), 0.85,
         ofd::GraphicUnit::Cap::Butt, kPage, false},
        {"a line of three points", bent, 0.353, ofd::GraphicUnit::Cap::Butt, kPage, false},
        {"a line with square caps", segment({20.3, 30.7}, {29.3, 39.7}), 0.353, ofd::GraphicUnit::Cap::Square, kPage, false},
        {"a line with round caps", segment({20.3, 30.7}, {29.3, 39.7}), 0.353, ofd::GraphicUnit::Cap::Round, kPage, false},
        {"a line 8 px wide", segment({20.3, 30.7}, {29.3, 39.7}), 2.1, ofd::GraphicUnit::Cap::Butt, kPage, false},
        {"a line under a matrix that halves one axis", segment({20.3, 30.7}, {29.3, 39.7}), 0.353,
         ofd::GraphicUnit::Cap::Butt, QTransform::fromScale(1, 0.5) * kPage, false},
        {"a seal's ring 1 mm wide under a turned matrix", ring, 1, ofd::GraphicUnit::Cap::Butt, sealTurn, false},
    };
    for (const auto &c : cases) {
        ofd::LineStyle style;
        style.width = c.width;
        style.cap = c.cap;
        const auto [drawn, outlined] = drawnAndOutlined(c.path, style, c.matrix);
        const double ink = inkOf(drawn), outlinedInk = inkOf(outlined);
        ASSERT_GT(outlinedInk, 0) << c.name;
        // Curves and round ends are flattened a little otherwise than Qt flattens them: a few levels more there.
        EXPECT_LE(mostAlphaApart(drawn, outlined), c.lineDrawing ? 12 : 20) << c.name;
        EXPECT_NEAR(ink / outlinedInk, 1, 0.03) << c.name;
        EXPECT_EQ(strayPixels(drawn, outlined, 16, 1), 0) << c.name;
        EXPECT_EQ(strayPixels(outlined, drawn, 16, 1), 0) << c.name;
    }
}
