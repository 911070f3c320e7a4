// Graphic units and drawing parameters: defaults, checked setters and inheritance through relativeTo.
#include "basicStructure/CT_DrawParam.h"
#include "basicStructure/CT_GraphicUnit.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using ofd::CT_Color;
using ofd::CT_DrawParam;
using ofd::ST_Array;
using ofd::ST_TID;
using Cap = ofd::GraphicUnit::Cap;
using Join = ofd::GraphicUnit::Join;
using Tokens = std::vector<std::string>;

TEST(GraphicUnit, Defaults)
{
    const ofd::CT_GraphicUnit unit;
    EXPECT_TRUE(unit.getBoundary().isZero());
    EXPECT_EQ(unit.getGraphicName(), "");
    EXPECT_TRUE(unit.getVisible());
    EXPECT_EQ(unit.getCTM().size(), 0);
    EXPECT_EQ(unit.getDrawParam(), ST_TID(0));
    EXPECT_DOUBLE_EQ(unit.getLineWidth(), 0.353);
    EXPECT_EQ(unit.getCap(), Cap::Butt);
    EXPECT_EQ(unit.getJoin(), Join::Miter);
    // The default miter limit of a graphic unit, 4.234, is not that of a drawing parameter, which
    // is 3.528; the line width of 0.353 is the same in both.
    EXPECT_DOUBLE_EQ(unit.getMiterLimit(), 4.234);
    EXPECT_DOUBLE_EQ(unit.getDashOffset(), 0);
    EXPECT_EQ(unit.getDashPattern().size(), 0);
    EXPECT_EQ(unit.getAlpha(), 255);
    EXPECT_TRUE(unit.getActions().empty());
    EXPECT_TRUE(unit.getClips().empty());
}

TEST(GraphicUnit, AlphaOutsideTheRangeIsOpaque)
{
    // The edges of the range on both sides: 0 and 255 are kept, while -1 and 256 both turn into
    // 255. A value below the range thus becomes opaque, not transparent.
    const struct {
        int given;
        int stored;
    } cases[] = {{-5, 255}, {-1, 255}, {0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}, {256, 255}, {300, 255}};
    for (const auto &c : cases) {
        ofd::CT_GraphicUnit unit;
        // A first value of 7 tells two behaviours apart: the setter writes 255 for a value out of
        // range, rather than ignoring the call, which would leave 7.
        unit.setAlpha(7);
        unit.setAlpha(c.given);
        EXPECT_EQ(unit.getAlpha(), c.stored) << c.given;
    }
}

TEST(GraphicUnit, ActionsAndClipsAppendInCallOrder)
{
    ofd::CT_GraphicUnit unit;
    // setActions() takes one action and appends it. If it replaced the list, the second call would
    // leave a size of 1 with only CLICK in it.
    unit.setActions(ofd::CT_Action(ofd::eAction::Event::DO, ofd::CT_Region()));
    unit.setActions(ofd::CT_Action(ofd::eAction::Event::CLICK, ofd::CT_Region()));
    ASSERT_EQ(unit.getActions().size(), 2u);
    EXPECT_EQ(unit.getActions()[0].getEvent(), ofd::eAction::Event::DO);
    EXPECT_EQ(unit.getActions()[1].getEvent(), ofd::eAction::Event::CLICK);

    ofd::CT_Clip first;
    first.setObjID(1L);
    ofd::CT_Clip second;
    second.setObjID(2L);
    // setClips() appends in the same way; the object IDs 1 and 2 serve to check the order.
    unit.setClips(first);
    unit.setClips(second);
    ASSERT_EQ(unit.getClips().size(), 2u);
    EXPECT_EQ(unit.getClips()[0].getObjID(), ST_TID(1));
    EXPECT_EQ(unit.getClips()[1].getObjID(), ST_TID(2));

    // The getters hand out copies.
    unit.getClips().clear();
    EXPECT_EQ(unit.getClips().size(), 2u);
}

TEST(GraphicUnit, SettersStoreWhatTheyAreGiven)
{
    ofd::CT_GraphicUnit unit;
    unit.setBoundary(1, 2, 3, 4);
    unit.setGraphicName("logo");
    unit.setVisible(false);
    // Seven numbers, one more than the six of a transformation matrix, are stored without
    // complaint, so whoever uses the matrix has to check its size.
    unit.setCTM(ST_Array("1 0 0 1 5 6 7", " "));
    unit.setDrawParam(ST_TID(9));
    unit.setLineWidth(0);
    unit.setMiterLimit(0);
    unit.setCap(Cap::Unknown);
    unit.setJoin(Join::Bevel);
    unit.setDashOffset(1.5);
    unit.setDashPattern(ST_Array("2 1", " "));
    // The four numbers are x, y, width and height, so the last one, 4, is the height.
    EXPECT_DOUBLE_EQ(unit.getBoundary().height, 4);
    EXPECT_EQ(unit.getGraphicName(), "logo");
    EXPECT_FALSE(unit.getVisible());
    EXPECT_EQ(unit.getCTM().size(), 7);
    EXPECT_EQ(unit.getDrawParam(), ST_TID(9));
    // No fallback in a graphic unit: 0 stays 0.
    EXPECT_DOUBLE_EQ(unit.getLineWidth(), 0);
    EXPECT_DOUBLE_EQ(unit.getMiterLimit(), 0);
    EXPECT_EQ(unit.getCap(), Cap::Unknown);
    EXPECT_EQ(unit.getJoin(), Join::Bevel);
    EXPECT_DOUBLE_EQ(unit.getDashOffset(), 1.5);
    EXPECT_EQ(unit.getDashPattern().getArray(), (Tokens{"2", "1"}));
}

TEST(DrawParam, DefaultsAndGetterFallbacks)
{
    const ofd::DrawParam fresh;
    EXPECT_EQ(fresh.getID(), ST_TID(0));
    EXPECT_EQ(fresh.getRelative(), ST_TID(0));
    EXPECT_DOUBLE_EQ(fresh.getLineWidth(), 0.353);
    EXPECT_DOUBLE_EQ(fresh.getMiterLimit(), 3.528);
    EXPECT_EQ(fresh.getJoin(), Join::Miter);
    EXPECT_EQ(fresh.getCap(), Cap::Butt);
    EXPECT_TRUE(fresh.getFillColor().isNull());
    EXPECT_TRUE(fresh.getStrokeColor().isNull());

    // One value goes to both setters. Exactly 0 counts as not given and reads back as 0.353 and
    // 3.528; the fallback is not a lower bound, since -1 comes back as -1 and a miter limit of 1.2
    // stays below the default.
    const struct {
        double given;
        double lineWidth;
        double miterLimit;
    } cases[] = {{0, 0.353, 3.528}, {1.2, 1.2, 1.2}, {5, 5, 5}, {-1, -1, -1}};
    for (const auto &c : cases) {
        CT_DrawParam param;
        param.setLineWidth(c.given);
        param.setMiterLimit(c.given);
        EXPECT_DOUBLE_EQ(param.getLineWidth(), c.lineWidth) << c.given;
        EXPECT_DOUBLE_EQ(param.getMiterLimit(), c.miterLimit) << c.given;
    }

    // The resource ID and the ObjID are separate fields.
    ofd::DrawParam resource;
    resource.setID(ST_TID(4));
    EXPECT_EQ(resource.getObjID(), ST_TID(0));
    CT_DrawParam plain;
    // In the base class setID() writes the object ID, whereas in the resource class above it
    // leaves the object ID at 0. Which one runs depends on the class it is called on.
    plain.setID(ST_TID(4));
    EXPECT_EQ(plain.getObjID(), ST_TID(4));
}

TEST(DrawParam, ColoursAreCopiedWhole)
{
    CT_Color red = CT_Color::rgb(255, 0, 0);
    // Colour space, alpha, index and object ID all get values other than their defaults, so a
    // setter that copied only the components would be noticed.
    red.setColorSpace(ST_TID(3));
    red.setAlpha(128);
    red.setIndex(2);
    red.setObjID(8L);
    CT_DrawParam param;
    param.setStrokeColor(red);
    const CT_Color back = param.getStrokeColor();
    EXPECT_EQ(back.getValue().getArray(), (Tokens{"255", "0", "0"}));
    EXPECT_EQ(back.getColorSpace(), ST_TID(3));
    EXPECT_EQ(back.getAlpha(), 128);
    EXPECT_EQ(back.getIndex(), 2);
    EXPECT_EQ(back.getObjID(), ST_TID(8));
}

// A drawing parameter in which nothing is given, as the resource reader leaves one without attributes.
CT_DrawParam unsetParam()
{
    // A new parameter already has Butt and Miter, which count as given and would block
    // inheritance; both must be overwritten with Unknown. Width and miter limit are set to 0,
    // which the getters report as 0.353 and 3.528. The colours need no step, being null from the
    // start.
    CT_DrawParam param;
    param.setCap(Cap::Unknown);
    param.setJoin(Join::Unknown);
    param.setLineWidth(0);
    param.setMiterLimit(0);
    return param;
}

TEST(DrawParam, RelativeToFillsOnlyWhatTheChildLeavesUnset)
{
    const CT_Color red = CT_Color::rgb(255, 0, 0);
    const CT_Color blue = CT_Color::rgb(0, 0, 255);
    // Each row changes the parent, the child or both, starting from unset parameters, and then
    // checks the child after the call. Captures are by reference only for red and blue, which
    // outlive the table.
    const struct {
        const char *name;
        std::function<void(CT_DrawParam &parent, CT_DrawParam &child)> setUp;
        std::function<void(const CT_DrawParam &child)> check;
    } cases[] = {
        {"cap taken when unset", [](auto &p, auto &) { p.setCap(Cap::Round); },
         [](const auto &c) { EXPECT_EQ(c.getCap(), Cap::Round); }},
        {"cap kept when given, Butt included",
         [](auto &p, auto &c) {
             p.setCap(Cap::Round);
             // Butt is also the constructor's default, but here it is an explicit choice and must
             // win over the parent's Round. Only Unknown means unset.
             c.setCap(Cap::Butt);
         },
         [](const auto &c) { EXPECT_EQ(c.getCap(), Cap::Butt); }},
        {"an unset parent cap changes nothing", [](auto &, auto &) {},
         [](const auto &c) { EXPECT_EQ(c.getCap(), Cap::Unknown); }},
        {"join taken when unset", [](auto &p, auto &) { p.setJoin(Join::Bevel); },
         [](const auto &c) { EXPECT_EQ(c.getJoin(), Join::Bevel); }},
        {"join kept when given",
         [](auto &p, auto &c) {
             p.setJoin(Join::Bevel);
             c.setJoin(Join::Miter);
         },
         [](const auto &c) { EXPECT_EQ(c.getJoin(), Join::Miter); }},
        {"stroke colour taken whole when null",
         [&](auto &p, auto &) {
             CT_Color colour = red;
             // Colour space 6 and alpha 40 are added so that the check can tell a whole colour
             // being taken from only its components being taken.
             colour.setColorSpace(ST_TID(6));
             colour.setAlpha(40);
             p.setStrokeColor(colour);
         },
         [](const auto &c) {
             EXPECT_EQ(c.getStrokeColor().getValue().getArray(), (Tokens{"255", "0", "0"}));
             EXPECT_EQ(c.getStrokeColor().getColorSpace(), ST_TID(6));
             EXPECT_EQ(c.getStrokeColor().getAlpha(), 40);
         }},
        {"own stroke colour kept",
         [&](auto &p, auto &c) {
             p.setStrokeColor(red);
             // A child colour with components of its own is kept as a whole; nothing is mixed in
             // from the parent's red.
             c.setStrokeColor(blue);
         },
         [](const auto &c) { EXPECT_EQ(c.getStrokeColor().getValue().getArray(), (Tokens{"0", "0", "255"})); }},
        {"fill colour taken when null", [&](auto &p, auto &) { p.setFillColor(blue); },
         [](const auto &c) { EXPECT_EQ(c.getFillColor().getValue().getArray(), (Tokens{"0", "0", "255"})); }},
        {"own fill colour kept",
         [&](auto &p, auto &c) {
             p.setFillColor(blue);
             c.setFillColor(red);
         },
         [](const auto &c) { EXPECT_EQ(c.getFillColor().getValue().getArray(), (Tokens{"255", "0", "0"})); }},
        {"dash offset taken when 0", [](auto &p, auto &) { p.setDashOffset(2); },
         [](const auto &c) { EXPECT_DOUBLE_EQ(c.getDashOffset(), 2); }},
        // An explicit 0 in the child cannot be told from a missing one: the parent's offset wins.
        {"dash offset taken over an explicit 0",
         [](auto &p, auto &c) {
             p.setDashOffset(2);
             c.setDashOffset(0);
         },
         [](const auto &c) { EXPECT_DOUBLE_EQ(c.getDashOffset(), 2); }},
        {"own dash offset kept",
         [](auto &p, auto &c) {
             p.setDashOffset(2);
             // 3 is not 0, so it counts as given and the parent's 2 is not taken.
             c.setDashOffset(3);
         },
         [](const auto &c) { EXPECT_DOUBLE_EQ(c.getDashOffset(), 3); }},
        {"dash pattern taken when empty", [](auto &p, auto &) { p.setDashPattern(ST_Array("3 1", " ")); },
         [](const auto &c) { EXPECT_EQ(c.getDashPattern().getArray(), (Tokens{"3", "1"})); }},
        {"own dash pattern kept",
         [](auto &p, auto &c) {
             p.setDashPattern(ST_Array("3 1", " "));
             // A single token is enough to make the pattern non-empty, and so the parent's "3 1"
             // is neither taken nor appended.
             c.setDashPattern(ST_Array("5", " "));
         },
         [](const auto &c) { EXPECT_EQ(c.getDashPattern().getArray(), Tokens{"5"}); }},
        // Line width, miter limit and the parent's own parent are never inherited.
        {"line width never inherited", [](auto &p, auto &) { p.setLineWidth(2); },
         [](const auto &c) { EXPECT_DOUBLE_EQ(c.getLineWidth(), 0.353); }},
        {"miter limit never inherited", [](auto &p, auto &) { p.setMiterLimit(10); },
         [](const auto &c) { EXPECT_DOUBLE_EQ(c.getMiterLimit(), 3.528); }},
        {"relative never inherited", [](auto &p, auto &) { p.setRelative(ST_TID(77)); },
         [](const auto &c) { EXPECT_EQ(c.getRelative(), ST_TID(0)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both are rebuilt for each row, so nothing a row sets reaches the next. In the line width
        // row the child still holds 0 after the call, and the getter turns that into 0.353 and not
        // the parent's 2.
        CT_DrawParam parent = unsetParam();
        CT_DrawParam child = unsetParam();
        c.setUp(parent, child);
        // Taken after setUp and before the call, so it holds the parent exactly as relativeTo()
        // finds it.
        const CT_DrawParam parentBefore = parent;
        // Called on the parent with the child as argument: the child is modified in place and
        // returned by reference, hence the comparison of addresses. Swapping the two would fill
        // the parent from the child.
        CT_DrawParam &result = parent.relativeTo(child);
        EXPECT_EQ(&result, &child);
        c.check(child);
        // The parent is left as it was.
        EXPECT_EQ(parent.getCap(), parentBefore.getCap());
        EXPECT_DOUBLE_EQ(parent.getDashOffset(), parentBefore.getDashOffset());
    }
}

TEST(DrawParam, OneCallFillsOneLevel)
{
    CT_DrawParam grandparent = unsetParam();
    grandparent.setCap(Cap::Square);
    CT_DrawParam parent = unsetParam();
    // Only stores an ID. relativeTo() does not look it up, so following the chain of parents is up
    // to the caller.
    parent.setRelative(ST_TID(1));
    CT_DrawParam child = unsetParam();
    parent.relativeTo(child);
    // The parent has no cap of its own to give, and the grandparent's Square is not reached.
    EXPECT_EQ(child.getCap(), Cap::Unknown);
    // Resolving the parent first carries the value down.
    grandparent.relativeTo(parent);
    // The order counts: the parent has just received Square, so this second call can pass it on. A
    // chain has to be resolved from its topmost ancestor down. Repeating the call is possible
    // because the first one left the child's cap at Unknown.
    parent.relativeTo(child);
    EXPECT_EQ(child.getCap(), Cap::Square);
}

}  // namespace
