// The shared element readers on XML snippets and on the colours of the real documents.
#include "basicStructure/CT_Color.h"
#include "basicStructure/CT_Shading.h"
#include "basicStructure/CT_Dest.h"
#include "basicStructure/CT_Region.h"
#include "basicStructure/xmlObject.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>

#include "LogLines.h"
#include "TestSupport.h"

namespace {

using marvane::test::newLogLines;
using ofd::CT_Color;
using ofd::xmlObject;
using Tokens = std::vector<std::string>;

// The first element of a snippet.
class Snippet {
public:
    // A constructor cannot use the fatal ASSERT macros, so a malformed snippet is reported and the
    // test goes on with whatever was loaded. The "ofd:" prefix needs no declaration, as pugixml
    // treats it as part of the name.
    explicit Snippet(const char *xml) { EXPECT_TRUE(document.load_string(xml)) << xml; }
    // The node is only a handle into document, so the Snippet has to outlive every use of it. That
    // is why the tests give snippets a name rather than using a temporary.
    pugi::xml_node element() const { return document.first_child(); }

private:
    pugi::xml_document document;
};

TEST(ColourReader, ReadsTheAttributesWithTheirOwnDefaults)
{
    // Missing and unreadable attributes are not the same thing for alpha: without the attribute it
    // is 255, but Alpha="z" gives 0. Index is -1 in both cases. Values outside the usual range,
    // such as alpha 300 and index -2, pass through unchanged.
    const struct {
        const char *xml;
        Tokens value;
        int index;
        // The full 64 bits are needed: one row uses 18446744073709551615, the largest unsigned
        // value, which a signed or narrower conversion would spoil.
        unsigned long long colorSpace;
        int alpha;
    } cases[] = {
        {R"(<ofd:FillColor Value="255 0 0" Index="3"/>)", {"255", "0", "0"}, 3, 0, 255},
        // Without "Alpha" the colour is opaque, 255. Without "Index", or with one that is not a number, -1:
        // palettes count from 0, so 0 would name the first entry.
        {R"(<ofd:StrokeColor Value="0 0 0"/>)", {"0", "0", "0"}, -1, 0, 255},
        {R"(<ofd:FillColor Value="#ee #20 #25" ColorSpace="1" Alpha="128" Index="0"/>)", {"#ee", "#20", "#25"}, 0,
         1, 128},
        {R"(<ofd:FillColor Value="  10   20 30 " ColorSpace="18446744073709551615"/>)", {"10", "20", "30"}, -1,
         18446744073709551615ULL, 255},
        {R"(<ofd:FillColor Index="x" ColorSpace="y" Alpha="z"/>)", {}, -1, 0, 0},
        {R"(<ofd:FillColor Alpha="300" Index="-2"/>)", {}, -2, 0, 300},
        {R"(<ofd:FillColor/>)", {}, -1, 0, 255},
    };
    for (const auto &c : cases) {
        Snippet snippet(c.xml);
        CT_Color color = xmlObject::parserCT_Color(snippet.element());
        // Tokens are split at runs of blanks, with leading and trailing blanks dropped, and
        // hexadecimal ones such as "#ee" are left as text.
        EXPECT_EQ(color.getValue().getArray(), c.value) << c.xml;
        EXPECT_EQ(color.getIndex(), c.index) << c.xml;
        EXPECT_EQ(color.getColorSpace().value, c.colorSpace) << c.xml;
        EXPECT_EQ(color.getAlpha(), c.alpha) << c.xml;
    }
}

TEST(ColourReader, ReadsShadingsAndPatternsBesideTheBaseColour)
{
    Snippet axial(R"(<ofd:FillColor Value="1 2 3"><ofd:AxialShd MapType="Reflect" MapUnit="2" Extend="2" )"
                  R"(StartPoint="0 1" EndPoint="10 1"><ofd:Segment Position="0"><ofd:Color Value="255 0 0"/>)"
                  R"(</ofd:Segment><ofd:Segment><ofd:Color Value="0 0 255"/></ofd:Segment></ofd:AxialShd></ofd:FillColor>)");
    const CT_Color color = xmlObject::parserCT_Color(axial.element());
    // The base components remain available next to the shading.
    EXPECT_EQ(color.getValue().size(), 3);
    // Null if the reader made no cluster or one of another kind, so the following ASSERT checks
    // the element's type as well as its presence.
    const auto shading = std::dynamic_pointer_cast<ofd::CT_AxialShd>(color.getColor());
    ASSERT_NE(shading, nullptr);
    EXPECT_EQ(shading->mapType, ofd::CT_Shading::MapType::Reflect);
    EXPECT_DOUBLE_EQ(shading->mapUnit, 2);
    // Extend="2" continues the shading beyond its end point only.
    EXPECT_FALSE(shading->extendStart);
    EXPECT_TRUE(shading->extendEnd);
    EXPECT_DOUBLE_EQ(shading->endX, 10);
    ASSERT_EQ(shading->segments.size(), 2u);
    EXPECT_DOUBLE_EQ(shading->segments[0].position, 0);
    // A negative position marks a segment without the attribute. It cannot be confused with the
    // first segment, whose explicit 0 is a real position.
    EXPECT_LT(shading->segments[1].position, 0) << "no Position: placed when drawing";
    EXPECT_EQ(shading->segments[1].color.getValue().toString(), "0 0 255");

    Snippet radial(R"(<ofd:FillColor><ofd:RadialShd StartRadius="1" EndRadius="5" EndPoint="3 4"/></ofd:FillColor>)");
    // The colour is a temporary that dies at the end of this statement; the shared pointer taken
    // from it keeps the shading alive.
    const auto circles = std::dynamic_pointer_cast<ofd::CT_RadialShd>(
        xmlObject::parserCT_Color(radial.element()).getColor());
    ASSERT_NE(circles, nullptr);
    EXPECT_DOUBLE_EQ(circles->startRadius, 1);
    EXPECT_DOUBLE_EQ(circles->endRadius, 5);
    EXPECT_DOUBLE_EQ(circles->endY, 4);

    // YStep is left out on purpose. The reader stores 0 for it and does not fill in the height of
    // 3.
    Snippet tiled(R"(<ofd:FillColor><ofd:Pattern Width="4" Height="3" XStep="5" ReflectMethod="RowAndColumn" )"
                  R"(RelativeTo="Page"><ofd:CellContent/></ofd:Pattern></ofd:FillColor>)");
    const auto pattern = std::dynamic_pointer_cast<ofd::CT_Pattern>(
        xmlObject::parserCT_Color(tiled.element()).getColor());
    ASSERT_NE(pattern, nullptr);
    EXPECT_DOUBLE_EQ(pattern->width, 4);
    EXPECT_DOUBLE_EQ(pattern->xStep, 5);
    EXPECT_DOUBLE_EQ(pattern->yStep, 0) << "not given: the cell's own height";
    EXPECT_EQ(pattern->reflect, ofd::CT_Pattern::Reflect::RowAndColumn);
    EXPECT_TRUE(pattern->relativeToPage);
}

TEST(DestinationReader, ReadsPageAndViewButNotTheType)
{
    const struct {
        const char *xml;
        unsigned long long page;
        double left, top, right, bottom, zoom;
    } cases[] = {
        {R"(<ofd:Dest PageID="7"/>)", 7, 0, 0, 0, 0, 0},
        {R"(<ofd:Dest Type="XYZ" PageID="12" Left="10.5" Top="20" Zoom="1.25"/>)", 12, 10.5, 20, 0, 0, 1.25},
        {R"(<ofd:Dest Type="FitR" PageID="1" Left="1" Top="2" Right="3" Bottom="4"/>)", 1, 1, 2, 3, 4, 0},
        {R"(<ofd:Dest PageID="abc" Left="x"/>)", 0, 0, 0, 0, 0, 0},
        {R"(<ofd:Dest/>)", 0, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        Snippet snippet(c.xml);
        // A fresh destination for each row starts with type None. It is still None after
        // Type="XYZ" and Type="FitR", so callers have to read the type themselves.
        ofd::CT_Dest dest;
        // True even for an element without attributes or with PageID="abc", which reads as page 0;
        // the result does not tell whether a usable page was found.
        EXPECT_TRUE(xmlObject::getDest(snippet.element(), dest));
        EXPECT_EQ(dest.getType(), ofd::Dest::Type::None) << c.xml;
        EXPECT_EQ(dest.getPageID(), ofd::ST_TID(c.page)) << c.xml;
        EXPECT_DOUBLE_EQ(dest.getLeft(), c.left) << c.xml;
        EXPECT_DOUBLE_EQ(dest.getTop(), c.top) << c.xml;
        EXPECT_DOUBLE_EQ(dest.getRight(), c.right) << c.xml;
        EXPECT_DOUBLE_EQ(dest.getBottom(), c.bottom) << c.xml;
        EXPECT_DOUBLE_EQ(dest.getZoom(), c.zoom) << c.xml;
    }
}

// The area's operations printed in path syntax ("?" for a null operation).
std::vector<std::string> printed(const ofd::CT_Area &area)
{
    std::vector<std::string> texts;
    for (const std::any &op : area.getOps()) {
        // The pointer form of any_cast gives null on a mismatch instead of throwing, and it
        // matches the stored type exactly. An operation stored as a shared pointer to a base class
        // would therefore come out as "unexpected".
        if (const auto *move = std::any_cast<std::shared_ptr<ofd::Move>>(&op))
            texts.push_back((*move)->toString());
        else if (const auto *line = std::any_cast<std::shared_ptr<ofd::Line>>(&op))
            texts.push_back((*line)->toString());
        else if (const auto *quadratic = std::any_cast<std::shared_ptr<ofd::QuadraticBezier>>(&op))
            texts.push_back((*quadratic)->toString());
        else if (const auto *cubic = std::any_cast<std::shared_ptr<ofd::CubicBezier>>(&op))
            texts.push_back((*cubic)->toString());
        else if (const auto *arc = std::any_cast<std::shared_ptr<ofd::Arc>>(&op))
            texts.push_back((*arc)->toString());
        else if (std::any_cast<std::shared_ptr<ofd::Close>>(&op))
            texts.push_back("C");
        else if (std::any_cast<std::nullptr_t>(&op))
            texts.push_back("?");
        else
            texts.push_back("unexpected");
    }
    return texts;
}

TEST(RegionReader, EachRegionElementIsOneArea)
{
    // Only the unprefixed Region elements count: of the three here, ofd:Region is skipped, which
    // leaves two areas. The Goto between them does not end the search.
    Snippet snippet(R"(<ofd:Action Event="CLICK">
        <Region Start="10 10"><Line Point1="20 10"/><Line Point1="20 20"/></Region>
        <ofd:Goto/>
        <Region Start="0 0"><Line Point1="1 1"/><Line Point1="2 2"/></Region>
        <ofd:Region Start="5 5"><Line Point1="6 6"/></ofd:Region>
      </ofd:Action>)");
    ofd::CT_Region region;
    EXPECT_TRUE(xmlObject::fromAction_Region(snippet.element(), region));
    const std::vector<ofd::CT_Area> areas = region.getAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_DOUBLE_EQ(areas[0].getStart().x, 10);
    EXPECT_EQ(printed(areas[0]), (std::vector<std::string>{"L 20 10", "L 20 20"}));
    // The start "0 0" counts as null, just like one that could not be read, so isNull() cannot
    // tell the origin from a missing point.
    EXPECT_TRUE(areas[1].getStart().isNull());
    EXPECT_EQ(printed(areas[1]), (std::vector<std::string>{"L 1 1", "L 2 2"}));
}

TEST(RegionReader, EveryOperatorAndItsAttributes)
{
    // Operator names match regardless of case, as "line" and "QUADRATICBEZIER" show. The unknown
    // "Curve" is not skipped but leaves a null operation in its place, and missing attributes read
    // as zeros.
    Snippet snippet(R"(<ofd:Action>
        <Region Start="1 2">
          <Move Point1="3 4"/>
          <line Point1="5 6"/>
          <QUADRATICBEZIER Point1="1 1" Point2="2 2"/>
          <CubicBezier Point1="1 2" Point2="3 4" Point3="5 6"/>
          <Arc SweepDirection="true" LargeArc="false" RotationAngle="370" EllipseSize="10 5" EndPoint="20 0"/>
          <Curve Point1="9 9"/>
          <Arc/>
          <Move/>
          <Close/>
        </Region>
      </ofd:Action>)");
    ofd::CT_Region region;
    xmlObject::fromAction_Region(snippet.element(), region);
    ASSERT_EQ(region.getAreas().size(), 1u);
    const ofd::CT_Area area = region.getAreas()[0];
    EXPECT_DOUBLE_EQ(area.getStart().y, 2);
    // The arc prints its size 10 5, the angle, the large-arc flag 0, the sweep flag 1 and the end
    // point 20 0. The angle of 370 is brought down by a full turn to 10. The region's Start is not
    // among the operations.
    EXPECT_EQ(printed(area), (std::vector<std::string>{"M 3 4", "L 5 6", "Q 1 1 2 2", "B 1 2 3 4 5 6",
                                                       "A 10 5 10 0 1 20 0", "?", "A 0 0 0 0 0 0 0", "M 0 0", "C"}));
}

TEST(RegionReader, AnActionWithoutRegionLeavesTheRegionAlone)
{
    ofd::CT_Region region;
    // One area is there beforehand, so the test sees both a reader that clears the region and one
    // that adds to it by mistake.
    region.addArea(ofd::CT_Area());
    Snippet snippet(R"(<ofd:Action><ofd:Region Start="1 1"/><ofd:Goto/></ofd:Action>)");
    EXPECT_TRUE(xmlObject::fromAction_Region(snippet.element(), region));
    EXPECT_EQ(region.getAreas().size(), 1u);
}

TEST(RegionReader, APointThatIsNotANumberCostsOnlyThatPoint)
{
    // The result is dropped: this call takes up earlier log output, so that the check at the end
    // concerns the warnings of this read.
    newLogLines();
    Snippet snippet(R"(<ofd:Action>
        <Region Start="a b"><Line Point1="1 x"/><Line Point1="7 8"/></Region>
      </ofd:Action>)");
    ofd::CT_Region region;
    EXPECT_NO_THROW(xmlObject::fromAction_Region(snippet.element(), region));
    ASSERT_EQ(region.getAreas().size(), 1u);
    EXPECT_TRUE(region.getAreas()[0].getStart().isNull());
    // "1 x" becomes 0 0 and not 1 0: one bad number discards the whole point. The line operation
    // itself stays in the list, and the next one is read normally.
    EXPECT_EQ(printed(region.getAreas()[0]), (std::vector<std::string>{"L 0 0", "L 7 8"}));
    EXPECT_NE(newLogLines().find("[WARN]"), std::string::npos);
}

// The named entry of an OFD package; empty when it cannot be read.
std::string packageEntry(const QString &package, const std::string &name)
{
    int error = 0;
    // A missing package gives an empty string, and so do a missing entry and a failed read.
    // Callers cannot tell these from an entry that is really empty.
    zip_t *archive = zip_open(package.toStdString().c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return std::string();
    std::string bytes;
    zip_stat_t stat;
    // The entry is opened only after zip_stat succeeds, because stat.size sets the buffer length
    // below and has no value otherwise.
    zip_file_t *file = zip_stat(archive, name.c_str(), 0, &stat) == 0 ? zip_fopen(archive, name.c_str(), 0) : nullptr;
    if (file != nullptr) {
        bytes.resize(stat.size);
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        // zip_fread returns -1 on failure and may deliver fewer bytes than asked; shrinking to the
        // count read keeps zero padding out of the text.
        bytes.resize(read < 0 ? 0 : static_cast<size_t>(read));
        zip_fclose(file);
    }
    zip_close(archive);
    return bytes;
}

// Every colour element below node.
void collectColours(const pugi::xml_node &node, std::vector<pugi::xml_node> &colours)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const std::string name = child.name();
        // The comparison includes the prefix and ignores ofd:Color, the element used in shading
        // segments.
        if (name == "ofd:FillColor" || name == "ofd:StrokeColor")
            colours.push_back(child);
        // Runs for colour elements too, so a colour nested inside another one's pattern is found
        // as well. The result is in document order, with parents before their children.
        collectColours(child, colours);
    }
}

TEST(ColourReader, ReadsTheColoursOfRealPages)
{
    const struct {
        const char *package;
        const char *page;
    } pages[] = {
        {"ofd/seal_v1_outlines.ofd", "Doc_0/Pages/Page_0/Content.xml"},
        {"ofd/helloworld_pageblock.ofd", "Doc_0/Pages/Page_0/Content.xml"},
        {"ofd/complex_text.ofd", "Doc_0/Pages/Page_0/Content.xml"},
    };
    size_t total = 0;
    for (const auto &p : pages) {
        SCOPED_TRACE(p.package);
        const std::string text = packageEntry(marvane::test::corpusPath(p.package), p.page);
        ASSERT_FALSE(text.empty());
        // The collected nodes point into this document, so it has to live until the inner loop
        // over them is done.
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str()));
        std::vector<pugi::xml_node> colours;
        collectColours(document, colours);
        for (const pugi::xml_node &element : colours) {
            const CT_Color color = xmlObject::parserCT_Color(element);
            // Every colour of these pages gives three components, as written, and keeps its colour space.
            EXPECT_EQ(color.getValue().toString(), ofd::ST_Array(element.attribute("Value").value(), " ").toString());
            EXPECT_EQ(color.getValue().size(), 3);
            // The fallbacks 0 and 255 repeat the reader's own defaults, so elements without these
            // attributes are checked as well.
            EXPECT_EQ(color.getColorSpace().value, element.attribute("ColorSpace").as_ullong(0));
            EXPECT_EQ(color.getAlpha(), element.attribute("Alpha").as_int(255));
        }
        total += colours.size();
    }
    // Without a single colour the inner loop would check nothing and the test would pass; at least
    // four must be found over the three pages.
    EXPECT_GT(total, 3u);
}

}  // namespace
