// Fills with axial and radial shadings and with tiled patterns, checked on pixels; what cannot be drawn
// leaves the page beneath visible. Pages are 100 x 50 mm drawn at 2 pixels per millimetre.
#include <gtest/gtest.h>

#include <string>

#include <QColor>

#include "RenderFixtures.h"

using marvane::test::layer;
using marvane::test::OpenedPage;
using marvane::test::RenderPackage;

namespace {

// Both sides are twice the page's millimetres, so a length in the XML doubles on the image: x = 20
// mm is column 40.
const QSize kImageSize(200, 100);
// The two stops share one blend for the axial and radial tests. Halfway between them red and blue
// are both about 127, which the tests' middle checks rely on.
const std::string kRedToBlue = R"(<ofd:Segment Position="0"><ofd:Color Value="255 0 0"/></ofd:Segment>)"
                               R"(<ofd:Segment Position="1"><ofd:Color Value="0 0 255"/></ofd:Segment>)";

// A filled box over the whole page (Boundary "0 0 100 50") painted with the fill colour's children.
std::string pageBox(const std::string &fillChildren, const std::string &value = "")
{
    // The value is pasted as raw text into the FillColor start tag, so callers pass a whole
    // attribute such as Value="0 0 0". Left empty, the colour has no Value and only its children
    // describe the fill.
    return R"(<ofd:PathObject ID="9" Boundary="0 0 100 50" Stroke="false" Fill="true"><ofd:FillColor )" + value +
           ">" + fillChildren + "</ofd:FillColor>"
           "<ofd:AbbreviatedData>M 0 0 L 100 0 L 100 50 L 0 50 C</ofd:AbbreviatedData></ofd:PathObject>";
}

// A plain green box under everything, to see what a fill leaves visible.
const std::string kGreenBelow =
    R"(<ofd:PathObject ID="8" Boundary="0 0 100 50" Stroke="false" Fill="true"><ofd:FillColor Value="0 255 0"/>)"
    "<ofd:AbbreviatedData>M 0 0 L 100 0 L 100 50 L 0 50 C</ofd:AbbreviatedData></ofd:PathObject>";

// Pixels that no object paints stay fully transparent, which lets the tests tell "not painted"
// (alpha 0) from any painted colour.
QImage rendered(const std::string &objects)
{
    RenderPackage package;
    package.content = layer(objects);
    return OpenedPage(package).render(kImageSize);
}

// The tolerance applies to each channel separately and is inclusive. The alpha condition keeps a
// faint trace of the right colour from counting as painted.
bool near(QRgb pixel, QRgb expected, int tolerance = 20)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance && qAlpha(pixel) > 200;
}

}  // namespace

TEST(ShadingPixels, AxialShadingBlendsAlongItsAxisAndExtendsOnlyWhereAsked)
{
    // Extend works as two bits: 1 continues the first colour before the start, 2 the last colour
    // past the end, and 3 does both.
    const struct {
        const char *extend;
        bool beforeStart;
        bool afterEnd;
    } cases[] = {{"0", false, false}, {"1", true, false}, {"2", false, true}, {"3", true, true}};
    for (const auto &c : cases) {
        const QImage image = rendered(pageBox(std::string(R"(<ofd:AxialShd StartPoint="20 0" EndPoint="80 0" Extend=")") +
                                              c.extend + "\">" + kRedToBlue + "</ofd:AxialShd>"));
        // The axis runs from 20 to 80 mm, columns 40 to 160. Column 42 is about 2% along it and
        // column 158 about 99%, so each is nearly the pure end colour.
        EXPECT_TRUE(near(image.pixel(42, 50), qRgb(255, 0, 0), 30)) << c.extend << ": red at the start";
        EXPECT_TRUE(near(image.pixel(158, 50), qRgb(0, 0, 255), 30)) << c.extend << ": blue at the end";
        const QRgb middle = image.pixel(100, 20);
        EXPECT_TRUE(qRed(middle) > 90 && qRed(middle) < 165 && qBlue(middle) > 90 && qBlue(middle) < 165)
            << c.extend << ": halfway between";
        // The axis is horizontal, so the colour depends on x alone and rows 20 and 90 must match
        // exactly.
        EXPECT_EQ(image.pixel(100, 90), middle) << "one colour across the axis";
        // Column 20 is 10 mm before the start and column 180 is 10 mm past the end. Without the
        // extension the pixel must be wholly transparent, not merely some other colour.
        EXPECT_EQ(near(image.pixel(20, 50), qRgb(255, 0, 0)), c.beforeStart) << c.extend;
        EXPECT_EQ(qAlpha(image.pixel(20, 50)) == 0, !c.beforeStart) << c.extend;
        EXPECT_EQ(near(image.pixel(180, 50), qRgb(0, 0, 255)), c.afterEnd) << c.extend;
    }
}

TEST(ShadingPixels, RadialShadingRunsFromTheStartCircleToTheEndCircle)
{
    for (const bool extend : {false, true}) {
        // Both circles share the centre (50, 25) mm, pixel (100, 50). The start is a point and the
        // end radius of 20 mm is 40 pixels.
        const QImage image = rendered(
            pageBox(std::string(R"(<ofd:RadialShd StartPoint="50 25" EndPoint="50 25" StartRadius="0" )"
                                R"(EndRadius="20" Extend=")") +
                    (extend ? "3" : "0") + "\">" + kRedToBlue + "</ofd:RadialShd>"));
        EXPECT_TRUE(near(image.pixel(100, 50), qRgb(255, 0, 0), 30)) << "red at the centre";
        // 38 of 40 pixels out is 95% of the way, so about 13 of red is left, within the tolerance.
        EXPECT_TRUE(near(image.pixel(100 + 38, 50), qRgb(0, 0, 255), 30)) << "blue near the end circle";
        const QRgb half = image.pixel(120, 50);
        EXPECT_TRUE(qRed(half) > 90 && qBlue(half) > 90) << "blended half way out";
        // Column 190 is 90 pixels from the centre, well past the 40 of the end circle.
        EXPECT_EQ(near(image.pixel(190, 50), qRgb(0, 0, 255)), extend) << "past the end circle: " << extend;
    }
}

TEST(ShadingPixels, SegmentsWithoutPlacesAreSpreadEvenly)
{
    // With no Position given, three segments belong at 0, 0.5 and 1. Column 100 is the middle of
    // the 200, so it must be almost pure green.
    const QImage image = rendered(pageBox(R"(<ofd:AxialShd StartPoint="0 0" EndPoint="100 0">)"
                                          R"(<ofd:Segment><ofd:Color Value="255 0 0"/></ofd:Segment>)"
                                          R"(<ofd:Segment><ofd:Color Value="0 255 0"/></ofd:Segment>)"
                                          R"(<ofd:Segment><ofd:Color Value="0 0 255"/></ofd:Segment></ofd:AxialShd>)"));
    EXPECT_TRUE(near(image.pixel(100, 50), qRgb(0, 255, 0), 10)) << "the middle one sits half way";
}

TEST(PatternPixels, CellsRepeatOverTheAreaAndLeaveTheirGapsSeeThrough)
{
    // A 10 x 10 mm cell holding a red 5 x 5 mm square in its top-left corner, over a green page.
    const std::string cell = R"(<ofd:PathObject ID="20" Boundary="0 0 5 5" Stroke="false" Fill="true">)"
                             R"(<ofd:FillColor Value="255 0 0"/>)"
                             "<ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 L 0 5 C</ofd:AbbreviatedData></ofd:PathObject>";
    // The base colour is black, which occurs nowhere else in the scene, so painting it into the
    // gaps would show up as a failure.
    auto pattern = [&cell](const std::string &attributes) {
        return pageBox(R"(<ofd:Pattern Width="10" Height="10" )" + attributes + "><ofd:CellContent>" + cell +
                           "</ofd:CellContent></ofd:Pattern>",
                       R"(Value="0 0 0")");
    };
    const QImage plain = rendered(kGreenBelow + pattern(R"(XStep="10" YStep="10")"));
    // A cell is 20 pixels wide and its square 10. An offset of 4 falls inside the square and 15
    // outside it in both directions. The corner (180, 80) is the last cell of the last row.
    for (const QPoint cellCorner : {QPoint(0, 0), QPoint(20, 0), QPoint(180, 80), QPoint(60, 40)}) {
        EXPECT_EQ(plain.pixel(cellCorner + QPoint(4, 4)), qRgb(255, 0, 0)) << cellCorner.x() << "," << cellCorner.y();
        EXPECT_EQ(plain.pixel(cellCorner + QPoint(15, 15)), qRgb(0, 255, 0))
            << "the cell's empty part shows the page beneath, not the base colour";
    }

    // Reflected by rows: every other cell along a row is mirrored, its square in the right half.
    const QImage mirrored = rendered(kGreenBelow + pattern(R"(ReflectMethod="Row")"));
    EXPECT_EQ(mirrored.pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(mirrored.pixel(24, 4), qRgb(0, 255, 0)) << "the second cell's left half";
    EXPECT_EQ(mirrored.pixel(36, 4), qRgb(255, 0, 0)) << "the second cell's right half";
    EXPECT_EQ(mirrored.pixel(44, 4), qRgb(255, 0, 0)) << "the third cell as the first";
}

TEST(PatternPixels, WhatCannotBeDrawnLeavesThePageVisible)
{
    // Cells of 0.001 mm would need 100,000 by 50,000 copies, five billion, to cover the page.
    const struct {
        const char *name;
        std::string fill;
    } cases[] = {
        {"a pattern with no cell size", R"(<ofd:Pattern Width="0" Height="0"><ofd:CellContent/></ofd:Pattern>)"},
        {"a lattice shading", R"(<ofd:LaGouraudShd VerticesPerRow="2"/>)"},
        {"an axial shading without colours", R"(<ofd:AxialShd StartPoint="0 0" EndPoint="10 0"/>)"},
        {"a pattern of far too many cells",
         R"(<ofd:Pattern Width="0.001" Height="0.001"><ofd:CellContent/></ofd:Pattern>)"},
    };
    for (const auto &c : cases) {
        // Green below and a black base colour separate the outcomes: a skipped fill leaves exact
        // green, while falling back to the base colour would give black.
        const QImage image = rendered(kGreenBelow + pageBox(c.fill, R"(Value="0 0 0")"));
        EXPECT_EQ(image.pixel(100, 50), qRgb(0, 255, 0)) << c.name << ": never the opaque base colour";
    }
}
