// Text extraction while a document opens: fonts from the package or the system, template text, nested
// blocks, and the real documents.

#include <vector>

#include <QImage>
#include <QRectF>
#include <QString>

#include <gtest/gtest.h>

#include "DecimalCommaLocale.h"
#include "Document/Document.h"
#include "Document/Page.h"
#include "EngineFixtures.h"
#include "Text/TextPage.h"

using namespace marvane::test;

namespace {

// Opens packages built in memory and real corpus documents through the engine's file handler, then
// compares the text container of a page with the expected characters, runs and boxes.
// embeddedFontPackage supplies the built package, and other tests alter a copy of it before
// opening: one inserts a broken text object, another rewrites the namespace prefix. allText
// flattens a container into one string for those comparisons. Two later tests also render the
// page, to hold the boxes against its pixels and to compare one process locale with another. The
// font file named here must exist for the built package.
const QString kEmbeddedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font and extra arguments are pasted in as raw attribute text, so each must bring its leading
// space and its quotes; an empty font leaves the attribute out altogether. The codes are raw XML
// and are not escaped. The fixed size of 5 is what the box arithmetic in the extraction test
// counts on.
std::string textObject(int id, const std::string &font, const std::string &boundary, const std::string &codes,
                       const std::string &extra = "")
{
    return "<ofd:TextObject ID=\"" + std::to_string(id) + "\"" + font + " Size=\"5\" Boundary=\"" + boundary +
           "\"" + extra + ">" + codes + "</ofd:TextObject>";
}

// One page over a background template, with the font embedded in the package.
ZipEntries embeddedFontPackage()
{
    // The function returns a value, so a fatal ASSERT cannot be used here: an unreadable font
    // records a failure and the package is still built.
    const std::string fontBytes = readFileBytes(kEmbeddedFont);
    EXPECT_FALSE(fontBytes.empty()) << "the DejaVu fonts are part of the build set-up";
    // The group repeats a step of 3.5 four times, one between each pair of the five letters. With
    // the boundary at (20, 40) the glyph origins are x 20, 23.5, 27, 30.5 and 34, on a baseline at
    // y 45.
    const std::string hello =
        textObject(11, " Font=\"3\"", "20 40 100 10", R"(<ofd:TextCode X="0" Y="5" DeltaX="g 4 3.5">Hello</ofd:TextCode>)");
    // Without DeltaX the six letters share one origin, so tests read only the text and the run of
    // this object, not its positions.
    const std::string nested = "<ofd:PageBlock ID=\"12\">" +
                               textObject(13, " Font=\"3\"", "20 60 100 10",
                                          R"(<ofd:TextCode X="0" Y="5">Nested</ofd:TextCode>)") +
                               "</ofd:PageBlock>";
    // Font 99 is not declared in PublicRes.xml below, which holds font 3 alone; the next object
    // has no Font attribute at all.
    const std::string lost =
        textObject(14, " Font=\"99\"", "20 80 100 10", R"(<ofd:TextCode X="0" Y="5">Lost</ofd:TextCode>)");
    const std::string bare = textObject(15, "", "20 90 100 10", R"(<ofd:TextCode X="0" Y="5">Bare</ofd:TextCode>)");
    const std::string header =
        textObject(21, " Font=\"3\"", "10 5 100 10", R"(<ofd:TextCode X="0" Y="4">Top</ofd:TextCode>)");
    // The entries are tied together by ids and paths: TemplateID 50 names the TemplatePage of
    // Document.xml, Font 3 names the font of PublicRes.xml, and its file sans.ttf is found under
    // the BaseLoc "Res". Changing one side alone breaks the link.
    return {
        {"OFD.xml", ofdRoot()},
        {"Doc_0/Document.xml",
         documentRoot(R"(<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>
                         <ofd:TemplatePage ID="50" BaseLoc="Tpls/Tpl_0/Content.xml"/>)",
                      {"Pages/Page_0/Content.xml"})},
        {"Doc_0/PublicRes.xml",
         R"(<?xml version="1.0"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:Fonts>)"
         R"(<ofd:Font ID="3" FontName="Embedded Sans" FamilyName="Embedded Sans"><ofd:FontFile>sans.ttf</ofd:FontFile>)"
         R"(</ofd:Font></ofd:Fonts></ofd:Res>)"},
        {"Doc_0/Res/sans.ttf", fontBytes},
        {"Doc_0/Tpls/Tpl_0/Content.xml", pageContent("<ofd:Content><ofd:Layer ID=\"60\">" + header +
                                                     "</ofd:Layer></ofd:Content>")},
        {"Doc_0/Pages/Page_0/Content.xml",
         pageContent(R"(<ofd:Template TemplateID="50"/><ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area>)"
                     "<ofd:Content><ofd:Layer ID=\"2\">" +
                     hello + nested + lost + bare + "</ofd:Layer></ofd:Content>")},
    };
}

QString allText(const std::shared_ptr<ofd::ITextContainer> &text)
{
    return text->getStringAtPos(0, text->countChars());
}

TEST(TextPage, ExtractsPageAndTemplateTextWithEmbeddedFontBoxes)
{
    auto handler = openEntries(embeddedFontPackage());
    ofd::IPage *page = handler->getCurrDoc()->findPageByNo(0);
    ASSERT_NE(page, nullptr);
    std::shared_ptr<ofd::ITextContainer> text = page->getTextPage();
    ASSERT_NE(text, nullptr);

    // Background template text first, then the page's, text inside page blocks included, as it is drawn;
    // objects whose font is missing (an unknown one, none at all) are measured in the stand-in font.
    EXPECT_EQ(allText(text), "TopHelloNestedLostBare");
    // The vector carries no terminating NUL, so its length has to be passed along with the data
    // pointer.
    const std::vector<QChar> words = text->getWords();
    EXPECT_EQ(QString(words.data(), static_cast<qsizetype>(words.size())), "TopHelloNestedLostBare");
    const std::vector<ofd::TextElement> &runs = text->getTextElements();
    // One run for each text object, template included. The check is fatal because the lines after
    // it index the vector.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Top");
    EXPECT_EQ(runs[1].text, "Hello");
    EXPECT_EQ(runs[2].text, "Nested");
    EXPECT_EQ(runs[3].text, "Lost");
    EXPECT_EQ(runs[4].text, "Bare");

    // Each box is the embedded font's glyph box at 5 mm, placed at the glyph's origin in the boundary.
    // DejaVu Sans draws "H" from x 201 to 1339 and y 0 to 1493 of its 2048 units.
    const QRectF h = text->getCharBox(3);
    // Millimetres per font unit, about 0.00244. For "H" at index 3, after the three letters of
    // "Top", this gives left 20.49, right 23.27 and top 41.36.
    const double unit = 5.0 / 2048;
    EXPECT_NEAR(h.left(), 20 + 201 * unit, 0.02);
    EXPECT_NEAR(h.right(), 20 + 1339 * unit, 0.02);
    EXPECT_NEAR(h.top(), 45 - 1493 * unit, 0.02);
    EXPECT_NEAR(h.bottom(), 45, 0.02);
    // Indexes 3 to 7 are the letters of "Hello". The bounds are loose for the other glyphs, but
    // each box must start at or after its own origin, so a lost or doubled DeltaX step shows up.
    for (int i = 0; i < 5; ++i) {
        const QRectF box = text->getCharBox(3 + i);
        const double origin = 20 + 3.5 * i;
        EXPECT_GE(box.left(), origin) << i;
        EXPECT_LE(box.right(), origin + 5) << i;
        EXPECT_GE(box.top(), 40) << i;
        EXPECT_LE(box.bottom(), 45.2) << i;  // round letters reach a little below the baseline
        // The centre of a box must lead back to the same character, which ties the hit test to the
        // boxes handed out.
        EXPECT_EQ(text->getCharIndexAtPos(box.center().x(), box.center().y()), 3 + i);
    }
    // Selection from a point just above the line, with the workspace's tolerance.
    EXPECT_EQ(text->getCharIndexAtPos(h.left() + 0.1, h.top() - 1, 10, 10), 3);
    // The point lies 1 mm above the box. Half of the tolerance of 10, so 5 mm, reached it in the
    // line before; with no tolerance it hits nothing.
    EXPECT_EQ(text->getCharIndexAtPos(h.left() + 0.1, h.top() - 1), -1);
}

TEST(TextPage, AMalformedTextLosesOnlyItself)
{
    ZipEntries entries = embeddedFontPackage();
    std::string &content = entries["Doc_0/Pages/Page_0/Content.xml"];
    // A repeat group needs a number after the "g", as in "g 4 3.5"; the "x" in its place makes
    // this DeltaX unreadable.
    const std::string broken = textObject(
        10, " Font=\"3\"", "20 30 100 10", R"(<ofd:TextCode X="0" Y="5" DeltaX="g x 1">Bad</ofd:TextCode>)");
    const size_t layer = content.find("<ofd:Layer ID=\"2\">");
    // If the tag were not found, npos plus its 18 characters would wrap round to 17 and the
    // insertion would land in the middle of unrelated XML.
    ASSERT_NE(layer, std::string::npos);
    // The broken object goes in front of the layer's other texts, so a reader that gave up at it
    // would lose "Hello" and what follows, not just "Bad".
    content.insert(layer + std::string("<ofd:Layer ID=\"2\">").size(), broken);

    auto handler = openEntries(entries);
    ofd::IPage *page = handler->getCurrDoc()->findPageByNo(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(allText(page->getTextPage()), "TopHelloNestedLostBare");
}

TEST(TextPage, HelloWorldYieldsItsText)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(corpusPath("ofd/helloworld.ofd").toStdString()));
    std::shared_ptr<ofd::ITextContainer> text = handler.getCurrDoc()->findPageByNo(0)->getTextPage();
    EXPECT_EQ(allText(text), QString::fromUtf8("你好呀，OFD Reader&Writer！"));
    ASSERT_FALSE(text->getTextElements().empty());
    EXPECT_EQ(text->getTextElements()[0].text, "你好呀，OFD Reader&Writer！");
    handler.closeFile();
}

// The same package with the OFD namespace as the default namespace, or under a prefix of its own.
ZipEntries withPrefix(ZipEntries entries, const std::string &prefix)
{
    for (auto &[name, bytes] : entries) {
        // The font's bytes must stay as they are, so entries that are not XML are passed over. The
        // length test comes first because compare throws when its start lies beyond the end of the
        // name.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0)
            continue;
        // An empty prefix gives "xmlns=" and plain "<Page"-like tags; "x" gives "xmlns:x=" and
        // tags starting "<x:".
        const std::string declared = prefix.empty() ? "xmlns=" : "xmlns:" + prefix + "=";
        const std::string opening = prefix.empty() ? "<" : "<" + prefix + ":";
        const std::string closing = prefix.empty() ? "</" : "</" + prefix + ":";
        for (const auto &[from, to] : {std::make_pair(std::string("xmlns:ofd="), declared),
                                       std::make_pair(std::string("</ofd:"), closing),
                                       std::make_pair(std::string("<ofd:"), opening)}) {
            // The search goes on behind the text just written. Starting again at the same place
            // would never end if the replacement contained the pattern, as it would for the prefix
            // "ofd".
            for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
                bytes.replace(at, from.size(), to);
        }
    }
    return entries;
}

TEST(TextPage, PartsMatchTheOfdNamespaceWhateverItsPrefix)
{
    // "ofd2016" begins with the usual prefix, so it also catches a match on leading characters
    // instead of the whole prefix.
    for (const std::string prefix : {"", "x", "ofd2016"}) {
        auto handler = openEntries(withPrefix(embeddedFontPackage(), prefix));
        ASSERT_NE(handler->getCurrDoc(), nullptr) << prefix;
        ofd::IPage *page = handler->getCurrDoc()->findPageByNo(0);
        ASSERT_NE(page, nullptr) << prefix;
        EXPECT_EQ(allText(page->getTextPage()), "TopHelloNestedLostBare") << "prefix \"" << prefix << "\"";
        // The size comes from the PhysicalBox element, which was renamed too, so this covers the
        // page area besides the text.
        EXPECT_EQ(page->getPageSize(), QSize(210, 297)) << prefix;
    }
}

TEST(TextPage, RealDocumentsGiveTheTextOfTheirPageBlocks)
{
    const struct {
        const char *file;
        int characters;
    } cases[] = {{"ofd/helloworld_pageblock.ofd", 22}, {"ofd/rotate.ofd", 1}};
    for (const auto &c : cases) {
        ofd::OFDFileHandler handler;
        ASSERT_TRUE(handler.openFile(corpusPath(c.file).toStdString())) << c.file;
        std::shared_ptr<ofd::ITextContainer> text = handler.getCurrDoc()->findPageByNo(0)->getTextPage();
        // The message prints the extracted text, so a wrong count shows which characters are
        // missing or extra.
        EXPECT_EQ(text->countChars(), c.characters) << c.file << ": " << allText(text).toStdString();
        handler.closeFile();
    }
}

TEST(TextPage, EmbeddedSubsetWithoutCharacterMapYieldsTextAndBoxesOnEveryPage)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(corpusPath("ofd/eleven_pages_font.ofd").toStdString()));
    ofd::IDocument *document = handler.getCurrDoc();
    ASSERT_EQ(document->getPageCount(), 11);
    for (int number = 0; number < document->getPageCount(); ++number) {
        std::shared_ptr<ofd::ITextContainer> text = document->findPageByNo(number)->getTextPage();
        EXPECT_GT(text->countChars(), 0) << number;
        // The font has no character map: boxes come from the glyphs the page names.
        EXPECT_FALSE(text->getTextElements().empty()) << number;
        for (int i = 0; i < text->countChars(); ++i) {
            const QRectF box = text->getCharBox(i);
            // Only the centre has to lie on the page, as a glyph may reach over an edge. An empty
            // box at the origin would pass as well; the check for runs above is the one that needs
            // visible boxes.
            EXPECT_TRUE(QRectF(0, 0, 210, 297).contains(box.center())) << number << " " << i;
        }
    }
    const QString first = allText(document->findPageByNo(0)->getTextPage());
    EXPECT_TRUE(first.contains(QString::fromUtf8("一日不见兮，思之如狂。"))) << first.toStdString();
    EXPECT_EQ(document->getTextPages().size(), 11u);
    handler.closeFile();
}

// Selection boxes must cover what the page shows: every visible character's box, taken to device pixels
// through the display matrix, holds ink of the rendered page.
TEST(TextPage, CharacterBoxesLieOnTheRenderedGlyphs)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(corpusPath("ofd/eleven_pages_font.ofd").toStdString()));
    // The cast is unchecked and holds only while the document's pages are ofd::Page objects;
    // render and getDisplayMatrix are called through that type.
    auto *page = static_cast<ofd::Page *>(handler.getCurrDoc()->findPageByNo(0));
    const QSize size = page->getPageSize() * 5;  // 5 pixels per millimetre
    const QImage image = page->render(size, RenderOptions());
    ASSERT_EQ(image.size(), size);
    // The matrix is made for the same pixel rectangle as the image, so a mapped box can be used
    // directly as pixel coordinates.
    const QTransform display = page->getDisplayMatrix({0, 0, size.width(), size.height()}, 0);

    std::shared_ptr<ofd::ITextContainer> text = page->getTextPage();
    int checked = 0;
    for (int i = 0; i < text->countChars(); ++i) {
        // One pixel of margin: a thin stroke (a dash) is antialiased across its box edge.
        const QRect device = display.mapRect(text->getCharBox(i)).toAlignedRect().adjusted(-1, -1, 1, 1) & image.rect();
        // Ink is judged by alpha alone, above 64 of 255, so unpainted pixels must stay
        // transparent: an opaque paper colour would make every box pass. A box wholly outside the
        // image leaves an empty rectangle, counts no ink and fails.
        int ink = 0;
        for (int y = device.top(); y <= device.bottom(); ++y) {
            for (int x = device.left(); x <= device.right(); ++x)
                ink += qAlpha(image.pixel(x, y)) > 64;
        }
        EXPECT_GT(ink, 0) << "character " << i << " " << QString(text->getUnicode(i)).toStdString();
        ++checked;
    }
    // Without this a page that yielded no characters would pass, since the loop would check
    // nothing.
    EXPECT_GT(checked, 300);
    handler.closeFile();
}

// The positions, sizes and line widths of a real page have decimals: its character boxes and its pixels are
// the same under a decimal-comma process locale as under "C".
TEST(TextPage, PositionsAndPixelsDoNotDependOnTheProcessLocale)
{
    struct Reading {
        std::vector<QRectF> boxes;
        QImage image;
    };
    const auto read = [] {
        Reading reading;
        ofd::OFDFileHandler handler;
        EXPECT_TRUE(handler.openFile(corpusPath("ofd/eleven_pages_font.ofd").toStdString()));
        // A missing document or page gives back an empty reading instead of a crash; the fatal
        // checks after each call then stop the test.
        auto *page = handler.getCurrDoc() ? static_cast<ofd::Page *>(handler.getCurrDoc()->findPageByNo(0)) : nullptr;
        if (page == nullptr)
            return reading;
        std::shared_ptr<ofd::ITextContainer> text = page->getTextPage();
        for (int i = 0; i < text->countChars(); ++i)
            reading.boxes.push_back(text->getCharBox(i));
        reading.image = page->render(page->getPageSize() * 4, RenderOptions());
        handler.closeFile();
        return reading;
    };
    const Reading inC = read();
    ASSERT_GT(inC.boxes.size(), 300u);
    ASSERT_FALSE(inC.image.isNull());

    DecimalCommaLocale german;
    // Without the locale both readings would be made under the same one and agree without proving
    // anything, so the test is skipped instead.
    if (!german.installed())
        GTEST_SKIP() << "the de_DE.UTF-8 locale is missing (scripts/setup-deps generates it)";
    // A new handler opens the file again, so its numbers are parsed afresh. A locale-bound parser
    // such as strtod would stop at the point and read "3.5" as 3.
    const Reading inGerman = read();
    ASSERT_EQ(inGerman.boxes.size(), inC.boxes.size());
    // Each differing box adds one, so a failure reports a single total instead of hundreds of
    // lines.
    int moved = 0;
    for (size_t i = 0; i < inC.boxes.size(); ++i)
        moved += inGerman.boxes[i] != inC.boxes[i];
    EXPECT_EQ(moved, 0) << "character boxes that moved";
    EXPECT_TRUE(inGerman.image == inC.image) << "the page renders differently";
}

}  // namespace
