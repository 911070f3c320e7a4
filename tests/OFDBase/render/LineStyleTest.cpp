// How paths are stroked and filled: fill rule, caps, joins, miter limit, dashes and line width, taken from
// the object, then its drawing parameters (through their Relative parents), then the defaults; what a path
// without colours shows; palette colours. Pages are 100 x 50 mm drawn at 2 pixels per millimetre.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <QPainterPath>

#include "Render/LineStyle.h"
#include "RenderFixtures.h"

using marvane::test::layer;
using marvane::test::OpenedPage;
using marvane::test::RenderPackage;

namespace {

const QSize kImageSize(200, 100);

// A line of a metre, all of it on the device, at 8 pixels per millimetre.
const ofd::DashSpan kLongLine{8, 1000, 1000};

std::string path(const std::string &attributes, const std::string &data, const std::string &children = "")
{
    return R"(<ofd:PathObject ID="7" Boundary="0 0 100 50" )" + attributes + ">" + children +
           "<ofd:AbbreviatedData>" + data + "</ofd:AbbreviatedData></ofd:PathObject>";
}

bool inked(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 128;
}

QImage rendered(const std::string &objects, const std::string &resources = "")
{
    RenderPackage package;
    package.resources = resources;
    package.content = layer(objects);
    return OpenedPage(package).render(kImageSize);
}

}  // namespace

TEST(LineStyle, ObjectValuesComeBeforeDrawingParametersBeforeDefaults)
{
    using ofd::GraphicUnit::Cap;
    using ofd::GraphicUnit::Join;
    ofd::CT_GraphicUnit unset;  // as the page reader leaves an object that gives no line attributes
    unset.setLineWidth(0);
    unset.setMiterLimit(0);
    unset.setCap(Cap::Unknown);
    unset.setJoin(Join::Unknown);

    const ofd::LineStyle defaults = ofd::LineStyle::resolve(unset, {});
    EXPECT_DOUBLE_EQ(defaults.width, 0.353);
    EXPECT_EQ(defaults.cap, Cap::Butt);
    EXPECT_EQ(defaults.join, Join::Miter);
    EXPECT_DOUBLE_EQ(defaults.miterLimit, 4.234);
    EXPECT_TRUE(defaults.dashPattern.empty());

    // A parameter read without values (as the resource reader stores it) gives nothing; the next one does.
    ofd::CT_DrawParam empty;
    empty.setLineWidth(0);
    empty.setMiterLimit(0);
    empty.setCap(Cap::Unknown);
    empty.setJoin(Join::Unknown);
    ofd::CT_DrawParam outer = empty;
    outer.setLineWidth(2);
    outer.setCap(Cap::Round);
    outer.setJoin(Join::Bevel);
    outer.setMiterLimit(8);
    outer.setDashPattern(ofd::ST_Array("3 1", " "));
    outer.setDashOffset(1.5);
    const ofd::LineStyle inherited = ofd::LineStyle::resolve(unset, {empty, outer});
    EXPECT_DOUBLE_EQ(inherited.width, 2);
    EXPECT_EQ(inherited.cap, Cap::Round);
    EXPECT_EQ(inherited.join, Join::Bevel);
    EXPECT_DOUBLE_EQ(inherited.miterLimit, 8);
    EXPECT_EQ(inherited.dashPattern, (std::vector<double>{3, 1}));
    EXPECT_DOUBLE_EQ(inherited.dashOffset, 1.5);

    ofd::CT_GraphicUnit own = unset;
    own.setLineWidth(0.5);
    own.setCap(Cap::Square);
    own.setDashPattern(ofd::ST_Array("1", " "));
    const ofd::LineStyle mine = ofd::LineStyle::resolve(own, {empty, outer});
    EXPECT_DOUBLE_EQ(mine.width, 0.5);
    EXPECT_EQ(mine.cap, Cap::Square);
    EXPECT_EQ(mine.join, Join::Bevel) << "what the object leaves out still comes from its parameter";
    EXPECT_EQ(mine.dashPattern, std::vector<double>{1});

    // Qt counts dashes in line widths; an odd pattern repeats so that on and off keep alternating.
    const QPen pen = mine.pen(Qt::black, kLongLine);
    EXPECT_EQ(pen.dashPattern(), (QList<qreal>{2, 2}));
    EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
    ofd::LineStyle broken;
    broken.dashPattern = {0, 0};
    EXPECT_EQ(broken.pen(Qt::black, kLongLine).style(), Qt::NoPen) << "a pattern of nothing draws nothing";
}

TEST(LineStylePixels, FillRuleDecidesWhetherARingHasAHole)
{
    // A 40 x 40 square with a 20 x 20 square inside, drawn in the same direction: under the non-zero rule
    // the inner one stays filled.
    const std::string ring = "M 5 5 L 45 5 L 45 45 L 5 45 C M 15 15 L 35 15 L 35 35 L 15 35 C";
    const std::string fill = R"(<ofd:FillColor Value="255 0 0"/>)";
    const struct {
        const char *rule;
        bool hole;
    } cases[] = {{R"(Rule="Even-Odd")", true}, {R"(Rule="even-odd")", true}, {R"(Rule="EvenOdd")", true},
                 {R"(Rule="EVENODD")", true},  {R"(Rule="NonZero")", false}, {R"(Rule="Even Odd")", false},
                 {"", false}};
    for (const auto &c : cases) {
        const QImage image = rendered(path(std::string(c.rule) + R"( Stroke="false" Fill="true")", ring, fill));
        EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0)) << c.rule;
        EXPECT_EQ(inked(image, 50, 50), !c.hole) << c.rule;
    }
}

TEST(LineStylePixels, PathWithoutColoursIsStrokedBlackAndNotFilled)
{
    const QImage image = rendered(path(R"(Fill="true" LineWidth="1")", "M 10 10 L 40 10 L 40 40 L 10 40 C"));
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 0)) << "the outline, black";
    EXPECT_FALSE(inked(image, 50, 50)) << "no fill colour: the inside stays clear (a circled mark, not a disc)";
}

TEST(LineStylePixels, DashesAndWidthComeThroughTheRelativeChain)
{
    // 30 names 31, which names 32: the width and the dashes come from two levels up; 33 loops back to 30.
    const std::string resources =
        R"(<ofd:DrawParams>)"
        R"(<ofd:DrawParam ID="30" Relative="31"><ofd:StrokeColor Value="0 0 255"/></ofd:DrawParam>)"
        R"(<ofd:DrawParam ID="31" Relative="32"/>)"
        R"(<ofd:DrawParam ID="32" Relative="33" LineWidth="4" DashPattern="5 5"/>)"
        R"(<ofd:DrawParam ID="33" Relative="30" LineWidth="1"/>)"
        R"(</ofd:DrawParams>)";
    const QImage image = rendered(path(R"(DrawParam="30")", "M 10 25 L 90 25") +
                                      path(R"(DrawParam="30" DashPattern="2 2" LineWidth="1")", "M 10 40 L 90 40"),
                                  resources);
    // The inherited line: 4 mm wide (8 px), 5 mm on (10 px), 5 mm off.
    EXPECT_EQ(image.pixel(25, 50), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(25, 47), qRgb(0, 0, 255)) << "4 mm wide, from the grandparent";
    EXPECT_FALSE(inked(image, 25, 43)) << "and no wider";
    EXPECT_FALSE(inked(image, 35, 50)) << "the first gap";
    EXPECT_EQ(image.pixel(45, 50), qRgb(0, 0, 255)) << "the second dash";
    // The object's own dashes and width win: 2 mm on, 2 mm off, 1 mm wide.
    EXPECT_TRUE(inked(image, 22, 80));
    EXPECT_FALSE(inked(image, 26, 80));
    EXPECT_TRUE(inked(image, 30, 80));
    EXPECT_FALSE(inked(image, 30, 84)) << "1 mm wide";
}

TEST(LineStylePixels, CapsReachPastTheEndAsTheirKindSays)
{
    // Lines end at x = 40 mm (80 px), 4 mm wide: a butt ends there, square and round caps reach 2 mm on.
    const struct {
        const char *cap;
        bool pastEnd;
        bool corner;
    } cases[] = {{"", false, false}, {R"(Cap="Butt")", false, false}, {R"(Cap="Square")", true, true},
                 {R"(Cap="Round")", true, false}};
    for (const auto &c : cases) {
        const QImage image = rendered(path(std::string(c.cap) + R"( LineWidth="4")", "M 10 25 L 40 25"));
        EXPECT_TRUE(inked(image, 78, 50)) << c.cap;
        EXPECT_EQ(inked(image, 82, 50), c.pastEnd) << c.cap;
        EXPECT_EQ(inked(image, 83, 47), c.corner) << c.cap << ": only a square cap fills the corner";
    }
}

TEST(LineStylePixels, SharpCornersAreMiteredUpToTheLimitThenBevelled)
{
    // A corner of about 37 degrees at (20, 10): its miter is 3.16 line widths long, reaching 6.3 mm above the
    // corner for a 4 mm line.
    const struct {
        const char *attributes;
        bool tip;
    } cases[] = {{"", true},  // the default limit, 4.234
                 {R"(MiterLimit="3.3")", true},
                 {R"(MiterLimit="3")", false},
                 {R"(Join="Bevel")", false},
                 {R"(Join="Round")", false}};
    for (const auto &c : cases) {
        const QImage image =
            rendered(path(std::string(c.attributes) + R"( LineWidth="4")", "M 10 40 L 20 10 L 30 40"));
        EXPECT_TRUE(inked(image, 40, 20)) << c.attributes;
        EXPECT_EQ(inked(image, 40, 12), c.tip) << c.attributes;
    }
}

TEST(LineStylePixels, PaletteIndexCountsFromZeroAndFallsBackToTheValue)
{
    const std::string resources =
        R"(<ofd:ColorSpaces><ofd:ColorSpace ID="5" Type="RGB"><ofd:Palette>)"
        R"(<ofd:CV>255 0 0</ofd:CV><ofd:CV>0 255 0</ofd:CV></ofd:Palette></ofd:ColorSpace></ofd:ColorSpaces>)";
    auto box = [](int x, const std::string &colour) {
        return R"(<ofd:PathObject ID="8" Stroke="false" Fill="true" Boundary=")" + std::to_string(x) +
               R"( 10 10 10"><ofd:FillColor ColorSpace="5" )" + colour +
               "/><ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>";
    };
    const QImage image = rendered(box(10, R"(Index="0")") + box(30, R"(Index="1" Value="0 0 255")") +
                                      box(50, R"(Index="2" Value="0 0 255")") + box(70, R"(Value="9 9 9")"),
                                  resources);
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 0, 0)) << "the first entry is index 0";
    EXPECT_EQ(image.pixel(70, 30), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(110, 30), qRgb(0, 0, 255)) << "past the palette: the colour's Value";
    EXPECT_EQ(image.pixel(150, 30), qRgb(9, 9, 9)) << "no index: the Value";
}

TEST(DashChoice, PatternsAreBoundedAtBothEndsOfTheScale)
{
    using Kind = ofd::DashChoice::Kind;
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const ofd::DashSpan page{4, 100, 100};  // a 100 mm path on the device at 4 pixels per millimetre
    const struct {
        const char *name;
        std::vector<double> pattern;
        double offset;
        ofd::DashSpan span;
        Kind kind;
        std::vector<double> drawn;  // Dashed: the pattern handed on
        double drawnOffset;
    } cases[] = {
        {"no pattern", {}, 0, page, Kind::Solid, {}, 0},
        {"a 2 mm dash keeps its gaps", {2, 2}, 0, page, Kind::Dashed, {2, 2}, 0},
        {"an odd pattern repeats", {3}, 0, page, Kind::Dashed, {3, 3}, 0},
        {"dots of round caps", {0, 2}, 0, page, Kind::Dashed, {0, 2}, 0},
        {"a period of nothing", {0, 0}, 0, page, Kind::Nothing, {}, 0},
        {"an odd pattern of zeros", {0}, 3, page, Kind::Nothing, {}, 0},
        {"the offset modulo the period", {2, 2}, 4001, page, Kind::Dashed, {2, 2}, 1},
        {"a negative offset", {2, 2}, -1, page, Kind::Dashed, {2, 2}, 3},
        {"a non-finite offset counts as none", {2, 2}, inf, page, Kind::Dashed, {2, 2}, 0},
        {"a period below half a pixel", {1e-9, 1e-9}, 0, page, Kind::Solid, {}, 0},
        {"just over half a pixel", {0.07, 0.07}, 0, page, Kind::Dashed, {0.07, 0.07}, 0},
        {"200,000 dashes over the device stay dashes", {0.5, 0.5}, 0, {4, 2e5, 2e5}, Kind::Dashed, {0.5, 0.5}, 0},
        {"only the part over the device counts", {0.5, 0.5}, 0, {4, 2e5, 300}, Kind::Dashed, {0.5, 0.5}, 0},
        {"a first dash longer than the path", {1e308, 1}, 0, page, Kind::Solid, {}, 0},
        {"a gap that swallows the path", {1, 1e308}, 1, page, Kind::Nothing, {}, 0},
        {"a huge gap after a dash is cut to the path", {2, 1e308}, 0, page, Kind::Dashed, {2, 100}, 0},
        {"two huge lengths still add up", {1e308, 1e308}, 1.5e308, page, Kind::Nothing, {}, 0},
        {"not a number", {nan, 1}, 0, page, Kind::Solid, {}, 0},
        {"infinite", {2, inf}, 0, page, Kind::Solid, {}, 0},
        {"negative", {2, -1}, 0, page, Kind::Solid, {}, 0},
        {"a path beyond numbers", {2, 2}, 0, {4, inf, inf}, Kind::Solid, {}, 0},
    };
    for (const auto &c : cases) {
        const ofd::DashChoice choice = ofd::DashChoice::bound(c.pattern, c.offset, c.span);
        EXPECT_EQ(choice.kind, c.kind) << c.name;
        if (c.kind != Kind::Dashed)
            continue;
        EXPECT_EQ(choice.pattern, c.drawn) << c.name;
        EXPECT_NEAR(choice.offset, c.drawnOffset, 1e-9) << c.name;
    }
    // An offset of 1e308 lands somewhere in the period, never beyond it.
    const ofd::DashChoice far = ofd::DashChoice::bound({1, 1}, 1e308, page);
    EXPECT_EQ(far.kind, Kind::Dashed);
    EXPECT_GE(far.offset, 0);
    EXPECT_LT(far.offset, 2);
}

TEST(DashChoice, TheSpanIsMeasuredUnderTheMatrixOverTheDevice)
{
    // A line of 10^6 mm through the middle of a 200 x 100 pixel page, turned by 30 degrees, 2 px per mm.
    QPainterPath line;
    line.moveTo(-500000, 0);
    line.lineTo(500000, 0);
    const double turn = 30 * M_PI / 180;
    const QTransform matrix = QTransform(std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), 0, 0) *
                              QTransform::fromScale(2, 2) * QTransform::fromTranslate(100, 50);
    const ofd::DashSpan span = ofd::DashSpan::of(line, matrix, QRectF(0, 0, 200, 100), 1);
    EXPECT_NEAR(span.pixelsPerUnit, 2, 1e-9);
    EXPECT_NEAR(span.length, 1e6, 1e-3);
    // Over the device, grown by the line's reach (3 px), lie 106 px of height: 212 px of line, 106 mm.
    EXPECT_NEAR(span.visibleLength, 106, 1);

    // The hostile line of tiny dashes is drawn with a solid pen; 2 mm dashes keep theirs.
    ofd::LineStyle style;
    style.width = 1;
    style.dashPattern = {1e-9, 1e-9};
    EXPECT_EQ(style.pen(Qt::black, span).style(), Qt::SolidLine);
    style.dashPattern = {2, 2};
    EXPECT_EQ(style.pen(Qt::black, span).style(), Qt::CustomDashLine);
    // A flattened (non-uniform) matrix counts by its smallest scale.
    const ofd::DashSpan squeezed = ofd::DashSpan::of(line, QTransform::fromScale(4, 0.01), QRectF(0, 0, 200, 100), 1);
    EXPECT_NEAR(squeezed.pixelsPerUnit, 0.01, 1e-12);
}

TEST(LineStylePixels, HostileDashesDrawAsTheyBoundAndFinish)
{
    // Each line runs along y = 25 mm (50 px) from x = 10 to 90 mm, 1 mm wide.
    auto line = [](const std::string &attributes, const std::string &data = "M 10 25 L 90 25") {
        return rendered(path(R"(LineWidth="1" )" + attributes, data));
    };
    auto inkAlong = [](const QImage &image, int y) {
        int ink = 0;
        for (int x = 30; x < 170; ++x)
            ink += inked(image, x, y);
        return ink;
    };
    const int solid = inkAlong(line(""), 50);
    EXPECT_GE(solid, 139);
    // Tiny dashes on a line of 10^6 mm under a turning matrix: one solid diagonal across the page.
    const QImage turned = rendered(
        path(R"(LineWidth="1" DashPattern="1e-9 1e-9" CTM="0.8 0.6 -0.6 0.8 50 25")",
             "M -500000 0 L 500000 0"));
    for (int x = 40; x <= 160; x += 10)
        EXPECT_TRUE(inked(turned, x, int(std::lround(50 + (x - 100) * 0.75)))) << x;
    // 2 mm dashes on the same line keep their gaps over the page.
    const QImage dashed = rendered(path(R"(LineWidth="1" DashPattern="2 2" CTM="0.8 0.6 -0.6 0.8 50 25")",
                                        "M -500000 0 L 500000 0"));
    int dashedInk = 0;
    for (int x = 40; x <= 160; ++x)
        dashedInk += inked(dashed, x, int(std::lround(50 + (x - 100) * 0.75)));
    EXPECT_GT(dashedInk, 121 / 4);
    EXPECT_LT(dashedInk, 121 * 3 / 4);
    const struct {
        const char *name;
        std::string attributes;
        std::string data;
        bool whole;  // every pixel along the line inked; else some are not
    } cases[] = {
        {"offset 1e308", R"(DashPattern="1 1" DashOffset="1e308")", "M 10 25 L 90 25", false},
        {"a dash of 1e308 over two segments", R"(DashPattern="1e308 1")", "M 10 25 L 50 25 L 90 25", true},
        {"not a number", R"(DashPattern="nan 1")", "M 10 25 L 90 25", true},
        {"2 mm dashes", R"(DashPattern="2 2")", "M 10 25 L 90 25", false},
    };
    for (const auto &c : cases) {
        const int ink = inkAlong(line(c.attributes, c.data), 50);
        if (c.whole) {
            EXPECT_GE(ink, solid - 1) << c.name;
        } else {
            EXPECT_GT(ink, solid / 3) << c.name;
            EXPECT_LT(ink, solid * 2 / 3) << c.name;
        }
    }
    // A gap longer than the line leaves nothing to draw.
    EXPECT_EQ(inkAlong(line(R"(DashPattern="1 1e308" DashOffset="1")"), 50), 0);
}
