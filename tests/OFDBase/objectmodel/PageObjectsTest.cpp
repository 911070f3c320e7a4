// Path, image, composite and text objects, text codes and glyph transforms.
#include "basicStructure/CT_Composite.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_Path.h"
#include "basicStructure/CT_Text.h"

#include <gtest/gtest.h>

#include "LogLines.h"

namespace {

using marvane::test::newLogLines;
using ofd::CT_CGTransform;
using ofd::CT_Color;
using ofd::ST_Array;
using ofd::ST_TID;
using Tokens = std::vector<std::string>;

// The graphic-unit defaults every new page object reports.
void expectGraphicUnitDefaults(const ofd::CT_GraphicUnit &unit)
{
    // Meant for an object no setter has touched yet. The checks are EXPECT rather than ASSERT, so
    // one changed default does not hide the others.
    EXPECT_TRUE(unit.getVisible());
    EXPECT_DOUBLE_EQ(unit.getLineWidth(), 0.353);
    EXPECT_DOUBLE_EQ(unit.getMiterLimit(), 4.234);
    EXPECT_EQ(unit.getAlpha(), 255);
    EXPECT_EQ(unit.getDrawParam(), ST_TID(0));
    EXPECT_TRUE(unit.getBoundary().isZero());
}

TEST(PathObject, DefaultsAndPathBytes)
{
    ofd::CT_Path path;
    expectGraphicUnitDefaults(path);
    // A new path is stroked but not filled, unlike a new text object, which reports false for
    // both.
    EXPECT_TRUE(path.getStroke());
    EXPECT_FALSE(path.getFill());
    EXPECT_EQ(path.getRule(), ofd::Rule::NonZero);
    EXPECT_TRUE(path.getStrokeColor().isNull());
    EXPECT_TRUE(path.getFillColor().isNull());
    EXPECT_TRUE(path.getAbbreviatedData().empty());

    // The bytes come back exactly, blanks and line breaks included, without a terminating zero.
    const std::string text = "M 10 10\n  L 20 10 C ";
    // Building the vector from the string's iterators leaves out the terminating zero, so its size
    // is exactly that of the text.
    path.setAbbreviatedData(std::vector<char>(text.begin(), text.end()));
    const std::vector<char> bytes = path.getAbbreviatedData();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    // Passing the getter's result straight back to the setter must leave the bytes as they were.
    path.setAbbreviatedData(path.getAbbreviatedData());
    EXPECT_EQ(path.getAbbreviatedData(), bytes);
    // An empty vector is accepted and clears the earlier data.
    path.setAbbreviatedData({});
    EXPECT_TRUE(path.getAbbreviatedData().empty());

    // None is stored as a rule of its own and does not fall back to the NonZero default.
    path.setRule(ofd::Rule::None);
    path.setFillColor(CT_Color::rgb(1, 2, 3));
    EXPECT_EQ(path.getRule(), ofd::Rule::None);
    EXPECT_EQ(path.getFillColor().getValue().getArray(), (Tokens{"1", "2", "3"}));
}

// Colours, names and clips a page object seldom has are its own: a copy takes them along, and changing the
// copy leaves the original as it was.
TEST(PathObject, CopiesCarryTheirOwnColoursNamesAndClips)
{
    ofd::CT_Path path;
    path.setStrokeColor(CT_Color::rgb(1, 2, 3));
    path.setGraphicName("line");
    path.setClips(ofd::CT_Clip());

    ofd::CT_Path copy = path;
    copy.setStrokeColor(CT_Color::rgb(7, 8, 9));
    copy.setGraphicName("other");
    // Despite its name, setClips adds to the list. The copy starts with the one clip it took from
    // the path and ends with two, while the path stays at one.
    copy.setClips(ofd::CT_Clip());
    EXPECT_EQ(path.getStrokeColor().getValue().getArray(), (Tokens{"1", "2", "3"}));
    EXPECT_EQ(path.getGraphicName(), "line");
    EXPECT_EQ(path.getClips().size(), 1u);
    EXPECT_EQ(copy.getStrokeColor().getValue().getArray(), (Tokens{"7", "8", "9"}));
    EXPECT_EQ(copy.getGraphicName(), "other");
    EXPECT_EQ(copy.getClips().size(), 2u);
    // The fill colour was set on neither object, so setting the copy's stroke colour must not
    // bring one into being.
    EXPECT_TRUE(copy.getFillColor().isNull());

    // Covers assignment, where the test above used copy construction. The source is then
    // overwritten by a fresh path: the assigned object must keep its name, and the source must
    // lose its colour, name and clip.
    ofd::CT_Path plain;
    plain = path;
    path = ofd::CT_Path();
    EXPECT_EQ(plain.getGraphicName(), "line");
    EXPECT_TRUE(path.getStrokeColor().isNull());
    EXPECT_TRUE(path.getGraphicName().empty());
    EXPECT_TRUE(path.getClips().empty());
}

TEST(ImageObject, DefaultsAndBorder)
{
    ofd::CT_Image image;
    expectGraphicUnitDefaults(image);
    EXPECT_EQ(image.getResourceID(), ST_TID(0));
    EXPECT_EQ(image.getSubstitution(), ST_TID(0));
    EXPECT_EQ(image.getImageMask(), ST_TID(0));
    // An image that was never given a border still returns one, with the default line width and a
    // null colour, so callers need no separate test for a missing border.
    const ofd::Border fresh = image.getBorder();
    EXPECT_DOUBLE_EQ(fresh.getLineWidth(), 0.353);
    EXPECT_DOUBLE_EQ(fresh.getHorizonalCornerRadius(), 0);
    EXPECT_DOUBLE_EQ(fresh.getVerticalCornerRadius(), 0);
    EXPECT_DOUBLE_EQ(fresh.getDashOffset(), 0);
    EXPECT_EQ(fresh.getDashPattern().size(), 0);
    EXPECT_TRUE(fresh.getBorderColor().isNull());

    // The colour gets a colour space and an alpha besides its components, to show that a border
    // carries the whole colour and not just the three numbers.
    CT_Color colour = CT_Color::rgb(9, 8, 7);
    colour.setColorSpace(ST_TID(2));
    colour.setAlpha(90);
    ofd::Border border;
    border.setLineWidth(0.5);
    border.setHorizonalCornerRadius(1);
    border.setVerticalCornerRadius(2);
    border.setDashOffset(3);
    // The second argument is the separator, so "4 5" becomes the two tokens "4" and "5", kept as
    // text.
    border.setDashPattern(ST_Array("4 5", " "));
    border.setBorderColor(colour);
    image.setBorder(border);
    // Three different IDs, so that a setter or getter reaching the wrong one of the three fields
    // would show.
    image.setResourceID(ST_TID(10));
    image.setSubstitution(ST_TID(11));
    image.setImageMask(ST_TID(12));
    const ofd::Border back = image.getBorder();
    EXPECT_DOUBLE_EQ(back.getLineWidth(), 0.5);
    EXPECT_DOUBLE_EQ(back.getHorizonalCornerRadius(), 1);
    EXPECT_DOUBLE_EQ(back.getVerticalCornerRadius(), 2);
    EXPECT_DOUBLE_EQ(back.getDashOffset(), 3);
    EXPECT_EQ(back.getDashPattern().getArray(), (Tokens{"4", "5"}));
    EXPECT_EQ(back.getBorderColor().getColorSpace(), ST_TID(2));
    EXPECT_EQ(back.getBorderColor().getAlpha(), 90);
    EXPECT_EQ(image.getResourceID(), ST_TID(10));
    EXPECT_EQ(image.getSubstitution(), ST_TID(11));
    EXPECT_EQ(image.getImageMask(), ST_TID(12));
}

TEST(CompositeObject, Defaults)
{
    ofd::CT_Composite composite;
    expectGraphicUnitDefaults(composite);
    EXPECT_EQ(composite.getResourceID(), ST_TID(0));
    composite.setResourceID(ST_TID(40));
    EXPECT_EQ(composite.getResourceID(), ST_TID(40));
}

TEST(TextObject, DefaultsAndCopiedLists)
{
    ofd::CT_Text text;
    expectGraphicUnitDefaults(text);
    EXPECT_EQ(text.getFont(), ST_TID(0));
    // Size, horizontal scale and weight all start at 0. Code that draws from a text object cannot
    // take these defaults as usable factors.
    EXPECT_DOUBLE_EQ(text.getSize(), 0);
    EXPECT_DOUBLE_EQ(text.getHScale(), 0);
    EXPECT_FALSE(text.getStroke());
    EXPECT_FALSE(text.getFill());
    EXPECT_FALSE(text.getItalic());
    EXPECT_DOUBLE_EQ(text.getWeight(), 0);
    EXPECT_EQ(text.getReadDirection(), ofd::Direction::Angle0);
    EXPECT_EQ(text.getCharDirection(), ofd::Direction::Angle0);
    EXPECT_TRUE(text.getFillColor().isNull());
    EXPECT_TRUE(text.getTextCodes().empty());
    EXPECT_TRUE(text.getCGTransforms().empty());

    // The font can be given as a plain number or as an ST_TID; both end up as the same kind of ID.
    text.setFont(7L);
    EXPECT_EQ(text.getFont(), ST_TID(7));
    text.setFont(ST_TID(8));
    EXPECT_EQ(text.getFont(), ST_TID(8));
    // Readers store the direction attribute's integer unchanged, whatever it is.
    text.setReadDirection(static_cast<ofd::Direction>(45));
    EXPECT_EQ(static_cast<int>(text.getReadDirection()), 45);

    for (const char *content : {"一", "二", "三"}) {
        ofd::TextCode code;
        code.setContent(content);
        text.addTextCode(code);
    }
    std::vector<ofd::TextCode> codes = text.getTextCodes();
    // ASSERT rather than EXPECT, because the lines below index into the list and must not run on a
    // shorter one.
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0].getContent(), "一");
    EXPECT_EQ(codes[2].getContent(), "三");
    // The caller holds its own list: emptying it leaves the three codes in the text object.
    codes.clear();
    EXPECT_EQ(text.getTextCodes().size(), 3u);
}

TEST(TextCode, TellsAGivenZeroFromAMissingCoordinate)
{
    ofd::TextCode missing;
    EXPECT_FALSE(missing.hasX());
    EXPECT_FALSE(missing.hasY());
    // The getter gives 0 for a missing coordinate as well as for a given zero, so hasX is the only
    // way to tell them apart.
    EXPECT_DOUBLE_EQ(missing.getX(), 0);

    ofd::TextCode zeroX;
    zeroX.setX(0);
    EXPECT_TRUE(zeroX.hasX());
    EXPECT_FALSE(zeroX.hasY());
    EXPECT_DOUBLE_EQ(zeroX.getX(), 0);

    ofd::TextCode both;
    // Setting both at once marks both as given, even though x is 0.
    both.setCoordinate(0, 12.5);
    EXPECT_TRUE(both.hasX());
    EXPECT_TRUE(both.hasY());
    EXPECT_DOUBLE_EQ(both.getY(), 12.5);

    // The flags travel with copies of the codes.
    ofd::CT_Text text;
    text.addTextCode(missing);
    text.addTextCode(zeroX);
    const std::vector<ofd::TextCode> codes = text.getTextCodes();
    EXPECT_FALSE(codes[0].hasX());
    EXPECT_TRUE(codes[1].hasX());

    // Offsets stay as read: repeat groups are not expanded here.
    ofd::TextCode offsets;
    offsets.setDeltaX(ST_Array("g 3 2.5 1", " "));
    EXPECT_EQ(offsets.getDeltaX().getArray(), (Tokens{"g", "3", "2.5", "1"}));
}

TEST(GlyphTransform, CheckedSetters)
{
    // Discards what earlier tests logged, so the searches below see only lines written from here
    // on.
    newLogLines();
    const char *const positionMessage = "字符编码的起始位置不能为空";
    const char *const countMessage = "变换关系中字符的数值应大于等于 1";

    CT_CGTransform transform;
    // Here -1 stands for a field not set yet.
    EXPECT_EQ(transform.getCodePosition(), -1);
    EXPECT_EQ(transform.getCodeCount(), -1);
    EXPECT_EQ(transform.getGlyphCount(), -1);
    EXPECT_EQ(transform.getGlyphs().size(), 0);

    // A count of 0 is raised to 1 without a log line. A negative count is refused and logged, and
    // the field keeps what it held: -3 given to a fresh transform leaves -1.
    const struct {
        int given;
        int stored;  // after the field held -1
        bool logged;
    } counts[] = {{0, 1, false}, {1, 1, false}, {7, 7, false}, {-3, -1, true}, {-1, -1, true}};
    for (const auto &c : counts) {
        CT_CGTransform fresh;
        fresh.setCodeCount(c.given);
        EXPECT_EQ(fresh.getCodeCount(), c.stored) << c.given;
        // Reading the log also consumes it. Each setter therefore gets its own read, or a message
        // from setCodeCount would be counted for setGlyphCount.
        EXPECT_EQ(newLogLines().find(countMessage) != std::string::npos, c.logged) << c.given;
        fresh.setGlyphCount(c.given);
        EXPECT_EQ(fresh.getGlyphCount(), c.stored) << c.given;
        EXPECT_EQ(newLogLines().find(countMessage) != std::string::npos, c.logged) << c.given;
    }
    // The loop could not tell keeping the old value from resetting to -1, since its fresh
    // transforms already held -1. Here the field holds 5, and the refused -2 must leave it at 5.
    transform.setCodeCount(5);
    transform.setCodeCount(-2);
    EXPECT_EQ(transform.getCodeCount(), 5);

    // The rows run in order on one transform, so the last one depends on the row before it: -1 is
    // refused and the 9 stays. Only -1 is refused here; -2 is stored and not logged.
    const struct {
        int given;
        int stored;
        bool logged;
    } positions[] = {{0, 0, false}, {-2, -2, false}, {9, 9, false}, {-1, 9, true}};
    for (const auto &c : positions) {
        transform.setCodePosition(c.given);
        EXPECT_EQ(transform.getCodePosition(), c.stored) << c.given;
        // Kept in a variable because two searches need it, and a second call would return only
        // newer lines.
        const std::string lines = newLogLines();
        EXPECT_EQ(lines.find(positionMessage) != std::string::npos, c.logged) << c.given;
        if (c.logged) {
            EXPECT_NE(lines.find("[INFO]"), std::string::npos);
        }
    }
}

// Gives the transform as many glyphs as codes. The glyph IDs are one blank-separated string, so
// "11 12" goes with a count of 2.
CT_CGTransform transformAt(int position, int count, const char *glyphs)
{
    CT_CGTransform transform;
    transform.setCodePosition(position);
    transform.setCodeCount(count);
    transform.setGlyphCount(count);
    transform.setGlyphs(ST_Array(glyphs, " "));
    return transform;
}

TEST(GlyphTransformMap, FindsTransformsByExactStart)
{
    ofd::CT_Text text;
    text.addCGTransform(transformAt(0, 2, "11 12"));
    text.addCGTransform(transformAt(5, 1, "50"));
    text.addCGTransform(transformAt(5, 1, "51"));
    const ofd::CGTransformMap map(&text);
    // A later transform is not seen by a map made before it.
    text.addCGTransform(transformAt(8, 1, "80"));

    const struct {
        // Position 1 lies within the stretch that starts at 0 and covers two codes, yet it finds
        // nothing. Position 8 finds nothing because its transform was added after the map was
        // built.
        int position;
        std::optional<std::string> firstGlyph;
    } cases[] = {
        {0, "11"}, {5, "50"},  // the first of two at the same start
        {1, std::nullopt},     // inside a stretch, not at its start
        {-1, std::nullopt},   {8, std::nullopt}, {100, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<CT_CGTransform> found = map.get(c.position);
        // Ends the test when only one side has a value; otherwise the expected glyph could be
        // dereferenced while empty.
        ASSERT_EQ(found.has_value(), c.firstGlyph.has_value()) << c.position;
        if (found) {
            EXPECT_EQ(found->getGlyphs().getArray().front(), *c.firstGlyph) << c.position;
        }
    }
    // A map made from a null text object is allowed and finds nothing.
    EXPECT_FALSE(ofd::CGTransformMap(nullptr).get(0).has_value());
}

}  // namespace
