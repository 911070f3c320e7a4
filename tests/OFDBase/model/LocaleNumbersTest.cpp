// Numbers in OFD parts are always written with a '.': every reader of an attribute number gives the same
// value under a decimal-comma process locale (where the C library reads "10.5" as 10) as under "C".
#include <any>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "Attachment/Attachments.h"
#include "Content/PageObjectReader.h"
#include "DecimalCommaLocale.h"
#include "Navigation/NavigationReader.h"
#include "Res/Res.h"
#include "basicStructure/CT_Dest.h"
#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/CT_Region.h"
#include "basicStructure/CT_Text.h"
#include "basicStructure/CT_VPreferences.h"

namespace {

// Starts with a blank because it is pasted straight after an element name.
const char kNamespace[] = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

// A parsed element, kept alive with its document.
class Element {
public:
    // A constructor cannot use the ASSERT macros, which return from the function, so a parse
    // failure is recorded and the test carries on.
    explicit Element(const std::string &xml) { EXPECT_TRUE(document.load_string(xml.c_str())) << xml; }
    // The handle points into document, so it must not be used after this Element is gone.
    pugi::xml_node node() const { return document.first_child(); }
    // The document node itself, one level above node(), for a reader that looks for its element
    // from there.
    pugi::xml_node root() const { return document; }

private:
    pugi::xml_document document;
};

// Each number under test has a fraction, so a reader that stops at the '.' is noticed: 3.5 would
// come out as 3 and 0.25 as 0. The same text serves alone and inside a composite unit.
const std::string kText = std::string("<ofd:TextObject") + kNamespace +
                          R"( ID="1" Boundary="0 0 50 10" LineWidth="0.25" Font="3" Size="3.5" HScale="0.5">)"
                          R"(<ofd:TextCode X="10.5" Y="2.75">AB</ofd:TextCode></ofd:TextObject>)";

void expectText(const ofd::CT_Text &text)
{
    EXPECT_DOUBLE_EQ(text.getLineWidth(), 0.25);
    EXPECT_DOUBLE_EQ(text.getSize(), 3.5);
    EXPECT_DOUBLE_EQ(text.getHScale(), 0.5);
    // Guards the index below. A failure leaves only this function, and the caller goes on with its
    // next check.
    ASSERT_EQ(text.getTextCodes().size(), 1u);
    EXPECT_DOUBLE_EQ(text.getTextCodes()[0].getX(), 10.5);
    EXPECT_DOUBLE_EQ(text.getTextCodes()[0].getY(), 2.75);
}

// Every reader, checked on values with decimals.
void readEveryKindOfNumber()
{
    {
        SCOPED_TRACE("page text object");
        ofd::CT_Text text;
        // The temporary Element lasts until the call returns. The checks after it run when the
        // document is already gone, so they rely on values held by text.
        ofd::PageObjectReader::readTextObject(&text, Element(kText).node());
        expectText(text);
    }
    {
        SCOPED_TRACE("resource file: drawing parameters and a composite unit's text");
        ofd::Res res("PublicRes.xml");
        // One resource part covers two things: the drawing parameters, and the text object reached
        // through a composite unit instead of directly as above. A failed ASSERT here leaves the
        // whole function, so the later blocks do not run.
        ASSERT_TRUE(res.loadStream(std::string("<ofd:Res") + kNamespace + R"( BaseLoc="Res">)"
                                   R"(<ofd:DrawParams><ofd:DrawParam ID="4" LineWidth="0.75" DashOffset="1.5")"
                                   R"( MiterLimit="4.25"/></ofd:DrawParams><ofd:CompositeGraphicUnits>)"
                                   R"(<ofd:CompositeGraphicUnit ID="5" Width="20.5" Height="8.25"><ofd:Content>)" +
                                   kText + "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits></ofd:Res>"));
        ASSERT_EQ(res.getDrawParams().size(), 1u);
        EXPECT_DOUBLE_EQ(res.getDrawParams()[0].getLineWidth(), 0.75);
        EXPECT_DOUBLE_EQ(res.getDrawParams()[0].getDashOffset(), 1.5);
        EXPECT_DOUBLE_EQ(res.getDrawParams()[0].getMiterLimit(), 4.25);
        ASSERT_EQ(res.getCompositeGraphicUnits().size(), 1u);
        const ofd::CompositeGraphicUnit &unit = res.getCompositeGraphicUnits()[0];
        EXPECT_DOUBLE_EQ(unit.getWidth(), 20.5);
        EXPECT_DOUBLE_EQ(unit.getHeight(), 8.25);
        ASSERT_TRUE(unit.getContent());
        ASSERT_EQ(unit.getContent()->getPageBlocks().size(), 1u);
        expectText(*std::dynamic_pointer_cast<ofd::CT_Text>(unit.getContent()->getPageBlocks()[0].second));
    }
    {
        SCOPED_TRACE("destination and action region");
        ofd::CT_Dest dest;
        // Unlike the other samples, this one and the action below use names without a prefix, and
        // so need no namespace declaration.
        ofd::xmlObject::getDest(Element(R"(<Dest PageID="1" Left="1.5" Top="2.5" Right="3.5" Bottom="4.5" Zoom="1.25"/>)").node(),
                                dest);
        EXPECT_DOUBLE_EQ(dest.getLeft(), 1.5);
        EXPECT_DOUBLE_EQ(dest.getTop(), 2.5);
        EXPECT_DOUBLE_EQ(dest.getRight(), 3.5);
        EXPECT_DOUBLE_EQ(dest.getBottom(), 4.5);
        EXPECT_DOUBLE_EQ(dest.getZoom(), 1.25);

        ofd::CT_Region region;
        ofd::xmlObject::fromAction_Region(
            Element(R"(<Action><Region Start="0 0"><Arc SweepDirection="true" LargeArc="false")"
                    R"( RotationAngle="10.5" EllipseSize="2 1" EndPoint="4 0"/></Region></Action>)")
                .node(),
            region);
        ASSERT_EQ(region.getAreas().size(), 1u);
        // Start belongs to the area and is not stored as an operator, so the arc is the single
        // entry, at index 0.
        ASSERT_EQ(region.getAreas()[0].getOps().size(), 1u);
        // any_cast needs the exact stored type, here a shared_ptr to Arc. Any other operator type
        // would throw and fail the test.
        const auto arc = std::any_cast<std::shared_ptr<ofd::Arc>>(region.getAreas()[0].getOps()[0]);
        EXPECT_DOUBLE_EQ(arc->RotationAngle, 10.5);
    }
    {
        SCOPED_TRACE("viewer preferences");
        ofd::CT_VPreferences preferences;
        // Named, unlike the temporaries above, so the document stays alive for the rest of the
        // block.
        const Element root(std::string("<ofd:Document") + kNamespace + R"(><ofd:VPreferences Zoom="1.5"/></ofd:Document>)");
        ofd::NavigationReader::readVPreferences(root.node(), preferences);
        EXPECT_DOUBLE_EQ(preferences.getZoomScale(), 1.5);
    }
    {
        SCOPED_TRACE("attachment list");
        ofd::Attachments::List list;
        // The results are read from list, which is handed over here and filled by loadStream.
        // Declaring it first makes it outlive attachments.
        ofd::Attachments attachments(list);
        ASSERT_TRUE(attachments.loadStream(std::string("<ofd:Attachments") + kNamespace +
                                           R"(><ofd:Attachment ID="1" Name="a" Size="12.5"/></ofd:Attachments>)"));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_DOUBLE_EQ(list[0]->getSize(), 12.5);
    }
}

TEST(LocaleNumbers, EveryAttributeNumberReadsTheSameUnderADecimalCommaLocale)
{
    {
        // The baseline runs before the locale object exists. If the expected values fail here, the
        // cause lies in a reader or a sample and not in the decimal comma.
        SCOPED_TRACE("C locale");
        readEveryKindOfNumber();
    }
    marvane::test::DecimalCommaLocale german;
    // Skipping returns from the test, so only the baseline has been checked on such a machine.
    if (!german.installed())
        GTEST_SKIP() << "the de_DE.UTF-8 locale is missing (scripts/setup-deps generates it)";
    // Proves that the locale is in force: strtod stops at the '.' and gives 10. If it gave 10.5,
    // the second run would merely repeat the first and pass without showing anything.
    ASSERT_DOUBLE_EQ(std::strtod("10.5", nullptr), 10) << "the locale reads numbers with a comma";
    SCOPED_TRACE("de_DE.UTF-8");
    // The same function with the same expected values, so any difference between the two runs
    // comes from the locale.
    readEveryKindOfNumber();
}

}  // namespace
