// The work budget of a page render: crafted pages whose work multiplies end at the budget (the page marked
// incomplete) or are drawn cheaply (patterns in their average colour, each average drawn once), a render whose
// caller aborts it gives no image, and lines with huge miter limits reach Qt's stroker within the page. The
// budget is read from the meter's spend, never from the clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <thread>
#include <utility>

#include <QPen>

#include "Document/Page.h"
#include "HostileFixtures.h"
#include "RecordingPainter.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"

using marvane::test::OpenedPage;
using marvane::test::RenderPackage;
using ofd::RenderMeter;
namespace hostile = marvane::test::hostile;

namespace {

const QSize kA4(794, 1123);          // 96 dpi
const QPoint kInsideTheBox(300, 300);  // about 80 mm in on both sides of the 150 mm box
const QRgb kGreen = qRgb(0, 255, 0);

struct Outcome {
    QImage image;
    RenderMeter::Units spent = 0;
    bool incomplete = false;
};

Outcome renderWithin(const RenderPackage &package, RenderMeter::Units budget = RenderMeter::kPageBudget)
{
    const OpenedPage opened(package);
    ofd::RenderControl control;
    RenderMeter meter(control, budget);
    Outcome outcome;
    outcome.image = ofd::Render::renderPageImage(opened.page(), kA4, RenderOptions(), meter);
    outcome.spent = meter.spent();
    outcome.incomplete = control.isIncomplete();
    return outcome;
}

bool pureRedOrGreen(QRgb pixel)
{
    return pixel == kGreen || pixel == qRgb(255, 0, 0);
}

}  // namespace

// Cells are charged by their objects: a cell of 300 triangles costs 300 times one of a triangle. 18,600 cells of
// 300 triangles cost more than the page has, so the pattern takes its cells' average colour; of one triangle
// each, they are drawn one by one.
TEST(RenderBudget, PatternCellsCostWhatTheyHold)
{
    const Outcome heavy = renderWithin(hostile::cellsOfTriangles(300));
    EXPECT_FALSE(heavy.incomplete);
    EXPECT_LT(heavy.spent, RenderMeter::kPageBudget / 4);
    const QRgb average = heavy.image.pixel(kInsideTheBox);
    EXPECT_FALSE(pureRedOrGreen(average)) << "painted in the average colour";
    EXPECT_GT(qRed(average), 60);
    EXPECT_GT(qGreen(average), 60);

    const Outcome light = renderWithin(hostile::cellsOfTriangles(1));
    EXPECT_FALSE(light.incomplete);
    int cellByCell = 0;
    for (int x = 250; x < 300; ++x)
        cellByCell += pureRedOrGreen(light.image.pixel(x, 300));
    EXPECT_GT(cellByCell, 25) << "drawn cell by cell: pure red triangles on green";
}

// A pattern's average is drawn once per render, however many cells use it, and the averages of nested
// patterns are charged to the same meter: six levels of nineteen paths end well within the budget.
TEST(RenderBudget, PatternAveragesAreDrawnOncePerPattern)
{
    const Outcome nested = renderWithin(hostile::nestedAverages(6, 19));
    EXPECT_FALSE(nested.incomplete);
    EXPECT_LT(nested.spent, RenderMeter::kPageBudget / 4);
    int painted = 0;
    for (int y = 300; y < 340; ++y)
        for (int x = 300; x < 340; ++x)
            painted += nested.image.pixel(x, y) != kGreen;
    EXPECT_GT(painted, 200) << "the box's cells are painted";
}

// Patterns nested 60 deep multiply their cells at every level: the render stops at its budget, marks the page
// incomplete and keeps what it drew.
TEST(RenderBudget, WorkBeyondTheBudgetIsLeftUndrawnAndThePageMarkedIncomplete)
{
    const Outcome deep = renderWithin(hostile::nestedPatterns(60));
    EXPECT_TRUE(deep.incomplete);
    // The last charge may pass the budget by at most a fill of the whole page.
    EXPECT_LE(deep.spent, RenderMeter::kPageBudget + kA4.width() * kA4.height() / 256 + 100);
    EXPECT_EQ(deep.image.pixel(5, 5), kGreen) << "what came before is drawn";

    // A budget of the green page's fill and a little more: the lines after it are not drawn.
    const RenderMeter::Units greenFill = renderWithin(hostile::greenPage("")).spent;
    const Outcome small = renderWithin(hostile::longLines(40, "4"), greenFill + 100);
    EXPECT_TRUE(small.incomplete);
    EXPECT_EQ(small.image.pixel(600, 300), kGreen);
    EXPECT_EQ(small.image.pixel(300, 300), kGreen) << "no line on the diagonal";
}

// A real page spends a small part of the budget: never near it.
TEST(RenderBudget, AWholePageOfObjectsStaysFarWithinTheBudget)
{
    const Outcome lines = renderWithin(hostile::longLines(40, "4"));
    EXPECT_FALSE(lines.incomplete);
    EXPECT_LT(lines.spent, RenderMeter::kPageBudget / 4);
    EXPECT_EQ(qGreen(lines.image.pixel(300, 300)), 0) << "black on the diagonal";
}

// A line costs what its coverage does: its outline's edges and the rows they cross, and its pixels once, however
// often it covers them: a zig-zag of 3,000 segments 50 mm wide covering the page hundreds of times is drawn whole,
// well within the budget. A line a kilometre long and wide, starting at the page's corner, covers the whole page
// (drawn only as wide as covers the page from its path), within the budget too.
TEST(RenderBudget, LinesCostWhatTheirCoverageDoes)
{
    const Outcome zigzag = renderWithin(hostile::zigzag(3000));
    EXPECT_FALSE(zigzag.incomplete);
    EXPECT_LT(zigzag.spent, RenderMeter::kPageBudget / 4);
    EXPECT_EQ(qGreen(zigzag.image.pixel(400, 600)), 0);

    const Outcome wide = renderWithin(hostile::wideLine());
    EXPECT_FALSE(wide.incomplete);
    EXPECT_LT(wide.spent, RenderMeter::kPageBudget / 4);
    for (const int x : {10, 300, 780})
        EXPECT_EQ(qGreen(wide.image.pixel(x, x)), 0) << x << ": black along the diagonal";
    EXPECT_EQ(qGreen(wide.image.pixel(600, 300)), 0) << "half the page's diagonal from it";
    EXPECT_EQ(qGreen(wide.image.pixel(3, kA4.height() - 3)), 0) << "and the far corners";
    EXPECT_EQ(qGreen(wide.image.pixel(kA4.width() - 3, 3)), 0) << "and the far corners";

    // Lines of a kilometre with miter limits of 1e9 and 1e6 reach the stroker cut to the page, as at the
    // default limit: drawn where they show, the page complete.
    for (const auto &[lines, limit] : {std::pair<int, const char *>{1, "1e9"}, {40, "1e6"}}) {
        const Outcome outcome = renderWithin(hostile::longLines(lines, limit));
        EXPECT_FALSE(outcome.incomplete) << limit;
        EXPECT_EQ(qGreen(outcome.image.pixel(300, 300)), 0) << limit;
        EXPECT_EQ(outcome.image.pixel(600, 300), kGreen) << limit;
    }
}

// A line of 600,000 small arches of Béziers (each 0.05 mm across, under a pixel), 0.2 and 0.5 mm wide at 96 dpi,
// draws whole in about a second: its price (its outline's edges, the rows and pixels the raster steps) stays within
// the page's budget, and it is not cut. Only the budget is asked: the processor time limit, a backstop, is set far
// off (a sanitizer's run takes several times as long).
TEST(RenderBudget, ALineOfSixHundredThousandSmallCurvesIsDrawnWhole)
{
    RenderMeter::setTimeLimits({1e6, 0});
    for (const double width : {0.2, 0.5}) {
        const Outcome arches = renderWithin(hostile::strokedPath(hostile::archesData(600'000), width),
                                            RenderMeter::budgetFor(double(kA4.width()) * kA4.height()));
        EXPECT_FALSE(arches.incomplete) << width;
        EXPECT_LT(arches.spent, RenderMeter::kPageBudget * 0.9) << width;
    }
    RenderMeter::setTimeLimits(RenderMeter::kDefaultTimeLimits);
}

// An aborted render ends at its next check and gives no image; the page is not marked incomplete.
TEST(RenderBudget, AnAbortedRenderEndsWithoutAnImage)
{
    const OpenedPage opened(hostile::nestedPatterns(60));
    ofd::RenderControl before;
    before.abort();
    RenderMeter stopped(before);
    EXPECT_TRUE(ofd::Render::renderPageImage(opened.page(), kA4, RenderOptions(), stopped).isNull());
    EXPECT_LE(stopped.spent(), RenderMeter::kObjectCost) << "stopped at the first charge";
    EXPECT_FALSE(before.isIncomplete());
    EXPECT_TRUE(opened.page()->renderControlled(kA4, RenderOptions(), before).isNull());

    // Aborted from another thread while the render runs, with a budget nothing reaches: at a known look the
    // drawing thread waits until the other thread has raised the abort, however either is scheduled, and that
    // same look sees it.
    constexpr int kLooksBeforeAbort = 3;
    ofd::RenderControl control;
    RenderMeter unbounded(control, RenderMeter::Units(1) << 60);
    std::promise<void> running, raised;
    std::future<void> runningSeen = running.get_future(), raisedSeen = raised.get_future();
    int looks = 0;
    unbounded.onLook([&] {
        if (++looks == kLooksBeforeAbort) {
            running.set_value();
            raisedSeen.wait();
        }
    });
    std::thread caller([&] {
        runningSeen.wait();
        control.abort();
        raised.set_value();
    });
    const QImage image = ofd::Render::renderPageImage(opened.page(), kA4, RenderOptions(), unbounded);
    if (looks < kLooksBeforeAbort)
        running.set_value();  // the render ended first: the other thread is let go, and the test fails below
    caller.join();
    EXPECT_EQ(looks, kLooksBeforeAbort) << "the render ends at the look that sees the abort";
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(unbounded.aborted());
    EXPECT_FALSE(control.isIncomplete());
}

// The meter looks at the caller's abort by the work charged, not by the count of charges alone: a charge of a
// look's worth of units sees it at once, smaller ones within that many units (or kChargesBetweenLooks charges),
// however the work is split.
TEST(RenderBudget, AnAbortIsSeenWithinALooksWorthOfUnits)
{
    const struct {
        const char *name;
        RenderMeter::Units each;
    } cases[] = {
        {"charges of one unit", 1},
        {"charges of 700 units", 700},
        {"charges of a look's worth", RenderMeter::kUnitsBetweenLooks},
        {"charges of the most a piece of a painter call costs", 2 * RenderMeter::kUnitsBetweenLooks},
    };
    for (const auto &c : cases) {
        ofd::RenderControl control;
        RenderMeter meter(control, RenderMeter::Units(1) << 50);
        ASSERT_TRUE(meter.charge(1)) << c.name;
        control.abort();
        RenderMeter::Units afterAbort = 0;
        unsigned charges = 0;
        while (meter.charge(c.each) && charges < 1'000'000) {
            afterAbort += c.each;
            ++charges;
        }
        EXPECT_TRUE(meter.aborted()) << c.name;
        EXPECT_LT(afterAbort, RenderMeter::kUnitsBetweenLooks) << c.name;
        EXPECT_LT(charges, RenderMeter::kChargesBetweenLooks) << c.name;
    }
}

// Aborted from within a render of 2,000 small lines, at its tenth line: the render ends at its next look, a
// few lines later, and gives no image.
TEST(RenderBudget, AnAbortWithinARenderIsSeenAtTheNextLook)
{
    class AbortingPainter : public marvane::test::RecordingPainter {
    public:
        explicit AbortingPainter(ofd::RenderControl &control) : control(control) {}
        int lines = 0;
        void drawPath(const QPainterPath &outline, unsigned color, const ofd::LineStyle &style) override
        {
            RecordingPainter::drawPath(outline, color, style);
            if (++lines == 10)
                control.abort();
        }

    private:
        ofd::RenderControl &control;
    };
    const OpenedPage opened(hostile::manyDrawParams(1, 2000));
    ofd::RenderControl control;
    RenderMeter meter(control, RenderMeter::budgetFor(double(kA4.width()) * kA4.height()));
    AbortingPainter painter(control);
    ofd::Render render(opened.page(), RenderOptions(), &meter);
    render.setProvider(&painter);
    render.createBitmap(kA4);
    render.renderPage(0, 0, kA4.width(), kA4.height());
    EXPECT_TRUE(meter.aborted());
    EXPECT_GE(painter.lines, 10);
    // Each line is a few charges: the look comes within kChargesBetweenLooks of them.
    EXPECT_LT(painter.lines, 10 + int(RenderMeter::kChargesBetweenLooks));
}

// The plain render and the caller's controlled render draw the same page.
TEST(RenderBudget, ControlledAndPlainRendersAgree)
{
    const OpenedPage opened(hostile::longLines(3, "4"));
    ofd::RenderControl control;
    EXPECT_EQ(opened.page()->renderControlled(kA4, RenderOptions(), control),
              opened.page()->render(kA4, RenderOptions()));
    EXPECT_FALSE(control.isIncomplete());
}

// What reaches Qt's stroker of a line lies within the page image and the line's width: a miter spike never
// passes the page's diagonal, while the miter limits of real documents pass unchanged.
TEST(RenderBudget, MiterSpikesStayWithinThePage)
{
    const QRectF device(0, 0, 794, 1123);
    const double diagonal = std::hypot(794, 1123);
    const QTransform mm = QTransform::fromScale(3.78, 3.78);
    const struct {
        const char *name;
        double width;
        double limit;
        double expected;  // NaN: bounded by the diagonal
    } cases[] = {
        {"a real line", 0.353, 4.234, 4.234},
        {"a thick real line", 5, 10, 10},
        {"a thin line, limit 1e9", 0.5, 1e9, NAN},
        {"a 50 mm line, limit 1e9", 50, 1e9, NAN},
        {"a line wider than the page", 1e6, 1e9, 1},
    };
    for (const auto &c : cases) {
        const double limit = ofd::QTRender::boundedMiterLimit(c.limit, c.width, mm, device);
        if (std::isnan(c.expected))
            EXPECT_NEAR(limit * c.width * 3.78, diagonal, 1) << c.name;
        else
            EXPECT_DOUBLE_EQ(limit, c.expected) << c.name;
        QPen pen;
        pen.setWidthF(c.width);  // Qt keeps a width of 1 for one it cannot take
        pen.setMiterLimit(ofd::QTRender::boundedMiterLimit(c.limit, pen.widthF(), mm, device));
        EXPECT_LE(ofd::QTRender::lineReach(pen, mm), std::max(diagonal, pen.widthF() * 3.78) + 2) << c.name;
    }
}

// A sharp miter join of a real document keeps its spike; one that would pass the page is bevelled.
TEST(RenderBudget, RealMiterJoinsKeepTheirSpikes)
{
    // A V of 2 mm lines meeting at (100, 100) mm at about 23 degrees: its miter reaches about 5 widths beyond.
    const std::string vee =
        R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" LineWidth="2" MiterLimit="10">)"
        "<ofd:AbbreviatedData>M 80 20 L 100 100 L 120 20</ofd:AbbreviatedData></ofd:PathObject>";
    const QImage image = renderWithin(hostile::greenPage(vee)).image;
    // The spike's tip lies about 5 mm below the corner.
    EXPECT_EQ(qGreen(image.pixel(qRound(100 * 3.78), qRound(103 * 3.78))), 0) << "the spike is drawn";
    EXPECT_EQ(image.pixel(qRound(100 * 3.78), qRound(108 * 3.78)), kGreen) << "and ends";

    // Ten segments: more would make the line costlier to antialias than one painter call may be.
    const Outcome zigzag = renderWithin(hostile::zigzag(10));
    EXPECT_FALSE(zigzag.incomplete);
    // The joins at y = 250 mm would spike 1e9 x 25 mm downwards: bevelled, the bottom of the page stays green.
    EXPECT_EQ(zigzag.image.pixel(416, 1120), kGreen);
}
