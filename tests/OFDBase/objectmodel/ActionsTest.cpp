// Destinations, actions and their factory, outline entries and bookmarks.
#include "basicStructure/CT_Action.h"
#include "basicStructure/CT_Bookmark.h"
#include "basicStructure/CT_Dest.h"
#include "basicStructure/CT_Outline.h"
#include "basicStructure/OFDAction.h"

#include <array>
#include <functional>

#include <gtest/gtest.h>

namespace {

using ofd::CT_Dest;
using ofd::OFDAction;
using ofd::ST_TID;

// Checks a destination field by field; numbers holds left, top, right, bottom and zoom, in that
// order. The type comes as an int, so the callers also pin the numeric values of the enumerators:
// -1 is None, 0 XYZ, 1 Fit, 2 FitH and 4 FitR. Renumbering the enum breaks these tests even if the
// names stay.
void expectDest(const CT_Dest &dest, int type, unsigned long long page, std::array<double, 5> numbers)
{
    EXPECT_EQ(static_cast<int>(dest.getType()), type);
    EXPECT_EQ(dest.getPageID(), ST_TID(page));
    EXPECT_DOUBLE_EQ(dest.getLeft(), numbers[0]);
    EXPECT_DOUBLE_EQ(dest.getTop(), numbers[1]);
    EXPECT_DOUBLE_EQ(dest.getRight(), numbers[2]);
    EXPECT_DOUBLE_EQ(dest.getBottom(), numbers[3]);
    EXPECT_DOUBLE_EQ(dest.getZoom(), numbers[4]);
}

TEST(Destination, DefaultsConstructorAndCopies)
{
    const CT_Dest none;
    expectDest(none, -1, 0, {0, 0, 0, 0, 0});
    const CT_Dest copy = none;
    expectDest(copy, -1, 0, {0, 0, 0, 0, 0});

    const CT_Dest view(ofd::Dest::Type::XYZ, ST_TID(3), 1, 2, 3, 4, 1.5);
    expectDest(view, 0, 3, {1, 2, 3, 4, 1.5});
    // The changes go to a copy, and view is checked again at the end: a copy that shared state
    // with its source would show 9 and 2 there instead of 3 and 1.5.
    CT_Dest changed = view;
    changed.setType(ofd::Dest::Type::FitR);
    changed.setPageID(ST_TID(9));
    changed.setZoom(2);
    // FitR is 4. The rectangle is still 1, 2, 3, 4 because only the type, the page and the zoom
    // were set.
    expectDest(changed, 4, 9, {1, 2, 3, 4, 2});
    expectDest(view, 0, 3, {1, 2, 3, 4, 1.5});
}

TEST(ActionFactory, MakesEachKindFromItsNamesOnly)
{
    using Check = std::function<bool(const OFDAction *)>;
    // The kind is judged by the dynamic type, not by a label the object reports. A null pointer or
    // an object of another class makes the cast give null, so the check is false.
    const Check isGoto = [](const OFDAction *a) { return dynamic_cast<const ofd::ActionGoto *>(a) != nullptr; };
    const Check isURI = [](const OFDAction *a) { return dynamic_cast<const ofd::ActionURI *>(a) != nullptr; };
    const Check isGotoA = [](const OFDAction *a) { return dynamic_cast<const ofd::ActionGotoA *>(a) != nullptr; };
    const Check isSound = [](const OFDAction *a) { return dynamic_cast<const ofd::ActionSound *>(a) != nullptr; };
    const Check isMovie = [](const OFDAction *a) { return dynamic_cast<const ofd::ActionMovie *>(a) != nullptr; };
    const struct {
        const char *name;
        Check kind;
    } made[] = {
        {"Goto", isGoto},   {"ofd:Goto", isGoto},   {"URI", isURI},     {"ofd:URI", isURI},
        {"GotoA", isGotoA}, {"ofd:GotoA", isGotoA}, {"Sound", isSound}, {"ofd:Sound", isSound},
        {"Movie", isMovie}, {"ofd:Movie", isMovie},
    };
    for (const auto &c : made) {
        const std::shared_ptr<OFDAction> action = OFDAction::createInstance(c.name);
        // Must be fatal: the next two checks dereference the pointer.
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_TRUE(c.kind(action.get())) << c.name;
        // A freshly made action reports no value, whichever kind it is.
        EXPECT_FALSE(action->has_value()) << c.name;
    }
    // Names are exact: another case, blanks, another prefix or another element give nothing.
    for (const char *name : {"", "goto", "ofd:goto", "GOTO", " Goto", "Goto ", "ofd: Goto", "OFD:Goto", "x:Goto",
                             "ofd:ofd:Goto", "ofd:Action", "Action", "Region", "ofd:"})
        EXPECT_EQ(OFDAction::createInstance(name), nullptr) << "'" << name << "'";

    // Every call makes a new object.
    EXPECT_NE(OFDAction::createInstance("Goto"), OFDAction::createInstance("Goto"));
}

TEST(ActionFactory, KindsStartWithTheirDefaults)
{
    // The cast gives null both when the factory returns nothing and when it returns another kind,
    // so the one ASSERT after it covers both cases and guards the calls that follow.
    const auto go = std::dynamic_pointer_cast<ofd::ActionGoto>(OFDAction::createInstance("ofd:Goto"));
    ASSERT_NE(go, nullptr);
    expectDest(go->getDest(), -1, 0, {0, 0, 0, 0, 0});
    EXPECT_EQ(go->getBookmark(), "");

    const auto uri = std::dynamic_pointer_cast<ofd::ActionURI>(OFDAction::createInstance("URI"));
    ASSERT_NE(uri, nullptr);
    // The joined text is empty only if the URI, the base and the target are each empty.
    EXPECT_EQ(uri->getURI() + uri->getBase() + uri->getTarget(), "");

    const auto attachment = std::dynamic_pointer_cast<ofd::ActionGotoA>(OFDAction::createInstance("ofd:GotoA"));
    ASSERT_NE(attachment, nullptr);
    // The default here is true, unlike the zero and empty defaults of the other fields, so a
    // reader has to write false explicitly to turn it off.
    EXPECT_TRUE(attachment->getNewWindow());
    EXPECT_EQ(attachment->getAttachID(), ST_TID(0));

    const auto sound = std::dynamic_pointer_cast<ofd::ActionSound>(OFDAction::createInstance("Sound"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getResourceID(), ST_TID(0));

    const auto movie = std::dynamic_pointer_cast<ofd::ActionMovie>(OFDAction::createInstance("ofd:Movie"));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->getOperator(), ofd::eAction::Movie::Operator::Play);
    EXPECT_EQ(movie->getResourceID(), ST_TID(0));

    // Fit is type 1 in the check below; the page changes to 3 while the five numbers stay 0.
    go->setDest(CT_Dest(ofd::Dest::Type::Fit, ST_TID(3), 0, 0, 0, 0, 0));
    go->setBookmark("chapter");
    expectDest(go->getDest(), 1, 3, {0, 0, 0, 0, 0});
    EXPECT_EQ(go->getBookmark(), "chapter");
}

TEST(Action, EventRegionAndConcreteActions)
{
    using Event = ofd::eAction::Event;
    EXPECT_EQ(ofd::CT_Action().getEvent(), Event::None);

    const struct {
        const char *label;
        Event event;
    } events[] = {{"CLICK", Event::CLICK}, {"DO", Event::DO}, {"PO", Event::PO},
                  {"click", Event::None},  {"", Event::None}, {"Click ", Event::None}};
    for (const auto &c : events) {
        // Starting from DO shows that an unknown label resets the event to None. If setEvent
        // merely ignored such a label, "click" would leave DO behind.
        ofd::CT_Action action(Event::DO, ofd::CT_Region());
        action.setEvent(std::string(c.label));
        EXPECT_EQ(action.getEvent(), c.event) << c.label;
    }

    ofd::CT_Region region;
    region.setObjID(4L);
    ofd::CT_Area area;
    area.setStart(ofd::ST_Pos(1, 2));
    region.addArea(area);
    ofd::Action action;
    action.setRegion(region);
    // getRegion() returns a reference, so this assigns the region to itself. The object ID 4 and
    // the single area must survive that.
    action.setRegion(action.getRegion());
    EXPECT_EQ(action.getRegion().getObjID(), ST_TID(4));
    ASSERT_EQ(action.getRegion().getAreas().size(), 1u);
    // The readers fill the region through the reference.
    action.getRegion().addArea(area);
    EXPECT_EQ(action.getRegion().getAreas().size(), 2u);

    // A null concrete action is kept: the list has one entry per child element.
    auto go = OFDAction::createInstance("Goto");
    // The weak pointer observes the action without owning it. Once go is reset, the list inside
    // action is the only owner left, so an unexpired watch proves that the list keeps its entries
    // alive.
    std::weak_ptr<OFDAction> watch = go;
    action.addOFDAction(nullptr);
    action.addOFDAction(go);
    go.reset();
    ASSERT_EQ(action.getOFDAction().size(), 2u);
    // The null entry keeps its place at index 0 and the Goto follows at index 1; dropping nulls
    // would shift later positions.
    EXPECT_EQ(action.getOFDAction()[0], nullptr);
    EXPECT_FALSE(watch.expired());
    // Assigning a fresh action discards the old list and with it the last owner of the Goto.
    action = ofd::Action();
    EXPECT_TRUE(watch.expired());
}

TEST(Outline, DefaultsAndOwnedChildren)
{
    // Declared outside the block so that they outlive root and can tell afterwards whether its
    // child and action were destroyed.
    std::weak_ptr<ofd::Outline> watchChild;
    std::weak_ptr<ofd::Action> watchAction;
    {
        auto root = std::make_shared<ofd::Outline>();
        EXPECT_TRUE(root->getExpanded());
        EXPECT_EQ(root->getTitle(), "");
        EXPECT_EQ(root->getCount(), 0);
        EXPECT_TRUE(root->getActions().empty());
        EXPECT_TRUE(root->getOutlineElems().empty());

        root->setTitle("第一章");
        root->setCount(2);
        root->setExpanded(false);
        for (const char *title : {"1.1", "1.2"}) {
            auto child = std::make_shared<ofd::Outline>();
            child->setTitle(title);
            // The getter hands out the list itself, not a copy: the child pushed here is found
            // again through a later call.
            root->getOutlineElems().push_back(child);
        }
        auto action = std::make_shared<ofd::Action>();
        action->addOFDAction(OFDAction::createInstance("ofd:Goto"));
        root->getActions().push_back(action);
        // Index 1 is the second title of the loop, "1.2". The loop's own pointer is gone by now,
        // so the outline is the child's only owner.
        watchChild = root->getOutlineElems()[1];
        watchAction = action;

        EXPECT_EQ(root->getTitle(), "第一章");
        EXPECT_EQ(root->getCount(), 2);
        EXPECT_FALSE(root->getExpanded());
        EXPECT_EQ(root->getOutlineElems()[1]->getTitle(), "1.2");
        EXPECT_FALSE(watchChild.expired());
    }
    // Both objects die with root and the local pointer. A child holding a strong pointer back to
    // its parent would form a cycle and keep them alive here.
    EXPECT_TRUE(watchChild.expired());
    EXPECT_TRUE(watchAction.expired());
}

TEST(Bookmark, CarriesItsNameAndACopyOfTheDestination)
{
    ofd::Bookmark bookmark;
    EXPECT_EQ(bookmark.getName(), "");
    expectDest(bookmark.getDest(), -1, 0, {0, 0, 0, 0, 0});

    bookmark.setDest(CT_Dest());
    expectDest(bookmark.getDest(), -1, 0, {0, 0, 0, 0, 0});

    CT_Dest dest(ofd::Dest::Type::FitH, ST_TID(12), 0, 50, 0, 0, 0);
    bookmark.setName("附录");
    bookmark.setDest(dest);
    // Changed after the bookmark took it: the bookmark must still say 50, not 99. FitH is type 2
    // in the check below.
    dest.setTop(99);
    EXPECT_EQ(bookmark.getName(), "附录");
    expectDest(bookmark.getDest(), 2, 12, {0, 50, 0, 0, 0});
}

}  // namespace
