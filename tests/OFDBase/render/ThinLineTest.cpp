// Lines no wider than a device pixel are drawn with Qt's thin-line stroker: which pens become cosmetic under
// which matrices, and that such a line puts down the ink its outline at the exact width would, within
// antialiasing.
#include <gtest/gtest.h>

#include <cmath>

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
        QTRender painter;
        painter.initialize(kA4, false);
        painter.setMatrix(kPage);
        ofd::LineStyle style;
        style.width = c.width;
        painter.drawPath(c.path, 0, style);
        const QImage drawn = painter.saveToImage(ofd::OFD_Size{});

        QImage outlined(kA4, QTRender::kPageFormat);
        outlined.fill(Qt::transparent);
        QPainter plain(&outlined);
        plain.setRenderHint(QPainter::Antialiasing);
        plain.setTransform(kPage);
        plain.strokePath(c.path, style.pen(Qt::black, ofd::DashSpan()));
        plain.end();

        const double ink = inkOf(drawn), outlinedInk = inkOf(outlined);
        ASSERT_GT(outlinedInk, 0) << c.name;
        EXPECT_GE(ink / outlinedInk, c.leastInk) << c.name;
        EXPECT_LE(ink / outlinedInk, 1.01) << c.name;
        EXPECT_EQ(strayPixels(drawn, outlined, 32, 1), 0) << c.name;
        EXPECT_EQ(strayPixels(outlined, drawn, 32, 2), 0) << c.name;
    }
}
