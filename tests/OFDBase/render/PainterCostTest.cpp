// What the painter is handed and what it is charged for: clips whose boolean operations or rasterising would
// take seconds reach Qt as their bounding boxes, glyph outlines cost by their elements, every painter call is
// priced by the rasterising it makes Qt do before Qt runs it (drawn in pieces when dear), clips are built once per object and path data is charged as it is read. Counted in the meter's
// units and in the painter's calls, never in seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Document/Page.h"
#include "HostileFixtures.h"
#include "RecordingPainter.h"
#include "Render/DeviceClip.h"
#include "Render/OutlineBuilder.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"
#include "TrueTypeFixture.h"

using marvane::test::OpenedPage;
using marvane::test::RecordingPainter;
using marvane::test::RenderPackage;
using marvane::test::hostile::zigzagData;
using ofd::RenderMeter;
namespace hostile = marvane::test::hostile;

namespace {

const QSize kA4(794, 1123);  // 96 dpi

// A many-sided polygon close to a circle of that radius (millimetres) around (100, 100).
std::string polygonData(int sides, double radius)
{
    std::string data;
    for (int i = 0; i < sides; ++i) {
        const double angle = 6.283185307179586 * i / sides;
        data += (i ? " L " : "M ") + std::to_string(100 + radius * std::cos(angle)) + " " +
                std::to_string(100 + radius * std::sin(angle));
    }
    return data + " C";
}

// A red 150 mm square clipped by one clip of these areas (abbreviated path data in page millimetres).
RenderPackage clippedSquare(const std::vector<std::string> &areas)
{
    std::string clip;
    for (const std::string &area : areas)
        clip += R"(<ofd:Area><ofd:Path Boundary="0 0 210 297"><ofd:AbbreviatedData>)" + area +
                "</ofd:AbbreviatedData></ofd:Path></ofd:Area>";
    return hostile::greenPage(
        R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 0"/>)"
        "<ofd:Clips><ofd:Clip>" +
        clip + "</ofd:Clip></ofd:Clips><ofd:AbbreviatedData>M 10 10 L 160 10 L 160 160 L 10 160 C</ofd:AbbreviatedData>"
               "</ofd:PathObject>");
}

// A page of one text object: `count` glyphs of a font whose glyph 1 is one contour through these points.
RenderPackage glyphPage(const std::vector<std::pair<int, int>> &contour, int count)
{
    std::string codes(std::size_t(count), 'a'), glyphs, deltas;
    for (int i = 0; i < count; ++i) {
        glyphs += i ? " 1" : "1";
        if (i > 0)
            deltas += i > 1 ? " 0.15" : "0.15";
    }
    RenderPackage package = hostile::greenPage(
        R"(<ofd:TextObject ID="5" Boundary="10 10 190 100" Font="3" Size="3"><ofd:CGTransform CodePosition="0" CodeCount=")" +
        std::to_string(count) + R"(" GlyphCount=")" + std::to_string(count) + R"("><ofd:Glyphs>)" + glyphs +
        R"(</ofd:Glyphs></ofd:CGTransform><ofd:TextCode X="5" Y="20" DeltaX=")" + deltas + R"(">)" + codes +
        "</ofd:TextCode></ofd:TextObject>");
    package.resources = R"(<ofd:Fonts><ofd:Font ID="3" FontName="Crafted" FamilyName="Crafted"><ofd:FontFile>)"
                        "crafted.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>";
    package.files["Doc_0/Res/crafted.ttf"] = marvane::test::trueTypeWithContour(contour, 16384);
    return package;
}

struct Spend {
    RenderMeter::Units spent = 0;
    bool incomplete = false;
};

Spend spendOf(const RenderPackage &package, ofd::QTRender *painter = nullptr)
{
    const OpenedPage opened(package);
    ofd::RenderControl control;
    RenderMeter meter(control, RenderMeter::budgetFor(double(kA4.width()) * kA4.height()));
    ofd::QTRender own;
    ofd::QTRender &drawing = painter ? *painter : own;
    ofd::Render render(opened.page(), RenderOptions(), &meter);
    render.setProvider(&drawing);
    render.createBitmap(kA4);
    render.renderPage(0, 0, kA4.width(), kA4.height());
    return {meter.spent(), control.isIncomplete()};
}

}  // namespace

// Qt's boolean operations on crossing outlines, and its rasterising of a clip that many edges cross on every
// row, take seconds: such clips reach the painter as their bounding boxes. Clips that cost little stay exact.
TEST(PainterCosts, ClipsTooCostlyForQtReachThePainterAsTheirBoundingBoxes)
{
    const struct {
        const char *name;
        std::vector<std::string> areas;
        bool exact;
    } cases[] = {
        {"two crossing zig-zags of 200 segments joined", {zigzagData(200, false), zigzagData(200, true)}, false},
        {"one zig-zag of 2,000 segments across the page", {zigzagData(2000, false)}, false},
        {"a zig-zag of 500 segments across the page", {zigzagData(500, false)}, false},
        {"two crossing zig-zags of 10 segments joined", {zigzagData(10, false), zigzagData(10, true)}, true},
        {"a polygon of 3,000 sides", {polygonData(3000, 40)}, true},
        {"a zig-zag of 2,000 segments a millimetre high", {zigzagData(2000, false, 100, 101)}, true},
    };
    for (const auto &c : cases) {
        RecordingPainter painter;
        const Spend spend = spendOf(clippedSquare(c.areas), &painter);
        const RecordingPainter::Call *clip = nullptr;
        for (const RecordingPainter::Call &call : painter.calls)
            if (call.operation == "clip")
                clip = &call;
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_FALSE(spend.incomplete) << c.name;
        if (c.exact) {
            EXPECT_GT(clip->outline.elementCount(), 5) << c.name;
        } else {
            QPainterPath box;
            box.addRect(clip->outline.boundingRect());
            EXPECT_EQ(clip->outline, box) << c.name;
            EXPECT_GT(box.boundingRect().height(), 700) << c.name << ": the box holds all the areas";
        }
    }
}

// The bounding box still limits the drawing: outside it the page stays as it was.
TEST(PainterCosts, AClipTakenByItsBoundingBoxStillLimitsTheDrawing)
{
    const QImage page = OpenedPage(clippedSquare({zigzagData(2000, false, 60, 120)})).render(kA4);
    EXPECT_EQ(page.pixel(300, 300), qRgb(255, 0, 0)) << "inside the box (the zig-zag's rows)";
    EXPECT_EQ(page.pixel(300, 500), qRgb(0, 255, 0)) << "below the box, within the red square";
}

// A glyph costs by its outline's elements: a thousand glyphs of one 32,000-point contour spend the page's
// budget (the page is drawn in part), a thousand of three points a small part of it.
TEST(PainterCosts, GlyphOutlinesCostTheirElements)
{
    const Spend heavy = spendOf(glyphPage(marvane::test::zigzagContour(32000, 1, 12000), 1000));
    EXPECT_TRUE(heavy.incomplete);
    const Spend light = spendOf(glyphPage({{0, 0}, {8000, 12000}, {16000, 0}}, 1000));
    EXPECT_FALSE(light.incomplete);
    EXPECT_LT(light.spent, RenderMeter::kPageBudget / 4);
    // Each heavy glyph costs about its 32,000 elements over kSegmentsPerUnit: far fewer than a thousand are drawn.
    const Spend one = spendOf(glyphPage(marvane::test::zigzagContour(32000, 1, 12000), 1));
    EXPECT_GT(one.spent - spendOf(glyphPage({{0, 0}, {8000, 12000}, {16000, 0}}, 1)).spent,
              32000 / RenderMeter::kSegmentsPerUnit / 2);
}

namespace {

// A closed zig-zag of that many segments in device pixels across the 96 dpi A4 page, or down it.
QPainterPath deviceZigzag(int segments, bool down = false, double height = 756)
{
    QPainterPath path;
    path.moveTo(19, 189);
    for (int i = 1; i <= segments; ++i) {
        const double along = 756.0 * i / segments, across = i % 2 ? height : 0;
        path.lineTo(down ? 189 + across * 511 / 756 : 19 + along, down ? 19 + along * 1058 / 756 : 189 + across);
    }
    path.closeSubpath();
    return path;
}

// That many circles of 150 pixels' radius, each `apart` pixels right of the one before, one path.
QPainterPath stackedCircles(int count, double apart)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i)
        path.addEllipse(QPointF(397 + i * apart, 561), 150, 150);
    return path;
}

// That many bars half a pixel wide and `rows` tall, a pixel apart: thin tall dashes side by side.
QPainterPath uprightBars(int count, int rows)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i)
        path.addRect(19 + i, 189, 0.5, rows);
    return path;
}

// The pixels (every other one each way) of antialiased edges: blended between the green page and the red or black
// drawing rather than one of them.
int blendedPixels(const QImage &image)
{
    int blended = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            blended += pixel != qRgb(0, 255, 0) && pixel != qRgb(255, 0, 0) && pixel != qRgb(0, 0, 0);
        }
    return blended;
}

struct Drawn {
    QImage image;
    RenderMeter::Units spent = 0;
    bool incomplete = false;
    int clipBuilds = 0;
    int pieces = 0;
};

// Page 1 drawn through the painter back end, charged to a meter of that budget (the 96 dpi A4 page's by default).
Drawn drawnWithin(const RenderPackage &package, RenderMeter::Units budget = 0)
{
    const OpenedPage opened(package);
    ofd::RenderControl control;
    RenderMeter meter(control, budget > 0 ? budget : RenderMeter::budgetFor(double(kA4.width()) * kA4.height()));
    ofd::QTRender painter;
    ofd::Render render(opened.page(), RenderOptions(), &meter);
    render.setProvider(&painter);
    render.createBitmap(kA4);
    render.renderPage(0, 0, kA4.width(), kA4.height());
    return {render.saveToImage(kA4), meter.spent(), control.isIncomplete(), painter.clipBuilds(), painter.piecesDrawn()};
}

}  // namespace

// What Qt takes to rasterise an outline, measured with a plain QPainter on a 96 dpi A4 image in the page's own
// format (processor time, one thread), against the price: within a factor of four either way, from a zig-zag drawn
// in a tenth of a millisecond to one whose antialiased fill takes seconds. The pixels a fill paints are priced
// apart, by their area. Edges stacked exactly on one another, and edges straight down, cost Qt's antialiasing
// rasteriser no more cells to hold in a band or a row: stacked circles cost it about their number times one.
TEST(PainterCosts, RasterisingIsPricedNearWhatQtTakes)
{
    const QRectF page(0, 0, kA4.width(), kA4.height());
    const struct {
        const char *name;
        QPainterPath outline;
        double antialiasedMicros;  // measured
        double aliasedMicros;      // measured; 0: not measured
    } cases[] = {
        {"a zig-zag of 10 segments across the page, filled", deviceZigzag(10), 10'100, 80},
        {"a zig-zag of 100 segments, filled", deviceZigzag(100), 510'000, 9'000},
        {"a zig-zag of 400 segments, filled", deviceZigzag(400), 2'010'000, 140'000},
        {"a zig-zag of 100 segments down the page, filled", deviceZigzag(100, true), 18'000, 0},
        {"2,000 segments 3.8 pixels high, as a clip", deviceZigzag(2000, false, 3.78), 12'000, 6'900},
        {"256 bars half a pixel wide and 512 pixels tall", uprightBars(256, 512), 145'000, 0},
    };
    for (const auto &c : cases) {
        const ofd::DeviceClip::Raster price = ofd::DeviceClip::rasterTime(c.outline, QTransform(), page);
        EXPECT_GT(price.antialiased, c.antialiasedMicros / 4) << c.name;
        EXPECT_LT(price.antialiased, c.antialiasedMicros * 4) << c.name;
        if (c.aliasedMicros > 0) {
            EXPECT_GT(price.aliased, c.aliasedMicros / 4) << c.name;
            EXPECT_LT(price.aliased, c.aliasedMicros * 4) << c.name;
        }
    }
    // Circles filled over one another hold a band's and a row's cells no more than one does.
    const double stacked = ofd::DeviceClip::rasterTime(stackedCircles(200, 0), QTransform(), page).antialiased;
    const double apart = ofd::DeviceClip::rasterTime(stackedCircles(200, 0.5), QTransform(), page).antialiased;
    EXPECT_LT(stacked, apart / 5);
}

// Wide lines and fills of zig-zags are drawn whole and antialiased while the page's budget has room (a line of any
// width from its coverage, paid as it is outlined and painted); the page is complete.
TEST(PainterCosts, ADearCallIsDrawnWholeInPieces)
{
    const struct {
        const char *name;
        RenderPackage package;
    } cases[] = {
        {"a filled zig-zag of 80 segments with a line 10 mm wide",
         hostile::strokedPath(zigzagData(80), 10, R"(Fill="true")")},
        {"a filled zig-zag of 100 segments with a line 10 mm wide",
         hostile::strokedPath(zigzagData(100), 10, R"(Fill="true")")},
        {"a zig-zag of 100 segments stroked 10 mm wide", hostile::strokedZigzag(100, 10)},
        {"a zig-zag of 500 segments stroked 10 mm wide", hostile::strokedZigzag(500, 10)},
    };
    for (const auto &c : cases) {
        const Drawn drawn = drawnWithin(c.package);
        EXPECT_FALSE(drawn.incomplete) << c.name;
        EXPECT_GT(blendedPixels(drawn.image), 0) << c.name << ": antialiased";
        int painted = 0;
        for (int x = 0; x < kA4.width(); ++x)
            painted += drawn.image.pixel(x, 560) != qRgb(0, 255, 0);
        EXPECT_GT(painted, 0) << c.name;
        EXPECT_LE(drawn.spent, RenderMeter::budgetFor(double(kA4.width()) * kA4.height())) << c.name;
    }
}

// Printing goes through the same door: on paper the dear line is drawn whole, antialiased, in pieces, and the
// page is complete.
TEST(PainterCosts, PrintingDrawsDearCallsAsTheScreenDoes)
{
    const OpenedPage opened(hostile::filledZigzag(100));
    QImage paper(kA4, QImage::Format_RGB32);
    paper.fill(Qt::white);
    ofd::RenderControl control;
    ASSERT_TRUE(opened.page()->renderOnPaper(paper, RenderOptions(), control));
    EXPECT_FALSE(control.isIncomplete());
    int black = 0;
    for (int x = 0; x < kA4.width(); ++x)
        black += paper.pixel(x, 560) == qRgb(0, 0, 0);
    EXPECT_GT(black, 0) << "the line is drawn";
    EXPECT_GT(blendedPixels(paper), 0) << "with antialiasing";
}

// Calls the page can afford one by one end at its budget: a page of zig-zags each costing a thousand units or so
// stops there, marked incomplete, having spent no more than the budget.
TEST(PainterCosts, CostlyCallsEndAtThePagesBudget)
{
    std::string objects;
    for (int i = 0; i < 12; ++i)
        objects += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) + R"(" Boundary="0 0 210 297" LineWidth="10">)" +
                   "<ofd:AbbreviatedData>" + zigzagData(60) + "</ofd:AbbreviatedData></ofd:PathObject>";
    const RenderMeter::Units budget = 8'000;
    const Drawn drawn = drawnWithin(hostile::greenPage(objects), budget);
    EXPECT_TRUE(drawn.incomplete);
    EXPECT_LE(drawn.spent, budget);
    EXPECT_GT(drawn.spent, budget - 2 * RenderMeter::kUnitsBetweenLooks);
}

// Paths under a clip, filled, stroked or both, are laid through the clip's own coverage, rasterised whole at most
// once however many paths lie under it (ten paths with their own clips of the same outline share it), and so are a
// pattern's cells of paths; a pattern over an area too costly to clip to takes its average colour, and its
// intersection with a long outer clip is cut to the bounding box rather than computed.
TEST(PainterCosts, PathsUnderAClipBuildItOnceAndPatternAreasArePriced)
{
    const Drawn tenPaths = drawnWithin(hostile::pathsUnderZigzagClips(10, 20));
    EXPECT_LE(tenPaths.clipBuilds, 1);
    EXPECT_FALSE(tenPaths.incomplete);

    const Drawn cells = drawnWithin(hostile::patternOverZigzag(20, 0));
    EXPECT_LE(cells.clipBuilds, 1);
    EXPECT_FALSE(cells.incomplete);
    EXPECT_EQ(cells.image.pixel(qRound(21 * 3.78), qRound(61 * 3.78)), qRgb(255, 0, 0)) << "a cell's triangle";

    for (const int outer : {0, 40, 2000}) {
        const Drawn costly = drawnWithin(hostile::patternOverZigzag(200, outer));
        EXPECT_LT(costly.spent, RenderMeter::kMostUnitsPerClip + RenderMeter::kPageBudget / 4) << outer;
        EXPECT_LE(costly.clipBuilds, 1) << outer;
    }
}

// A composite object's clip is one clip state for everything it holds: 3,000 small paths under a clip of 3,000
// segments cost about what they cost under a clip of 30 (not each path the clip's 3,000 edges again), the clip
// rasterised whole once.
TEST(PainterCosts, ACompositeObjectsClipIsRasterisedOnceForAllItHolds)
{
    const Drawn longClip = drawnWithin(hostile::compositeClipOverPaths(3'000, 3'000));
    const Drawn shortClip = drawnWithin(hostile::compositeClipOverPaths(30, 3'000));
    EXPECT_FALSE(longClip.incomplete);
    EXPECT_EQ(longClip.clipBuilds, 1);
    EXPECT_LT(double(longClip.spent), 1.5 * double(shortClip.spent));
    // The squares show within the circle only.
    int inside = 0, outside = 0;
    for (int y = 0; y < kA4.height(); ++y) {
        for (int x = 0; x < kA4.width(); ++x) {
            if (qRed(longClip.image.pixel(x, y)) == 0)
                continue;
            const double fromMiddle = std::hypot(x / 3.78 - 105, y / 3.78 - 148.5);
            inside += fromMiddle < 89;
            outside += fromMiddle > 91;
        }
    }
    EXPECT_GT(inside, 10'000);
    EXPECT_EQ(outside, 0);
}

// Path data is charged as it is read, a quarter of a unit an operation: an outline read within a budget
// smaller than its data stops there, having read about what the budget pays for, and a page of such a path ends
// incomplete.
TEST(PainterCosts, LongPathDataIsChargedAsItIsRead)
{
    std::string data = "M 10 10";
    for (int i = 0; i < 800'000; ++i)
        data += i % 2 ? " L 10.5 10.5" : " L 11.5 10.5";
    const struct {
        const char *name;
        RenderMeter::Units budget;
        int elements;  // of the outline built, within 1 %
    } cases[] = {
        {"a budget for all of it", 1'000'000, 800'002},
        {"a budget for a quarter", 50'000, 200'000},
    };
    for (const auto &c : cases) {
        ofd::RenderControl control;
        RenderMeter meter(control, c.budget);
        const QPainterPath outline = ofd::Render(nullptr, RenderOptions(), &meter).buildPath(data);
        EXPECT_NEAR(outline.elementCount(), c.elements, c.elements / 100) << c.name;
        EXPECT_NEAR(double(meter.spent()), std::min(800'000 / 4, int(c.budget)), 1024) << c.name;
    }

    const RenderMeter::Units budget = 50'000;
    const Drawn cut = drawnWithin(hostile::longPathData(800'000), budget);
    EXPECT_TRUE(cut.incomplete);
    // The last report of read operations may pass the budget by its own price.
    EXPECT_LE(cut.spent, budget + RenderMeter::Units(ofd::OutlineBuilder::kOperationsPerReport));
}
