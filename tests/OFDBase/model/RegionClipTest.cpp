#include "basicStructure/CT_Clip.h"
#include "basicStructure/CT_Region.h"

#include <array>

#include <gtest/gtest.h>

namespace {

using ofd::ST_Pos;

TEST(Region, OperatorsPrintInPathSyntax)
{
    ofd::Move move;
    EXPECT_EQ(move.toString(), "M 0 0");
    move.Point1 = ST_Pos(0.5, 297);
    EXPECT_EQ(move.toString(), "M 0.500 297");
    EXPECT_EQ((ofd::Line{ST_Pos(1, 2)}.toString()), "L 1 2");
    EXPECT_EQ((ofd::QuadraticBezier{ST_Pos(0, 0), ST_Pos(1, 2)}.toString()), "Q 0 0 1 2");
    EXPECT_EQ((ofd::CubicBezier{ST_Pos(1, 2), ST_Pos(3, 4), ST_Pos(0.25, 0)}.toString()), "B 1 2 3 4 0.250 0");
    EXPECT_EQ(ofd::Close().toString(), "");

    ofd::Arc arc;
    EXPECT_EQ(arc.toString(), "A 0 0 0 0 0 0 0");
    arc.EllipseSize = ofd::ST_Array("10 5", " ");
    arc.RotationAngle = 370;
    arc.LargeArc = true;
    arc.SweepDirection = false;
    arc.EndPoint = ST_Pos(20, 0);
    EXPECT_EQ(arc.toString(), "A 10 5 10 1 0 20 0");
    arc.RotationAngle = -30.5;
    arc.SweepDirection = true;
    EXPECT_EQ(arc.toString(), "A 10 5 -30.5 1 1 20 0");
}

TEST(Region, AreasKeepOrderAndShareTheirOperators)
{
    ofd::CT_Area first;
    first.setStart(ST_Pos(1, 1));
    auto line = std::make_shared<ofd::Line>();
    first.addOp(std::make_shared<ofd::Move>());
    first.addOp(line);
    first.addOp(nullptr);
    first.addOp(std::make_shared<ofd::Close>());
    ASSERT_EQ(first.getOps().size(), 4u);
    EXPECT_TRUE(std::any_cast<std::shared_ptr<ofd::Move>>(&first.getOps()[0]) != nullptr);
    EXPECT_TRUE(std::any_cast<std::nullptr_t>(&first.getOps()[2]) != nullptr);

    ofd::CT_Area second;
    second.setStart(ST_Pos(2, 2));
    ofd::CT_Region region;
    region.addArea(first);
    region.addArea(second);
    std::vector<ofd::CT_Area> areas = region.getAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_DOUBLE_EQ(areas[0].getStart().x, 1);
    EXPECT_DOUBLE_EQ(areas[1].getStart().x, 2);

    // A copy of the areas is the caller's own, but the operator records are shared.
    areas.pop_back();
    EXPECT_EQ(region.getAreas().size(), 2u);
    line->Point1 = ST_Pos(9, 9);
    const auto shared = std::any_cast<std::shared_ptr<ofd::Line>>(region.getAreas()[0].getOps()[1]);
    EXPECT_EQ(shared->toString(), "L 9 9");
}

TEST(Clip, CopiesReachTheSameClippingPath)
{
    // The clipping path type belongs to the page objects: here a pointer into some shared storage stands for
    // one (never dereferenced), which is enough to show who shares and who keeps it alive.
    auto storage = std::make_shared<std::array<char, 16>>();
    std::shared_ptr<ofd::CT_Path> path(storage, reinterpret_cast<ofd::CT_Path *>(storage->data()));
    ofd::Area area;
    area.drawParam = ofd::ST_TID(4);
    area.ctm = ofd::ST_Array("1 0 0 1 0 0", " ");
    area.path = path;
    ofd::CT_Clip clip;
    clip.addArea(area);
    clip.addArea(ofd::Area());

    const ofd::CT_Clip copy = clip;
    const std::vector<ofd::Area> areas = copy.getAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].path.get(), path.get());
    EXPECT_EQ(areas[0].drawParam, ofd::ST_TID(4));
    EXPECT_EQ(areas[0].ctm.size(), 6);
    EXPECT_EQ(areas[1].path, nullptr);
    EXPECT_EQ(areas[1].drawParam, ofd::ST_TID(0));
    // The clips keep the path alive after the reader lets go of it.
    std::weak_ptr<std::array<char, 16>> watch = storage;
    path.reset();
    storage.reset();
    EXPECT_FALSE(watch.expired());
}

}  // namespace
