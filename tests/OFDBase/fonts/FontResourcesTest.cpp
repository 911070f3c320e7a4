// Font resources read from a real document's resource file become glyph fonts: embedded ones from their
// files in the package, the one without a file from the installed fonts.
#include "Font/FontsManager.h"
#include "Res/Res.h"

#include <set>

#include <gtest/gtest.h>

#include "FontTestSupport.h"

namespace {

using marvane::test::corpusEntry;

TEST(FontResources, EveryFontOfTheEmbeddedFontsDocumentGetsAGlyphFont)
{
    const QString package = "ofd/embedded_fonts_annots.ofd";
    const std::vector<unsigned char> part = corpusEntry(package, "Doc_0/PublicRes.xml");
    ofd::PublicRes res;
    ASSERT_TRUE(res.loadStream(std::string(part.begin(), part.end())));
    ASSERT_EQ(res.getFonts().size(), 9u);

    ofd::FontsManager fonts;
    fonts.loadSysFontFiles();
    const int document = 0;
    std::set<ofd::TrueTypeFont *> made;
    for (const ofd::Font &font : res.getFonts()) {
        SCOPED_TRACE(font.getID().value);
        std::vector<unsigned char> bytes;
        if (font.getFontFile().isValid()) {
            bytes = corpusEntry(package, "Doc_0/" + res.getBaseLoc().getOriginalLocPath() + "/" +
                                             font.getFontFile().getOriginalLocPath());
            ASSERT_FALSE(bytes.empty());
        }
        ofd::TrueTypeFont *glyphFont = fonts.createFontSimilar(font, bytes, &document);
        ASSERT_NE(glyphFont, nullptr);
        EXPECT_TRUE(glyphFont->isSucc());
        made.insert(glyphFont);
        if (!font.getFontFile().isValid()) {
            // 宋体 without a file: the installed family that has it as alias.
            EXPECT_EQ(glyphFont->getRawFont()->familyName(), "Noto Sans CJK SC");
            EXPECT_FALSE(glyphFont->getUnicodeGlyphPath(QString::fromUtf8("宋")).isEmpty());
        }
    }
    EXPECT_EQ(made.size(), 9u);
    fonts.releaseDocumentFonts(&document);
    EXPECT_EQ(fonts.cachedFontCount(), 1u);  // the installed one stays with its thread
}

}  // namespace
