// Crafted pages that once crashed the renderer or kept it busy for seconds: shadings with points at the end of
// the number range, patterns of ever more cells, lines a kilometre long. Each page is drawn whole for a small
// part of its work budget, and shows what it can. Pages are A4 drawn at 96 dots per inch.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QColor>

#include "Render/Render.h"
#include "Render/RenderMeter.h"
#include "Render/StampAnnotRender.h"
#include "RenderControl.h"
#include "HostileFixtures.h"
#include "RenderFixtures.h"

using marvane::test::layer;
using marvane::test::OpenedPage;
using marvane::test::RenderPackage;
using marvane::test::hostile::greenPage;
using ofd::RenderMeter;

namespace {

const QSize kA4(794, 1123);  // 3.78 pixels per millimetre

// What the render gives, charged to a meter of an A4 page's budget at 96 dpi: its work, as the meter counts
// it, stays within that budget (the last charge may pass it by a fill of the whole page). How long it takes and
// the memory it holds are figures of the hostile pages benchmark (ofd_hostile_pages), not of this test.
QImage withinBudget(const std::function<QImage(RenderMeter &)> &render, const std::string &name)
{
    const double pixels = double(kA4.width()) * kA4.height();
    const RenderMeter::Units budget = RenderMeter::budgetFor(pixels);
    ofd::RenderControl control;
    RenderMeter meter(control, budget, pixels);
    const QImage image = render(meter);
    EXPECT_FALSE(meter.aborted()) << name;
    EXPECT_LE(meter.spent(), budget + RenderMeter::Units(pixels / RenderMeter::kPixelsPerUnit) + 100) << name;
    return image;
}

// Page 1 of such a package rendered at A4 size within the budget.
QImage renderedWithinBudget(const std::string &objects, const std::string &name)
{
    const OpenedPage opened(greenPage(objects));
    const QImage image = withinBudget(
        [&opened](RenderMeter &meter) {
            return ofd::Render::renderPageImage(opened.page(), kA4, RenderOptions(), meter);
        },
        name);
    EXPECT_EQ(image.size(), kA4) << name;
    return image;
}

// A box over 10..160 mm filled with the colour's children.
std::string filledBox(int id, const std::string &fill, const std::string &data = "M 0 0 L 150 0 L 150 150 L 0 150 C")
{
    return R"(<ofd:PathObject ID=")" + std::to_string(id) +
           R"(" Boundary="10 10 150 150" Fill="true" Stroke="false"><ofd:AbbreviatedData>)" + data +
           "</ofd:AbbreviatedData><ofd:FillColor>" + fill + "</ofd:FillColor></ofd:PathObject>";
}

std::string repeated(int times, const std::function<std::string(int id)> &object)
{
    std::string objects;
    for (int i = 0; i < times; ++i)
        objects += object(100 + i);
    return objects;
}

const std::string kBlueToRed = R"(<ofd:Segment><ofd:Color Value="0 0 255"/></ofd:Segment>)"
                               R"(<ofd:Segment><ofd:Color Value="255 0 0"/></ofd:Segment>)";

bool near(QRgb pixel, QRgb expected, int tolerance = 12)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

const QRgb kGreen = qRgb(0, 255, 0);
const QPoint kInsideTheBox(300, 300);  // about 80 mm in on both sides

}  // namespace

// Shadings whose geometry no page can show are left unpainted: the green page stays visible through them.
// Gouraud and lattice shadings are not drawn at all, whatever their points.
TEST(HostileRender, ShadingsBeyondNumbersAreLeftUnpaintedQuickly)
{
    const struct {
        const char *name;
        std::string objects;
    } cases[] = {
        {"an axial shading ending at 1e308 over a line",
         R"(<ofd:PathObject ID="5" Boundary="10 10 150 150" Fill="true">)"
         R"(<ofd:AbbreviatedData>L 1 150</ofd:AbbreviatedData>)"
         R"(<ofd:FillColor><ofd:AxialShd StartPoint="5 5" EndPoint="1e308 0">)" +
             kBlueToRed + "</ofd:AxialShd></ofd:FillColor></ofd:PathObject>"},
        {"an axial shading ending at 1e308 over a box",
         filledBox(5, R"(<ofd:AxialShd StartPoint="5 5" EndPoint="1e308 0" Extend="3">)" + kBlueToRed +
                          "</ofd:AxialShd>")},
        {"an axial shading starting at an infinite point",
         filledBox(5, R"(<ofd:AxialShd StartPoint="5 51e308" EndPoint="100 0">)" + kBlueToRed + "</ofd:AxialShd>")},
        {"a radial shading of radius 1e308",
         filledBox(5, R"(<ofd:RadialShd StartPoint="50 50" EndPoint="50 50" EndRadius="1e308">)" + kBlueToRed +
                          "</ofd:RadialShd>")},
        {"a radial shading centred at -1e308",
         filledBox(5, R"(<ofd:RadialShd StartPoint="-1e308 5" EndPoint="-1e308 5" EndRadius="10" Extend="3">)" +
                          kBlueToRed + "</ofd:RadialShd>")},
        {"a Gouraud shading with a point at 1e308",
         filledBox(5, R"(<ofd:GouraudShd><ofd:Point X="1e308" Y="0"><ofd:Color Value="0 0 255"/></ofd:Point>)"
                      R"(<ofd:Point X="0" Y="1e308"><ofd:Color Value="0 0 255"/></ofd:Point>)"
                      R"(<ofd:Point X="5" Y="5"><ofd:Color Value="0 0 255"/></ofd:Point></ofd:GouraudShd>)")},
        {"a lattice shading with a point at 1e308",
         filledBox(5, R"(<ofd:LaGouraudShd VerticesPerRow="2"><ofd:Point X="1e308" Y="0"><ofd:Color Value="0 0 255"/>)"
                      R"(</ofd:Point></ofd:LaGouraudShd>)")},
        {"an axial shading over a box reaching 1e308",
         filledBox(5, R"(<ofd:AxialShd StartPoint="5 5" EndPoint="100 0">)" + kBlueToRed + "</ofd:AxialShd>",
                   "M 0 0 L 1e308 0 L 1e308 1e308 L 0 150 C")},
    };
    for (const auto &c : cases) {
        const QImage image = renderedWithinBudget(c.objects, c.name);
        if (std::string(c.name).find("reaching") == std::string::npos)
            EXPECT_EQ(image.pixel(kInsideTheBox), kGreen) << c.name;
    }
    // A sound shading next to them is still drawn: blue at its start, red past its end.
    const QImage sound = renderedWithinBudget(
        filledBox(5, R"(<ofd:AxialShd StartPoint="0 0" EndPoint="150 0" Extend="3">)" + kBlueToRed + "</ofd:AxialShd>"),
        "a sound shading");
    EXPECT_TRUE(near(sound.pixel(45, 300), qRgb(0, 0, 255), 30));
    EXPECT_TRUE(near(sound.pixel(595, 300), qRgb(255, 0, 0), 30));
}

// Forty patterns on one page, of cells far below a pixel or of thousands of cells each: the page ends in good
// time, its patterns beyond what is drawn cell by cell painted in their cells' average colour.
TEST(HostileRender, PatternsHaveABudgetPerPage)
{
    // Cells 0.01 mm apart, each holding a line of 5 mm.
    const std::string subPixel = repeated(40, [](int id) {
        return filledBox(id, R"(<ofd:Pattern Width="1" Height="1e9" XStep="0.01"><ofd:CellContent>)"
                             R"(<ofd:PathObject ID="6" Boundary="0 0 5 5"><ofd:AbbreviatedData>M 0 0 L 5 5)"
                             "</ofd:AbbreviatedData></ofd:PathObject></ofd:CellContent></ofd:Pattern>");
    });
    renderedWithinBudget(subPixel, "forty patterns of cells below a pixel");

    // Cells 2 mm apart (7.5 pixels), a red square of 1 mm in each corner: 5,700 cells a box.
    const std::string many = repeated(40, [](int id) {
        return filledBox(id, R"(<ofd:Pattern Width="2" Height="2"><ofd:CellContent>)"
                             R"(<ofd:PathObject ID="6" Boundary="0 0 1 1" Stroke="false" Fill="true">)"
                             R"(<ofd:FillColor Value="255 0 0"/><ofd:AbbreviatedData>M 0 0 L 1 0 L 1 1 L 0 1 C)"
                             "</ofd:AbbreviatedData></ofd:PathObject></ofd:CellContent></ofd:Pattern>");
    });
    const QImage image = renderedWithinBudget(many, "forty patterns of thousands of cells");
    // The gaps between the squares are tinted red by the averaged patterns laid over them.
    EXPECT_GT(qRed(image.pixel(kInsideTheBox)), 128);
}

// One pattern, its average colour: a red square on a quarter of each cell over the green page.
TEST(HostileRender, PatternsNotDrawnCellByCellTakeTheirAverageColour)
{
    const QRgb quarterRedOverGreen = qRgb(64, 191, 0);
    const struct {
        const char *name;
        const char *step;
    } cases[] = {{"cells of 0.2 mm, below a pixel", "0.2"}, {"cells of 0.3 mm, more than a page draws", "0.3"}};
    for (const auto &c : cases) {
        const std::string step = c.step, half = std::to_string(std::stod(step) / 2);
        const QImage image = renderedWithinBudget(
            filledBox(5, R"(<ofd:Pattern Width=")" + step + R"(" Height=")" + step + R"("><ofd:CellContent>)" +
                             R"(<ofd:PathObject ID="6" Boundary="0 0 )" + half + " " + half +
                             R"(" Stroke="false" Fill="true"><ofd:FillColor Value="255 0 0"/><ofd:AbbreviatedData>)" +
                             "M 0 0 L " + half + " 0 L " + half + " " + half + " L 0 " + half +
                             " C</ofd:AbbreviatedData></ofd:PathObject></ofd:CellContent></ofd:Pattern>"),
            c.name);
        // 150 mm of 0.3 mm cells are 250,000 cells, beyond the page's budget.
        EXPECT_TRUE(near(image.pixel(kInsideTheBox), quarterRedOverGreen)) << c.name << " "
                                                                              << qRed(image.pixel(kInsideTheBox)) << " "
                                                                              << qGreen(image.pixel(kInsideTheBox));
        EXPECT_EQ(image.pixel(20, 20), kGreen) << c.name << ": outside the box";
    }
}

// Outlines of a kilometre, stroked and filled where they show.
TEST(HostileRender, LongOutlinesAreDrawnWhereTheyShow)
{
    const QImage line = renderedWithinBudget(
        R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" LineWidth="1"><ofd:AbbreviatedData>M 0 0 L 1e6 1e6)"
        "</ofd:AbbreviatedData></ofd:PathObject>",
        "a solid line of 1e6 mm");
    for (const int x : {10, 300, 780})
        EXPECT_EQ(qGreen(line.pixel(x, x)), 0) << x << ": black along the diagonal";
    EXPECT_EQ(line.pixel(600, 300), kGreen);

    const QImage area = renderedWithinBudget(
        R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" Stroke="false" Fill="true"><ofd:FillColor Value="0 0 255"/>)"
        "<ofd:AbbreviatedData>M 0 0 L 1e6 0 L 1e6 1e6 C</ofd:AbbreviatedData></ofd:PathObject>",
        "a triangle of 1e6 mm");
    EXPECT_EQ(area.pixel(600, 300), qRgb(0, 0, 255)) << "above the diagonal";
    EXPECT_EQ(area.pixel(300, 600), kGreen) << "below it";
}

// A seal picture drawn while its seal is checked goes through the same bound: its kilometre line ends in
// good time too.
TEST(HostileRender, SealPicturesOfLongLinesAreDrawnWhereTheyShow)
{
    const std::string bytes = marvane::test::packageBytes(greenPage(
        R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" LineWidth="1"><ofd:AbbreviatedData>M 0 0 L 1e6 1e6)"
        "</ofd:AbbreviatedData></ofd:PathObject>"));
    const QImage picture = withinBudget(
        [&bytes](RenderMeter &meter) {
            return ofd::StampAnnotRender(std::vector<unsigned char>(bytes.begin(), bytes.end()))
                .createImageByData(kA4, RenderOptions(), meter);
        },
        "a seal picture of a line of 1e6 mm");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(qGreen(picture.pixel(300, 300)), 0) << "black on the diagonal";
    EXPECT_EQ(picture.pixel(600, 300), kGreen);
}
