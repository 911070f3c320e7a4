// The page reader: content parts into layers, blocks and page objects; templates merged by their order.
#include <gtest/gtest.h>

#include "Content/PageObjectReader.h"
#include "Document/Document.h"
#include "Document/Page.h"
#include "EngineFixtures.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/OFDAction.h"
#include "basicStructure/CT_Path.h"
#include "basicStructure/CT_Text.h"
#include "Render/GlyphLayout.h"

using namespace marvane::test;

namespace {

// A page read on its own, without document or handler.
std::unique_ptr<ofd::Page> readPage(const std::string &text)
{
    auto page = std::make_unique<ofd::Page>(nullptr, nullptr);
    // No outcome of the load is checked here, so a test learns how the reading went only from what
    // the page holds afterwards. That lets the same helper serve content that is whole, cut off or
    // stopped half way.
    page->loadStream(text);
    return page;
}

// Lists the tags of a block's direct entries in their stored order. A nested block counts as one
// entry and is not descended into; a test that wants the tags inside it calls this again on that
// block. The tags become plain ints so that whole lists can be compared and printed.
std::vector<int> tagsOf(const ofd::CT_PageBlock &block)
{
    std::vector<int> tags;
    for (const auto &entry : block.getPageBlocks())
        tags.push_back(static_cast<int>(entry.first));
    return tags;
}

// The shared pointer keeps the object alive on its own, so callers may pass a page that is a
// temporary and dies at the end of the statement. The page must have a layer with at least one
// entry: at(0) throws otherwise.
std::shared_ptr<ofd::CT_Text> firstText(const ofd::Page &page)
{
    return ofd::CT_PageBlock::objectAs<ofd::CT_Text>(page.getContent()->getLayers().at(0)->getPageBlocks().at(0));
}

// Comes back empty when the first object is not a path, which the test of the stroke and fill
// defaults uses to tell paths from texts. Otherwise it works under the same conditions as
// firstText.
std::shared_ptr<ofd::CT_Path> firstPath(const ofd::Page &page)
{
    return ofd::CT_PageBlock::objectAs<ofd::CT_Path>(page.getContent()->getLayers().at(0)->getPageBlocks().at(0));
}

}  // namespace

TEST(PageReader, ObjectsKeepTheirTagsAndNestedBlocksTheirOwn)
{
    const auto page = readPage(layerPage(R"(
        <ofd:TextObject ID="3" Boundary="0 0 10 10" Font="1" Size="3"><ofd:TextCode X="0" Y="1">a</ofd:TextCode></ofd:TextObject>
        <ofd:textobject ID="4" Boundary="0 0 10 10"><ofd:TextCode>b</ofd:TextCode></ofd:textobject>
        <ofd:PATHOBJECT ID="5" Boundary="0 0 10 10"><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PATHOBJECT>
        <ofd:Unknown/>
        <ofd:PageBlock ID="6"><ofd:ImageObject ID="7" ResourceID="9" ImageMask="10" Boundary="1 2 3 4"/></ofd:PageBlock>)"));
    const auto &layers = page->getContent()->getLayers();
    ASSERT_EQ(layers.size(), 1u);
    // The objects above carry no layer of their own; the ID comes from the layer that layerPage
    // wraps around them.
    EXPECT_EQ(layers[0]->getID().value, 2u);
    // Five children give four entries: the unknown element leaves neither an entry nor a gap. The
    // lower-case text object and the upper-case path object get the same tags as the usual
    // spelling, 0 and 1, so element names are matched without regard to case.
    EXPECT_EQ(tagsOf(*layers[0]), (std::vector<int>{0, 0, 1, 4}));
    // Index 3 is the nested block, the fifth child, because the unknown element before it took no
    // place.
    const auto nested = ofd::CT_PageBlock::objectAs<ofd::CT_PageBlock>(layers[0]->getPageBlocks()[3]);
    ASSERT_TRUE(nested);
    EXPECT_EQ(tagsOf(*nested), std::vector<int>{2});
    const auto image = ofd::CT_PageBlock::objectAs<ofd::CT_Image>(nested->getPageBlocks()[0]);
    EXPECT_EQ(image->getResourceID().value, 9u);
    EXPECT_EQ(image->getImageMask().value, 10u);
    EXPECT_EQ(image->getBoundary().height, 4);
    const auto path = ofd::CT_PageBlock::objectAs<ofd::CT_Path>(layers[0]->getPageBlocks()[2]);
    // The data is a vector of characters, not a string, so the comparison builds a string from its
    // two ends.
    const std::vector<char> data = path->getAbbreviatedData();
    EXPECT_EQ(std::string(data.begin(), data.end()), "M 0 0 L 1 1");
}

TEST(PageReader, MissingStrokeAndFillTakeTheStandardDefaults)
{
    // The two kinds have opposite defaults: a path is stroked and not filled, a text is filled and
    // not stroked. The second case of each kind gives both attributes the opposite values, which
    // shows that a written value wins over the default.
    struct Case {
        const char *object;
        bool stroke;
        bool fill;
    };
    const Case cases[] = {
        {R"(<ofd:PathObject ID="1"/>)", true, false},
        {R"(<ofd:PathObject ID="1" Stroke="false" Fill="true"/>)", false, true},
        {R"(<ofd:TextObject ID="1"/>)", false, true},
        {R"(<ofd:TextObject ID="1" Stroke="true" Fill="false"/>)", true, false},
    };
    for (const Case &item : cases) {
        const auto page = readPage(layerPage(item.object));
        // The cases do not say which kind they hold. A text object makes firstPath come back empty
        // and goes to the else branch, where an object of neither kind fails the assertion before
        // it is dereferenced.
        if (const auto path = firstPath(*page)) {
            EXPECT_EQ(path->getStroke(), item.stroke) << item.object;
            EXPECT_EQ(path->getFill(), item.fill) << item.object;
        } else {
            const auto text = firstText(*page);
            ASSERT_TRUE(text) << item.object;
            EXPECT_EQ(text->getStroke(), item.stroke) << item.object;
            EXPECT_EQ(text->getFill(), item.fill) << item.object;
        }
    }
}

TEST(PageReader, PathRulesAndMissingCommonAttributes)
{
    // Letter case and the hyphen do not matter, but no other spelling is accepted: "Even_Odd" and
    // "odd" end as None, exactly as a missing attribute does, and not as one of the two real
    // rules.
    const std::pair<const char *, ofd::Rule> rules[] = {
        {R"(Rule="Even-Odd")", ofd::Rule::EvenOdd},
        {R"(Rule="even-odd")", ofd::Rule::EvenOdd},
        {R"(Rule="evenodd")", ofd::Rule::EvenOdd},
        {R"(Rule="NonZero")", ofd::Rule::NonZero},
        {"", ofd::Rule::None},
        {R"(Rule="odd")", ofd::Rule::None},
        {R"(Rule="Even_Odd")", ofd::Rule::None},
    };
    for (const auto &[attribute, rule] : rules) {
        const auto path =
            firstPath(*readPage(layerPage(std::string("<ofd:PathObject ID=\"1\" ") + attribute + "/>")));
        EXPECT_EQ(path->getRule(), rule) << attribute;
        EXPECT_EQ(path->getAlpha(), 255) << "without Alpha an object is opaque";
        EXPECT_EQ(path->getLineWidth(), 0);
        // Line attributes not given stay unset, for the drawing parameter or the defaults to decide.
        EXPECT_EQ(path->getCap(), ofd::GraphicUnit::Cap::Unknown);
        EXPECT_EQ(path->getJoin(), ofd::GraphicUnit::Join::Unknown);
        EXPECT_EQ(path->getMiterLimit(), 0);
        EXPECT_TRUE(path->getBoundary().isZero());
    }
}

TEST(PageReader, TextKeepsEveryGlyphTransformAndWhichCoordinatesWereGiven)
{
    const auto text = firstText(*readPage(layerPage(R"(
        <ofd:TextObject ID="1" Boundary="0 0 50 10" Font="3" Size="4.5" Weight="700" Italic="true" HScale="0.5">
          <ofd:FillColor Value="255 0 0"/>
          <ofd:CGTransform CodePosition="0" CodeCount="1" GlyphCount="1"><ofd:Glyphs>12</ofd:Glyphs></ofd:CGTransform>
          <ofd:CGTransform CodePosition="2" CodeCount="2" GlyphCount="1"><ofd:Glyphs>40</ofd:Glyphs></ofd:CGTransform>
          <ofd:TextCode X="0" Y="5" DeltaX="g 2 3 1">abcd</ofd:TextCode>
          <ofd:TextCode Y="9">ef</ofd:TextCode>
        </ofd:TextObject>)")));
    EXPECT_EQ(text->getFont().value, 3u);
    EXPECT_DOUBLE_EQ(text->getSize(), 4.5);
    EXPECT_DOUBLE_EQ(text->getWeight(), 700);
    EXPECT_TRUE(text->getItalic());
    EXPECT_EQ(text->getFillColor().getValue().toString(), "255 0 0");
    const auto transforms = text->getCGTransforms();
    ASSERT_EQ(transforms.size(), 2u);
    // The second transform is looked at, not the first, so that a reader which kept one transform
    // per text, or mixed up their order, would fail.
    EXPECT_EQ(transforms[1].getCodePosition(), 2);
    EXPECT_EQ(transforms[1].getGlyphs().toString(), "40");
    const auto codes = text->getTextCodes();
    ASSERT_EQ(codes.size(), 2u);
    // The first code writes X="0" and the second writes no X. The value alone could not tell these
    // apart, so the reader keeps a flag for each coordinate beside its value.
    EXPECT_TRUE(codes[0].hasX());
    EXPECT_TRUE(codes[0].hasY());
    // The repeat group stays as written when read. For the three steps between the four characters
    // of "abcd" it stands for 3, 3 and 1.
    EXPECT_EQ(codes[0].getDeltaX().toString(), "g 2 3 1");
    EXPECT_EQ(codes[0].getContent(), "abcd");
    EXPECT_FALSE(codes[1].hasX());
    EXPECT_TRUE(codes[1].hasY());
    EXPECT_DOUBLE_EQ(codes[1].getY(), 9);
}

TEST(PageReader, FormattingAroundTextCodesIsNotText)
{
    // White space at either end is dropped when it holds a line break and kept when it does not.
    // So "456\n  " loses its tail, while "  a b  " stays whole, its inner blank included.
    const struct {
        const char *written;
        const char *content;
    } cases[] = {
        {"\n            Zhang San\n          ", "Zhang San"},  // a pretty-printed part
        {"\r\n\t123", "123"},
        {"456\n  ", "456"},
        {" ", " "},               // a code that is only a space keeps it
        {"  a b  ", "  a b  "},   // white space without a line break is text
        {"\n  \n", ""},
    };
    for (const auto &c : cases) {
        const auto text = firstText(*readPage(layerPage(std::string(R"(<ofd:TextObject ID="1" Font="3" Size="4">)") +
                                                        "<ofd:TextCode X=\"0\" Y=\"5\">" + c.written +
                                                        "</ofd:TextCode></ofd:TextObject>")));
        // The code must exist even when its content comes out empty, as in the last case, where
        // only formatting was written.
        ASSERT_EQ(text->getTextCodes().size(), 1u);
        EXPECT_EQ(text->getTextCodes()[0].getContent(), c.content) << "[" << c.written << "]";
    }
}

TEST(PageReader, DeeplyNestedBlocksAreCappedNotFollowedForever)
{
    // The one path lies below all 5000 blocks, far deeper than the cap, so it must not turn up in
    // the result.
    const int depth = 5000;
    std::string objects;
    for (int level = 0; level < depth; ++level)
        objects += "<ofd:PageBlock>";
    objects += R"(<ofd:PathObject ID="1"/>)";
    for (int level = 0; level < depth; ++level)
        objects += "</ofd:PageBlock>";
    const auto page = readPage(layerPage(objects));
    int levels = 0;
    std::shared_ptr<ofd::CT_PageBlock> block = page->getContent()->getLayers().at(0);
    // Goes down through the first entry of each block until one is empty. The deepest block kept
    // is empty because what it held was dropped; had the path been reached, the cast to a block
    // would come back empty and the assertion would end the walk.
    while (!block->getPageBlocks().empty()) {
        block = ofd::CT_PageBlock::objectAs<ofd::CT_PageBlock>(block->getPageBlocks()[0]);
        ASSERT_TRUE(block);
        ++levels;
    }
    // The walk starts at the layer, which is not counted: the cap is the number of blocks nested
    // beneath it.
    EXPECT_EQ(levels, ofd::PageObjectReader::kMaxBlockDepth);
}

TEST(PageReader, OtherChildrenAreIgnoredAndActionsWithoutEntriesAddNothing)
{
    const auto page = readPage(pageContent(R"(<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>
        <ofd:Content><ofd:Layer ID="1"/></ofd:Content><ofd:Other/><ofd:Actions/>
        <ofd:PageRes>Res/a.xml</ofd:PageRes><ofd:PageRes>Res/b.xml</ofd:PageRes>)"));
    EXPECT_EQ(page->getArea().getPhysicalBox().width, 100);
    EXPECT_EQ(page->getContent()->getLayersCount(), 1u);
    EXPECT_TRUE(page->getActions().empty());
    ASSERT_EQ(page->getPageResList().size(), 2u);
    // Repeated PageRes elements add up in the order written, and each location can still be had as
    // it was written, not resolved against a folder.
    EXPECT_EQ(page->getPageResList()[1].getOriginalLocPath(), "Res/b.xml");
}

TEST(PageReader, PageActionsAreReadWithTheirConcreteKinds)
{
    const auto page = readPage(pageContent(R"(<ofd:Actions><ofd:Action Event="PO">
        <ofd:Goto><ofd:Dest Type="Fit" PageID="3"/></ofd:Goto><ofd:URI URI="http://x"/></ofd:Action></ofd:Actions>)"));
    ASSERT_EQ(page->getActions().size(), 1u);
    // A reference into the page, as is the pointer to the goto action below, so the page has to
    // stay in a named variable for the whole test.
    const auto &action = *page->getActions()[0];
    EXPECT_EQ(action.getEvent(), ofd::eAction::Event::PO);
    ASSERT_EQ(action.getOFDAction().size(), 2u);
    // The entries are held through their base type, so the cast is what proves that the element
    // name chose the concrete class. Both entries belong to the one Action element, in the order
    // written.
    const auto *go = dynamic_cast<ofd::ActionGoto *>(action.getOFDAction()[0].get());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getDest().getPageID().value, 3u);
    EXPECT_EQ(go->getDest().getType(), ofd::Dest::Type::Fit);
}

TEST(PageReader, CutOffContentKeepsWhatWasParsed)
{
    const std::string whole = layerPage(R"(<ofd:PathObject ID="1"/><ofd:PathObject ID="2"/><ofd:PathObject ID="3"/>)");
    // The cut falls inside the third object's start tag, which leaves that tag unfinished and the
    // layer, content and page elements unclosed.
    const auto page = readPage(whole.substr(0, whole.find("ID=\"3\"")));
    ASSERT_EQ(page->getContent()->getLayersCount(), 1u);
    // A lower bound, because only the two complete objects are certain; whether the broken third
    // one leaves an entry is left open.
    EXPECT_GE(page->getContent()->getLayers()[0]->getPageBlocks().size(), 2u);
}

namespace {

// Over a megabyte of blank-separated numbers, the length at which a list is read in pieces.
std::string megabytesOfNumbers(const std::string &item)
{
    std::string list;
    // The limit is 3 * 524,288 = 1,572,864 bytes, one and a half times 1,048,576. Items are added
    // whole, so the list ends on a complete item just past the limit.
    while (list.size() <= (size_t(3) << 19))
        list += item;
    return list;
}

// Puts the glyphs of all the text's codes into one list in layout order, so that two texts can be
// compared by where their glyphs land, whatever their delta lists hold.
std::vector<std::pair<double, double>> glyphPositions(const ofd::CT_Text &text)
{
    std::vector<std::pair<double, double>> positions;
    for (const ofd::TextCodeLayout &code : ofd::GlyphLayout::layout(&text))
        for (const ofd::PlacedGlyph &glyph : code.glyphs)
            positions.emplace_back(glyph.x, glyph.y);
    return positions;
}

}  // namespace

TEST(PageReader, ALongDeltaListIsReadOnlyAsFarAsItsCodeSteps)
{
    // A list of megabytes behind the steps a code takes is never stepped to: the code is placed as with the
    // steps alone, and only the items up to them are kept.
    const struct {
        const char *content;
        const char *transforms;
        const char *deltas;  // of DeltaX and DeltaY
    } cases[] = {
        {"abc", "", "2 3"},
        {"abcd", "", "g 2 3 1"},
        {"\xE4\xB8\xAD\xE6\x96\x87", "", "4 5"},  // two characters of three bytes each
        {"ab", R"(<ofd:CGTransform CodePosition="0" CodeCount="2" GlyphCount="4"><ofd:Glyphs>1 2 3 4</ofd:Glyphs></ofd:CGTransform>)",
         "1 2 3 4 5"},
        {"a", "", "g 0 9 6"},
    };
    // Each item begins with its blank, so the tail can be put straight behind a short list without
    // running into its last number. It holds 786,433 items of two characters.
    const std::string tail = megabytesOfNumbers(" 7");
    for (const auto &c : cases) {
        const auto textWith = [&c](const std::string &deltas) {
            return firstText(*readPage(layerPage(std::string(R"(<ofd:TextObject ID="1" Boundary="0 0 50 10" Font="3" Size="4">)") +
                                                 c.transforms + R"(<ofd:TextCode X="1" Y="2" DeltaX=")" + deltas +
                                                 R"(" DeltaY=")" + deltas + R"(">)" + c.content +
                                                 "</ofd:TextCode></ofd:TextObject>")));
        };
        const auto shortList = textWith(c.deltas);
        // The same text as the short one but for the tail, so any difference in the positions
        // comes from items that no step should reach.
        const auto longList = textWith(c.deltas + tail);
        ASSERT_TRUE(shortList && longList) << c.deltas;
        // Exact comparison of doubles is right here: both layouts should do the same arithmetic on
        // the same leading items.
        EXPECT_EQ(glyphPositions(*longList), glyphPositions(*shortList)) << c.deltas;
        const ofd::TextCode &code = longList->getTextCodes().at(0);
        // A handful of items, not the tail's half a million.
        EXPECT_LT(code.getDeltaX().size(), 10) << c.deltas;
        // Both attributes were given the same list, so a limit applied to only one of them would
        // show as a difference in size.
        EXPECT_EQ(code.getDeltaY().size(), code.getDeltaX().size()) << c.deltas;
    }

    // A transform's glyph list is kept up to its glyph count, the glyphs it draws.
    const auto transformed = firstText(*readPage(layerPage(
        R"(<ofd:TextObject ID="1" Boundary="0 0 50 10" Font="3" Size="4">)"
        R"(<ofd:CGTransform CodePosition="0" CodeCount="1" GlyphCount="2"><ofd:Glyphs>5 6)" +
        tail + R"(</ofd:Glyphs></ofd:CGTransform><ofd:TextCode X="0" Y="0">a</ofd:TextCode></ofd:TextObject>)")));
    ASSERT_TRUE(transformed);
    // GlyphCount is 2, so the two leading glyphs remain and nothing of the tail behind them does.
    EXPECT_EQ(transformed->getCGTransforms().at(0).getGlyphs().toString(), "5 6");
}

TEST(PageReader, ALongNumberListIsReadInPiecesThatHearTheStop)
{
    // Blank runs of every length, so that pieces start and end on them.
    const std::string dashes = megabytesOfNumbers("1 2  3   ") + megabytesOfNumbers(" 4");
    const std::string content = layerPage(R"(<ofd:PathObject ID="3" Boundary="0 0 10 10" DashPattern=")" + dashes +
                                          R"("><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>)");
    {
        // The counter is declared before the stop that refers to it and so outlives it. The
        // enclosing braces end this stop before the second one below is set up.
        size_t questions = 0;
        ofd::PageObjectReader::ScopedStop stop([&questions] {
            ++questions;
            return false;
        });
        const auto page = readPage(content);
        ASSERT_TRUE(firstPath(*page));
        // The list read in pieces must equal the same text read in one go, so no number may be
        // split, lost or doubled where two pieces meet.
        EXPECT_EQ(firstPath(*page)->getDashPattern().toString(), ofd::ST_Array::fromBlankSeparated(dashes).toString());
        // The two lists together are 1,572,867 + 1,572,866 = 3,145,733 characters, and shifting by
        // 20 bits gives 3, so at least three questions are expected.
        EXPECT_GE(questions, dashes.size() >> 20);  // a question for each megabyte
    }
    size_t questions = 0;
    // Says yes to the very first question. The page read under it is thrown away, since only the
    // behaviour of the stop is of interest.
    ofd::PageObjectReader::ScopedStop stop([&questions] { return ++questions >= 1; });
    readPage(content);
    EXPECT_TRUE(stop.stopped());
    // Once answered with yes, the stop is not asked again, though more than two megabytes of the
    // list are still to come.
    EXPECT_EQ(questions, 1u);
}
