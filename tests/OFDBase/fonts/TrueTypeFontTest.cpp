// Glyph fonts from embedded font bytes, installed fonts and Qt's font matching: outlines and boxes.
#include "Font/TrueTypeFont.h"
#include "Font/FontFileSearch.h"

#include <gtest/gtest.h>

#include <QFont>

#include "FontTestSupport.h"

namespace {

using marvane::test::corpusEntry;

const QString embeddedFonts = "ofd/embedded_fonts_annots.ofd";

// The outlines a glyph font gives (unhinted, read by FreeType directly) cover what Qt's glyph paths of the
// same font cover, for the first glyphs of the font: the same box and the same inside, tested on a grid.
// Qt's paths are hinted at the em size, which moves edges by up to about 1 % of the em: that much is allowed
// (a wrong scale, direction, glyph or a lost contour moves far more).
void expectUnhintedOutlinesMatchQt(ofd::TrueTypeFont &font)
{
    constexpr qreal size = 100;
    QRawFont qt = *font.getRawFont();
    qt.setPixelSize(size);
    int compared = 0;
    for (quint32 glyph = 0; glyph < 300 && compared < 60; ++glyph) {
        const QPainterPath expected = qt.pathForGlyph(glyph);
        const QPainterPath outline = font.glyphPath(glyph, size);
        ASSERT_EQ(outline.isEmpty(), expected.isEmpty()) << "glyph " << glyph;
        if (expected.isEmpty())
            continue;
        ++compared;
        const QRectF box = expected.boundingRect();
        const QRectF got = outline.boundingRect();
        EXPECT_NEAR(got.left(), box.left(), size / 100) << "glyph " << glyph;
        EXPECT_NEAR(got.top(), box.top(), size / 100) << "glyph " << glyph;
        EXPECT_NEAR(got.right(), box.right(), size / 100) << "glyph " << glyph;
        EXPECT_NEAR(got.bottom(), box.bottom(), size / 100) << "glyph " << glyph;
        int differing = 0;
        for (int i = 0; i < 40; ++i) {
            for (int j = 0; j < 40; ++j) {
                const QPointF point(box.left() + box.width() * (i + 0.5) / 40,
                                    box.top() + box.height() * (j + 0.5) / 40);
                differing += outline.contains(point) != expected.contains(point);
            }
        }
        EXPECT_LE(differing, 160) << "glyph " << glyph << " of 1600 points";
    }
    EXPECT_GT(compared, 0);
}

// Every embedded font of the corpus: TrueType, CFF and OpenType, full fonts and subsets (some without a
// character map). The two Arial subsets hold nothing but the .notdef glyph.
TEST(TrueTypeFont, EveryEmbeddedCorpusFontLoadsAndHasOutlines)
{
    const struct {
        QString package;
        std::string entry;
    } fonts[] = {
        {embeddedFonts, "Doc_0/Res/font_84_84.cff"},      {embeddedFonts, "Doc_0/Res/font_91_91.ttf"},
        {embeddedFonts, "Doc_0/Res/font_133_133.cff"},    {embeddedFonts, "Doc_0/Res/font_13132.ttf"},
        {embeddedFonts, "Doc_0/Res/font_13132_0.ttf"},    {embeddedFonts, "Doc_0/Res/font_13132_1.ttf"},
        {embeddedFonts, "Doc_0/Res/font_13132_2.ttf"},    {embeddedFonts, "Doc_0/Res/font_5707_5707.ttf"},
        {"ofd/eleven_pages_font.ofd", "Doc_1/Res/font_1.otf"},
    };
    for (const auto &font : fonts) {
        SCOPED_TRACE(font.entry);
        const std::vector<unsigned char> bytes = corpusEntry(font.package, font.entry);
        ASSERT_FALSE(bytes.empty());
        ofd::TrueTypeFont glyphFont(bytes);
        ASSERT_TRUE(glyphFont.isSucc());
        bool outlined = false;
        const quint32 firstGlyph = font.entry.find("font_13132_") != std::string::npos ? 0 : 1;
        for (quint32 glyph = firstGlyph; glyph < 5000 && !outlined; ++glyph)
            outlined = !glyphFont.getRawFont()->pathForGlyph(glyph).isEmpty();
        EXPECT_TRUE(outlined);
        expectUnhintedOutlinesMatchQt(glyphFont);
    }
}

TEST(TrueTypeFont, UnhintedOutlinesOfInstalledFontFilesMatchQt)
{
    for (const char *file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"}) {
        SCOPED_TRACE(file);
        ofd::TrueTypeFont glyphFont{std::filesystem::path(file)};
        ASSERT_TRUE(glyphFont.isSucc()) << "fonts-dejavu-core and fonts-noto-cjk are build packages";
        expectUnhintedOutlinesMatchQt(glyphFont);
    }
}

TEST(TrueTypeFont, OutlineAndBoxOfTheFirstCharacter)
{
    ofd::TrueTypeFont font(corpusEntry(embeddedFonts, "Doc_0/Res/font_84_84.cff"));
    ASSERT_TRUE(font.isSucc());
    const QPainterPath heng = font.getUnicodeGlyphPath(QString::fromUtf8("横看成岭"));
    ASSERT_FALSE(heng.isEmpty());
    EXPECT_EQ(heng, font.getUnicodeGlyphPath(QString::fromUtf8("横")));
    EXPECT_NE(heng, font.getUnicodeGlyphPath(QString::fromUtf8("看")));

    // Pixel size 10: a CJK ideograph about 10 units wide, above the baseline (y downwards).
    const QRectF box = font.getBoundingRect(QString::fromUtf8("横看"));
    EXPECT_GT(box.width(), 5);
    EXPECT_LT(box.width(), 11);
    EXPECT_LT(box.top(), -5);
    EXPECT_EQ(box, font.getBoundingRect(QString::fromUtf8("横")));

    // The renderer measures in millimetres by setting the pixel size to the text size: the box scales with
    // it, not rounded to whole units.
    font.getRawFont()->setPixelSize(3.88);
    const QRectF small = font.getBoundingRect(QString::fromUtf8("横"));
    EXPECT_NEAR(small.width(), box.width() * 0.388, 0.05);
    EXPECT_NEAR(small.top(), box.top() * 0.388, 0.05);
    const QRectF dot = font.getBoundingRect(".");
    EXPECT_GT(dot.left(), 0.1);
    EXPECT_LT(dot.width(), 0.6);
}

TEST(TrueTypeFont, NothingLoadedOrNothingToMeasureGivesEmptyResults)
{
    ofd::TrueTypeFont unloaded;
    EXPECT_FALSE(unloaded.isSucc());
    EXPECT_TRUE(unloaded.getUnicodeGlyphPath("A").isEmpty());
    EXPECT_EQ(unloaded.getBoundingRect("A"), QRectF(0, 0, 0, 0));

    const std::vector<unsigned char> garbage(2000, 0x5a);
    ofd::TrueTypeFont broken(garbage);
    EXPECT_FALSE(broken.isSucc());
    EXPECT_FALSE(broken.loadFromFile("/nonexistent/font.ttf"));

    ofd::TrueTypeFont loaded(corpusEntry(embeddedFonts, "Doc_0/Res/font_84_84.cff"));
    ASSERT_TRUE(loaded.isSucc());
    EXPECT_TRUE(loaded.getUnicodeGlyphPath("").isEmpty());
    EXPECT_EQ(loaded.getBoundingRect(""), QRectF(0, 0, 0, 0));
    // A space has no outline.
    EXPECT_TRUE(loaded.getUnicodeGlyphPath(" ").isEmpty());
}

// A glyph without ink keeps a box in the raw font's units: its advance wide, ascent plus descent high.
TEST(TrueTypeFont, SpaceGetsAdvanceAndLineHeightInFontUnits)
{
    ofd::TrueTypeFont font;
    ASSERT_TRUE(font.loadFromQFont(QFont("Noto Sans CJK SC")));
    QRawFont *raw = font.getRawFont();
    for (qreal pixelSize : {10.0, 3.5}) {
        SCOPED_TRACE(pixelSize);
        raw->setPixelSize(pixelSize);
        const QList<quint32> glyphs = raw->glyphIndexesForString(" ");
        const qreal advance = raw->advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics).value(0).x();
        ASSERT_GT(advance, 0);
        const QRectF box = font.getBoundingRect(" A");
        EXPECT_DOUBLE_EQ(box.x(), 0);
        EXPECT_DOUBLE_EQ(box.y(), -raw->ascent());
        EXPECT_DOUBLE_EQ(box.width(), advance);
        EXPECT_DOUBLE_EQ(box.height(), raw->ascent() + raw->descent());
    }
    // The same whatever the measuring family and size say.
    font.setFamilyName("Noto Sans CJK SC");
    font.setFontPointSize(10);
    EXPECT_DOUBLE_EQ(font.getBoundingRect(" ").height(), raw->ascent() + raw->descent());
}

// A character's advance in ems is the same whatever pixel size the raw font was last set to, by a text drawn
// or measured before (the raw font's own advances are rounded at its size); it is the glyph's advance (a
// character the font lacks takes its missing glyph's advance); an unloaded font advances by 0.
TEST(TrueTypeFont, CharacterAdvancesAreTheSameWhateverSizeTheFontWasLeftAt)
{
    ofd::TrueTypeFont font;
    ASSERT_TRUE(font.loadFromQFont(QFont("DejaVu Sans")));
    QRawFont *raw = font.getRawFont();
    const std::vector<char32_t> characters = {U'i', U'W', U'1', U' ', U'横'};
    std::vector<qreal> first;
    for (qreal pixelSize : {10.0, 3.88, 100.0, 3.7041687965393066, 10.0}) {
        raw->setPixelSize(pixelSize);
        std::vector<qreal> ems;
        for (const char32_t character : characters) {
            SCOPED_TRACE(testing::Message() << "size " << pixelSize << " character " << quint32(character));
            const QList<quint32> glyphs = raw->glyphIndexesForString(QString::fromUcs4(&character, 1));
            const qreal atSize = raw->advancesForGlyphIndexes(glyphs).value(0).x() / pixelSize;
            ems.push_back(font.characterAdvanceEm(character));
            EXPECT_NEAR(ems.back(), atSize, 0.01);
            EXPECT_EQ(font.characterAdvanceEm(character), ems.back()) << "asked again";
        }
        if (first.empty())
            first = ems;
        EXPECT_EQ(ems, first) << "at size " << pixelSize;
    }
    EXPECT_LT(font.characterAdvanceEm(U'i'), font.characterAdvanceEm(U'W'));
    EXPECT_NEAR(font.characterAdvanceEm(U'W'), 0.99, 0.1);
    EXPECT_EQ(ofd::TrueTypeFont().characterAdvanceEm(U'W'), 0);
}

TEST(TrueTypeFont, QFontPicksTheNamedFaceOfACollection)
{
    // The SC face is not face 0 of its .ttc.
    for (const QString family : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
        ofd::TrueTypeFont font;
        ASSERT_TRUE(font.loadFromQFont(QFont(family)));
        EXPECT_EQ(font.getRawFont()->familyName(), family);
        EXPECT_FALSE(font.getUnicodeGlyphPath(QString::fromUtf8("宋")).isEmpty());
    }
}

TEST(TrueTypeFont, LoadingAgainReplacesTheFont)
{
    const QString song = QString::fromUtf8("宋");
    ofd::TrueTypeFont font;
    ASSERT_TRUE(font.loadFromQFont(QFont("DejaVu Sans")));
    EXPECT_EQ(font.getRawFont()->glyphIndexesForString(song).value(0), 0u);
    ASSERT_TRUE(font.loadFromQFont(QFont("Noto Serif CJK SC")));
    EXPECT_NE(font.getRawFont()->glyphIndexesForString(song).value(0), 0u);
    EXPECT_FALSE(font.loadFromBuffer({}));
    EXPECT_FALSE(font.isSucc());
}

TEST(TrueTypeFont, LoadsAnInstalledFileFoundByFamily)
{
    const std::wstring file = ofd::wrl::GetFontFilePath(L"DejaVu Sans");
    ASSERT_FALSE(file.empty());
    ofd::TrueTypeFont font{std::filesystem::path(file)};
    ASSERT_TRUE(font.isSucc());
    EXPECT_EQ(font.getRawFont()->familyName(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(font.getRawFont()->pixelSize(), 10);
}

}  // namespace
