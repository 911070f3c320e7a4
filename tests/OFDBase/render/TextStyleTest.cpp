// Bold and italic text: a text's own Weight and Italic, or its font's Bold and Italic, show on the page, in a
// face of that style where one is installed and made up (a thicker outline, a slant) where the face has none.
// Each page holds one text of 20 mm on a 100 x 50 mm page drawn at 4 pixels per millimetre, in the embedded
// DejaVu Sans (no bold or oblique face inside) or the installed Noto Sans CJK SC (a bold face, no italic).
#include <gtest/gtest.h>

#include <QImage>

#include "Document/Page.h"
#include "RenderFixtures.h"
#include "Text/TextPage.h"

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

int inkOf(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 128;
    return ink;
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

}  // namespace

TEST(TextStyle, BoldWeightsAndBoldFontsDrawMoreInk)
{
    ASSERT_FALSE(marvane::test::readFileBytes(kDejaVu).empty()) << "fonts-dejavu-core is one of the build packages";
    for (const FontCase &font : kFonts) {
        SCOPED_TRACE(font.name);
        const int normal = inkOf(render(styledText(font, "")));
        ASSERT_GT(normal, 1000) << "the normal text is drawn";
        EXPECT_EQ(inkOf(render(styledText(font, R"(Weight="400")"))), normal);
        EXPECT_EQ(inkOf(render(styledText(font, R"(Weight="500")"))), normal) << "500 is not bold";
        for (const char *bold : {R"(Weight="600")", R"(Weight="800")", R"(Weight="900")"})
            EXPECT_GT(inkOf(render(styledText(font, bold))), normal * 1.15) << bold;
        EXPECT_GT(inkOf(render(styledText(font, "", R"(Bold="true")"))), normal * 1.15) << "the font's Bold";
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
            EXPECT_NEAR(inkOf(italic), inkOf(normal), inkOf(normal) / 10) << "a slant keeps the ink";
        }
        const QImage both = render(styledText(font, R"(Italic="true" Weight="700")"));
        EXPECT_GE(leanOf(both), 8);
        EXPECT_GT(inkOf(both), inkOf(normal) * 1.15);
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
            EXPECT_GT(inkOf(image), 0) << "the sized text is drawn";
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
