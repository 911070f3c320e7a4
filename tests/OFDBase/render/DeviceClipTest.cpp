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

// The polygons filled whole with antialiasing beside their strips of columns (12 wide from 10 to 190: the
// polygons reach beyond both ends) each filled on its own, within the strips: the pixels more than a few levels
// apart, the ink of each, and the ink beyond the strips.
struct StripsBesideWhole {
    int farApart = 0;
    double ink = 0, expectedInk = 0, beyond = 0;
};

StripsBesideWhole stripsBesideWhole(const QList<QPolygonF> &polygons, Qt::FillRule rule)
{
    QPainterPath whole;
    whole.setFillRule(rule);
    for (const QPolygonF &polygon : polygons)
        whole.addPolygon(polygon), whole.closeSubpath();
    QImage expected(kImageSize, QImage::Format_ARGB32_Premultiplied), strips = expected;
    expected.fill(Qt::transparent);
    strips.fill(Qt::transparent);
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(whole, Qt::black);
    }
    {
        QPainter p(&strips);
        p.setRenderHint(QPainter::Antialiasing);
        const std::vector<QPainterPath> parts = DeviceClip::columnsOf(polygons, 10, 12, 15, rule);
        EXPECT_EQ(parts.size(), 15u);
        for (const QPainterPath &part : parts)
            p.fillPath(part, Qt::black);
    }
    StripsBesideWhole compared;
    for (int y = 0; y < kImageSize.height(); ++y) {
        for (int x = 10; x < 190; ++x) {
            const int drawn = qAlpha(strips.pixel(x, y)), wanted = qAlpha(expected.pixel(x, y));
            compared.farApart += std::abs(drawn - wanted) > 8;
            compared.ink += drawn;
            compared.expectedInk += wanted;
        }
        compared.beyond += qAlpha(strips.pixel(5, y)) + qAlpha(strips.pixel(195, y));
    }
    return compared;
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

// A fill cut into strips of columns, each strip's outline filled on its own with antialiasing, paints what the
// whole outline filled at once paints: each pixel within a few levels (Qt's rasteriser shares an edge's area out
// among the cells it crosses by integer steps, which begin afresh where a cut splits the edge), whatever lies left
// of a strip, however the polygons wind and under either rule.
TEST(DeviceClip, StripsOfColumnsFillWhatTheWholeFills)
{
    auto ring = [](double radius, bool clockwise) {
        QPolygonF polygon;
        for (int i = 0; i < 90; ++i) {
            const double angle = (clockwise ? 1 : -1) * 2 * M_PI * i / 90;
            polygon << QPointF(100 + radius * std::cos(angle), 50 + radius * std::sin(angle));
        }
        return polygon;
    };
    QPolygonF star;
    for (int i = 0; i < 5; ++i) {
        const double angle = M_PI / 2 + i * 4 * M_PI / 5;
        star << QPointF(100 + 48 * std::cos(angle), 50 - 48 * std::sin(angle));
    }
    QList<QPolygonF> rings;
    for (int i = 1; i <= 20; ++i) {
        rings << ring(2.3 * i + 0.6, true) << ring(2.3 * i - 0.6, false);
    }
    const struct {
        const char *name;
        QList<QPolygonF> polygons;
    } cases[] = {
        {"rings, each an outer and an inner circle turning the other way", rings},
        {"the same rings cut to a band of rows, level along the cut", DeviceClip::rowPolygons(rings, 41, 57)},
        {"a star crossing itself", {star}},
        {"two squares overlapping, turning alike", {QPolygonF(QRectF(3.3, 10.2, 120.5, 60.7)),
                                                    QPolygonF(QRectF(60.6, 20.4, 130.1, 70.1))}},
        {"two squares overlapping, turning apart",
         {QPolygonF(QRectF(3.3, 10.2, 120.5, 60.7)),
          QPolygonF({QPointF(60.6, 20.4), QPointF(60.6, 90.5), QPointF(190.7, 90.5), QPointF(190.7, 20.4)})}},
        {"a slanted band from beyond the left to beyond the right",
         {QPolygonF({QPointF(-50, 0.5), QPointF(260, 70.2), QPointF(260, 99.6), QPointF(-50, 30.1)})}},
    };
    for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        for (const auto &c : cases) {
            const StripsBesideWhole compared = stripsBesideWhole(c.polygons, rule);
            EXPECT_EQ(compared.beyond, 0) << c.name;
            EXPECT_GT(compared.expectedInk, 255 * 500) << c.name;
            EXPECT_EQ(compared.farApart, 0) << c.name << " " << rule;
            EXPECT_NEAR(compared.ink, compared.expectedInk, compared.expectedInk / 1000) << c.name << " " << rule;
        }
    }
}

namespace {

// Copies of one outline over one another, as a path of many identical circles or frames gives them, sharing the
// outline's points.
QList<QPolygonF> stacked(const QList<QPolygonF> &outline, int copies)
{
    QList<QPolygonF> all;
    for (int i = 0; i < copies; ++i)
        all += outline;
    return all;
}

// The same polygons, each with points of its own.
QList<QPolygonF> ownPoints(QList<QPolygonF> polygons)
{
    for (QPolygonF &polygon : polygons)
        polygon.detach();
    return polygons;
}

QPolygonF circle(double radius, bool clockwise)
{
    QPolygonF polygon;
    for (int i = 0; i < 90; ++i) {
        const double angle = (clockwise ? 1 : -1) * 2 * M_PI * i / 90;
        polygon << QPointF(100.3 + radius * std::cos(angle), 50.2 + radius * std::sin(angle));
    }
    return polygon;
}

// For each edge of the polygons, the strips (`width` wide from `left`) it reaches.
double stripsReached(const QList<QPolygonF> &polygons, int left, int width, int count)
{
    double reached = 0;
    for (const QPolygonF &polygon : polygons) {
        for (int i = 0; i < polygon.size(); ++i) {
            const double a = polygon[i].x(), b = polygon[(i + 1) % polygon.size()].x();
            const double from = std::max(std::floor((std::min(a, b) - left) / width), 0.0);
            const double to = std::min(std::floor((std::max(a, b) - left) / width), count - 1.0);
            reached += std::max(to - from + 1, 0.0);
        }
    }
    return reached;
}

int elementsOf(const std::vector<QPainterPath> &paths)
{
    int elements = 0;
    for (const QPainterPath &path : paths)
        elements += path.elementCount();
    return elements;
}

}  // namespace

// Outlines stacked on one another bring into each strip the winding of every copy to its left; the strip takes
// that winding as a few rectangles (its parity under the odd-even rule, no more than its own edges can undo under
// the non-zero rule, each row's sum kept where runs begin or end), and still paints what the whole fill paints.
// Frames along the axes are cut without rounding, so that even the odd-even rule's sums of many copies compare.
TEST(DeviceClip, StackedOutlinesCutIntoStripsFillWhatTheWholeFills)
{
    const QList<QPolygonF> frame = {QPolygonF(QRectF(3.3, 10.27, 180.5, 60.61)),
                                    QPolygonF({QPointF(40.5, 30.4), QPointF(40.5, 50.9), QPointF(120.25, 50.9),
                                               QPointF(120.25, 30.4)})};
    const QList<QPolygonF> ring = {circle(40.6, true), circle(38.1, false)};
    const struct {
        const char *name;
        QList<QPolygonF> polygons;
        std::vector<Qt::FillRule> rules;
        int farApartAllowed;
    } cases[] = {
        {"301 frames", stacked(frame, 301), {Qt::OddEvenFill, Qt::WindingFill}, 0},
        {"300 frames", stacked(frame, 300), {Qt::OddEvenFill, Qt::WindingFill}, 0},
        {"3 frames", stacked(frame, 3), {Qt::OddEvenFill, Qt::WindingFill}, 0},
        // A circle's edges are cut where they cross a strip's side, which rounds each copy's share of a pixel
        // apart: compared under the non-zero rule, where the copies' sum fills a pixel whole but where a copy
        // barely touches it (there 2,000 roundings add up).
        {"2,000 rings", stacked(ring, 2000), {Qt::WindingFill}, 4},
    };
    for (const auto &c : cases) {
        for (const Qt::FillRule rule : c.rules) {
            const StripsBesideWhole compared = stripsBesideWhole(c.polygons, rule);
            // (An even number of frames leaves under the odd-even rule only their edges' sums.)
            EXPECT_GT(compared.expectedInk, 255 * 200) << c.name << " " << rule;
            EXPECT_LE(compared.farApart, c.farApartAllowed) << c.name << " " << rule;
            EXPECT_NEAR(compared.ink, compared.expectedInk, compared.expectedInk / 1000) << c.name << " " << rule;
        }
    }
}

// The cut is paid for before it runs, a group of polygons' edges, the level edges' crossings and a strip's
// rectangles at a time, and what it makes stays within what it paid for. Stacked copies cost their own edges (each
// copy its own points here, or all sharing one outline's points): the winding they bring into the strips to their
// right adds a bounded number of rectangles, not one for every copy.
TEST(DeviceClip, TheCutPaysForItsWorkBeforeItRuns)
{
    const QList<QPolygonF> frame = {QPolygonF(QRectF(3.3, 10.27, 180.5, 60.61))};
    const QList<QPolygonF> ring = {circle(40.6, true), circle(38.1, false)};
    const int strips = 15;
    for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        for (const auto &[name, outline] : {std::pair{"frames", frame}, std::pair{"rings", ring}}) {
            std::vector<double> rectangles;  // the rectangles paid for, 10 copies and 1,000, with points shared or not
            for (const auto &[copies, shared] : {std::pair{10, false}, std::pair{1000, false}, std::pair{10, true},
                                                 std::pair{1000, true}}) {
                const QList<QPolygonF> polygons = shared ? stacked(outline, copies) : ownPoints(stacked(outline, copies));
                double paid = 0;
                int payments = 0;
                const std::vector<QPainterPath> parts =
                    DeviceClip::columnsOf(polygons, 10, 12, strips, rule, [&](double micros) {
                        paid += micros;
                        ++payments;
                        return true;
                    });
                const double pieces = DeviceClip::cutPieces(polygons, 10, 12, strips);
                const double piecesPaid = DeviceClip::cutTime(polygons, 10, 12, strips);
                rectangles.push_back((paid - piecesPaid) / DeviceClip::kMicrosPerWindingRectangle);
                ASSERT_GE(paid, piecesPaid) << name;
                EXPECT_LE(elementsOf(parts),
                          DeviceClip::kElementsPerCutPiece * pieces + DeviceClip::kElementsPerRectangle * rectangles.back())
                    << name << " " << copies << " " << rule;
                // Paid a piece at a time.
                EXPECT_GT(payments, 1) << name;
                // The winding the copies bring in (with the crossings their level edges make) costs less than
                // their own edges across the strips they reach.
                EXPECT_LE(rectangles.back(), stripsReached(polygons, 10, 12, strips)) << name << " " << copies << " "
                                                                                       << rule;
            }
            // Under the odd-even rule, a hundred times the copies: at most a few rectangles more in each strip.
            if (rule == Qt::OddEvenFill)
                EXPECT_LE(rectangles[1], rectangles[0] + strips * 2) << name;
            // Copies sharing their points bring in the same winding.
            EXPECT_NEAR(rectangles[2], rectangles[0], 1e-6) << name;
            EXPECT_NEAR(rectangles[3], rectangles[1], 1e-6) << name;
        }
    }
    // A refused payment stops the cut at once, with nothing made.
    int asked = 0;
    const std::vector<QPainterPath> refused =
        DeviceClip::columnsOf(stacked(ring, 1000), 10, 12, strips, Qt::WindingFill, [&](double) {
            return ++asked < 2;
        });
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(asked, 2);
}

// Nested frames cut to a band of rows have a level edge along each cut from one side of every frame to the other,
// crossing every strip between. The cut pays for a crossing only where the level edges at one height change a
// side's winding (within a frame's sides, where they do not undo one another), not for every strip each level edge
// reaches: a frame twice as wide costs the cut no more edges and no more crossings. The strips fill what the band
// fills whole (StripsOfColumnsFillWhatTheWholeFills).
TEST(DeviceClip, LevelEdgesAlongACutCostTheSidesWhoseWindingTheyChange)
{
    auto frames = [](double width) {
        QList<QPolygonF> nested;
        for (int i = 4; i <= 20; ++i) {
            const QRectF outer(100.3 - width * i, 50.2 - 2.0 * i, 2 * width * i, 4.0 * i);
            const QRectF inner = outer.adjusted(0.6, 1, -0.6, -1);
            nested << QPolygonF(outer) << QPolygonF({inner.topLeft(), inner.bottomLeft(), inner.bottomRight(),
                                                     inner.topRight()});
        }
        return DeviceClip::rowPolygons(nested, 44, 56);
    };
    for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        std::vector<double> paid;
        std::vector<int> elements;
        for (const double width : {2.0, 4.0}) {
            paid.push_back(0);
            const std::vector<QPainterPath> parts =
                DeviceClip::columnsOf(frames(width), 10, 1, 180, rule, [&](double micros) {
                    paid.back() += micros;
                    return true;
                });
            ASSERT_EQ(parts.size(), 180u);
            elements.push_back(elementsOf(parts));
        }
        EXPECT_LT(paid[1], paid[0] * 1.05) << rule;
        EXPECT_LT(paid[1], stripsReached(frames(4), 10, 1, 180) * DeviceClip::kMicrosPerSideCrossed / 2) << rule;
        EXPECT_EQ(elements[1], elements[0]) << rule;
    }
}

// Cutting polygons to a band of rows is paid a piece of points at a time before each is cut: all the points are
// paid for, the rows are the ones cut unpaid, and a refused piece stops the cut with nothing made. Copies sharing
// one outline's points are cut once and give the same rows, paid only for finding the first.
TEST(DeviceClip, CuttingToRowsPaysForItsPointsBeforeItRuns)
{
    const QList<QPolygonF> ring = {circle(40.6, true), circle(38.1, false)};
    const QList<QPolygonF> shared = stacked(ring, 2000), own = ownPoints(shared);
    double points = 0;
    for (const QPolygonF &polygon : own)
        points += polygon.size();
    ASSERT_GT(points, 4 * DeviceClip::kElementsPerPiece);
    struct Paid {
        double micros = 0;
        int payments = 0;
    };
    auto cut = [](const QList<QPolygonF> &polygons, Paid &paid) {
        return DeviceClip::rowPolygons(polygons, 30, 47, [&](double micros) {
            paid.micros += micros;
            ++paid.payments;
            return true;
        });
    };
    Paid ownPaid, sharedPaid;
    const QList<QPolygonF> rows = cut(own, ownPaid);
    EXPECT_EQ(rows, DeviceClip::rowPolygons(own, 30, 47));
    EXPECT_FALSE(rows.isEmpty());
    EXPECT_NEAR(ownPaid.micros, own.size() * DeviceClip::kMicrosPerRowPolygon + points * DeviceClip::kMicrosPerRowPoint,
                1e-6);
    EXPECT_GE(ownPaid.payments, int(points / DeviceClip::kElementsPerPiece));
    EXPECT_EQ(cut(shared, sharedPaid), rows);
    EXPECT_NEAR(sharedPaid.micros,
                ring.size() * DeviceClip::kMicrosPerRowPolygon +
                    (ring[0].size() + ring[1].size()) * DeviceClip::kMicrosPerRowPoint +
                    (shared.size() - ring.size()) * DeviceClip::kMicrosPerCopy,
                1e-6);
    int asked = 0;
    EXPECT_TRUE(DeviceClip::rowPolygons(own, 30, 47, [&](double) { return ++asked < 2; }).isEmpty());
    EXPECT_EQ(asked, 2);
}

// Copies of an outline sharing its points are cut into strips once, yet the strips paint exactly, pixel for pixel,
// what cutting each copy on its own paints, under either rule, for outlines crossing strips and within one.
TEST(DeviceClip, CopiesCutOnceFillWhatEachCutFills)
{
    const QList<QPolygonF> ring = {circle(40.6, true), circle(38.1, false)};
    const QList<QPolygonF> small = {circle(3.1, true)};
    const QList<QPolygonF> frame = {QPolygonF(QRectF(3.3, 10.27, 180.5, 60.61))};
    const struct {
        const char *name;
        QList<QPolygonF> shared;
    } cases[] = {
        {"2,000 rings", stacked(ring, 2000)},
        {"3 rings between other outlines", stacked(ring, 1) + frame + stacked(ring, 2) + small},
        {"301 small circles within one strip", stacked(small, 301)},
        {"300 frames", stacked(frame, 300)},
    };
    auto filled = [](const std::vector<QPainterPath> &parts) {
        QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (const QPainterPath &part : parts)
            p.fillPath(part, Qt::black);
        p.end();
        return image;
    };
    for (const auto &c : cases) {
        for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
            const QList<QPolygonF> own = ownPoints(c.shared);
            const QImage once = filled(DeviceClip::columnsOf(c.shared, 10, 12, 15, rule));
            const QImage each = filled(DeviceClip::columnsOf(own, 10, 12, 15, rule));
            EXPECT_GT(inkedPixels(each), 20) << c.name << " " << rule;
            EXPECT_TRUE(once == each) << c.name << " " << rule;
            EXPECT_LT(DeviceClip::cutTime(c.shared, 10, 12, 15), DeviceClip::cutTime(own, 10, 12, 15)) << c.name;
        }
    }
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
        for (const double width : {0.0, 2.5}) {
            const double curved = DeviceClip::rasterTime(circles, QTransform(), page, width).antialiased;
            const double flat = DeviceClip::rasterTime(lines, QTransform(), page, width).antialiased;
            EXPECT_NEAR(curved, flat, flat * 0.05) << radius << " " << width;
        }
    }
}

// An outline handed to Qt in millimetres under the page's matrix has its curves flattened in millimetres, and a
// piece of a curve shorter than a millimetre is halved on down to about a quarter of a pixel: the round caps of a
// dashed line are many times the lines they make in device pixels, and many times the work to rasterise (about
// ten times at 150 dpi, twenty at 600 dpi). Priced in its own units, such an outline costs several times what the
// same outline costs handed in device pixels.
TEST(DeviceClip, CurvesInTheOutlinesOwnUnitsArePricedByTheFinerLinesQtMakesOfThem)
{
    QPainterPath curve(QPointF(10, 150));
    curve.cubicTo(22, 142, 38, 158, 50, 150);
    QPen pen(Qt::black, 5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setDashPattern({0.3 / 5, 0.3 / 5});
    const QPainterPath dashes = QPainterPathStroker(pen).createStroke(curve);
    for (const double dpi : {150.0, 300.0, 600.0}) {
        const double scale = dpi / 25.4;
        const QTransform matrix = QTransform::fromScale(scale, scale);
        const QRectF page(0, 0, 210 * scale, 297 * scale);
        const double own = DeviceClip::rasterTime(dashes, matrix, page, 0, 0, scale).antialiased;
        const double pixels = DeviceClip::rasterTime(matrix.map(dashes), QTransform(), page).antialiased;
        EXPECT_GT(own, 4 * pixels) << dpi;
    }
}

