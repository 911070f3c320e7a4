// Painter calls dearer than the work between two looks at the abort: drawn whole, in pieces that paint what the
// whole call paints, with the abort looked at between the pieces. Counted in pieces and units, never in seconds.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "Document/Page.h"
#include "Render/DeviceClip.h"
#include "Render/QTRender.h"
#include "Render/raster/CoverageRaster.h"
#include "Render/Render.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"
#include "DenseShapes.h"
#include "HostileFixtures.h"
#include "RenderFixtures.h"
#include "RenderTestSupport.h"

using marvane::test::OpenedPage;
using marvane::test::RenderPackage;
using ofd::QTRender;
using ofd::RenderMeter;
namespace dense = marvane::test::dense;
namespace hostile = marvane::test::hostile;

namespace {

// How far a drawing differs from a reference drawing of the same thing: the ink (alpha) each lays down, and the
// pixels that differ by more than a quarter (in alpha, or in any colour channel weighted by the alpha: the colour
// of a pixel all but transparent says nothing) away from the reference's edges.
// Along an edge, a piece's own antialiasing (or, without it, the rounding of where its edge crosses a row) may
// put a pixel one level or one place apart; within an area nothing may differ.
struct Comparison {
    double ink = 0;            // of the drawing, in full pixels
    double referenceInk = 0;   // of the reference
    qint64 inked = 0;          // pixels the drawing inks at all
    qint64 differing = 0;      // pixels differing by more than a quarter
    qint64 offEdges = 0;       // of those, pixels none of whose neighbours in the reference differs from them
};

bool apart(QRgb a, QRgb b)
{
    return std::abs(qAlpha(a) - qAlpha(b)) > 64 || std::abs(qRed(a) - qRed(b)) > 64 ||
           std::abs(qGreen(a) - qGreen(b)) > 64 || std::abs(qBlue(a) - qBlue(b)) > 64;
}

Comparison compare(const QImage &drawing, const QImage &reference)
{
    Comparison c;
    const QImage a = drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage r = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        const auto *drawn = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *wanted = reinterpret_cast<const QRgb *>(r.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            c.ink += qAlpha(drawn[x]) / 255.0;
            c.referenceInk += qAlpha(wanted[x]) / 255.0;
            c.inked += qAlpha(drawn[x]) > 0;
            if (!apart(drawn[x], wanted[x]))
                continue;
            ++c.differing;
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    edge = nx >= 0 && ny >= 0 && nx < r.width() && ny < r.height() &&
                           apart(r.pixel(nx, ny), wanted[x]);
                }
            c.offEdges += !edge;
        }
    }
    return c;
}

// The drawing differs from the reference only along edges, within antialiasing: the same ink within 1 %, at most
// one pixel in a hundred of those inked apart along an edge, and none apart elsewhere.
void expectSameInk(const Comparison &c, const std::string &name)
{
    EXPECT_GT(c.inked, 0) << name;
    EXPECT_NEAR(c.ink, c.referenceInk, c.referenceInk / 100 + 1) << name;
    EXPECT_LE(c.differing, c.inked / 100) << name;
    EXPECT_EQ(c.offEdges, 0) << name;
}

// The pixels a cut drawing inks well past what the whole drawing inks there.
qint64 inkedBeyond(const QImage &cut, const QImage &whole)
{
    qint64 beyond = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x)
            beyond += qAlpha(cut.pixel(x, y)) > qAlpha(whole.pixel(x, y)) + 64;
    return beyond;
}

QImage transparentImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The pixels laid with more alpha than the most one layer of a colour lays.
qint64 pixelsAbove(const QImage &image, int mostAlpha)
{
    qint64 above = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            above += qAlpha(image.pixel(x, y)) > mostAlpha;
    return above;
}

// A dear call drawn (by draw, onto a transparent image of the size, through the meter when there is one, giving the
// pieces it was drawn in) whole when the budget has room: in at least leastPieces pieces, with the ink of the call
// drawn without a meter; and with half the budget it spent then: up to where the budget ends, the page
// marked incomplete, between a quarter (leastInk) and three quarters (mostInk) of the ink drawn, nothing inked past
// the whole call's ink. Neither drawing has a pixel of more alpha than mostAlpha.
void expectDrawnUpToTheBudget(const QSize &size, const std::function<int(QImage &, RenderMeter *)> &draw,
                              int leastPieces, const std::string &name, int mostAlpha = 255, double mostInk = 0.75,
                              double leastInk = 0.25)
{
    QImage whole = transparentImage(size);
    draw(whole, nullptr);

    QImage pieces = transparentImage(size);
    ofd::RenderControl roomy;
    RenderMeter ample(roomy, RenderMeter::Units(1) << 40);
    EXPECT_GE(draw(pieces, &ample), leastPieces) << name;
    EXPECT_FALSE(roomy.isIncomplete()) << name;
    expectSameInk(compare(pieces, whole), name);
    EXPECT_EQ(pixelsAbove(pieces, mostAlpha), 0) << name;

    QImage cut = transparentImage(size);
    ofd::RenderControl control;
    RenderMeter half(control, ample.spent() / 2);
    // How many pieces the cut takes is not asked: a line laid in one layer is outlined before any of it is laid, and
    // what the budget leaves it is laid in the piece that ends it. The ink it shows says it was not refused whole.
    draw(cut, &half);
    EXPECT_TRUE(control.isIncomplete()) << name;
    const Comparison c = compare(cut, whole);
    EXPECT_GT(c.ink, c.referenceInk * leastInk) << name;
    EXPECT_LT(c.ink, c.referenceInk * mostInk) << name;
    EXPECT_EQ(inkedBeyond(cut, whole), 0) << name;
    EXPECT_EQ(pixelsAbove(cut, mostAlpha), 0) << name;
}

// Draws the line (in millimetres, at `scale` pixels to one, at the opacity) onto a target through the meter, if
// any, and gives the pieces it was drawn in: a drawing for expectDrawnUpToTheBudget.
std::function<int(QImage &, RenderMeter *)> lineDrawing(double scale, const QPainterPath &path, unsigned color,
                                                        const ofd::LineStyle &style, double opacity = 1)
{
    return [=](QImage &target, RenderMeter *meter) {
        QTRender painter;
        EXPECT_TRUE(painter.paintOn(target));
        painter.setMeter(meter);
        painter.setOpacity(opacity);
        painter.setMatrix(QTransform::fromScale(scale, scale));
        painter.drawPath(path, color, style);
        return painter.piecesDrawn();
    };
}

// The path as abbreviated path data.
std::string pathData(const QPainterPath &path)
{
    std::string data;
    auto number = [](double value) { return std::to_string(value); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            data += " M " + number(e.x) + " " + number(e.y);
        } else if (e.isLineTo()) {
            data += " L " + number(e.x) + " " + number(e.y);
        } else {
            const QPainterPath::Element second = path.elementAt(i + 1), end = path.elementAt(i + 2);
            data += " B " + number(e.x) + " " + number(e.y) + " " + number(second.x) + " " + number(second.y) + " " +
                    number(end.x) + " " + number(end.y);
            i += 2;
        }
    }
    return data;
}

RenderPackage a4Page(const std::string &objects)
{
    RenderPackage package;
    package.width = 210;
    package.height = 297;
    package.content = marvane::test::layer(objects);
    return package;
}

struct PageDrawing {
    QImage image;
    bool incomplete = false;
    int pieces = 0;
    RenderMeter::Units spent = 0;
};

// Page 1 drawn at that size under the budget a page image of the size has.
PageDrawing drawPage(const RenderPackage &package, const QSize &size)
{
    const OpenedPage opened(package);
    ofd::RenderControl control;
    RenderMeter meter(control, RenderMeter::budgetFor(double(size.width()) * size.height()),
                      double(size.width()) * size.height());
    QTRender painter;
    ofd::Render render(opened.page(), RenderOptions(), &meter);
    render.setProvider(&painter);
    render.createBitmap(size);
    render.renderPage(0, 0, size.width(), size.height());
    return {render.saveToImage(size), control.isIncomplete(), painter.piecesDrawn(), meter.spent()};
}

QSize a4At(double dpi)
{
    return QSize(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi));
}

// A glyph outline in font units (1,000 to the em): one closed zig-zag of that many segments across the em, three
// quarters of it high, every row of it crossed by as many edges.
QPainterPath zigzagGlyph(int segments)
{
    QPainterPath zigzag;
    zigzag.moveTo(0, 0);
    for (int i = 1; i <= segments; ++i)
        zigzag.lineTo(1000.0 * i / segments, i % 2 ? 750 : 0);
    zigzag.closeSubpath();
    return zigzag;
}

}  // namespace

// Each kind of dear call drawn through a meter, in pieces, against the same call drawn whole by a painter without
// one: fills (aliased and antialiased) and lines in bands of rows, pictures through band clips.
TEST(DearCalls, PiecesPaintWhatTheWholeCallPaints)
{
    const QSize size = a4At(150);
    // Pictures are cheap per pixel: over a page at 300 dpi they are dearer than a piece.
    const QSize print = a4At(300);
    QImage picture(600, 800, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, 255));
    QPen thin(Qt::black, 1.0001);
    thin.setCapStyle(Qt::FlatCap);
    thin.setJoinStyle(Qt::SvgMiterJoin);
    QPen dashed(QColor(0, 0, 200), 60);
    dashed.setDashPattern({0.1, 0.1});
    dashed.setCapStyle(Qt::RoundCap);
    const struct {
        const char *name;
        std::function<void(QTRender &)> draw;
        QSize page;
    } cases[] = {
        // A fill is the raster's work, paid as it is done: at a printer's resolution it takes several pieces.
        {"a zig-zag of 400 segments filled",
         [&](QTRender &r) { r.fillPath(dense::zigzag(print, 400), qRgb(200, 0, 0), 0, 0); }, print},
        {"a zig-zag of 400 segments filled with a brush (antialiased)",
         [&](QTRender &r) { r.fillPath(dense::zigzag(print, 400), QBrush(QColor(0, 120, 0))); }, print},
        {"a zig-zag of 3,000 segments stroked 40 pixels wide",
         [&](QTRender &r) {
             ofd::LineStyle style;
             style.width = 40;
             r.drawPath(dense::zigzag(size, 3000), qRgb(0, 0, 0), style);
         }},
        {"400 rings of Béziers stroked 1.5 pixels wide",
         [&](QTRender &r) {
             ofd::LineStyle style;
             style.width = 1.5 / 5.9;
             r.setMatrix(QTransform::fromScale(5.9, 5.9));  // 150 dpi
             r.drawPath(dense::rings(400), qRgb(0, 0, 0), style);
         }},
        {"40 lines 60 pixels wide in dashes of 6 pixels with round caps",
         [&](QTRender &r) {
             ofd::LineStyle style;
             style.width = 60;
             style.cap = ofd::GraphicUnit::Cap::Round;
             style.dashPattern = {6, 6};
             QPainterPath lines;
             for (int i = 0; i < 40; ++i) {
                 lines.moveTo(40, 100 + 37.5 * i);
                 lines.lineTo(size.width() - 40, 100 + 37.5 * i);
             }
             r.drawPath(lines, qRgb(0, 0, 200), style);
         }},
        {"a zig-zag of 600 segments 0.3 mm wide in dashes of 1 mm, walked in parts",
         [&](QTRender &r) {
             ofd::LineStyle style;
             style.width = 0.3;
             style.dashPattern = {1, 1};
             style.dashOffset = 0.4;
             const double scale = size.width() / 210.0;
             r.setMatrix(QTransform::fromScale(scale, scale));
             r.drawPath(QTransform::fromScale(1 / scale, 1 / scale).map(dense::zigzag(size, 600)), qRgb(0, 0, 0),
                        style);
         }},
        {"a picture over the whole page",
         [&](QTRender &r) {
             r.drawImage(0, 0, QTransform::fromScale(double(print.width()) / 600, double(print.height()) / 800), 1.0f,
                         picture);
         },
         print},
        {"a picture turned over the page at half opacity",
         [&](QTRender &r) {
             QTransform turned;
             turned.translate(print.width() / 2.0, print.height() / 2.0).rotate(30).scale(5, 5).translate(-300, -400);
             r.drawImage(0, 0, turned, 0.5f, picture);
         },
         print},
    };
    for (const auto &c : cases) {
        const QSize page = c.page.isValid() ? c.page : size;
        QImage whole = transparentImage(page), pieces = transparentImage(page);
        {
            QTRender plain;
            ASSERT_TRUE(plain.paintOn(whole));
            c.draw(plain);
        }
        ofd::RenderControl control;
        RenderMeter meter(control, RenderMeter::Units(1) << 40);
        QTRender metered;
        ASSERT_TRUE(metered.paintOn(pieces));
        metered.setMeter(&meter);
        c.draw(metered);
        EXPECT_GT(metered.piecesDrawn(), 1) << c.name;
        EXPECT_FALSE(control.isIncomplete()) << c.name;
        expectSameInk(compare(pieces, whole), c.name);
    }
}

// Calls cheap to rasterise whose pixels are dearer than a piece (a page image at a printer's resolution filled,
// ruled with wide lines, covered by a picture or by one glyph, each laid over at an opacity) are drawn in bands of rows at
// least as many as their pixels' pieces, each through a clip to its rows: exactly the pixels of the one call. With
// a budget for about half of them, the bands stop where it ends: the rows above are the call's, those below are
// untouched, and the page is marked incomplete.
TEST(DearCalls, ACallDearInItsPixelsIsDrawnInBandsOfRowsWithTheSamePixels)
{
    const QSize size(2400, 3400);  // about A4 at 290 dpi: 32,000 units of pixels
    const double scale = 2400 / 210.0;
    QImage picture(301, 427, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba((x * 7) % 256, (y * 5) % 256, (x ^ y) % 256, 120 + (x + y) % 136));
    QPainterPath rulings;
    for (int i = 0; i < 20; ++i) {
        rulings.moveTo(10.2, 12.3 + 14.1 * i);
        rulings.lineTo(199.9, 12.3 + 14.1 * i);
    }
    const struct {
        const char *name;
        std::function<void(QTRender &)> draw;
        double units;  // what painting its pixels is charged, at least
    } calls[] = {
        {"a rectangle over the page, filled at an opacity",
         [&](QTRender &r) {
             r.setMatrix(QTransform::fromScale(scale, scale));
             QPainterPath page;
             page.addRect(0.37, 0.52, 209.4, 296.1);
             r.fillPath(page, qRgb(250, 240, 200), 0, 0);
         },
         2300.0 * 3300 * ofd::CoverageRaster::kMicrosPerPixel},
        {"20 lines across the page 10 mm wide with round caps",
         [&](QTRender &r) {
             ofd::LineStyle style;
             style.width = 10;
             style.cap = ofd::GraphicUnit::Cap::Round;
             r.setMatrix(QTransform::fromScale(scale, scale));
             r.drawPath(rulings, qRgb(200, 0, 0), style);
         },
         20 * 190 * 10 * scale * scale / RenderMeter::kPixelsPerUnit},
        {"a picture over the page",
         [&](QTRender &r) { r.drawImage(0, 0, QTransform::fromScale(2400 / 301.0, 3400 / 427.0), 0.7f, picture); },
         2400.0 * 3400 * QTRender::kNanosPerPixel / 1000},
        // (A glyph's stroke is a line, drawn after its fill as every line is: see the line's case.)
        {"a glyph 180 mm across, filled",
         [&](QTRender &r) {
             // A ring in font units of 1,000 to the em, set 180 mm to the em.
             QPainterPath ring;
             ring.addEllipse(QPointF(500, 500), 480, 480);
             ring.addEllipse(QPointF(500, 500), 300, 300);
             const double em = 180 * scale / 1000;
             r.drawText(ring, QTransform(em, 0, 0, em, 12.3 * scale, 40.6 * scale), qRgb(0, 90, 200), qRgb(200, 0, 0),
                        8, 4, 0, false, true);
         },
         180 * 180 * scale * scale / RenderMeter::kPixelsPerUnit},
    };
    // The call drawn over a green image at an opacity, through the meter when there is one: its pieces.
    auto drawOver = [&](QImage &target, RenderMeter *meter, const std::function<void(QTRender &)> &draw) {
        target = transparentImage(size);
        target.fill(QColor(20, 160, 20));
        QTRender painter;
        EXPECT_TRUE(painter.paintOn(target));
        painter.setMeter(meter);
        painter.setOpacity(0.6);
        draw(painter);
        return painter.piecesDrawn();
    };
    for (const auto &c : calls) {
        QImage whole, banded, cut;
        drawOver(whole, nullptr, c.draw);
        ofd::RenderControl control;
        RenderMeter meter(control, RenderMeter::Units(1) << 40);
        const int bands = drawOver(banded, &meter, c.draw);
        const int leastBands = int(std::ceil(c.units / QTRender::kPieceUnits));
        EXPECT_GE(leastBands, 2) << c.name;
        EXPECT_GE(bands, leastBands) << c.name;
        EXPECT_FALSE(control.isIncomplete()) << c.name;
        EXPECT_TRUE(banded == whole) << c.name << ": " << compare(banded, whole).differing << " pixels apart";

        // Short of the call's units: drawn from the top down to where the budget ends.
        ofd::RenderControl cutControl;
        RenderMeter half(cutControl, meter.spent() * 3 / 5);
        drawOver(cut, &half, c.draw);
        EXPECT_TRUE(cutControl.isIncomplete()) << c.name;
        int drawnRows = 0;
        while (drawnRows < size.height() && std::memcmp(cut.constScanLine(drawnRows), whole.constScanLine(drawnRows),
                                                        size_t(cut.bytesPerLine())) == 0)
            ++drawnRows;
        EXPECT_GT(drawnRows, size.height() / 5) << c.name;
        EXPECT_LT(drawnRows, size.height()) << c.name;
        QImage ground(size.width(), 1, QImage::Format_ARGB32);
        ground.fill(QColor(20, 160, 20));
        for (int y = drawnRows; y < size.height(); ++y)
            ASSERT_TRUE(cut.copy(0, y, size.width(), 1) == ground) << c.name << ": row " << y << " was drawn";
    }
}

// A hatch of hairlines (0.15 mm, under a pixel at 96 dpi) over the page, as 7,200 lines and as one zig-zag of
// 27,000 segments, each several pieces' worth: drawn in pieces, whole when the budget has room and with the pixels of one
// call; with half the budget it needs, drawn in runs up to where the budget ends, every pixel it inks one the whole
// call inks, and the page marked incomplete.
TEST(DearCalls, AHairlineHatchIsDrawnInRunsUpToTheBudget)
{
    const QSize size = a4At(96);
    const double scale = size.width() / 210.0;
    QPainterPath lines;
    for (int i = 0; i < 7200; ++i) {
        lines.moveTo(5 + i * 0.25 / 9, 5);
        lines.lineTo(5 + i * 0.13 / 9, 292);
    }
    const QPainterPath zigzag = QTransform::fromScale(1 / scale, 1 / scale).map(dense::zigzag(size, 27000));
    ofd::LineStyle style;
    style.width = 0.15;
    for (const auto &[name, path] : {std::pair<std::string, QPainterPath>{"7,200 lines", lines},
                                     std::pair<std::string, QPainterPath>{"a zig-zag of 27,000 segments", zigzag}}) {
        expectDrawnUpToTheBudget(size, lineDrawing(scale, path, qRgb(0, 0, 0), style), 3, name);
    }
}

// A line of 100,000 segments 0.5 mm wide (two pixels at 96 dpi), stroked in runs: with a budget of half what it
// spends whole, the runs near where the budget ends are halved to fit a few times and the line stops there, rather
// than going on in runs of a segment or two, each priced below what its call and its look at the abort take.
TEST(DearCalls, ALongLineEndsAtTheBudgetInFewRuns)
{
    const QSize size = a4At(96);
    const double scale = size.width() / 210.0;
    const QPainterPath line = dense::dataLine(100000);
    ofd::LineStyle style;
    style.width = 0.5;
    auto draw = [&](RenderMeter &meter) {
        QImage target = transparentImage(size);
        QTRender painter;
        EXPECT_TRUE(painter.paintOn(target));
        painter.setMeter(&meter);
        painter.setMatrix(QTransform::fromScale(scale, scale));
        painter.drawPath(line, qRgb(0, 0, 0), style);
        return painter.piecesDrawn();
    };
    ofd::RenderControl roomy;
    RenderMeter ample(roomy, RenderMeter::Units(1) << 40);
    const int wholeRuns = draw(ample);
    EXPECT_GT(wholeRuns, 2);
    EXPECT_FALSE(roomy.isIncomplete());

    ofd::RenderControl control;
    RenderMeter half(control, ample.spent() / 2);
    const int cutRuns = draw(half);
    EXPECT_TRUE(control.isIncomplete());
    EXPECT_GE(cutRuns, 1);
    EXPECT_LE(cutRuns, wholeRuns / 2 + 40);
}

// Lines at Alpha 128 whose runs meet or cross: a serpentine of 104,000 short segments with round caps (each run's
// cap lies over the next run's start), a zig-zag of 8,000 segments 9 mm wide crossing itself from edge to edge, and
// dashed chords of a circle crossing one another. One call lays one layer of the colour wherever the line covers a pixel,
// however often it crosses itself; drawn in runs, they lay the same, with the ink of the one call, and cut at the
// budget too.
TEST(DearCalls, ALineThatBlendsDrawnInRunsLaysOneLayerOfItsColour)
{
    const QSize size = a4At(150);
    const double scale = size.width() / 210.0;
    QPainterPath serpentine;  // 40 rows of 2,600 segments, each row going on from the end of the one before
    serpentine.moveTo(10, 20);
    for (int row = 0; row < 40; ++row) {
        for (int i = 1; i <= 2600; ++i) {
            const double t = i / 2600.0;
            serpentine.lineTo(row % 2 ? 200 - 190 * t : 10 + 190 * t, 20 + row * 6.5 + 1.5 * std::sin(t * 60));
        }
    }
    QPainterPath zigzag(QPointF(10, 20));  // its segments cross one another everywhere between its rows
    for (int i = 1; i <= 8000; ++i)
        zigzag.lineTo(10 + 190 * std::fmod(i * 0.6180339887, 1.0), i % 2 ? 280 : 20);
    QPainterPath chords;
    for (int i = 0; i < 300; ++i) {
        const double a = i * 0.021, b = a + 2.2;
        chords.moveTo(105 + 90 * std::cos(a), 148 + 90 * std::sin(a));
        chords.lineTo(105 + 90 * std::cos(b), 148 + 90 * std::sin(b));
    }
    ofd::LineStyle round;
    round.width = 1;
    round.cap = ofd::GraphicUnit::Cap::Round;
    ofd::LineStyle wide;
    wide.width = 9;
    ofd::LineStyle dashed;  // round caps: Qt strokes a path of flat-capped single lines line by line
    dashed.width = 1;
    dashed.cap = ofd::GraphicUnit::Cap::Round;
    dashed.dashPattern = {2, 1};
    // Half of the zig-zag's segments, each crossing the page over the others, already cover nearly all that the
    // whole covers: drawn up to the budget, it inks less than the whole, not about half of it. A translucent line is
    // outlined whole before its one layer is laid: the serpentine's outline takes a good part of the budget, and
    // the bands laid with what is left ink a fifth of it or more.
    const struct {
        const char *name;
        QPainterPath path;
        ofd::LineStyle style;
        double mostInk, leastInk;
    } lines[] = {{"a round-capped serpentine of 104,000 segments", serpentine, round, 0.75, 0.2},
                 {"a zig-zag of 8,000 segments crossing itself", zigzag, wide, 0.99, 0.25},
                 {"300 dashed chords", chords, dashed, 0.75, 0.25}};
    for (const auto &line : lines) {
        expectDrawnUpToTheBudget(size, lineDrawing(scale, line.path, qRgb(0, 0, 160), line.style, 128 / 255.0), 3,
                                 line.name, 129, line.mostInk, line.leastInk);
    }
}

// 160 dashed arches of Béziers, one inside the other, at 300 dpi: Qt measures a dashed curve along the lines it
// flattens it to, and the runs they are cut into measure them the same way, so that every dash lies where one
// QPainter call puts it, none cut short or shifted at a run's end.
TEST(DearCalls, DashedArchesDrawnInRunsPlaceEveryDashAsOneCall)
{
    const double scale = 300 / 25.4;
    const QSize size(qRound(200 * scale), qRound(110 * scale));
    QPainterPath arches;
    const double k = 0.5522847498;
    for (int i = 0; i < 160; ++i) {
        const double r = 20 + i * 0.5, cx = 100, cy = 105;
        arches.moveTo(cx - r, cy);
        arches.cubicTo(cx - r, cy - k * r, cx - k * r, cy - r, cx, cy - r);
        arches.cubicTo(cx + k * r, cy - r, cx + r, cy - k * r, cx + r, cy);
    }
    ofd::LineStyle style;
    style.width = 0.4;
    style.cap = ofd::GraphicUnit::Cap::Round;
    style.dashPattern = {1.2, 0.8};
    style.dashOffset = 0.3;
    // Outlining the dashes is most of their work, so half the budget lays a fifth of their ink or less.
    expectDrawnUpToTheBudget(size, lineDrawing(scale, arches, qRgb(0, 0, 0), style), 3, "160 dashed arches", 255,
                             0.75, 0.15);
    QImage drawn = transparentImage(size), plain = transparentImage(size);
    lineDrawing(scale, arches, qRgb(0, 0, 0), style)(drawn, nullptr);
    QPainter p(&plain);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(QTransform::fromScale(scale, scale));
    p.strokePath(arches, style.pen(Qt::black, ofd::DashSpan::of(arches, p.transform(), QRectF(plain.rect()), 0.4)));
    p.end();
    expectSameInk(compare(drawn, plain), "160 dashed arches against one QPainter call");
}

// A fill dear to rasterise whose pixels alone cost more than the page has left (a zig-zag of 400 segments over a
// page image at about 290 dpi, filled at an opacity) is drawn in bands from the top down to where the budget ends,
// each band paying its share of the pixels, rather than refused whole: the page is marked incomplete, part of the
// fill is there, and nothing is inked that the whole fill does not ink.
TEST(DearCalls, AFillDearerInItsPixelsThanTheBudgetIsDrawnUpToIt)
{
    const QSize size(2400, 3400);
    const QPainterPath zigzag = dense::zigzag(size, 400);
    auto draw = [&](QImage &target, RenderMeter *meter) {
        QTRender painter;
        EXPECT_TRUE(painter.paintOn(target));
        painter.setMeter(meter);
        painter.setOpacity(0.6);
        painter.fillPath(zigzag, qRgb(0, 0, 200), 0, 0);
        return painter.piecesDrawn();
    };
    QImage whole = transparentImage(size);
    ofd::RenderControl roomy;
    RenderMeter ample(roomy, RenderMeter::Units(1) << 40);
    draw(whole, &ample);
    EXPECT_FALSE(roomy.isIncomplete());
    // Its pixels: the rows it spans (three fifths of the image), all their width, painted by the raster.
    EXPECT_GE(double(ample.spent()), 0.55 * size.width() * size.height() * ofd::CoverageRaster::kMicrosPerPixel);

    QImage cut = transparentImage(size);
    ofd::RenderControl control;
    RenderMeter shortOfPixels(control, ample.spent() * 3 / 4);
    EXPECT_GE(draw(cut, &shortOfPixels), 1);
    EXPECT_TRUE(control.isIncomplete());
    const Comparison c = compare(cut, whole);
    // The bands from the top down: the zig-zag's lowest rows, where it inks most, are left out.
    EXPECT_GT(c.ink, 0);
    EXPECT_LT(c.ink, c.referenceInk * 0.98);
    EXPECT_EQ(inkedBeyond(cut, whole), 0);
}

// Curves 5 mm wide in dashes of 0.3 mm with round caps: every point of such a line lies under a dozen dashes' caps,
// and the caps are curves that Qt flattens in millimetres, a quarter of a pixel at a time, so that filling the
// outline of a few centimetres of them takes Qt ten times what the same outline in pixels would. A page of them
// (40 curves across it, each a line of 0.5 mm segments, so that a run cut from one keeps its course) is drawn in
// runs of dashes, each run's outline added to the coverage raster, whose work follows its edges' rows: the pixels
// of the whole line within antialiasing when the budget has room. With half the units that takes, they are drawn up to where the
// budget ends, nothing inked that the whole call does not ink.
TEST(DearCalls, RoundCappedDashesOfCurvesAreDrawnInRunsUpToTheBudget)
{
    const QSize size = a4At(150);
    const double scale = size.width() / 210.0;
    QPainterPath curves;
    for (int i = 0; i < 40; ++i) {
        const double y = 50 + 6.0 * i;
        QPainterPath curve(QPointF(10, y));
        curve.cubicTo(67, y - 38, 143, y + 38, 200, y);
        curves.moveTo(10, y);
        for (int step = 1; step <= 400; ++step)
            curves.lineTo(curve.pointAtPercent(step / 400.0));
    }
    ofd::LineStyle style;
    style.width = 5;
    style.cap = ofd::GraphicUnit::Cap::Round;
    style.dashPattern = {0.3, 0.3};
    expectDrawnUpToTheBudget(size, lineDrawing(scale, curves, qRgb(0, 0, 200), style), 3,
                             "round-capped dashes of curves");
}

// A 10,000-point data line and 400 rings of Béziers, each one path 0.2646 mm wide (a pixel at 96 dpi), are drawn
// whole at 96 and 300 dpi, with the ink a plain QPainter gives the same path, pen (as the renderer hands it to Qt)
// and page matrix. At 300 dpi the lines are three pixels wide, and every row through the rings' middle crosses
// 1,600 edges of their outline: the renderer draws it in tiles, which must paint what Qt's whole stroke paints.
TEST(DearCalls, DenseThinLinesAreDrawnWhole)
{
    const QPainterPath line = dense::dataLine(10'000);
    const struct {
        const char *name;
        QPainterPath path;
        std::vector<double> dpis;
    } drawings[] = {{"a data line of 10,000 points", line, {96, 300}},
                    {"400 rings of Béziers", dense::rings(400), {96, 300}}};
    for (const auto &d : drawings) {
        const RenderPackage package = a4Page(
            R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" LineWidth="0.2646"><ofd:AbbreviatedData>)" +
            pathData(d.path) + "</ofd:AbbreviatedData></ofd:PathObject>");
        for (const double dpi : d.dpis) {
            const std::string name = std::string(d.name) + " at " + std::to_string(int(dpi)) + " dpi";
            const QSize size = a4At(dpi);
            const PageDrawing drawn = drawPage(package, size);
            EXPECT_FALSE(drawn.incomplete) << name;
            QImage plain = transparentImage(size);
            QPainter p(&plain);
            p.setRenderHint(QPainter::Antialiasing);
            const QTransform page = QTransform::fromScale(size.width() / 210.0, size.height() / 297.0);
            p.setTransform(page);
            QPen pen(Qt::black, 0.2646);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::SvgMiterJoin);
            pen.setMiterLimit(ofd::LineStyle::kDefaultMiterLimit);
            p.strokePath(d.path, pen);
            p.end();
            expectSameInk(compare(drawn.image, plain), name);
        }
    }
}

// A zig-zag of that many segments across an A4 page (millimetres), each from 10 mm to 287 mm down.
QPainterPath pageHatch(int segments, double startY)
{
    QPainterPath hatch(QPointF(5, startY));
    for (int i = 1; i <= segments; ++i)
        hatch.lineTo(5 + 200.0 * i / segments, i % 2 ? 287 : 10);
    return hatch;
}

// A black line that many device pixels wide drawn by the painter alone onto a transparent A4 page image at the dpi,
// through a meter of the budget.
struct MeteredLine {
    QImage image;
    RenderMeter::Units spent = 0;
    bool incomplete = false;
};

MeteredLine meteredLine(const QPainterPath &path, double widthPixels, double dpi, RenderMeter::Units budget)
{
    const QSize size = a4At(dpi);
    MeteredLine drawn{transparentImage(size)};
    ofd::RenderControl control;
    RenderMeter meter(control, budget);
    QTRender painter;
    EXPECT_TRUE(painter.paintOn(drawn.image));
    painter.setMeter(&meter);
    painter.setMatrix(QTransform::fromScale(size.width() / 210.0, size.height() / 297.0));
    ofd::LineStyle style;
    style.width = widthPixels * 25.4 / dpi;
    painter.drawPath(path, qRgb(0, 0, 0), style);
    drawn.spent = meter.spent();
    drawn.incomplete = control.isIncomplete();
    return drawn;
}

// A hatch of hairlines (2,000 page-crossing lines a pixel wide, 1.3 pixels apart, at 330 dpi) is drawn from its
// outline's coverage, with the ink of the lines' area and the pixels a plain stroke lays within antialiasing.
TEST(DearCalls, AHairlineHatchIsDrawnFromItsCoverageWithItsAreasInk)
{
    const double dpi = 330;
    const QSize size = a4At(dpi);
    const QTransform page = QTransform::fromScale(size.width() / 210.0, size.height() / 297.0);
    QPainterPath hatch;
    for (int i = 0; i < 2'000; ++i) {
        hatch.moveTo(5 + i * 0.1, 10);
        hatch.lineTo(5 + i * 0.1, 287);
    }
    const MeteredLine drawn = meteredLine(hatch, 1, dpi, RenderMeter::Units(1) << 40);

    QImage plain = transparentImage(size);
    QPainter p(&plain);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(page);
    QPen pen(Qt::black, 25.4 / dpi);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::SvgMiterJoin);
    pen.setMiterLimit(ofd::LineStyle::kDefaultMiterLimit);
    p.strokePath(hatch, pen);
    p.end();
    // Its ink is the lines' area.
    const Comparison c = compare(drawn.image, plain);
    const double area = 2'000 * 277 * page.m22();
    EXPECT_NEAR(c.ink, area, area / 100);
    EXPECT_NEAR(c.ink, c.referenceInk, c.referenceInk / 10);
    EXPECT_EQ(c.offEdges, 0);
}

// A wide line too dear for the budget is outlined only while the budget has room to paint what is outlined: the
// runs outlined are inked, band by band from the top, as far as the budget goes, and the page is marked
// incomplete; the units spent stay within the budget.
TEST(DearCalls, ALineTooDearForTheBudgetInksTheBandsThatFit)
{
    const double dpi = 330;
    const RenderMeter::Units budget = 3'000;  // painting the first run's outline alone costs far more
    const MeteredLine drawn = meteredLine(pageHatch(3'000, 10), 1.5, dpi, budget);
    EXPECT_TRUE(drawn.incomplete);
    EXPECT_LE(drawn.spent, budget);
    EXPECT_GT(drawn.spent, budget / 2);
    // Ink in the line's first rows, none in its last.
    auto inkedIn = [&](int top, int bottom) {
        qint64 inked = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < drawn.image.width(); ++x)
                inked += qAlpha(drawn.image.pixel(x, y)) > 0;
        return inked;
    };
    const double rowsPerMillimetre = drawn.image.height() / 297.0;
    const int firstRow = int(10 * rowsPerMillimetre), lastRow = int(287 * rowsPerMillimetre);
    EXPECT_GT(inkedIn(firstRow, firstRow + 32), 1'000);
    EXPECT_EQ(inkedIn(lastRow - 32, lastRow), 0);
}

// A guilloche printed at 600 dpi: 400 rings of a line 0.2646 mm wide, 0.25 mm apart, cut into bands and tiles
// whose cuts lie across every ring. Drawn whole, within the work its page image's budget admits with room to spare.
TEST(DearCalls, DenseRingsPrintedAt600DpiAreDrawnWhole)
{
    const RenderPackage package = a4Page(
        R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" LineWidth="0.2646"><ofd:AbbreviatedData>)" +
        pathData(dense::rings(400)) + "</ofd:AbbreviatedData></ofd:PathObject>");
    const QSize size = a4At(600);
    const PageDrawing drawn = drawPage(package, size);
    EXPECT_FALSE(drawn.incomplete);
    EXPECT_GT(drawn.pieces, 1);
    EXPECT_LT(drawn.spent, RenderMeter::budgetFor(double(size.width()) * size.height()) * 8 / 10);
    EXPECT_GT(marvane::test::inkedPixels(drawn.image), size.width() * size.height() / 10);
}

// A page that is one picture over the whole A4 page (a scanned form), drawn at 600 dpi and at the canvas's
// largest image (8,192 pixels high): whole, and equal to the picture drawn scaled by a plain QPainter.
TEST(DearCalls, AWholePagePictureIsDrawnAtEveryResolution)
{
    QImage form(1240, 1754, QImage::Format_RGB32);
    form.fill(Qt::white);
    {
        QPainter p(&form);
        p.setPen(QPen(Qt::black, 3));
        for (int i = 0; i < 40; ++i)
            p.drawLine(60, 80 + 40 * i, 1180, 80 + 40 * i);
        p.fillRect(100, 1700, 300, 30, Qt::darkBlue);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(form.save(&buffer, "PNG"));
    RenderPackage package = a4Page(R"(<ofd:ImageObject ID="5" Boundary="0 0 210 297" CTM="210 0 0 297 0 0" )"
                                   R"(ResourceID="7"/>)");
    package.resources = R"(<ofd:MultiMedias><ofd:MultiMedia ID="7" Type="Image"><ofd:MediaFile>form.png)"
                        "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
    package.files["Doc_0/Res/form.png"] = png.toStdString();
    for (const QSize size : {a4At(600), QSize(qRound(8192 * 210 / 297.0), 8192)}) {
        const std::string name = std::to_string(size.width()) + " x " + std::to_string(size.height());
        const PageDrawing drawn = drawPage(package, size);
        EXPECT_FALSE(drawn.incomplete) << name;
        EXPECT_GT(drawn.pieces, 1) << name;
        QImage plain = transparentImage(size);
        QPainter p(&plain);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, size.width(), size.height()), form);
        p.end();
        const Comparison c = compare(drawn.image, plain);
        EXPECT_EQ(c.inked, qint64(size.width()) * size.height()) << name << ": the picture covers the page";
        EXPECT_EQ(c.differing, 0) << name;
    }
}

// Aborted from another thread while one dear call is being drawn (a picture turned over a large image, a long walk
// of a wide line, whose outline is made a run at a time, a page filled at 600 dpi, 400 thin rings at 300 dpi, a
// glyph dear to rasterise and curves in round-capped dashes, drawn in runs of dashes each filled in tiles): the call
// ends at the next piece, having drawn at most one piece after the abort.
// A line of 600,000 small arches across and down an A4 page at 96 dpi, 0.5 mm wide, in the dash pattern given.
void drawArches(QTRender &r, const std::vector<double> &dashes)
{
    QPainterPath arches(QPointF(5, 5));
    for (int i = 0; i < 600'000; ++i) {
        const double x = 5 + 0.05 * (i % 4'000), y = 5 + 1.8 * (i / 4'000);
        arches.cubicTo(x + 0.01, y - 0.5, x + 0.04, y - 0.5, x + 0.05, y);
    }
    ofd::LineStyle style;
    style.width = 0.5;
    style.dashPattern = dashes;
    r.setMatrix(QTransform::fromScale(96 / 25.4, 96 / 25.4));
    r.drawPath(arches, qRgb(0, 0, 0), style);
}

TEST(DearCalls, AnAbortIsSeenWithinOnePiece)
{
    QImage picture(1000, 1000, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255, 200));
    const struct {
        const char *name;
        QSize size;
        std::function<void(QTRender &)> draw;
    } calls[] = {
        {"a picture turned over the image", QSize(4000, 4000),
         [&](QTRender &r) {
             QTransform turned;
             turned.translate(2000, 2000).rotate(20).scale(4, 4).translate(-500, -500);
             r.drawImage(0, 0, turned, 0.5f, picture);
         }},
        {"a walk of 200,000 short segments 0.5 mm wide at 300 dpi", a4At(300),
         [&](QTRender &r) {
             QPainterPath walk(QPointF(105, 148));
             for (int i = 1; i <= 200'000; ++i)
                 walk.lineTo(105 + 90 * std::sin(i * 0.0021),
                             148 + 130 * std::sin(i * 0.0013) * std::cos(i * 0.00031));
             ofd::LineStyle style;
             style.width = 0.5;
             r.setMatrix(QTransform::fromScale(300 / 25.4, 300 / 25.4));
             r.drawPath(walk, qRgb(0, 0, 0), style);
         }},
        {"a rectangle over an A4 page at 600 dpi", a4At(600),
         [&](QTRender &r) {
             QPainterPath page;
             page.addRect(QRectF(QPointF(0, 0), QSizeF(a4At(600))));
             r.fillPath(page, QBrush(QColor(250, 250, 240)));
         }},
        {"400 thin rings at 300 dpi", a4At(300),
         [&](QTRender &r) {
             ofd::LineStyle style;
             style.width = 0.2646;
             r.setMatrix(QTransform::fromScale(300 / 25.4, 300 / 25.4));
             r.drawPath(dense::rings(400), qRgb(0, 0, 0), style);
         }},
        {"a glyph of a zig-zag of 20,000 segments 60 mm to the em at 600 dpi, filled and stroked", a4At(600),
         [&](QTRender &r) {
             const double em = 60 / 25.4 * 600 / 1000;
             r.drawText(zigzagGlyph(20'000), QTransform(em, 0, 0, em, 30, 1250), qRgb(0, 90, 200), qRgb(200, 0, 0), 9,
                        4, 0, true, true);
         }},
        // Pricing a long line walks it in pieces too: nothing goes over the whole path before the first look.
        {"a line of 600,000 arches 0.5 mm wide", a4At(96), [&](QTRender &r) { drawArches(r, {}); }},
        {"a line of 600,000 arches 0.5 mm wide in dashes", a4At(96), [&](QTRender &r) { drawArches(r, {1, 1}); }},
        {"20 curves 5 mm wide in round-capped dashes at 300 dpi", a4At(300),
         [&](QTRender &r) {
             QPainterPath curves;
             for (int i = 0; i < 20; ++i) {
                 const double y = 20 + 257.0 * i / 19;
                 curves.moveTo(10, y);
                 curves.cubicTo(70, y - 40, 140, y + 40, 200, y);
             }
             ofd::LineStyle style;
             style.width = 5;
             style.cap = ofd::GraphicUnit::Cap::Round;
             style.dashPattern = {0.3, 0.3};
             r.setMatrix(QTransform::fromScale(300 / 25.4, 300 / 25.4));
             r.drawPath(curves, qRgb(0, 0, 0), style);
         }},
    };
    for (const auto &c : calls) {
        QImage target = transparentImage(c.size);
        ofd::RenderControl control;
        RenderMeter meter(control, RenderMeter::Units(1) << 40);
        QTRender painter;
        ASSERT_TRUE(painter.paintOn(target));
        painter.setMeter(&meter);
        std::atomic<int> piecesAtAbort{-1};
        std::thread caller([&] {
            while (painter.piecesDrawn() < 2)
                std::this_thread::yield();
            control.abort();
            piecesAtAbort = painter.piecesDrawn();
        });
        c.draw(painter);
        caller.join();
        EXPECT_TRUE(meter.aborted()) << c.name;
        EXPECT_GE(piecesAtAbort.load(), 2) << c.name;
        EXPECT_LE(painter.piecesDrawn(), piecesAtAbort.load() + 1) << c.name;
    }
}

// The passes over a long line before its first run are paid and hear the abort a piece at a time: the span of a
// dashed line's dashes and the bounds of a solid one each walk 600,000 curves, paying a piece before each look, and
// an abort raised at the second look ends the call there, having spent about a look's worth of work, not the walk's.
TEST(DearCalls, PassesOverALongLineBeforeItsRunsHearTheAbort)
{
    for (const std::vector<double> &dashes : {std::vector<double>{}, std::vector<double>{1, 1}}) {
        QImage target = transparentImage(a4At(96));
        ofd::RenderControl control;
        RenderMeter meter(control, RenderMeter::Units(1) << 40);
        int looks = 0;
        RenderMeter::Units paidBeforeTheAbort = 0;  // by the walk, before its second look
        meter.onLook([&] {
            if (++looks == 2) {
                paidBeforeTheAbort = meter.spent();
                control.abort();
            }
        });
        QTRender painter;
        ASSERT_TRUE(painter.paintOn(target));
        painter.setMeter(&meter);
        drawArches(painter, dashes);
        EXPECT_TRUE(meter.aborted()) << dashes.size();
        EXPECT_EQ(looks, 2) << dashes.size();
        EXPECT_GT(paidBeforeTheAbort, 0) << dashes.size();
        EXPECT_LT(meter.spent(), RenderMeter::kUnitsBetweenLooks) << dashes.size();
        EXPECT_EQ(painter.piecesDrawn(), 0) << dashes.size();
    }
}

// A page of one glyph of an embedded font dear to Qt's rasteriser (a zig-zag of 2,000 points across its em, 60 mm to
// the em) drawn at 96 dpi: filled from its coverage, whole within the page's budget, the glyph's box inked over the
// green page (its teeth a fraction of a pixel wide, and the triangle its contour closes along the box's diagonal).
TEST(DearCalls, AnEmbeddedGlyphDearToQtsRasteriserIsDrawnWhole)
{
    const QSize size = a4At(96);
    const PageDrawing drawn = drawPage(hostile::zigzagGlyphs(1, 2000, 60), size);
    EXPECT_FALSE(drawn.incomplete);
    // The glyph's box: 58 mm across from the page's left edge, 44 mm up from its baseline 80 mm down.
    const double scale = size.width() / 210.0;
    const QRect box = QRectF(QPointF(2, 37) * scale, QPointF(57, 79) * scale).toRect();
    qint64 inked = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            inked += qGreen(drawn.image.pixel(x, y)) < 200;
    EXPECT_GT(inked, qint64(box.width()) * box.height() / 2);
}

// Outlines that cost Qt's rasteriser the square of the edges on a row are drawn whole within the budget of their
// page image: 2,000 rings lying exactly on one another at 300 dpi (inking what one of them inks, within
// antialiasing), and a star of 2,001 points filled black under either rule, every line of it crossing nearly all
// the others (Qt sorts the 2,001 crossings of each row), at 96 to 600 dpi, with the pixels of one call.
TEST(DearCalls, StackedRingsAndASelfCrossingStarAreDrawnWhole)
{
    using marvane::test::hostile::filledPath;
    using marvane::test::hostile::stackedCirclesData;
    using marvane::test::hostile::starData;
    using marvane::test::hostile::strokedPath;
    const QSize print = a4At(300);
    const PageDrawing stacked = drawPage(strokedPath(stackedCirclesData(2'000, 40), 0.25), print);
    const PageDrawing one = drawPage(strokedPath(stackedCirclesData(1, 40), 0.25), print);
    EXPECT_FALSE(stacked.incomplete);
    const Comparison rings = compare(stacked.image, one.image);
    EXPECT_NEAR(rings.ink, rings.referenceInk, rings.referenceInk / 20);
    EXPECT_EQ(rings.offEdges, 0);

    for (const auto &[rule, qtRule] : {std::pair("NonZero", Qt::WindingFill), std::pair("Even-Odd", Qt::OddEvenFill)}) {
        const RenderPackage star = filledPath(starData(2'001, 90), rule);
        double blackAt96 = 0;  // black pixels for each pixel of the page at 96 dpi
        for (const double dpi : {96, 150, 300, 600}) {
            const QSize size = a4At(dpi);
            const PageDrawing drawn = drawPage(star, size);
            const std::string name = std::string(rule) + " at " + std::to_string(int(dpi)) + " dpi";
            EXPECT_FALSE(drawn.incomplete) << name;
            auto blackOf = [](const QImage &image) {
                const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                qint64 black = 0;
                for (int y = 0; y < pixels.height(); ++y) {
                    const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
                    for (int x = 0; x < pixels.width(); ++x)
                        black += qGreen(row[x]) < 128;
                }
                return double(black) / (double(pixels.width()) * pixels.height());
            };
            const double black = blackOf(drawn.image);
            if (dpi == 96) {
                // The same fill in one call of Qt's (seconds at more), over the green page, without antialiasing as
                // the page draws it: its lines' crossings make a moiré that a shift of a 65,536th of a pixel
                // changes, so pixels along them may differ.
                QImage reference(size, QImage::Format_ARGB32_Premultiplied);
                reference.fill(qRgb(0, 255, 0));
                QPainterPath outline;
                outline.setFillRule(qtRule);
                for (int i = 0; i < 2'001; ++i) {
                    const double angle = 6.283185307179586 * double((i * 1'000) % 2'001) / 2'001;
                    // At the hundredths of a millimetre the page's data gives.
                    const QPointF point(std::round(10'500 + 9'000 * std::cos(angle)) / 100,
                                        std::round(14'800 + 9'000 * std::sin(angle)) / 100);
                    if (i == 0)
                        outline.moveTo(point);
                    else
                        outline.lineTo(point);
                }
                outline.closeSubpath();
                QPainter painter(&reference);
                painter.scale(size.width() / 210.0, size.height() / 297.0);
                painter.fillPath(outline, Qt::black);
                painter.end();
                const double referenceBlack = blackOf(reference);
                EXPECT_NEAR(black, referenceBlack, referenceBlack / 100) << name;
                // Qt steps its edges in 16.16 fixed point, the page painter finds each row's crossings at the
                // pixels' centres: where they differ, the outline itself (whether it holds the pixel's centre)
                // sides with the page painter nearly everywhere.
                const QImage drawnPixels = drawn.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                const QPainterPath device =
                    QTransform::fromScale(size.width() / 210.0, size.height() / 297.0).map(outline);
                qint64 differing = 0, sidingWithQt = 0;
                for (int y = 0; y < size.height(); ++y) {
                    for (int x = 0; x < size.width(); ++x) {
                        const bool here = qGreen(drawnPixels.pixel(x, y)) < 128;
                        const bool byQt = qGreen(reference.pixel(x, y)) < 128;
                        if (here == byQt)
                            continue;
                        ++differing;
                        sidingWithQt += device.contains(QPointF(x + 0.5, y + 0.5)) == byQt;
                    }
                }
                EXPECT_LT(differing, referenceBlack * size.width() * size.height() / 20) << name;
                EXPECT_LT(sidingWithQt, differing / 5) << name;
                blackAt96 = black;
            }
            // The same share of the page black at every resolution.
            EXPECT_NEAR(black, blackAt96, blackAt96 / 50) << name;
        }
    }
}

// The units a meter charges the painter alone for drawing the path (millimetres) in black under each of the
// matrices onto a transparent A4 page image at the dpi, as a line that many device pixels wide with the cap.
double unitsOfLine(const QPainterPath &path, double pixels, double dpi, const std::vector<QTransform> &matrices,
                   ofd::GraphicUnit::Cap cap = ofd::GraphicUnit::Cap::Butt)
{
    QImage target = transparentImage(a4At(dpi));
    ofd::RenderControl control;
    RenderMeter meter(control, RenderMeter::Units(1) << 40);
    QTRender painter;
    EXPECT_TRUE(painter.paintOn(target));
    painter.setMeter(&meter);
    ofd::LineStyle style;
    style.width = pixels * 25.4 / dpi;
    style.cap = cap;
    for (const QTransform &matrix : matrices) {
        painter.setMatrix(matrix);
        painter.drawPath(path, qRgb(0, 0, 0), style);
    }
    return double(meter.spent());
}

// A line just wider than a device pixel costs about what the same line a pixel wide (Qt's thin-line stroker)
// costs, in the meter's units: within 3 times for a data line, rings and a hatch of page-crossing segments, at 96
// dpi and, the line as thin, at 330 dpi.
TEST(DearCalls, ALineJustOverAPixelCostsAboutWhatAHairlineCosts)
{
    const struct {
        const char *name;
        QPainterPath path;  // millimetres
    } drawings[] = {
        {"a data line of 10,000 points", dense::dataLine(10'000)},
        {"400 rings of Béziers", dense::rings(400)},
        {"a hatch of 3,000 page-crossing segments", [] {
             QPainterPath hatch(QPointF(5, 50));
             for (int i = 1; i <= 3'000; ++i)
                 hatch.lineTo(5 + 200.0 * i / 3'000, i % 2 ? 287 : 10);
             return hatch;
         }()},
    };
    for (const double dpi : {96.0, 330.0}) {
        const QSize size = a4At(dpi);
        const QTransform page = QTransform::fromScale(size.width() / 210.0, size.height() / 297.0);
        for (const auto &d : drawings) {
            const double hairline = unitsOfLine(d.path, 1.0, dpi, {page});
            const double wider = unitsOfLine(d.path, 1.02, dpi, {page});
            const std::string name = std::string(d.name) + " at " + std::to_string(int(dpi)) + " dpi";
            EXPECT_GT(hairline, 0) << name;
            EXPECT_LT(wider, 3 * hairline) << name;
        }
    }
}

// 500 places 8 mm apart over an A4 page image at the dpi (millimetres to device pixels), for small drawings.
std::vector<QTransform> placesOnA4(double dpi)
{
    const QSize size = a4At(dpi);
    const QTransform page = QTransform::fromScale(size.width() / 210.0, size.height() / 297.0);
    std::vector<QTransform> places;
    for (int i = 0; i < 500; ++i)
        places.push_back(QTransform::fromTranslate(5 + i % 25 * 8, 5 + i / 25 * 8) * page);
    return places;
}

// Small triangles a few pixels wide, each drawn by a call of its own as a page of many small strokes draws them,
// are charged no more than what their outlines' coverage costs beyond a hairline's (about 1.5 us each): their page
// object's price holds the first microseconds of each call, however the call is paid.
TEST(DearCalls, SmallLinesJustOverAPixelCostAboutWhatHairlinesCost)
{
    QPainterPath triangle(QPointF(0, 0));
    triangle.lineTo(3, 3);
    triangle.lineTo(0, 3);
    triangle.closeSubpath();
    const double dpi = 96;
    const std::vector<QTransform> places = placesOnA4(dpi);
    const double hairline = unitsOfLine(triangle, 1.0, dpi, places);
    for (const double pixels : {1.13, 1.9, 3.0})
        EXPECT_LE(unitsOfLine(triangle, pixels, dpi, places), hairline + 2.0 * places.size()) << pixels << " px";
}

// Small curved lines a little over a pixel wide (rings of Bézier curves, short lines with round caps), each drawn by
// a call of its own, are charged about what their outlines' coverage costs beyond a hairline's (a few
// microseconds): a curve is outlined by the stroker about as quickly as a straight segment, not as three.
TEST(DearCalls, SmallCurvedLinesJustOverAPixelCostAboutWhatHairlinesCost)
{
    QPainterPath ring;
    ring.addEllipse(QPointF(1.5, 1.5), 1.5, 1.5);
    QPainterPath stroke(QPointF(0, 0));
    stroke.lineTo(3, 3);
    const struct {
        const char *name;
        QPainterPath path;  // millimetres
        ofd::GraphicUnit::Cap cap;
    } drawings[] = {{"a ring", ring, ofd::GraphicUnit::Cap::Butt},
                    {"a short round-capped line", stroke, ofd::GraphicUnit::Cap::Round}};
    const double dpi = 96;
    const std::vector<QTransform> places = placesOnA4(dpi);
    for (const auto &d : drawings) {
        const double hairline = unitsOfLine(d.path, 1.0, dpi, places, d.cap);
        for (const double pixels : {1.13, 1.9, 3.0})
            EXPECT_LE(unitsOfLine(d.path, pixels, dpi, places, d.cap), hairline + 4.0 * places.size())
                << d.name << ", " << pixels << " px";
    }
}

// A black line of that width (millimetres) with a miter limit of 10,000 drawn by the painter alone onto a
// transparent image of the size, at `scale` pixels to a millimetre, through a meter with ample room.
MeteredLine spikesDrawn(const QSize &size, double scale, const QPainterPath &path, double width)
{
    MeteredLine drawn{transparentImage(size)};
    ofd::LineStyle style;
    style.width = width;
    style.miterLimit = 10'000;
    ofd::RenderControl control;
    RenderMeter meter(control, RenderMeter::Units(1) << 40);
    lineDrawing(scale, path, qRgb(0, 0, 0), style)(drawn.image, &meter);
    drawn.spent = meter.spent();
    drawn.incomplete = control.isIncomplete();
    return drawn;
}

// Miter spikes packed side by side (a zig-zag 2 mm wide whose 1,000 teeth turn back on themselves 0.02 mm apart,
// printed at 600 dpi): long thin slivers lying over one another, which Qt's rasteriser walks cell by cell for every
// edge on a row. Filled from their coverage, the line is drawn whole with the ink of one plain stroke of it.
TEST(DearCalls, PackedMiterSpikesAreFilledFromTheirCoverage)
{
    const double scale = 600 / 25.4;
    const QSize size(qRound(30 * scale), qRound(60 * scale));
    QPainterPath teeth(QPointF(5, 30));
    for (int i = 1; i <= 1'000; ++i)
        teeth.lineTo(5 + 20.0 * i / 1'000, i % 2 ? 30.3 : 30);
    const MeteredLine drawn = spikesDrawn(size, scale, teeth, 2);
    EXPECT_FALSE(drawn.incomplete);

    const QTransform matrix = QTransform::fromScale(scale, scale);
    const QRectF device(QPointF(), size);
    QPen pen(Qt::black, 2);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::SvgMiterJoin);
    pen.setMiterLimit(QTRender::boundedMiterLimit(10'000, 2, matrix, device));

    QImage plain = transparentImage(size);
    QPainter p(&plain);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(matrix);
    p.strokePath(teeth, pen);
    p.end();
    expectSameInk(compare(drawn.image, plain), "1,000 packed miter spikes");
}

// The same spikes in a line of too many elements to be outlined whole (60,000 teeth 0.0032 mm apart, 3 mm wide,
// at 300 dpi), drawn in runs: each run's spikes filled from their coverage, the runs not halved for what Qt's
// rasteriser would spend on them. Whole, within the budget of its page image, with the ink of its two halves each
// outlined whole.
TEST(DearCalls, PackedMiterSpikesDrawnInRunsAreFilledFromTheirCoverage)
{
    const double scale = 300 / 25.4;
    const QSize size(qRound(200 * scale), qRound(300 * scale));
    auto teeth = [](int from, int to) {
        QPainterPath path(QPointF(5 + 190.0 * from / 60'000, 150));
        for (int i = from + 1; i <= to; ++i)
            path.lineTo(5 + 190.0 * i / 60'000, i % 2 ? 150.3 : 150);
        return path;
    };
    const MeteredLine inRuns = spikesDrawn(size, scale, teeth(0, 60'000), 3);
    EXPECT_FALSE(inRuns.incomplete);
    EXPECT_LT(inRuns.spent, RenderMeter::budgetFor(double(size.width()) * size.height()));
    const MeteredLine first = spikesDrawn(size, scale, teeth(0, 30'000), 3);
    const MeteredLine second = spikesDrawn(size, scale, teeth(30'000, 60'000), 3);
    QImage halves = first.image;
    QPainter(&halves).drawImage(0, 0, second.image);
    expectSameInk(compare(inRuns.image, halves), "60,000 packed miter spikes");
}
