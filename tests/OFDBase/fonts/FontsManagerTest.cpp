// The font manager: installed families from fontconfig, aliases, the stand-ins for Chinese families, the
// last resort, embedded fonts and the cache.
#include "Font/FontFileSearch.h"
#include "Font/FontsManager.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "FontTestSupport.h"

namespace {

using marvane::test::corpusEntry;

// Runs the font manager against the fonts installed on the machine and checks which font it hands
// back for a request, and how long it keeps it. The fixture's tests share one manager that scanned
// the system once, so its cache carries over from test to test, and cache sizes are compared with
// a count taken in the same test. Requests built by family() go through createFontSimilar, which
// returns a pointer that stays with the manager. The alias table and the file search are tested
// without the fixture, as they need no manager.
class FontsManagerTest : public ::testing::Test {
protected:
    // gtest calls this once for the suite, so the system scan is done once instead of before each
    // test.
    static void SetUpTestSuite()
    {
        manager = new ofd::FontsManager;
        ASSERT_TRUE(manager->loadSysFontFiles());
    }
    static void TearDownTestSuite()
    {
        delete manager;
        manager = nullptr;
    }
    // The family the glyph font for a resource was made of.
    static QString familyOf(const ofd::FontRequest &request, const std::vector<unsigned char> &bytes = {})
    {
        // The pointer is not deleted here, because the manager hands the same one out again for an
        // equal request. A null result becomes readable text, so a failed lookup shows up as a
        // mismatch and not as a crash.
        ofd::TrueTypeFont *font = manager->createFontSimilar(request, bytes);
        return font ? font->getRawFont()->familyName() : QString("(null)");
    }

    // Static because gtest builds a new fixture object for each test, while the manager has to
    // outlive them.
    static ofd::FontsManager *manager;
};

ofd::FontsManager *FontsManagerTest::manager = nullptr;

// Sets the two names and leaves the other fields at their defaults; tests add style flags or a
// font file to the result afterwards.
ofd::FontRequest family(const QString &familyName, const QString &fontName = {})
{
    ofd::FontRequest request;
    request.familyName = familyName;
    request.fontName = fontName;
    return request;
}

TEST_F(FontsManagerTest, InstalledFamiliesAreRecordedWithFileAndFace)
{
    // Held by value, so it is a snapshot that the size after the second load can be compared with.
    const QMap<QString, ofd::InstalledFont> files = manager->getSysFontFiles();
    // A collection's SC face is not its first one.
    const ofd::InstalledFont sans = files.value("Noto Sans CJK SC");
    EXPECT_TRUE(sans.file.endsWith("NotoSansCJK-Regular.ttc")) << sans.file.toStdString();
    // The face index has to be kept with the file: a collection opened at face 0 would give
    // another regional face than the SC one.
    EXPECT_GT(sans.index, 0);
    EXPECT_EQ(sans.family, "Noto Sans CJK SC");
    // A font that declares a Latin and a Chinese name is found by both.
    EXPECT_EQ(files.value("文鼎ＰＬ简中楷").file, files.value("AR PL KaitiM GB").file);
    // QMap::value gives a default entry for an unknown key, so the comparison above would also
    // hold if both names were absent. This line rules that out.
    EXPECT_FALSE(files.value("AR PL KaitiM GB").file.isEmpty());
    for (const ofd::InstalledFont &installed : files)
        EXPECT_TRUE(QFileInfo::exists(installed.file)) << installed.file.toStdString();

    // A second scan is not made.
    EXPECT_TRUE(manager->loadSysFontFiles());
    EXPECT_EQ(manager->getSysFontFiles().size(), files.size());
}

TEST_F(FontsManagerTest, AliasesRecordTheSameFileUnderTheAliasName)
{
    const QMap<QString, ofd::InstalledFont> files = manager->getSysFontFiles();
    // The alias leads from the installed name to the extra key: resolveFontAlias turns "Noto Sans
    // CJK SC" into 宋体, so 宋体 finds the entry of that family.
    EXPECT_EQ(files.value("宋体"), files.value("Noto Sans CJK SC"));
    EXPECT_EQ(files.value("华文隶书"), files.value("Noto Serif CJK SC"));
    EXPECT_FALSE(files.contains("SimSun"));  // not installed, and no installed family has it as alias
}

TEST(FontAliases, TableIsExactAndNotSymmetric)
{
    // An empty alias means the table has no entry. Lookups take a single step: 华文楷体 gives STKaiti
    // and is not followed on to 楷体. The pair 楷体 and STKaiti does point both ways, but SimSun and
    // STSong both lead to 宋体, so a name cannot in general be turned back.
    const struct {
        const char *name;
        const char *alias;
    } cases[] = {
        {"楷体", "STKaiti"},          {"STKaiti", "楷体"},     {"华文楷体", "STKaiti"},
        {"STSong", "宋体"},           {"SimSun", "宋体"},      {"方正小标宋简体", "Heiti TC"},
        {"Noto Sans CJK SC", "宋体"}, {"AR PL UKai CN", "仿宋"}, {"Noto Sans CJK SC Bold", "方正小标宋简体"},
        {"simsun", ""},               {"", ""},                {"Arial", ""},
    };
    // QString treats null and empty as equal, so either result passes for a name without alias.
    for (const auto &c : cases)
        EXPECT_EQ(ofd::FontsManager::resolveFontAlias(QString::fromUtf8(c.name)), QString::fromUtf8(c.alias))
            << c.name;
}

TEST(FontFileSearch, FindsExactFamilyNamesOnly)
{
    const std::wstring sans = ofd::wrl::GetFontFilePath(L"DejaVu Sans");
    EXPECT_NE(sans.find(L"DejaVuSans.ttf"), std::wstring::npos);  // the regular face, not Bold or Oblique
    // Another letter case, a mere prefix and an empty name each give an empty path, which is how
    // the search reports that it found nothing.
    EXPECT_TRUE(ofd::wrl::GetFontFilePath(L"dejavu sans").empty());
    EXPECT_TRUE(ofd::wrl::GetFontFilePath(L"DejaVu").empty());
    EXPECT_TRUE(ofd::wrl::GetFontFilePath(L"").empty());
    EXPECT_NE(ofd::wrl::GetFontFilePath(L"文鼎ＰＬ简中楷").find(L"gkai00mp.ttf"), std::wstring::npos);
}

// Chinese family names reach an installed CJK font: their own entry (an alias), else a stand-in, else the
// last resort.
TEST_F(FontsManagerTest, FamiliesReachInstalledFonts)
{
    const struct {
        ofd::FontRequest request;
        const char *family;
    } cases[] = {
        {family("Noto Serif CJK SC"), "Noto Serif CJK SC"},
        {family("DejaVu Serif"), "DejaVu Serif"},
        {family("宋体"), "Noto Sans CJK SC"},  // the alias of an installed family
        {family("SimSun"), "Noto Serif CJK SC"},
        {family("黑体"), "Noto Sans CJK SC"},
        {family("SimHei"), "Noto Sans CJK SC"},
        {family("楷体"), "AR PL KaitiM GB"},
        {family("KaiTi"), "AR PL KaitiM GB"},
        {family("仿宋"), "Noto Serif CJK SC"},
        {family("仿宋_GB2312"), "Noto Serif CJK SC"},
        {family("文鼎ＰＬ简中楷"), "文鼎ＰＬ简中楷"},
        {family("", "AR PL KaitiM GB"), "AR PL KaitiM GB"},  // FontName when FamilyName is empty
        {family("", ""), "Noto Sans CJK SC"},
        {family("No Such Family"), "Noto Sans CJK SC"},
        {family("simsun"), "Noto Sans CJK SC"},  // names are exact
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.request.familyName.toStdString() + "/" + c.request.fontName.toStdString());
        EXPECT_EQ(familyOf(c.request), QString::fromUtf8(c.family));
    }
}

TEST_F(FontsManagerTest, InstalledFontsTakeTheResourceStyleAndTheLastResortIgnoresIt)
{
    // An installed family takes the weight from the request; the size, which the request does not
    // set, comes out as 10.
    ofd::FontRequest bold = family("Noto Sans CJK SC");
    bold.bold = true;
    ofd::TrueTypeFont *font = manager->createFontSimilar(bold, {});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getRawFont()->weight(), QFont::Bold);
    EXPECT_EQ(font->getFamilyName(), "Noto Sans CJK SC");
    EXPECT_EQ(font->getFontPointSize(), 10);

    ofd::FontRequest unknownBold = family("No Such Family");
    unknownBold.bold = true;
    unknownBold.italic = true;
    // Neither flag survives for an unknown family: the last resort comes back with normal weight
    // and upright.
    font = manager->createFontSimilar(unknownBold, {});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getRawFont()->familyName(), "Noto Sans CJK SC");
    EXPECT_EQ(font->getRawFont()->weight(), QFont::Normal);
    EXPECT_EQ(font->getRawFont()->style(), QFont::StyleNormal);
    EXPECT_EQ(font->getFamilyName(), "Noto Sans CJK SC");
}

TEST_F(FontsManagerTest, RepeatedLookupsShareOneGlyphFont)
{
    ofd::TrueTypeFont *first = manager->createFontSimilar(family("楷体"), {});
    ASSERT_NE(first, nullptr);
    // Counted after the first lookup, since earlier tests may have left fonts in the shared cache.
    // The repeated request must then add nothing.
    const size_t held = manager->cachedFontCount();
    EXPECT_EQ(manager->createFontSimilar(family("楷体"), {}), first);
    EXPECT_EQ(manager->cachedFontCount(), held);
    EXPECT_NE(manager->createFontSimilar(family("黑体"), {}), first);
}

// Two embedded fonts with the same names and bare file names in one package (as fonts 84 and 91 of
// embedded_fonts_annots.ofd, which happen to hold the same bytes there) must each draw with their own glyphs.
TEST_F(FontsManagerTest, EmbeddedFontsWithTheSameNameStayApart)
{
    const std::vector<unsigned char> simSun = corpusEntry("ofd/embedded_fonts_annots.ofd", "Doc_0/Res/font_91_91.ttf");
    const std::vector<unsigned char> subset = corpusEntry("ofd/eleven_pages_font.ofd", "Doc_1/Res/font_1.otf");
    ofd::FontRequest first = family("", "宋体");
    first.fontFile = "font_91_91.ttf";
    // A copy that differs in the file name alone, so the names cannot tell the two fonts apart.
    ofd::FontRequest second = first;
    second.fontFile = "font_1.otf";
    // The address of this local stands for the document that owns the fonts.
    const int document = 0;

    ofd::TrueTypeFont *glyphsOfFirst = manager->createFontSimilar(first, simSun, &document);
    ofd::TrueTypeFont *glyphsOfSecond = manager->createFontSimilar(second, subset, &document);
    ASSERT_NE(glyphsOfFirst, nullptr);
    ASSERT_NE(glyphsOfSecond, nullptr);
    EXPECT_NE(glyphsOfFirst, glyphsOfSecond);
    EXPECT_EQ(glyphsOfFirst->getFamilyName(), "宋体");
    // The full font maps characters; the subset has no character map.
    const QString heng = QString::fromUtf8("横");
    // Index 0 is the missing glyph, so a non-zero index proves that the font maps the character.
    EXPECT_NE(glyphsOfFirst->getRawFont()->glyphIndexesForString(heng).value(0), 0u);
    EXPECT_EQ(glyphsOfSecond->getRawFont()->glyphIndexesForString(heng).value(0), 0u);
    EXPECT_EQ(manager->createFontSimilar(first, simSun, &document), glyphsOfFirst);

    // The same location with other bytes (the same bare name in another folder) is another font.
    ofd::TrueTypeFont *sameLocation = manager->createFontSimilar(first, subset, &document);
    // Bytes and location both belong to a font's identity: this request shares its location with
    // the first font and its bytes with the second, yet equals neither.
    EXPECT_NE(sameLocation, glyphsOfFirst);
    EXPECT_NE(sameLocation, glyphsOfSecond);
    // Released while the local still exists; otherwise a later local at the same address could
    // meet these entries.
    manager->releaseDocumentFonts(&document);
}

TEST_F(FontsManagerTest, EmbeddedFontsNeedALocationAndBytesAndFallBackWhenBroken)
{
    const std::vector<unsigned char> ttf = corpusEntry("ofd/embedded_fonts_annots.ofd", "Doc_0/Res/font_91_91.ttf");
    // Bytes without a file name are not used, and the family is looked up among the installed
    // fonts.
    ofd::FontRequest noLocation = family("楷体");
    EXPECT_EQ(familyOf(noLocation, ttf), "AR PL KaitiM GB");

    ofd::FontRequest noBytes = family("楷体");
    noBytes.fontFile = "font_91_91.ttf";
    EXPECT_EQ(familyOf(noBytes, {}), "AR PL KaitiM GB");

    ofd::FontRequest broken = family("楷体");
    broken.fontFile = "broken.ttf";
    // Bytes that are no font make the embedded load fail, and the lookup goes on by family name as
    // if nothing were embedded.
    const std::vector<unsigned char> garbage(500, 0x11);
    EXPECT_EQ(familyOf(broken, garbage), "AR PL KaitiM GB");
}

TEST_F(FontsManagerTest, ReleasingADocumentDropsOnlyItsFonts)
{
    const std::vector<unsigned char> ttf = corpusEntry("ofd/embedded_fonts_annots.ofd", "Doc_0/Res/font_91_91.ttf");
    ofd::FontRequest request = family("", "宋体");
    request.fontFile = "font_91_91.ttf";
    // Equal values but different addresses, hence two separate owners.
    const int first = 0, second = 0;
    // Fetched before the count is taken, so that its own entry is already part of it.
    ofd::TrueTypeFont *installed = manager->createFontSimilar(family("黑体"), {});
    const size_t before = manager->cachedFontCount();
    ofd::TrueTypeFont *ofFirst = manager->createFontSimilar(request, ttf, &first);
    ofd::TrueTypeFont *ofSecond = manager->createFontSimilar(request, ttf, &second);
    ASSERT_NE(ofFirst, nullptr);
    EXPECT_NE(ofFirst, ofSecond);
    // Same request and same bytes, still two entries: fonts are not shared between documents, so
    // releasing one cannot pull a font from under the other.
    EXPECT_EQ(manager->cachedFontCount(), before + 2);

    manager->releaseDocumentFonts(&first);
    EXPECT_EQ(manager->cachedFontCount(), before + 1);
    // The same pointers come back, so these lookups add nothing and the count can return to its
    // starting value below.
    EXPECT_EQ(manager->createFontSimilar(request, ttf, &second), ofSecond);
    EXPECT_EQ(manager->createFontSimilar(family("黑体"), {}), installed);
    manager->releaseDocumentFonts(&second);
    // Releasing null drops nothing, so the installed fonts, which were requested without a
    // document, stay cached.
    manager->releaseDocumentFonts(nullptr);
    EXPECT_EQ(manager->cachedFontCount(), before);
}

TEST_F(FontsManagerTest, SmallQueries)
{
    // The argument has no spaces, unlike the family "Noto Sans CJK SC", but it does occur in the
    // file name NotoSansCJK-Regular.ttc. Letter case counts, and an empty name does not match.
    EXPECT_TRUE(manager->isSysFontFamilies("NotoSansCJK"));
    EXPECT_FALSE(manager->isSysFontFamilies(""));
    EXPECT_FALSE(manager->isSysFontFamilies("notosanscjk"));
    EXPECT_FALSE(manager->getDefaultFontFamily().isEmpty());

    ofd::FontRequest styled = family("x");
    styled.italic = styled.bold = styled.fixedWidth = true;
    // The family comes from the first argument and the request adds just its style flags, so the
    // "x" in it has no effect.
    const QFont font = manager->getFont("AR PL KaitiM GB", styled);
    EXPECT_EQ(font.family(), "AR PL KaitiM GB");
    EXPECT_EQ(font.pixelSize(), 10);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.fixedPitch());
}

}  // namespace
