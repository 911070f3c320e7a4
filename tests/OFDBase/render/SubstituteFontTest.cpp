// Text in a font the document does not carry: the stand-in font draws the characters, never the glyph
// indexes meant for the missing file. Pages are 100 x 50 mm drawn at 4 pixels per millimetre.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixtures.h"
#include "RenderTestSupport.h"

using marvane::test::inkedPixels;
using marvane::test::layer;
using marvane::test::OpenedPage;
using marvane::test::RenderPackage;

namespace {

QImage renderedText(const std::string &transforms)
{
    RenderPackage package;
    package.resources = R"(<ofd:Fonts><ofd:Font ID="3" FontName="No Such Face" FamilyName="No Such Face"/></ofd:Fonts>)";
    package.content = layer(R"(<ofd:TextObject ID="5" Boundary="0 0 100 50" Font="3" Size="12">)" + transforms +
                            R"(<ofd:TextCode X="5" Y="20" DeltaX="12 12 12">ABCD</ofd:TextCode></ofd:TextObject>)");
    return OpenedPage(package).render(QSize(400, 200));
}

}  // namespace

TEST(SubstituteFont, GlyphIndexesOfAMissingFontGiveWayToTheCharacters)
{
    const QImage byCharacters = renderedText("");
    ASSERT_GT(inkedPixels(byCharacters), 200) << "a stand-in font draws the letters";
    // Glyph indexes made for the missing file: in any stand-in they name unrelated glyphs (or none).
    const QImage byIndexes = renderedText(
        R"(<ofd:CGTransform CodePosition="0" CodeCount="4" GlyphCount="4"><ofd:Glyphs>3 900 7 1200</ofd:Glyphs>)"
        "</ofd:CGTransform>");
    EXPECT_EQ(byIndexes, byCharacters) << "the same letters at the same places";
}
