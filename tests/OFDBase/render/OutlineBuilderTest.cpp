// Path data to outlines: every operator, and arcs drawn as curves that stay on their ellipse.
#include <cmath>

#include <gtest/gtest.h>

#include "Render/OutlineBuilder.h"
#include "basicStructure/AbbreviatedData.h"

using ofd::OutlineBuilder;

namespace {

// Largest distance from the ellipse ((x - cx) / rx)² + ((y - cy) / ry)² = 1 (axis-aligned) over points
// sampled along the outline, in units of the radius.
double worstEllipseError(const QPainterPath &path, double cx, double cy, double rx, double ry)
{
    double worst = 0;
    for (int i = 0; i <= 200; ++i) {
        const QPointF p = path.pointAtPercent(i / 200.0);
        const double r = std::hypot((p.x() - cx) / rx, (p.y() - cy) / ry);
        worst = std::max(worst, std::fabs(r - 1));
    }
    return worst;
}

}  // namespace

TEST(OutlineBuilder, BuildsLinesCurvesAndClosedSubpaths)
{
    const QPainterPath path = OutlineBuilder::build("S 1 2 L 11 2 Q 11 12 1 12 B 0 12 0 2 1 2 C M 20 20 L 30 30 Z 5");
    EXPECT_EQ(path.controlPointRect().left(), 0);  // the curve's control points reach x = 0
    EXPECT_EQ(path.boundingRect().bottom(), 30);
    EXPECT_TRUE(path.contains(QPointF(6, 7)));
    EXPECT_FALSE(path.contains(QPointF(25, 10)));
    // Starts at the origin, as a move.
    EXPECT_EQ(path.elementAt(0).type, QPainterPath::MoveToElement);
}

TEST(OutlineBuilder, ArcsAreDrawnOnTheirCircle)
{
    // A half circle from (10, 0) to (20, 0): the positive sweep goes through (15, -5).
    const QPainterPath half = OutlineBuilder::build("M 10 0 A 5 5 0 0 1 20 0");
    EXPECT_LT(worstEllipseError(half, 15, 0, 5, 5), 1e-3);
    EXPECT_NEAR(half.boundingRect().top(), -5, 1e-2);
    EXPECT_NEAR(half.boundingRect().bottom(), 0, 1e-9);

    const QPainterPath other = OutlineBuilder::build("M 10 0 A 5 5 0 0 0 20 0");
    EXPECT_NEAR(other.boundingRect().bottom(), 5, 1e-2);

    // The closed shape of line, arc and closing segment is filled where the half disc is.
    const QPainterPath closed = OutlineBuilder::build("M 0 0 L 10 0 A 5 5 0 0 1 20 0 C");
    EXPECT_TRUE(closed.contains(QPointF(15, -3)));
    EXPECT_EQ(closed.currentPosition(), QPointF(0, 0));
}

TEST(OutlineBuilder, ArcFlagsRadiiAndRotation)
{
    // Large arc of radius 10 over a chord of 10: more than half of the circle, centre above the chord.
    const QPainterPath large = OutlineBuilder::build("M 0 0 A 10 10 0 1 1 10 0");
    const double centreY = -std::sqrt(100.0 - 25.0);
    EXPECT_LT(worstEllipseError(large, 5, centreY, 10, 10), 1e-3);
    // It runs over the top of the circle and leaves out the short way below the chord.
    EXPECT_NEAR(large.boundingRect().top(), centreY - 10, 1e-2);
    EXPECT_NEAR(large.boundingRect().bottom(), 0, 1e-9);

    // Radii too small for the chord grow to half of it.
    const QPainterPath grown = OutlineBuilder::build("M 10 0 A 1 1 0 0 1 20 0");
    EXPECT_LT(worstEllipseError(grown, 15, 0, 5, 5), 1e-3);

    // An ellipse turned a quarter: its long axis (rx = 10) stands upright.
    const QPainterPath turned = OutlineBuilder::build("M 0 0 A 10 5 90 0 1 0 20");
    EXPECT_LT(worstEllipseError(turned, 0, 10, 5, 10), 1e-3);

    // Zero radii draw a straight line; an arc to its own start draws nothing.
    const QPainterPath flat = OutlineBuilder::build("M 0 0 A 0 5 0 0 1 10 0 A 5 5 0 0 1 10 0");
    EXPECT_EQ(flat.elementCount(), 2);
    EXPECT_EQ(flat.currentPosition(), QPointF(10, 0));
}

TEST(OutlineBuilder, DegenerateRadiiDrawTheChordWithFiniteNumbers)
{
    // Radii too small or too large to square, or no number at all, leave a straight line to the arc's end;
    // nothing becomes NaN or an endless curve.
    const double nan = std::nan(""), inf = HUGE_VAL;
    const std::pair<double, double> cases[] = {{1e-300, 1e-300}, {1e-300, 5}, {5, 1e-300}, {1e300, 1e300},
                                               {1e200, 3},       {nan, nan},  {inf, 5}};
    for (const auto &[rx, ry] : cases) {
        SCOPED_TRACE(testing::Message() << rx << " " << ry);
        QPainterPath path;
        path.moveTo(0, 0);
        OutlineBuilder::appendArc(path, rx, ry, 0, true, true, 10, 0);
        ASSERT_EQ(path.elementCount(), 2);
        EXPECT_EQ(path.elementAt(1).type, QPainterPath::LineToElement);
        EXPECT_EQ(path.currentPosition(), QPointF(10, 0));
    }
    // As written in path data, and tiny but squarable radii still grow to half of the chord, like any radius
    // too small for it.
    EXPECT_EQ(OutlineBuilder::build("M 0 0 A 1e-300 1e-300 0 1 1 10 0").elementCount(), 2);
    const QPainterPath tiny = OutlineBuilder::build("M 10 0 A 1e-100 1e-100 0 0 1 20 0");
    EXPECT_LT(worstEllipseError(tiny, 15, 0, 5, 5), 1e-3);
}

// The outline is what the path data's parser reads, operation by operation: numbers before the first
// operator, missing or extra numbers, tokens that are no plain number, blanks of every kind and "CM".
TEST(OutlineBuilder, ReadsPathDataAsItsParserDoes)
{
    const auto parsed = [](const std::string &text) {
        QPainterPath path;
        path.moveTo(0, 0);
        for (const ofd::OptVal &operation : ofd::AbbreviatedData::parse(text)) {
            const std::vector<double> v = operation.expectValues();
            const std::string &name = operation.getOpt();
            if (name == "S" || name == "M")
                path.moveTo(v[0], v[1]);
            else if (name == "L")
                path.lineTo(v[0], v[1]);
            else if (name == "Q")
                path.quadTo(v[0], v[1], v[2], v[3]);
            else if (name == "B")
                path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
            else if (name == "A")
                OutlineBuilder::appendArc(path, v[0], v[1], v[2], v[3] != 0, v[4] != 0, v[5], v[6]);
            else if (name == "C")
                path.closeSubpath();
        }
        return path;
    };
    for (const std::string text : {
             "M 0 0 L 9 9",
             "  M\t1.5\n2.25 \r\nL -3 .5  ",
             "5 6 M 1 1 L 2 2",
             "M 1 L",
             "L 1 2 3 4 5 6 7 8 9 10 11",
             "M 1e2 +3 L 0x10 abc Q 1 2 3 4 B 1 2 3 4 5 6 C",
             "M 10 0 A 5 5 0 0 1 20 0 A 5 5 0 1 0 10 0 7 8",
             "CM 1 2 3 4 5 6 M 3 3 CM L 4 4",
             "C C M 1 1 C",
             "X Y 1 2",
             "",
             "   ",
         }) {
        const QPainterPath built = OutlineBuilder::build(text);
        EXPECT_EQ(built, parsed(text)) << text;
    }
}

