// Fills are painted from their outline's coverage: the pixels one plain QPainter fill of the same outline paints, by
// either rule, with antialiasing or without (a pixel whole where its centre lies inside), at any alpha, under a
// matrix or a clip, with a solid colour or any other brush; and the raster's work is paid as it is done, with the
// abort heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "Render/LineStyle.h"
#include "Render/QTRender.h"
#include "Render/raster/CoverageRaster.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"

using ofd::QTRender;
using ofd::RenderMeter;

namespace {

const QSize kSize(320, 260);

// A five-pointed star crossing itself (its middle wound twice), two rings wound the same way (the inner twice), a
// comb of slivers narrower than a pixel, and a shape reaching far beyond the page.
QPainterPath star()
{
    QPainterPath path;
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        const QPointF point(160 + 110 * std::cos(angle), 130 + 110 * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath rings()
{
    QPainterPath path;
    path.addEllipse(QPointF(150, 125), 100, 90);
    path.addEllipse(QPointF(158, 130), 52.3, 40.7);
    return path;
}

QPainterPath comb()
{
    QPainterPath path(QPointF(20.3, 30.2));
    for (int i = 0; i < 40; ++i) {
        path.lineTo(22.1 + 7 * i, 230.7);
        path.lineTo(22.9 + 7 * i + 0.35 * (i % 3), 30.2);
    }
    path.lineTo(300.4, 240.6);
    path.lineTo(20.3, 240.6);
    path.closeSubpath();
    return path;
}

QPainterPath farReaching()
{
    QPainterPath path(QPointF(-5e5, 40.25));
    path.lineTo(200.5, -3e6);
    path.cubicTo(400, 100, 10, 150, 8e5, 250.5);
    path.closeSubpath();
    return path;
}

// Each channel's largest difference between two images.
int mostApart(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift : {0, 8, 16, 24})
                most = std::max(most, std::abs(int((rowA[x] >> shift) & 0xff) - int((rowB[x] >> shift) & 0xff)));
        }
    }
    return most;
}

// The distance from the point to the nearest side of the polygons.
double distanceToSides(const QPointF &point, const QList<QPolygonF> &polygons)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const QPolygonF &polygon : polygons) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            const QPointF ab = b - a;
            const double length = QPointF::dotProduct(ab, ab);
            const double t = length > 0 ? std::clamp(QPointF::dotProduct(point - a, ab) / length, 0.0, 1.0) : 0;
            const QPointF off = point - (a + ab * t);
            nearest = std::min(nearest, std::hypot(off.x(), off.y()));
        }
    }
    return nearest;
}

// The pixels where a channel differs by more than a level (blending at an opacity rounds a level apart) whose
// centre lies farther than `within` from every side of the polygons (device pixels): the outline's or the clip's.
int pixelsApartOffEdges(const QImage &a, const QImage &b, const QList<QPolygonF> &sides, double within)
{
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const bool differs = std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
                                 std::abs(qBlue(p) - qBlue(q)) > 1 || std::abs(qAlpha(p) - qAlpha(q)) > 1;
            apart += differs && distanceToSides(QPointF(x + 0.5, y + 0.5), sides) > within;
        }
    }
    return apart;
}

struct Surface {
    QTransform matrix;
    QRect clip;  // none when empty
    double opacity = 1;
};

QImage background()
{
    QImage image(kSize, QTRender::kPageFormat);
    image.fill(qRgba(20, 120, 40, 160));
    return image;
}

// The outline filled through the page painter: antialiased through the brush call, without antialiasing through the
// colour call, as the page renderer fills a path.
QImage filledHere(const QPainterPath &outline, const QColor &color, bool antialiased, const Surface &surface)
{
    QImage image = background();
    QTRender painter;
    EXPECT_TRUE(painter.paintOn(image));
    painter.setOpacity(surface.opacity);
    if (!surface.clip.isEmpty()) {
        QPainterPath clip;
        clip.addRect(surface.clip);
        painter.setClipPath(clip);
    }
    painter.setMatrix(surface.matrix);
    if (antialiased)
        painter.fillPath(outline, QBrush(color));
    else
        painter.fillPath(outline, color.rgb(), 0, 0);
    painter.saveToImage(ofd::OFD_Size{});
    return image;
}

QImage filledByQt(const QPainterPath &outline, const QColor &color, bool antialiased, const Surface &surface)
{
    QImage image = background();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.setOpacity(surface.opacity);
    if (!surface.clip.isEmpty())
        p.setClipRect(surface.clip);
    p.setTransform(surface.matrix);
    p.fillPath(outline, color);
    return image;
}

}  // namespace

// Every shape by both rules, with and without antialiasing, opaque and at an alpha (antialiased) or an opacity, under the page's
// own matrix, a turned and scaled one, a mirrored and sheared one, and a rectangular clip: antialiased, within
// antialiasing of one QPainter fill (curves flattened alike, to a quarter pixel, but not at the same points);
// without antialiasing the same pixels but where a pixel's centre lies within a hair of an edge.
TEST(Fills, ATableOfFillsPaintsWhatOneQPainterFillPaints)
{
    QTransform turned;
    turned.translate(160, 130).rotate(23).scale(0.8, 0.9).translate(-160, -130);
    const QTransform mirrored(-1, 0.15, 0, 1, 320, -10);
    const struct {
        const char *name;
        Surface surface;
    } surfaces[] = {
        {"the page", {QTransform(), QRect()}},
        {"turned and scaled", {turned, QRect()}},
        {"mirrored and sheared", {mirrored, QRect()}},
        {"clipped to a rectangle", {QTransform(), QRect(40, 25, 200, 170)}},
        {"at an opacity", {turned, QRect(), 0.45}},
    };
    const struct {
        const char *name;
        QPainterPath outline;
    } shapes[] = {{"star", star()}, {"rings", rings()}, {"comb", comb()}, {"far reaching", farReaching()}};
    for (const auto &shape : shapes) {
        for (const Qt::FillRule rule : {Qt::WindingFill, Qt::OddEvenFill}) {
            QPainterPath outline = shape.outline;
            outline.setFillRule(rule);
            for (const auto &surface : surfaces) {
                for (const QColor &color : {QColor(200, 30, 90), QColor(200, 30, 90, 128), QColor(0, 0, 0, 64)}) {
                    for (const bool antialiased : {true, false}) {
                        // The colour call, as a path's fill colour comes, is opaque: translucent by the opacity.
                        if (!antialiased && color.alpha() < 255)
                            continue;
                        const std::string name = std::string(shape.name) + ", " +
                                                 (rule == Qt::WindingFill ? "non-zero" : "even-odd") + ", " +
                                                 surface.name + ", alpha " + std::to_string(color.alpha()) +
                                                 (antialiased ? ", antialiased" : ", aliased");
                        const QImage here = filledHere(outline, color, antialiased, surface.surface);
                        const QImage qt = filledByQt(outline, color, antialiased, surface.surface);
                        ASSERT_NE(mostApart(background(), qt), 0) << name;
                        if (antialiased) {
                            EXPECT_LE(mostApart(here, qt), 24) << name;
                            continue;
                        }
                        // Qt steps its edges in 16.16 fixed point: a centre within a hair of an edge may fall
                        // either way. Its curves it flattens as the raster does, to a quarter pixel.
                        QList<QPolygonF> sides = outline.toSubpathPolygons(surface.surface.matrix);
                        if (!surface.surface.clip.isEmpty())
                            sides.push_back(QPolygonF(QRectF(surface.surface.clip)));
                        EXPECT_EQ(pixelsApartOffEdges(here, qt, sides, 0.25), 0) << name;
                    }
                }
            }
        }
    }
}

// A fill over a page at a printer's resolution is the raster's work of many pieces: paid as it is done (what it
// spends grows with its pixels, drawn whole with room), and an abort raised at a look ends it there, having spent
// about a piece more, not the fill's whole work.
TEST(Fills, AHugeFillPaysAsItGoesAndHearsTheAbort)
{
    const QSize size(4960, 7016);  // A4 at 600 dpi
    QPainterPath star;
    for (int i = 0; i < 2001; ++i) {
        const double angle = i * 1000 * 2 * M_PI / 2001;
        const QPointF point(size.width() / 2 + 2400 * std::cos(angle), size.height() / 2 + 3400 * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    star.setFillRule(Qt::OddEvenFill);
    QImage target(size, QTRender::kPageFormat);
    auto fill = [&](RenderMeter &meter) {
        QTRender painter;
        EXPECT_TRUE(painter.paintOn(target));
        painter.setMeter(&meter);
        painter.fillPath(star, qRgb(0, 0, 200), 0, 0);
        return painter.piecesDrawn();
    };
    ofd::RenderControl roomy;
    RenderMeter whole(roomy, RenderMeter::Units(1) << 40);
    EXPECT_GT(fill(whole), 4);
    EXPECT_FALSE(roomy.isIncomplete());
    // Its pixels at least: the star's box is most of the page.
    EXPECT_GT(double(whole.spent()), 0.5 * size.width() * size.height() * ofd::CoverageRaster::kMicrosPerPixel);

    ofd::RenderControl control;
    RenderMeter aborted(control, RenderMeter::Units(1) << 40);
    int looks = 0;
    aborted.onLook([&] {
        if (++looks == 3)
            control.abort();
    });
    fill(aborted);
    EXPECT_TRUE(aborted.aborted());
    EXPECT_LT(double(aborted.spent()), double(whole.spent()) / 3);
    EXPECT_LT(double(aborted.spent()), 4 * QTRender::kPieceUnits);
}

namespace {

// An ellipse and a triangle: clips Qt rasterises.
QPainterPath ellipseClip()
{
    QPainterPath clip;
    clip.addEllipse(QPointF(170.3, 120.6), 120.2, 85.7);
    return clip;
}

QPainterPath triangleClip()
{
    QPainterPath clip(QPointF(12.4, 250.2));
    clip.lineTo(300.7, 230.9);
    clip.lineTo(140.2, 8.3);
    clip.closeSubpath();
    return clip;
}

// A zig-zag crossing itself, a millimetre wide at 96 dpi.
QPainterPath crossingZigzag()
{
    QPainterPath path(QPointF(15, 20));
    for (int i = 1; i <= 40; ++i)
        path.lineTo(15 + 290 * std::fmod(i * 0.618034, 1.0), i % 2 ? 240 : 20);
    return path;
}

// The same drawing through the page painter and through one QPainter call, over the same background.
struct Drawing {
    QPainterPath clip;  // none when empty
    bool clipAntialiased = true;
    double opacity = 1;
    std::function<void(QTRender &)> here;
    std::function<void(QPainter &)> byQt;
};

std::pair<QImage, QImage> drawnBoth(const Drawing &d, const QImage &ground)
{
    QImage here = ground, qt = ground;
    {
        QTRender painter;
        EXPECT_TRUE(painter.paintOn(here));
        painter.setOpacity(d.opacity);
        if (!d.clip.isEmpty())
            painter.setClipPath(d.clip, d.clipAntialiased);
        d.here(painter);
        painter.saveToImage(ofd::OFD_Size{});
    }
    QPainter p(&qt);
    p.setOpacity(d.opacity);
    if (!d.clip.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing, d.clipAntialiased);
        p.setClipPath(d.clip);
    }
    d.byQt(p);
    return {here, qt};
}

}  // namespace

// Other brushes and clips Qt would rasterise take the coverage as their mask: a gradient fill under a matrix, a
// fill and a line under an ellipse or a triangle (antialiased or not), a pattern brush under a clip, each within
// antialiasing of one QPainter call; and a line at Alpha 128 crossing itself under a clip lays one layer of its
// colour, as the one call does.
TEST(Fills, OtherBrushesAndClipsLayTheCoverageOnceAsOneQPainterCallDoes)
{
    const QTransform turned = QTransform().translate(160, 130).rotate(17).scale(1.1, 0.9).translate(-160, -130);
    QLinearGradient gradient(QPointF(40, 30), QPointF(260, 200));
    gradient.setColorAt(0, QColor(200, 20, 20));
    gradient.setColorAt(0.5, QColor(20, 200, 20, 120));
    gradient.setColorAt(1, QColor(20, 20, 200));
    QRadialGradient radial(QPointF(150, 120), 90);
    radial.setColorAt(0, QColor(250, 200, 0));
    radial.setColorAt(1, QColor(0, 100, 250, 200));
    QImage cell(7, 5, QImage::Format_ARGB32_Premultiplied);
    cell.fill(qRgba(0, 0, 120, 120));
    cell.setPixel(2, 2, qRgb(250, 0, 0));
    const QBrush pattern(cell);
    QPainterPath evenOddRings = rings();
    evenOddRings.setFillRule(Qt::OddEvenFill);
    ofd::LineStyle line;
    line.width = 3.5;
    auto pen = [](const ofd::LineStyle &style, const QColor &color) { return style.pen(color, ofd::DashSpan()); };
    QImage ground = background();
    QImage clear(kSize, QTRender::kPageFormat);
    clear.fill(Qt::transparent);
    const struct {
        const char *name;
        Drawing drawing;
    } drawings[] = {
        {"a star filled with a gradient under a matrix",
         {QPainterPath(), true, 1,
          [&](QTRender &r) {
              r.setMatrix(turned);
              r.fillPath(star(), QBrush(gradient));
          },
          [&](QPainter &p) {
              p.setRenderHint(QPainter::Antialiasing);
              p.setTransform(turned);
              p.fillPath(star(), QBrush(gradient));
          }}},
        {"rings filled with a radial gradient at an opacity under an ellipse",
         {ellipseClip(), true, 0.6, [&](QTRender &r) { r.fillPath(evenOddRings, QBrush(radial)); },
          [&](QPainter &p) {
              p.setRenderHint(QPainter::Antialiasing);
              p.fillPath(evenOddRings, QBrush(radial));
          }}},
        {"a comb filled with a picture brush under a triangle",
         {triangleClip(), true, 1, [&](QTRender &r) { r.fillPath(comb(), pattern); },
          [&](QPainter &p) {
              p.setRenderHint(QPainter::Antialiasing);
              p.fillPath(comb(), pattern);
          }}},
        {"a star filled without antialiasing under a triangle",
         {triangleClip(), false, 1, [&](QTRender &r) { r.fillPath(star(), qRgb(0, 90, 200), 0, 0); },
          [&](QPainter &p) { p.fillPath(star(), QColor(0, 90, 200)); }}},
        {"a line under an ellipse",
         {ellipseClip(), true, 1, [&](QTRender &r) { r.drawPath(crossingZigzag(), qRgb(150, 0, 90), line); },
          [&](QPainter &p) {
              p.setRenderHint(QPainter::Antialiasing);
              p.strokePath(crossingZigzag(), pen(line, QColor(150, 0, 90)));
          }}},
    };
    for (const auto &d : drawings) {
        for (const QImage &under : {ground, clear}) {
            const auto [here, qt] = drawnBoth(d.drawing, under);
            ASSERT_GT(mostApart(under, qt), 64) << d.name;
            EXPECT_LE(mostApart(here, qt), 8) << d.name;
        }
    }

    // At Alpha 128 under a clip, over a transparent page: no pixel past one layer, and the ink of the one call.
    const Drawing translucent{ellipseClip(), true, 1,
                              [&](QTRender &r) {
                                  r.setOpacity(128 / 255.0);
                                  r.drawPath(crossingZigzag(), qRgb(0, 0, 0), line);
                              },
                              [&](QPainter &p) {
                                  p.setRenderHint(QPainter::Antialiasing);
                                  p.setOpacity(128 / 255.0);
                                  p.strokePath(crossingZigzag(), pen(line, Qt::black));
                              }};
    const auto [here, qt] = drawnBoth(translucent, clear);
    int most = 0;
    double ink = 0, qtInk = 0;
    for (int y = 0; y < kSize.height(); ++y) {
        for (int x = 0; x < kSize.width(); ++x) {
            most = std::max(most, qAlpha(here.pixel(x, y)));
            ink += qAlpha(here.pixel(x, y));
            qtInk += qAlpha(qt.pixel(x, y));
        }
    }
    EXPECT_LE(most, 129);
    // Qt scales a span's coverage by the opacity in 256ths, cut down (128 / 256 of it where the page painter
    // takes 128 / 255, rounded): its ink falls short by about half a percent.
    EXPECT_NEAR(ink, qtInk, qtInk / 100);
}

// Without antialiasing a rectangle covers exactly the pixels Qt's fill of it covers, wherever its sides fall: on
// pixel centres (a tie Qt's rectangle fill gives to the pixel above and left of the side), between them, and under
// a shift of a page's scale.
TEST(Fills, ARectangleWithoutAntialiasingCoversThePixelsQtsFillCovers)
{
    const Surface page{QTransform::fromScale(96 / 25.4, 96 / 25.4), QRect()};
    for (const QRectF &rectangle : {QRectF(10.5, 20.5, 100, 50.25), QRectF(3.25, 7.75, 60.5, 41.5),
                                    QRectF(0.5 / 3.7795275, 12.5 / 3.7795275, 40, 30)}) {
        QPainterPath outline;
        outline.addRect(rectangle);
        const Surface surface = rectangle.width() == 40 ? page : Surface{};
        EXPECT_EQ(filledHere(outline, QColor(0, 0, 200), false, surface),
                  filledByQt(outline, QColor(0, 0, 200), false, surface))
            << rectangle.x() << " " << rectangle.y();
    }
}

// A fill or a line whose bounds pass the integer range is cut to the page before any pixel rectangle is made of
// it (no integer overflows, under the undefined-behaviour sanitizer too): a square at 1e30 draws nothing, one from
// -1e30 to 1e30 covers the page, and a line across the page from -1e12 to 1e12 covers its row.
TEST(Fills, BoundsPastTheIntegerRangeAreCutToThePageFirst)
{
    const struct {
        const char *name;
        QRectF square;
        double ink;  // the share of the page covered
    } squares[] = {
        {"at 1e30", QRectF(1e30, 1e30, 1e30, 1e30), 0},
        {"from -1e30 to 1e30", QRectF(-1e30, -1e30, 2e30, 2e30), 1},
        {"at -1e30", QRectF(-2e30, -2e30, 1e30, 1e30), 0},
    };
    for (const auto &c : squares) {
        QTRender painter;
        painter.initialize(kSize, false);
        painter.setMatrix(QTransform());
        QPainterPath path;
        path.addRect(c.square);
        painter.fillPath(path, QBrush(Qt::black));
        const QImage drawn = painter.saveToImage(ofd::OFD_Size{});
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 255 * c.ink) << c.name;
        EXPECT_EQ(qAlpha(drawn.pixel(kSize.width() - 1, kSize.height() - 1)), 255 * c.ink) << c.name;
    }
    QTRender painter;
    painter.initialize(kSize, false);
    painter.setMatrix(QTransform());
    QPainterPath line(QPointF(-1e12, 100.5));
    line.lineTo(1e12, 100.5);
    ofd::LineStyle style;
    style.width = 3;
    painter.drawPath(line, 0, style);
    const QImage drawn = painter.saveToImage(ofd::OFD_Size{});
    for (const int x : {0, kSize.width() / 2, kSize.width() - 1}) {
        EXPECT_EQ(qAlpha(drawn.pixel(x, 100)), 255) << x;
        EXPECT_EQ(qAlpha(drawn.pixel(x, 105)), 0) << x;
    }
}

// One non-zero path of 262,144 squares stacked (a winding past what 32 bits hold in a cell) is drawn as one square,
// or, past the page's budget, the page is marked incomplete: never drawn empty and called whole.
TEST(Fills, AQuarterMillionStackedSquaresAreDrawnOrMarked)
{
    QPainterPath squares;
    squares.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 262'144; ++i)
        squares.addRect(QRectF(40.5, 40.5, 100, 100));
    QTRender painter;
    painter.initialize(kSize, false);
    painter.setMatrix(QTransform());
    ofd::RenderControl control;
    RenderMeter meter(control, RenderMeter::Units(1) << 40);
    painter.setMeter(&meter);
    painter.fillPath(squares, QBrush(Qt::black));
    const QImage drawn = painter.saveToImage(ofd::OFD_Size{});
    EXPECT_TRUE(qAlpha(drawn.pixel(90, 90)) == 255 || control.isIncomplete());
    EXPECT_EQ(qAlpha(drawn.pixel(90, 90)), 255);  // this budget is roomy
}
