// Composite graphic units: their attributes and the text, path and image objects of their content.
#include "Res/Res.h"

#include <gtest/gtest.h>

namespace {

// A resource file with one composite unit whose content is the given objects.
std::string unitWith(const std::string &objects, const std::string &unitAttributes = " ID=\"30\"")
{
    // The attributes follow the element's name directly, so they must begin with a space. The
    // content's ID is always 31, which the test of the unit's attributes expects.
    return "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CompositeGraphicUnits>"
           "<ofd:CompositeGraphicUnit" +
        unitAttributes + "><ofd:Content ID=\"31\">" + objects +
        "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits></ofd:Res>";
}

// The content of the first unit of a freshly read file; the file stays alive with the test.
class ResObjects : public ::testing::Test {
protected:
    // Reads the text into a new resource file, which replaces the one from an earlier call. Null
    // can mean that the text didn't load, that it has no units, or that the first unit has no
    // content, so tests check the result before using it.
    std::shared_ptr<ofd::CT_PageBlock> contentOf(const std::string &text)
    {
        res = std::make_shared<ofd::PublicRes>();
        if (!res->loadStream(text) || res->getCompositeGraphicUnits().empty())
            return nullptr;
        return res->getCompositeGraphicUnits().front().getContent();
    }
    // Wraps the objects in a unit, reads it and returns the single object as a T. Any count other
    // than one gives null, so an object that was dropped or read twice shows up as a failed null
    // check in the test.
    template <typename T>
    std::shared_ptr<T> onlyObject(const std::string &objects)
    {
        const auto block = contentOf(unitWith(objects));
        if (!block || block->getPageBlocks().size() != 1)
            return nullptr;
        return ofd::CT_PageBlock::objectAs<T>(block->getPageBlocks().front());
    }

    // Held by the fixture so that a test can look at the whole file after contentOf, or release it
    // to see what survives.
    std::shared_ptr<ofd::PublicRes> res;
};

TEST_F(ResObjects, UnitAttributesAndSharedContent)
{
    // The attributes are given in full here, ID included, because they replace the default ones
    // rather than add to them.
    const auto block = contentOf(unitWith("<ofd:PathObject ID=\"32\"/>",
                                          " ID=\"30\" Width=\"20.5\" Height=\"10\" Thumbnail=\"40\" Substitution=\"41\""));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getObjID().value, 31u);
    // A copy, not a reference: it is still needed once the file is released below.
    const ofd::CompositeGraphicUnit unit = res->getCompositeGraphicUnits().front();
    EXPECT_EQ(unit.getID().value, 30u);
    EXPECT_DOUBLE_EQ(unit.getWidth(), 20.5);
    EXPECT_DOUBLE_EQ(unit.getHeight(), 10);
    EXPECT_EQ(unit.getThumbnail().value, 40u);
    EXPECT_EQ(unit.getSubstitution().value, 41u);
    // Copies share one block, which outlives the file.
    std::shared_ptr<ofd::CT_PageBlock> kept = unit.getContent();
    // Compares the pointers, so an equal but separate block would fail.
    EXPECT_EQ(kept, block);
    // Releases the fixture's hold on the file. The block must still be readable through the
    // pointers kept here.
    res.reset();
    EXPECT_EQ(kept->getPageBlocks().size(), 1u);
}

TEST_F(ResObjects, ContentKeepsTextPathAndImageObjectsInOrder)
{
    // Of the six children three are kept: 1, 3 and 6. Element names match in any letter case, but
    // the prefix is needed, so 7 is left out. The composite object is skipped, and so is the
    // nested page block, whose path 5 is not lifted into the outer list.
    const auto block = contentOf(unitWith("<ofd:ImageObject ID=\"1\"/>"
                                          "<ofd:CompositeObject ID=\"2\"/>"
                                          "<OFD:TEXTOBJECT ID=\"3\"/>"
                                          "<ofd:PageBlock ID=\"4\"><ofd:PathObject ID=\"5\"/></ofd:PageBlock>"
                                          "<ofd:pathobject ID=\"6\"/>"
                                          "<PathObject ID=\"7\"/>"));
    ASSERT_NE(block, nullptr);
    const auto &entries = block->getPageBlocks();
    // Ends the test before the indexing below if the list has another length.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, ofd::PageBlockType::Image);
    EXPECT_EQ(entries[1].first, ofd::PageBlockType::Text);
    EXPECT_EQ(entries[2].first, ofd::PageBlockType::Path);
    // The IDs show which elements were kept: 6 is the path in lower case, not the nested 5 or the
    // unprefixed 7.
    EXPECT_EQ(entries[1].second->getObjID().value, 3u);
    EXPECT_EQ(entries[2].second->getObjID().value, 6u);

    // A unit without Content has none.
    ofd::PublicRes bare;
    // The ofd prefix is not declared in this text, and it must load all the same.
    ASSERT_TRUE(bare.loadStream("<ofd:Res><ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"1\"/>"
                                "</ofd:CompositeGraphicUnits></ofd:Res>"));
    EXPECT_EQ(bare.getCompositeGraphicUnits().front().getContent(), nullptr);
}

TEST_F(ResObjects, TextObject)
{
    // Gives each attribute a value other than its default where MissingAttributes checks one, such
    // as Stroke true and Fill false, so a value that was never read can't pass by chance.
    const auto text = onlyObject<ofd::CT_Text>(
        "<ofd:TextObject ID=\"8\" Boundary=\"10 20 30 5\" CTM=\"0.35 0 0 0.35 0 0\" LineWidth=\"0.2\" Alpha=\"128\""
        " Font=\"3\" Size=\"3.5\" Stroke=\"true\" Fill=\"false\" HScale=\"0.8\" ReadDirection=\"90\""
        " CharDirection=\"180\" Weight=\"700\" Italic=\"true\">"
        "<ofd:FillColor Value=\"255 0 0\"/><ofd:StrokeColor Value=\"0 0 255\"/>"
        "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"2\"><ofd:Glyphs>10 11</ofd:Glyphs>"
        "</ofd:CGTransform>"
        "<ofd:CGTransform CodePosition=\"3\" CodeCount=\"1\" GlyphCount=\"1\"><ofd:Glyphs>12</ofd:Glyphs>"
        "</ofd:CGTransform>"
        "<ofd:TextCode X=\"1\" Y=\"2\" DeltaX=\"g 3 1.5\" DeltaY=\"0.5\">ABCD</ofd:TextCode>"
        "<ofd:TextCode Y=\"0\">E</ofd:TextCode>"
        "</ofd:TextObject>");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getObjID().value, 8u);
    EXPECT_DOUBLE_EQ(text->getBoundary().height, 5);
    // Six numbers make a full matrix; an object without a CTM has a size of 0, as
    // MissingAttributes checks.
    EXPECT_EQ(text->getCTM().size(), 6);
    EXPECT_DOUBLE_EQ(text->getLineWidth(), 0.2);
    EXPECT_EQ(text->getAlpha(), 128);
    EXPECT_EQ(text->getFont().value, 3u);
    EXPECT_DOUBLE_EQ(text->getSize(), 3.5);
    EXPECT_TRUE(text->getStroke());
    EXPECT_FALSE(text->getFill());
    EXPECT_DOUBLE_EQ(text->getHScale(), 0.8);
    // The directions are given in degrees and come back as enumerators: 90 as Angle90, 180 as
    // Angle180.
    EXPECT_EQ(text->getReadDirection(), ofd::Direction::Angle90);
    EXPECT_EQ(text->getCharDirection(), ofd::Direction::Angle180);
    EXPECT_DOUBLE_EQ(text->getWeight(), 700);
    EXPECT_TRUE(text->getItalic());
    EXPECT_EQ(text->getFillColor().getValue().toString(), "255 0 0");
    EXPECT_EQ(text->getStrokeColor().getValue().toString(), "0 0 255");

    // Every glyph transform, in order.
    const std::vector<ofd::CT_CGTransform> transforms = text->getCGTransforms();
    // The transforms are indexed next, so their number must be right first. Two of them also show
    // that a later one doesn't replace the first.
    ASSERT_EQ(transforms.size(), 2u);
    EXPECT_EQ(transforms[0].getGlyphs().toString(), "10 11");
    EXPECT_EQ(transforms[1].getCodePosition(), 3);
    EXPECT_EQ(transforms[1].getGlyphs().toString(), "12");

    // Coordinates remember whether they were given; an explicit 0 is given.
    const std::vector<ofd::TextCode> codes = text->getTextCodes();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_TRUE(codes[0].hasX());
    EXPECT_DOUBLE_EQ(codes[0].getY(), 2);
    // The repeat group is kept as written. It stands for three advances of 1.5, enough for the
    // gaps between the four characters of ABCD, but it is not expanded here.
    EXPECT_EQ(codes[0].getDeltaX().toString(), "g 3 1.5");
    EXPECT_EQ(codes[0].getDeltaY().toString(), "0.5");
    EXPECT_EQ(codes[0].getContent(), "ABCD");
    EXPECT_FALSE(codes[1].hasX());
    EXPECT_TRUE(codes[1].hasY());
    EXPECT_EQ(codes[1].getContent(), "E");
}

// Missing attributes take the format's defaults where the drawing depends on them.
TEST_F(ResObjects, MissingAttributes)
{
    // The element has neither attributes nor children, so each value checked below is a default.
    const auto text = onlyObject<ofd::CT_Text>("<ofd:TextObject/>");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->getFill());
    EXPECT_FALSE(text->getStroke());
    EXPECT_EQ(text->getAlpha(), 255);
    EXPECT_EQ(text->getCTM().size(), 0);
    EXPECT_DOUBLE_EQ(text->getLineWidth(), 0);  // the renderer's own default applies
    // A missing colour is null, which keeps it apart from a colour that was given as black.
    EXPECT_TRUE(text->getFillColor().isNull());
    EXPECT_TRUE(text->getCGTransforms().empty());

    const auto path = onlyObject<ofd::CT_Path>("<ofd:PathObject/>");
    ASSERT_NE(path, nullptr);
    // The defaults are the reverse of text's: a path is stroked and not filled, while text is
    // filled and not stroked.
    EXPECT_TRUE(path->getStroke());
    EXPECT_FALSE(path->getFill());
    // A missing rule stays None instead of turning into NonZero, so code using the path can tell
    // that none was given.
    EXPECT_EQ(path->getRule(), ofd::Rule::None);
    EXPECT_EQ(path->getAlpha(), 255);
    EXPECT_TRUE(path->getAbbreviatedData().empty());
}

TEST_F(ResObjects, PathObject)
{
    // The rows cover the spellings: both EvenOdd and Even-Odd are read, letter case doesn't matter
    // for nonzero, an unknown rule such as Winding gives None, and 0 counts as false. The second
    // and third rows leave Stroke out and so expect its default, true.
    const struct {
        const char *attributes;
        bool stroke, fill;
        ofd::Rule rule;
    } cases[] = {
        {"Stroke=\"false\" Fill=\"true\" Rule=\"EvenOdd\"", false, true, ofd::Rule::EvenOdd},
        {"Fill=\"true\" Rule=\"Even-Odd\"", true, true, ofd::Rule::EvenOdd},
        {"Fill=\"true\" Rule=\"nonzero\"", true, true, ofd::Rule::NonZero},
        {"Stroke=\"0\" Rule=\"Winding\"", false, false, ofd::Rule::None},
    };
    for (const auto &c : cases) {
        // Names the row in a failure, since all rows share the checks below.
        SCOPED_TRACE(c.attributes);
        const auto path = onlyObject<ofd::CT_Path>(std::string("<ofd:PathObject ") + c.attributes +
                                                   "><ofd:AbbreviatedData>M 0 0 L 10 10 C</ofd:AbbreviatedData>"
                                                   "<ofd:FillColor Value=\"1 2 3\"/></ofd:PathObject>");
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->getStroke(), c.stroke);
        EXPECT_EQ(path->getFill(), c.fill);
        EXPECT_EQ(path->getRule(), c.rule);
        // Kept in a local so that begin and end below come from the same vector. The characters
        // carry no terminating null, hence the string built from a range.
        const std::vector<char> data = path->getAbbreviatedData();
        // The path data is stored as raw text: the last C has no operands and is still there.
        EXPECT_EQ(std::string(data.begin(), data.end()), "M 0 0 L 10 10 C");
        EXPECT_EQ(path->getFillColor().getValue().toString(), "1 2 3");
    }
}

TEST_F(ResObjects, ImageObjectWithClips)
{
    // Alpha is given as 300, above the range, and must come back limited to 255. The first clip
    // has a full area and an empty one; the second clip has none.
    const auto image = onlyObject<ofd::CT_Image>(
        "<ofd:ImageObject ID=\"9\" ResourceID=\"20\" Substitution=\"21\" ImageMask=\"22\" Alpha=\"300\">"
        "<ofd:Clips>"
        "<ofd:Clip><ofd:Area DrawParam=\"5\" CTM=\"1 0 0 1 0 0\"><ofd:Path Fill=\"true\">"
        "<ofd:AbbreviatedData>M 0 0 L 5 5</ofd:AbbreviatedData></ofd:Path></ofd:Area>"
        "<ofd:Area/></ofd:Clip>"
        "<ofd:Clip/>"
        "</ofd:Clips></ofd:ImageObject>");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getResourceID().value, 20u);
    EXPECT_EQ(image->getSubstitution().value, 21u);
    EXPECT_EQ(image->getImageMask().value, 22u);
    EXPECT_EQ(image->getAlpha(), 255);

    const std::vector<ofd::CT_Clip> clips = image->getClips();
    // The empty clip counts too: it stays in the list with no areas instead of being dropped.
    ASSERT_EQ(clips.size(), 2u);
    const std::vector<ofd::Area> areas = clips[0].getAreas();
    ASSERT_EQ(areas.size(), 2u);
    // The path is dereferenced next, so a null one has to end the test here.
    ASSERT_NE(areas[0].path, nullptr);
    EXPECT_TRUE(areas[0].path->getFill());
    // "M 0 0 L 5 5" has 11 characters, spaces included.
    EXPECT_EQ(areas[0].path->getAbbreviatedData().size(), 11u);
    EXPECT_EQ(areas[0].drawParam.value, 0u);  // area attributes are not read
    // An area without a Path element is kept, with a null path, so code that walks the areas has
    // to check for it.
    EXPECT_EQ(areas[1].path, nullptr);
    EXPECT_TRUE(clips[1].getAreas().empty());
}

}  // namespace
