// Bold and italic text: a text's own Weight and Italic, or its font's Bold and Italic, show on the page, in a
// face of that style where one is installed and made up (a thicker outline, a slant) where the face has none.
// Where text goes when a producer leaves things out: codes without DeltaX step by their glyphs' advances,
// and text objects without Font, Size, Boundary or X/Y keep their characters and draw where it is safe.
// Each page holds one text of 20 mm on a 100 x 50 mm page drawn at 4 pixels per millimetre, in the embedded
// DejaVu Sans (no bold or oblique face inside) or the installed Noto Sans CJK SC (a bold face, no italic).
#include <gtest/gtest.h>

#include <QImage>
#include <QRawFont>

#include "Document/Page.h"
#include "RenderFixtures.h"
#include "RenderTestSupport.h"
#include "Text/TextPage.h"

using marvane::test::inkedPixels;
using marvane::test::layer;
using marvane::test::OpenedPage;
using marvane::test::RenderPackage;

namespace {

const QSize kImageSize(400, 200);
const char *const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FontCase {
    const char *name;
    bool embedded;
};
const FontCase kFonts[] = {{"embedded DejaVu Sans", true}, {"installed Noto Sans CJK SC", false}};

// A page with one text "HIH" at (10, 30) mm in the font; textAttributes and fontAttributes go on the text
// object and the font resource.
RenderPackage styledText(const FontCase &font, const std::string &textAttributes,
                         const std::string &fontAttributes = "")
{
    RenderPackage package;
    if (font.embedded) {
        package.resources = R"(<ofd:Fonts><ofd:Font ID="50" FontName="Embedded" FamilyName="Embedded" )" +
                            fontAttributes + "><ofd:FontFile>font.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>";
        package.files["font.ttf"] = marvane::test::readFileBytes(kDejaVu);
    } else {
        package.resources = R"(<ofd:Fonts><ofd:Font ID="50" FontName="Noto Sans CJK SC" )"
                            R"(FamilyName="Noto Sans CJK SC" )" +
                            fontAttributes + "/></ofd:Fonts>";
    }
    package.content = layer(R"(<ofd:TextObject ID="3" Boundary="0 0 100 50" Font="50" Size="20" )" +
                            textAttributes + R"(><ofd:TextCode X="10" Y="30">HIH</ofd:TextCode></ofd:TextObject>)");
    return package;
}

QImage render(const RenderPackage &package)
{
    return OpenedPage(package).render(kImageSize);
}

// The first inked column of the first or last inked row; -1 on an empty image.
int firstInkOfRow(const QImage &image, bool topRow)
{
    for (int i = 0; i < image.height(); ++i) {
        const int y = topRow ? i : image.height() - 1 - i;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                return x;
        }
    }
    return -1;
}

// How far right the top row of ink starts from the bottom row, in pixels.
int leanOf(const QImage &image)
{
    return firstInkOfRow(image, true) - firstInkOfRow(image, false);
}

// A page of the objects, with DejaVu Sans embedded as font 50.
RenderPackage withEmbeddedFont(const std::string &objects)
{
    RenderPackage package = styledText(kFonts[0], "");
    package.content = layer(objects);
    return package;
}

// The inked pixels' bounding box, in millimetres; null when nothing is inked.
QRectF inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                box |= QRect(x, y, 1, 1);
    return box.isNull() ? QRectF() : QRectF(box.x() / 4.0, box.y() / 4.0, box.width() / 4.0, box.height() / 4.0);
}

// DejaVu Sans's advance of a character at a size in millimetres, as its design gives it: measured at a size
// where the raw font's rounding of advances is far below a micrometre, and scaled.
double advanceOf(QChar character, double size)
{
    const double measuredAt = 10000;
    const QRawFont font(QString(kDejaVu), measuredAt);
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(character));
    return font.advancesForGlyphIndexes(glyphs).first().x() * size / measuredAt;
}

}  // namespace

TEST(TextStyle, BoldWeightsAndBoldFontsDrawMoreInk)
{
    ASSERT_FALSE(marvane::test::readFileBytes(kDejaVu).empty()) << "fonts-dejavu-core is one of the build packages";
    for (const FontCase &font : kFonts) {
        SCOPED_TRACE(font.name);
        const int normal = inkedPixels(render(styledText(font, "")));
        ASSERT_GT(normal, 1000) << "the normal text is drawn";
        EXPECT_EQ(inkedPixels(render(styledText(font, R"(Weight="400")"))), normal);
        EXPECT_EQ(inkedPixels(render(styledText(font, R"(Weight="500")"))), normal) << "500 is not bold";
        for (const char *bold : {R"(Weight="600")", R"(Weight="800")", R"(Weight="900")"})
            EXPECT_GT(inkedPixels(render(styledText(font, bold))), normal * 1.15) << bold;
        EXPECT_GT(inkedPixels(render(styledText(font, "", R"(Bold="true")"))), normal * 1.15) << "the font's Bold";
        EXPECT_NEAR(leanOf(render(styledText(font, R"(Weight="800")"))), 0, 1) << "bold does not lean";
    }
}

TEST(TextStyle, ItalicTextLeansRight)
{
    for (const FontCase &font : kFonts) {
        SCOPED_TRACE(font.name);
        const QImage normal = render(styledText(font, ""));
        EXPECT_NEAR(leanOf(normal), 0, 1) << "the upright H starts at about the same column at top and bottom";
        // The capitals are about 14.6 mm (58 pixels) high: a slant of 0.2 moves their top about 12 pixels.
        for (const auto &[text, resource] : {std::pair<const char *, const char *>{R"(Italic="true")", ""},
                                             std::pair<const char *, const char *>{"", R"(Italic="true")"}}) {
            const QImage italic = render(styledText(font, text, resource));
            EXPECT_GE(leanOf(italic), 8) << text << resource;
            EXPECT_LE(leanOf(italic), 16) << text << resource;
            EXPECT_NEAR(inkedPixels(italic), inkedPixels(normal), inkedPixels(normal) / 10) << "a slant keeps the ink";
        }
        const QImage both = render(styledText(font, R"(Italic="true" Weight="700")"));
        EXPECT_GE(leanOf(both), 8);
        EXPECT_GT(inkedPixels(both), inkedPixels(normal) * 1.15);
    }
}

TEST(TextStyle, ExtractedBoxesFollowTheSlant)
{
    for (const FontCase &font : kFonts) {
        SCOPED_TRACE(font.name);
        OpenedPage upright(styledText(font, ""));
        OpenedPage italic(styledText(font, R"(Italic="true")"));
        ofd::TextPage uprightText(upright.page());
        ofd::TextPage italicText(italic.page());
        uprightText.init();
        italicText.init();
        ASSERT_EQ(uprightText.countChars(), 3);
        ASSERT_EQ(italicText.countChars(), 3);
        const QRectF straight = uprightText.getCharBox(0);
        const QRectF slanted = italicText.getCharBox(0);
        // The box of a slanted H reaches further right by its height times the slant.
        EXPECT_NEAR(slanted.left(), straight.left(), 0.05);
        EXPECT_NEAR(slanted.right() - straight.right(), straight.height() * 0.2, 0.3);
        EXPECT_NEAR(slanted.height(), straight.height(), 0.05);
    }
}

TEST(TextStyle, TextWithoutAUsableSizeShowsNothingAndKeepsItsCharacters)
{
    // Size 0, no Size at all, or a size no font can be scaled to: nothing is drawn (in bold too, whose pen
    // width follows the size), the page's other text still is, and the characters are extracted without
    // boxes.
    for (const FontCase &font : kFonts) {
        for (const char *size : {R"(Size="0")", "", R"(Size="-3")", R"(Size="1e300")"}) {
            SCOPED_TRACE(std::string(font.name) + " " + size);
            RenderPackage package = styledText(font, "");
            package.content = layer(std::string(R"(<ofd:TextObject ID="3" Boundary="0 0 100 50" Font="50" )") +
                                    size + R"( Weight="800"><ofd:TextCode X="10" Y="30">HIH</ofd:TextCode>)"
                                    R"(</ofd:TextObject><ofd:TextObject ID="4" Boundary="0 0 100 50" Font="50" )"
                                    R"(Size="5"><ofd:TextCode X="60" Y="40">H</ofd:TextCode></ofd:TextObject>)");
            OpenedPage page(package);
            const QImage image = page.render(kImageSize);
            EXPECT_GT(inkedPixels(image), 0) << "the sized text is drawn";
            EXPECT_NEAR(firstInkOfRow(image, true), firstInkOfRow(image, false), 1) << "ink only of the upright H";
            EXPECT_GE(firstInkOfRow(image, true), 4 * 60 - 2);

            ofd::TextPage text(page.page());
            text.init();
            ASSERT_EQ(text.countChars(), 4);
            EXPECT_TRUE(text.getCharBox(0).isEmpty());
            EXPECT_FALSE(text.getCharBox(3).isEmpty());
        }
    }
}


TEST(TextPlacement, CodesWithoutDeltaXStepByTheirGlyphsAdvances)
{
    const double h = advanceOf('H', 10), i = advanceOf('I', 10);
    const std::string glyphs =
        R"(<ofd:CGTransform CodePosition="0" CodeCount="3" GlyphCount="3"><ofd:Glyphs>43 44 43</ofd:Glyphs>)"
        "</ofd:CGTransform>";
    const struct {
        const char *name;
        std::string attributes;  // on the text object
        std::string code;        // attributes of the text code
        std::string children;    // after the text code
        double firstStep, secondStep;
    } cases[] = {
        {"no DeltaX: the advances", "", "", "", h, i},
        {"in the text's horizontal scale", R"(HScale="0.5")", "", "", h / 2, i / 2},
        {"a DeltaX steps exactly as given", "", R"(DeltaX="5 6")", "", 5, 6},
        {"a column steps down by DeltaY only", "", R"(DeltaY="12 12")", "", 0, 0},
        {"glyph transforms keep the code in place", "", "", glyphs, 0, 0},
    };
    for (const auto &c : cases) {
        OpenedPage page(withEmbeddedFont(R"(<ofd:TextObject ID="3" Boundary="0 0 100 50" Font="50" Size="10" )" +
                                         c.attributes + R"(><ofd:TextCode X="10" Y="30" )" + c.code +
                                         ">HIH</ofd:TextCode>" + c.children + "</ofd:TextObject>"));
        ofd::TextPage text(page.page());
        text.init();
        ASSERT_EQ(text.countChars(), 3) << c.name;
        const std::vector<ofd::TextChar> &chars = text.chars();
        EXPECT_NEAR(chars[1].x - chars[0].x, c.firstStep, 1e-3) << c.name;
        EXPECT_NEAR(chars[2].x - chars[1].x, c.secondStep, 1e-3) << c.name;

        // What is drawn lies where the characters were extracted: the ink inside the union of their boxes.
        const QRectF ink = inkBox(page.render(kImageSize));
        ASSERT_FALSE(ink.isNull()) << c.name;
        const QRectF boxes = text.getCharBox(0) | text.getCharBox(1) | text.getCharBox(2);
        EXPECT_TRUE(boxes.adjusted(-0.5, -0.5, 0.5, 0.5).contains(ink)) << c.name;
        if (c.firstStep > 0)
            EXPECT_GT(ink.width(), boxes.width() - 1) << c.name << ": the characters stand side by side";
    }
}

TEST(TextPlacement, TextWithoutFontSizeOrBoundaryKeepsItsCharacters)
{
    const struct {
        const char *name;
        std::string attributes;
        bool ink;
    } cases[] = {
        {"neither Font nor Size: text, no ink", "", false},
        {"a Size and no Font: the stand-in font", R"(Size="5")", true},
        {"Font and Size, no Boundary", R"(Font="50" Size="5")", true},
        {"a Font without Size: no size is made up", R"(Font="50")", false},
    };
    for (const auto &c : cases) {
        OpenedPage page(withEmbeddedFont(R"(<ofd:TextObject ID="1" CTM="1 0 0 1 30 25" )" + c.attributes +
                                         "><ofd:TextCode>AB</ofd:TextCode></ofd:TextObject>"));
        ofd::TextPage text(page.page());
        text.init();
        EXPECT_EQ(text.getStringAtPos(0, text.countChars()), "AB") << c.name;
        const QRectF ink = inkBox(page.render(kImageSize));
        EXPECT_EQ(!ink.isNull(), c.ink) << c.name;
        if (!c.ink)
            continue;
        // The first glyph stands on the baseline at (30, 25) mm; the two letters of 5 mm reach about 7 mm on.
        EXPECT_NEAR(ink.left(), 30, 0.5) << c.name;
        EXPECT_NEAR(ink.bottom(), 25, 0.5) << c.name;
        EXPECT_GT(ink.top(), 20) << c.name;
        EXPECT_LT(ink.right(), 38) << c.name;
        EXPECT_GT(ink.right(), 35) << c.name << ": the second letter stands beside the first";
    }
}
