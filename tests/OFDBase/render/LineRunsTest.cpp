// A line cut into runs of its segments: the runs together walk the whole line once, are cut inside segments (never
// at a corner), and a dashed line is cut in its gaps with the dash phase carried from run to run, measured along
// its curves as Qt's dasher measures them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>

#include "Render/LineRuns.h"

using ofd::LineRuns;

namespace {

// The runs of at most `units` units each.
std::vector<LineRuns::Run> runsOf(LineRuns &runs, double units)
{
    std::vector<LineRuns::Run> all;
    LineRuns::Run run;
    while (runs.next(units, run) && all.size() < 100'000)
        all.push_back(run);
    return all;
}

bool atCorner(const QPainterPath &path, const QPointF &point)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        if (QLineF(QPointF(path.elementAt(i)), point).length() < 1e-9)
            return true;
    }
    return false;
}

}  // namespace

TEST(LineRuns, RunsWalkTheWholeLineOnceAndCutInsideSegments)
{
    QPainterPath zigzag;  // open, 100 segments
    zigzag.moveTo(0, 0);
    for (int i = 1; i <= 100; ++i)
        zigzag.lineTo(i * 2, i % 2 ? 50 : 0);
    QPainterPath square;  // closed: its first corner is joined as well
    square.addRect(0, 0, 10, 10);
    QPainterPath rings;  // many small subpaths, handed out whole
    for (int i = 1; i <= 50; ++i)
        rings.addEllipse(QPointF(100, 100), i, i);
    QPainterPath curve(QPointF(0, 0));
    for (int i = 0; i < 20; ++i)
        curve.cubicTo(i * 10 + 3, 20, i * 10 + 7, -20, i * 10 + 10, 0);
    const struct {
        const char *name;
        QPainterPath path;
        double wholeUnits;  // its segments
        double units;
        int fewestRuns;
        bool wholeSubpaths;
    } cases[] = {
        {"an open zig-zag", zigzag, 100, 7, 14, false},
        {"a closed square", square, 4, 1, 3, false},
        {"fifty rings", rings, 200, 12, 16, true},
        {"a line of Béziers", curve, 20, 3, 7, false},
    };
    for (const auto &c : cases) {
        LineRuns runs(c.path);
        EXPECT_EQ(runs.units(), c.wholeUnits) << c.name;
        const std::vector<LineRuns::Run> all = runsOf(runs, c.units);
        EXPECT_TRUE(runs.done()) << c.name;
        EXPECT_GE(int(all.size()), c.fewestRuns) << c.name;
        double length = 0;
        for (const LineRuns::Run &run : all) {
            length += run.path.length();
            EXPECT_LE(run.units, c.units + 1) << c.name;
            if (!c.wholeSubpaths) {
                // Each run ends inside a segment, or where the subpath itself ends.
                const QPointF end = run.path.currentPosition();
                const bool subpathEnd = &run == &all.back();
                EXPECT_TRUE(subpathEnd || !atCorner(c.path, end)) << c.name;
            }
        }
        EXPECT_NEAR(length, c.path.length(), c.path.length() * 1e-6) << c.name;
    }
}

TEST(LineRuns, ADashedLineIsCutInItsGapsWithThePhaseCarriedOver)
{
    // 2 on, 1 off, 0.5 on, 1.5 off: a period of 5, begun 1.25 into it; one subpath of 40 segments of 7 units.
    const std::vector<double> pattern{2, 1, 0.5, 1.5};
    const double offset = 1.25;
    QPainterPath walk(QPointF(0, 0));
    for (int i = 1; i <= 40; ++i)
        walk.lineTo(i * 7.0 / std::sqrt(2.0), (i % 2) * 7.0 / std::sqrt(2.0));
    LineRuns runs(walk, pattern, offset);
    const std::vector<LineRuns::Run> all = runsOf(runs, 10);
    ASSERT_GE(all.size(), 10u);
    double along = 0;
    for (const LineRuns::Run &run : all) {
        // The run goes on in the pattern where the one before it ended.
        const double phase = std::fmod(offset + along, 5.0);
        EXPECT_NEAR(run.offset, phase, 1e-6);
        if (&run != &all.front()) {
            // It begins in a gap: between 2 and 3, or past 3.5.
            EXPECT_TRUE((phase > 2 && phase < 3) || phase > 3.5) << phase;
        }
        along += run.path.length();
    }
    EXPECT_NEAR(along, walk.length(), 1e-6);

    // A single segment of 10,000 dashes is cut into runs of about the dashes asked for.
    QPainterPath line(QPointF(0, 0));
    line.lineTo(50'000, 0);
    LineRuns long_(line, pattern, 0);
    EXPECT_NEAR(long_.units(), 1 + 20'000, 1e-6);
    const std::vector<LineRuns::Run> pieces = runsOf(long_, 500);
    EXPECT_GE(pieces.size(), 39u);
    EXPECT_LE(pieces.size(), 41u);
}

namespace {

// The dashes Qt's dasher makes of the path, as an outline of one subpath a dash (flat caps).
QPainterPath dashesOf(const QPainterPath &path, const std::vector<double> &pattern, double offset, double width)
{
    QPen pen(Qt::black, width);
    pen.setCapStyle(Qt::FlatCap);
    QList<qreal> widths;
    for (const double length : pattern)
        widths.push_back(length / width);
    pen.setDashPattern(widths);
    pen.setDashOffset(offset / width);
    return QPainterPathStroker(pen).createStroke(path);
}

int subpathsOf(const QPainterPath &path)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).isMoveTo();
    return count;
}

}  // namespace

// Qt's dasher measures along the lines it flattens curves to: curves flattened here the same way give it the very
// dashes, so that distances measured along them are its distances. A curve a few units long, whose length along
// its parameter is far from even, and curves smaller than a unit, which Qt measures by another rule, are among them.
TEST(LineRuns, CurvesAreFlattenedAsQtsDasherFlattensThem)
{
    QPainterPath curves(QPointF(0, 0));
    curves.cubicTo(2, 40, 90, 40, 100, 0);
    curves.cubicTo(100.2, 0.4, 100.6, 0.1, 100.8, 0.3);
    curves.moveTo(0, 50);
    for (int i = 0; i < 30; ++i)
        curves.cubicTo(i * 7 + 1, 80, i * 7 + 6, 20, i * 7 + 7, 50);
    const std::vector<double> pattern{3, 1.5, 0.5, 1.5};
    for (const double flatness : {0.5, 0.05}) {
        const QPainterPath lines = LineRuns::flattened(curves, flatness);
        for (int i = 0; i < lines.elementCount(); ++i)
            ASSERT_FALSE(lines.elementAt(i).isCurveTo());
        if (flatness == 0.5) {
            const QPainterPath fromCurves = dashesOf(curves, pattern, 0.7, 0.5);
            const QPainterPath fromLines = dashesOf(lines, pattern, 0.7, 0.5);
            ASSERT_EQ(fromCurves.elementCount(), fromLines.elementCount());
            for (int i = 0; i < fromCurves.elementCount(); ++i)
                EXPECT_LT(QLineF(QPointF(fromCurves.elementAt(i)), QPointF(fromLines.elementAt(i))).length(), 1e-9);
        }
        EXPECT_NEAR(lines.length(), curves.length(), curves.length() * flatness / 50);
    }
    // A painter strokes in the path's units, the flatness shrunk by the matrix's scale.
    EXPECT_DOUBLE_EQ(LineRuns::dashFlatness(QTransform()), 0.5);
    EXPECT_DOUBLE_EQ(LineRuns::dashFlatness(QTransform::fromScale(4, 10)), 0.05);
    EXPECT_NEAR(LineRuns::dashFlatness(QTransform().rotate(30).scale(5, 5)), 0.1, 1e-12);
}

// Forty dashed arches cut into small runs: every cut falls in a gap of the dashes one stroke of the whole path
// makes, and the runs' dashes, each run begun at its own phase, are the whole path's dashes, none split or lost.
TEST(LineRuns, ADashedCurveIsCutInTheGapsQtsDasherLeaves)
{
    QPainterPath arches;
    for (int i = 0; i < 40; ++i) {
        const double x = 10 + i * 25.0, k = 0.5522847498 * 40;
        arches.moveTo(x, 300);
        arches.cubicTo(x, 300 - k, x + 40 - k, 260, x + 40, 260);
        arches.cubicTo(x + 40 + k, 260, x + 80, 300 - k, x + 80, 300);
    }
    const std::vector<double> pattern{12, 6, 3, 6};
    const double offset = 5, width = 3;
    const QPainterPath whole = dashesOf(arches, pattern, offset, width);
    LineRuns runs(arches, pattern, offset, LineRuns::kDasherFlatness);
    const std::vector<LineRuns::Run> all = runsOf(runs, 6);
    ASSERT_GE(all.size(), 100u);
    int dashes = 0;
    for (const LineRuns::Run &run : all) {
        dashes += subpathsOf(dashesOf(run.path, pattern, run.offset, width));
        const QPointF end = run.path.currentPosition();
        if (end.y() < 300) {  // not the arch's own end
            EXPECT_FALSE(whole.contains(end)) << end.x() << " " << end.y();
        }
    }
    EXPECT_EQ(dashes, subpathsOf(whole));
}

// A dashed line's curves are flattened as the runs reach them, never the whole line at once (600,000 small arches
// flattened whole hold tens of megabytes): the first run has paid for no more than one payment's elements, the
// runs together for every curve, and a refused payment ends the runs.
TEST(LineRuns, ADashedLinesCurvesAreFlattenedAsTheRunsReachThem)
{
    QPainterPath arches(QPointF(0, 0));
    for (int i = 0; i < 100'000; ++i)
        arches.cubicTo(i + 0.2, -10, i + 0.8, -10, i + 1, 0);
    const std::vector<double> pattern{2, 1};
    int paid = 0;
    LineRuns runs(arches, pattern, 0, LineRuns::kDasherFlatness, [&](int elements) {
        paid += elements;
        return true;
    });
    EXPECT_EQ(paid, 0);
    LineRuns::Run run;
    ASSERT_TRUE(runs.next(1'000, run));
    EXPECT_LE(paid, LineRuns::kElementsPerPay);
    runsOf(runs, 1'000);
    EXPECT_GE(paid, arches.elementCount() - LineRuns::kElementsPerPay);

    LineRuns unpaid(arches, pattern, 0, LineRuns::kDasherFlatness);
    const std::size_t all = runsOf(unpaid, 1'000).size();
    int payments = 0;
    LineRuns refused(arches, pattern, 0, LineRuns::kDasherFlatness, [&](int) { return ++payments < 2; });
    const std::size_t handedOut = runsOf(refused, 1'000).size();
    EXPECT_EQ(payments, 2);
    EXPECT_LT(handedOut, all / 2);
}
