// Outlines reaching far beyond the page image are cut to it before the painter strokes or fills them: what
// shows must be what Qt draws from the whole outline, pixel for pixel (give or take antialiasing at a cut),
// and points that are not finite numbers draw nothing instead of breaking the painter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include "Render/DeviceClip.h"
#include "Render/QTRender.h"
#include "RenderTestSupport.h"

using marvane::test::inkedPixels;
using ofd::DeviceClip;
using ofd::LineStyle;
using ofd::QTRender;

namespace {

const QSize kImageSize(200, 100);
const unsigned kBlack = 0xff000000u;

// Pixels whose alpha differs by more than a little.
int differentPixels(const QImage &a, const QImage &b)
{
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 64;
    return different;
}

// What Qt itself draws from the whole outline under the matrix.
QImage drawnByQt(const QPainterPath &outline, const QTransform &matrix, const QPen *pen)
{
    QImage image(kImageSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setTransform(matrix);
    if (pen) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.strokePath(outline, *pen);
    } else {
        p.fillPath(outline, QBrush(Qt::black));
    }
    return image;
}

QImage drawnByRenderer(const QPainterPath &outline, const QTransform &matrix, const LineStyle *style)
{
    QTRender painter;
    painter.initialize(kImageSize, false);
    painter.setMatrix(matrix);
    if (style)
        painter.drawPath(outline, kBlack, *style);
    else
        painter.fillPath(outline, kBlack, 0, 0);
    return painter.saveToImage(ofd::OFD_Size{});
}

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    if (closed)
        path.closeSubpath();
    return path;
}

}  // namespace

TEST(DeviceClip, StrokesCutToThePageLookAsQtDrawsThemWhole)
{
    // 2 pixels per millimetre; each outline reaches well beyond the 200 x 100 pixel page.
    const QTransform matrix = QTransform::fromScale(2, 2);
    QPainterPath curve;
    curve.moveTo(-3000, 20);
    curve.cubicTo(50, -4000, 60, 4000, 3000, 30);
    const QPainterPath inside = polyline({{10, 10}, {30, 10}, {30, 30}, {10, 30}}, true);
    QPainterPath mixed = polyline({{-5000, 25}, {40, 25}, {60, 40}, {5000, 45}});
    mixed.addPath(inside);
    const struct {
        const char *name;
        QPainterPath outline;
        double width;
        ofd::GraphicUnit::Join join;
    } cases[] = {
        {"a long diagonal", polyline({{-2000, -1000}, {2000, 1000}}), 1, ofd::GraphicUnit::Join::Miter},
        {"a frame far larger than the page, its corners mitred",
         polyline({{-3000, 5}, {95, 5}, {95, 3000}, {-3000, 3000}}, true), 3, ofd::GraphicUnit::Join::Miter},
        {"a line leaving and coming back", polyline({{10, 40}, {3000, 45}, {20, 20}, {90, 10}}), 2,
         ofd::GraphicUnit::Join::Round},
        {"a curve far out", curve, 1, ofd::GraphicUnit::Join::Miter},
        {"a closed square on the page beside a long line", mixed, 2, ofd::GraphicUnit::Join::Miter},
    };
    for (const auto &c : cases) {
        LineStyle style;
        style.width = c.width;
        style.join = c.join;
        const QPen pen = style.pen(Qt::black, ofd::DashSpan());
        const QImage whole = drawnByQt(c.outline, matrix, &pen);
        const QImage cut = drawnByRenderer(c.outline, matrix, &style);
        ASSERT_GT(inkedPixels(whole), 50) << c.name;
        EXPECT_LE(differentPixels(whole, cut), 4) << c.name;
    }
}

TEST(DeviceClip, FillsCutToThePageLookAsQtFillsThemWhole)
{
    const QTransform matrix = QTransform::fromScale(2, 2);
    // A five-pointed star far larger than the page, centred on it: its middle is a hole under the odd-even
    // rule and filled under the winding rule.
    QPolygonF star;
    for (int i = 0; i < 5; ++i) {
        const double angle = M_PI / 2 + i * 4 * M_PI / 5;
        star << QPointF(50 + 4000 * std::cos(angle), 25 - 4000 * std::sin(angle));
    }
    QPainterPath frame;
    frame.addRect(-5000, -5000, 10000, 10000);
    frame.addRect(20, 10, 40, 20);  // a hole under the odd-even rule
    QPainterPath curve;
    curve.moveTo(-3000, 50);
    curve.cubicTo(50, -4000, 60, 4000, 3000, 50);
    curve.closeSubpath();
    for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        const struct {
            const char *name;
            QPainterPath outline;
        } cases[] = {{"a star", polyline({star[0], star[1], star[2], star[3], star[4]}, true)},
                     {"a frame with a hole", frame},
                     {"a curve", curve}};
        for (auto c : cases) {
            c.outline.setFillRule(rule);
            const QImage whole = drawnByQt(c.outline, matrix, nullptr);
            const QImage cut = drawnByRenderer(c.outline, matrix, nullptr);
            EXPECT_LE(differentPixels(whole, cut), 4) << c.name << " " << rule;
        }
    }
}

TEST(DeviceClip, PointsBeyondNumbersDrawNothingOfThemselves)
{
    const double huge = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QTransform matrix = QTransform::fromScale(2, 2);
    // Qt's paths take coordinates up to 1e128; the matrix doubles them.
    for (const double far : {huge, -huge, inf, nan, 1e127, -1e127}) {
        // A line from the page's middle to the far point, then a short line on the page.
        QPainterPath outline = polyline({{50, 25}, {far, far}});
        outline.addPath(polyline({{10, 40}, {90, 40}}));
        LineStyle style;
        style.width = 1;
        const QImage stroked = drawnByRenderer(outline, matrix, &style);
        EXPECT_GT(qAlpha(stroked.pixel(100, 80)), 128) << far << ": the short line is drawn";
        const QImage filled = drawnByRenderer(outline, matrix, nullptr);
        EXPECT_LT(inkedPixels(filled), 200 * 100) << far;
    }
    // A triangle of 10^12 mm cut to the page comes back within it, and still covers the page above its diagonal.
    const QPainterPath cut = DeviceClip::fillArea(polyline({{-1e12, -1e12}, {1e12, 0}, {1e12, 1e12}}, true), matrix,
                                                  QRectF(0, 0, 200, 100));
    const QRectF bounds = cut.boundingRect();
    EXPECT_TRUE(QRectF(0, 0, 200, 100).contains(bounds)) << bounds.width() << "x" << bounds.height();
    EXPECT_TRUE(cut.contains(QPointF(150, 20)));
    EXPECT_FALSE(cut.contains(QPointF(20, 80)));
}

// Cutting a long outline to the page, as a fill or as a line, is paid a piece of elements at a time before each
// runs, and a refusal is heard before the next piece: the whole outline's elements are paid for, the cut is the
// one made unpaid, and after a refusal nothing more is asked and nothing is made.
TEST(DeviceClip, CuttingToThePageHearsTheAbortWithinOnePiece)
{
    const QTransform matrix = QTransform::fromScale(2, 2);
    const QRectF area(0, 0, 200, 100);
    QPainterPath inside, reaching, curves;
    for (int i = 0; i <= 200'000; ++i) {
        const QPointF point(5 + (i % 2) * 80, 5 + 40.0 * i / 200'000);
        if (i == 0)
            inside.moveTo(point), reaching.moveTo(point);
        else
            inside.lineTo(point), reaching.lineTo(point + QPointF(i % 4 == 1 ? 5000 : 0, 0));
    }
    curves.moveTo(-100, 20);
    for (int i = 0; i < 4'000; ++i)
        curves.cubicTo(-50 + i % 7, -300, 150, 300, 200 - i % 5, 20);
    using Cut = QPainterPath (*)(const QPainterPath &, const QTransform &, const QRectF &);
    using PaidCut = QPainterPath (*)(const QPainterPath &, const QTransform &, const QRectF &, const DeviceClip::Pay &);
    const struct {
        const char *name;
        Cut cut;
        PaidCut paidCut;
    } cuts[] = {{"fill", &DeviceClip::fillArea, &DeviceClip::fillArea},
                {"line", &DeviceClip::strokeArea, &DeviceClip::strokeArea}};
    for (const auto &cut : cuts) {
        for (const auto &[name, outline] : {std::pair{"a zig-zag on the page", inside},
                                            std::pair{"a zig-zag reaching far beyond it", reaching},
                                            std::pair{"curves reaching beyond it", curves}}) {
            double paid = 0;
            int payments = 0;
            const QPainterPath whole = cut.paidCut(outline, matrix, area, [&](double micros) {
                paid += micros;
                ++payments;
                return true;
            });
            EXPECT_EQ(whole, cut.cut(outline, matrix, area)) << cut.name << ": " << name;
            // (Paid in pieces: the sum of their prices, rounded.)
            EXPECT_GE(paid, outline.elementCount() * DeviceClip::kMicrosPerElement * 0.9999) << cut.name << ": " << name;
            EXPECT_GE(payments, 2 * outline.elementCount() / DeviceClip::kElementsPerPiece) << cut.name << ": " << name;
            int asked = 0;
            const QPainterPath stopped =
                cut.paidCut(outline, matrix, area, [&](double) { return ++asked < 3; });
            EXPECT_TRUE(stopped.isEmpty()) << cut.name << ": " << name;
            EXPECT_EQ(asked, 3) << cut.name << ": " << name;
        }
    }
}

// A curve is priced by the lines Qt flattens it into, not by its control points taken as lines: a round cap or a
// circle's quarter is many short edges to the rasteriser.
TEST(DeviceClip, CurvesArePricedByTheLinesQtFlattensThemInto)
{
    const QRectF page(0, 0, 794, 1123);
    for (const double radius : {3.0, 12.0, 60.0, 300.0}) {
        QPainterPath circles;
        for (int i = 0; i < 50; ++i)
            circles.addEllipse(QPointF(397 + i * 0.37, 561 - i * 0.21), radius, radius);
        // Qt's flattening at a quarter of a pixel: at twice the size, its own half-pixel threshold.
        QPainterPath lines;
        for (const QPolygonF &polygon : circles.toSubpathPolygons(QTransform::fromScale(2, 2)))
            lines.addPolygon(QTransform::fromScale(0.5, 0.5).map(polygon));
        const double curved = DeviceClip::rasterTime(circles, QTransform(), page).antialiased;
        const double flat = DeviceClip::rasterTime(lines, QTransform(), page).antialiased;
        EXPECT_NEAR(curved, flat, flat * 0.05) << radius;
    }
}

