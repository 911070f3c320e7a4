// What the painter is handed and what it is charged for: clips whose boolean operations or rasterising would
// take seconds reach Qt as their bounding boxes, and glyph outlines cost by their elements. Counted in the
// meter's units and in the painter's calls, never in seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "HostileFixtures.h"
#include "RecordingPainter.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"
#include "TrueTypeFixture.h"

using marvane::test::OpenedPage;
using marvane::test::RecordingPainter;
using marvane::test::RenderPackage;
using ofd::RenderMeter;
namespace hostile = marvane::test::hostile;

namespace {

const QSize kA4(794, 1123);  // 96 dpi

// A closed zig-zag of that many segments between two sides of a box (millimetres), across it or down it.
std::string zigzagData(int segments, bool down, double low = 50, double high = 250)
{
    std::string data = down ? "M 50 5" : "M 5 50";
    for (int i = 1; i <= segments; ++i) {
        const std::string along = std::to_string(5 + (down ? 280.0 : 200.0) * i / segments);
        const std::string across = std::to_string(i % 2 ? high : low);
        data += " L " + (down ? across + " " + along : along + " " + across);
    }
    return data + " C";
}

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
