// The text of a page: characters, boxes in page points, hit tests, ranges, and the runs of the text container.
#include <gtest/gtest.h>

#include <climits>

#include <QTemporaryDir>

#include "Document.h"
#include "Page.h"
#include "PdfFixtures.h"
#include "TextPage.h"
#include "qpdfium.h"
#include "qpdfiumpage.h"
#include "qpdfiumtextpage.h"

using namespace torvic::test;

namespace {

// Page 0: "ab cd" at (72, 700), 24 pt, and "ef" on a line below; page 1: "x yz"; page 2: nothing.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath("text.pdf");
        ASSERT_TRUE(writeBytes(path, pagesPdf(3, {"BT /F1 24 Tf 72 700 Td (ab cd) Tj 0 -40 Td (ef) Tj ET",
                                                  "BT /F1 12 Tf 100 100 Td (x yz) Tj ET", ""})));
        ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
        document = std::make_unique<ofd::pdf::Document>(&pdf);
    }

    QPdfiumTextPage *text(int page) { return pdf.page(page)->getTextPage(); }

    QTemporaryDir dir;
    QPdfium pdf;
    std::unique_ptr<ofd::pdf::Document> document;
};

}  // namespace

TEST_F(TextTest, CharactersAndStringsWithoutRendering)
{
    QPdfiumTextPage *q = text(0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text(), "ab cd\nef");
    EXPECT_EQ(q->countChars(), 8);
    EXPECT_EQ(q->getUnicode(0), unsigned('a'));
    EXPECT_EQ(q->getUnicode(99), 0u);
    EXPECT_EQ(q->text(1, 3), "b c");
    EXPECT_EQ(q->text(6, 100), "ef");
    EXPECT_EQ(q->text(0, -1), "");
    EXPECT_EQ(q->text(-1, 2), "");
}

// Ranges of page 0 ("ab cd", a line feed, "ef"), read by the engine's text page and by the container a text
// selection reads: a count past the end, however large, runs to the last character.
TEST_F(TextTest, StringsOfCharacterRanges)
{
    struct Case {
        int start;
        int count;
        const char *text;
    };
    const Case cases[] = {{1, 3, "b c"},         {6, 100, "ef"}, {1, INT_MAX, "b cd\nef"}, {7, 1, "f"},
                          {0, 8, "ab cd\nef"}, {0, 0, ""},     {0, -1, ""},             {-1, 2, ""},
                          {8, 1, ""},            {INT_MAX, 1, ""}};
    QPdfiumTextPage *q = text(0);
    std::shared_ptr<ofd::ITextContainer> container = document->findPageByNo(0)->getTextPage();
    for (const Case &c : cases) {
        EXPECT_EQ(q->text(c.start, c.count), QString(c.text)) << c.start << " " << c.count;
        EXPECT_EQ(container->getStringAtPos(c.start, c.count), QString(c.text)) << c.start << " " << c.count;
    }
    EXPECT_EQ(q->getTextRects(3, INT_MAX).size(), 2) << "the rest of the first line and the second line";
    EXPECT_EQ(container->getTextRects(6, INT_MAX).size(), 1);
}

// A page's characters join into a string as UTF-16: the 16-bit range unit for unit (a lone surrogate stays
// the unit getUnicode gives), higher code points as surrogate pairs, and what lies beyond Unicode as U+FFFD.
TEST(TextStrings, CharacterCodesBecomeUtf16)
{
    struct Case {
        char32_t code;
        std::vector<char16_t> units;
    };
    const Case cases[] = {{0, {0}},
                          {'a', {'a'}},
                          {0xE9, {0xE9}},
                          {0x4E2D, {0x4E2D}},
                          {0xD800, {0xD800}},
                          {0xFFFF, {0xFFFF}},
                          {0x10000, {0xD800, 0xDC00}},
                          {0x1F600, {0xD83D, 0xDE00}},
                          {0x10FFFF, {0xDBFF, 0xDFFF}},
                          {0x110000, {0xFFFD}},
                          {0xFFFFFFFF, {0xFFFD}}};
    for (const Case &c : cases) {
        QString text("x");
        QPdfiumTextPage::appendUnicode(text, c.code);
        QString expected("x");
        for (char16_t unit : c.units)
            expected.append(QChar(unit));
        EXPECT_EQ(text, expected) << std::hex << unsigned(c.code);
    }
}

TEST_F(TextTest, BoxesAreInPagePointsWithYUpwards)
{
    QPdfiumTextPage *q = text(0);
    const QRectF a = q->getCharBox(0);
    EXPECT_NEAR(a.left(), 72, 0.5);
    EXPECT_GT(a.width(), 5);
    EXPECT_GT(a.height(), 15);
    EXPECT_LT(a.top(), 700);     // normalised: y is the bottom edge
    EXPECT_GT(a.bottom(), 710);  // and y + height the top edge
    const QRectF e = q->getCharBox(6);
    EXPECT_LT(e.top(), a.top() - 30) << "the second line is lower on the page";
    const QRectF loose = q->getLooseCharBox(0);
    EXPECT_DOUBLE_EQ(loose.left(), a.left());
    EXPECT_DOUBLE_EQ(loose.top(), a.bottom());
    EXPECT_LT(loose.height(), 0);
    EXPECT_EQ(q->getCharBox(5), QRectF(0, 0, 0, 0)) << "the line feed has no box";
    EXPECT_EQ(q->getCharBox(-1), QRectF(0, 0, 0, 0));
}

TEST_F(TextTest, CharacterAtAPoint)
{
    QPdfiumTextPage *q = text(0);
    const QRectF d = q->getCharBox(4);
    EXPECT_EQ(q->getCharIndexAtPos(d.center().x(), d.center().y(), 0, 0), 4);
    EXPECT_EQ(q->getCharIndexAtPos(d.center().x(), 760, 0, 0), -1);
    EXPECT_EQ(q->getCharIndexAtPos(d.center().x(), d.bottom() + 4, 0, 10), 4);
    EXPECT_EQ(q->getCharIndexAtPos(d.center().x(), d.bottom() + 4, 0, 4), -1) << "half the tolerance each side";
    std::shared_ptr<ofd::ITextContainer> container = document->findPageByNo(0)->getTextPage();
    EXPECT_EQ(container->getCharIndexAtPos(d.center().x(), d.center().y()), 4) << "the two-argument form";
    EXPECT_EQ(container->getCharIndexAtPos(0, 0), -1);
}

TEST_F(TextTest, RectanglesCoverEachLineOfARange)
{
    QPdfiumTextPage *q = text(0);
    const QList<QRectF> all = q->getTextRects(0, -1);
    ASSERT_EQ(all.size(), 2);
    EXPECT_LT(all[0].height(), 0);
    EXPECT_NEAR(all[0].left(), 72, 0.5);
    EXPECT_GT(all[0].width(), q->getCharBox(4).right() - 72 - 1);
    const QList<QRectF> one = q->getTextRects(3, 2);
    ASSERT_EQ(one.size(), 1);
    EXPECT_NEAR(one[0].left(), q->getCharBox(3).left(), 1e-3);
    EXPECT_TRUE(q->getTextRects(50, 2).isEmpty());
}

TEST_F(TextTest, RunsSplitAtSeparators)
{
    ofd::IPage *page = document->findPageByNo(0);
    const auto container = page->getTextPage();
    EXPECT_TRUE(container->isEmpty()) << "no runs before they are built";
    const auto &runs = container->getTextElements();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "ab");
    EXPECT_EQ(runs[1].text, "cd");
    EXPECT_EQ(runs[2].text, "ef");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[size_t(i)].index, i);
        EXPECT_EQ(runs[size_t(i)].getType(), 1);
        // Under the page transform the runs are top-down: "ab" sits about 92 points below the top.
        EXPECT_GT(runs[size_t(i)].rect.height(), 0);
    }
    EXPECT_NEAR(runs[0].rect.left(), 72, 0.5);
    EXPECT_GT(runs[0].rect.top(), 60);
    EXPECT_LT(runs[0].rect.top(), 92);
    EXPECT_FALSE(container->isEmpty());
    const std::vector<QChar> words = container->getWords();
    EXPECT_EQ(QString(words.data(), int(words.size())), "abcdef");
    EXPECT_EQ(container->getStringAtPos(0, 5), "ab cd");
    EXPECT_EQ(container->countChars(), 8);
    EXPECT_EQ(container->getUnicode(1), QChar('b'));
}

TEST_F(TextTest, SingleCharacterRunKeepsItsFlippedBox)
{
    auto *page = static_cast<ofd::pdf::Page *>(document->findPageByNo(1));
    const auto container = page->getTextPage();
    ASSERT_TRUE(container->doGetTextsByMatrix(page->getPageCTM()));
    const auto &runs = container->getTextElements();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "x");
    EXPECT_LT(runs[0].rect.height(), 0);
    EXPECT_GT(runs[1].rect.height(), 0);
    // The identity keeps the boxes in page points.
    ASSERT_TRUE(container->doGetTextsByMatrix(QTransform()));
    EXPECT_NEAR(container->getTextElements()[1].rect.top(), 100, 10);
}

// Runs carry UTF-8 of one, two and three bytes per character: WinAnsi \351 is U+00E9 and \200 is U+20AC.
TEST(TextRuns, RunTextIsTheUtf8OfThePageCharacters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accents.pdf");
    ASSERT_TRUE(writeBytes(path, pagesPdf(1, {"BT /F1 20 Tf 72 700 Td (caf\\351 \\200uro x) Tj ET"})));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
    ofd::pdf::Document document(&pdf);
    std::shared_ptr<ofd::ITextContainer> container = document.findPageByNo(0)->getTextPage();
    const auto &runs = container->getTextElements();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "caf\xC3\xA9");
    EXPECT_EQ(runs[1].text, "\xE2\x82\xAC" "uro");
    EXPECT_EQ(runs[2].text, "x");
    EXPECT_EQ(QString::fromStdString(runs[0].text + " " + runs[1].text), container->getStringAtPos(0, 9));
}

// Runs of a page whose characters were never asked for are read in one walk and not kept; once the page is
// loaded (drawn, or its characters used for a selection) they come from the kept characters. Both give the
// same runs, and the walk leaves the characters ready for the calls that need them.
TEST_F(TextTest, RunsAreTheSameWhetherOrNotThePageIsLoaded)
{
    auto *page = static_cast<ofd::pdf::Page *>(document->findPageByNo(0));
    const auto container = page->getTextPage();
    ASSERT_TRUE(container->doGetTextsByMatrix(page->getPageCTM()));
    const std::vector<ofd::TextElement> walked = container->getTextElements();
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(container->countChars(), 8) << "the characters are there when asked for";
    ASSERT_FALSE(page->render(QSize(61, 79), RenderOptions()).isNull());
    ASSERT_TRUE(container->doGetTextsByMatrix(page->getPageCTM()));
    const std::vector<ofd::TextElement> &kept = container->getTextElements();
    ASSERT_EQ(kept.size(), walked.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].text, walked[i].text);
        EXPECT_EQ(kept[i].rect, walked[i].rect);
        EXPECT_EQ(kept[i].index, walked[i].index);
    }
}

TEST(TextSeparators, SeparatorTable)
{
    struct Case {
        unsigned int code;
        bool separates;
    };
    const Case cases[] = {{0, true},       {9, true},      {13, true},    {0x20, true},  {0x85, true},
                          {0xA0, true},    {0x3000, true}, {0x2003, true}, {1, false},   {8, false},
                          {14, false},     {31, false},    {'a', false},  {0x4E2D, false}, {0x10020, true},
                          {0x10061, false}};
    for (const Case &c : cases)
        EXPECT_EQ(ofd::pdf::TextPage::isSeparator(c.code), c.separates) << std::hex << c.code;
}

TEST_F(TextTest, EveryPageHasTextWhetherOrNotItWasShown)
{
    const auto containers = document->getTextPages(0, 3);
    ASSERT_EQ(containers.size(), 3u);
    EXPECT_EQ(containers[0]->pageNo(), 0);
    EXPECT_EQ(containers[1]->pageNo(), 1);
    EXPECT_EQ(containers[1]->getTextElements().at(1).text, "yz");
    EXPECT_TRUE(containers[2]->isEmpty());
    EXPECT_EQ(document->getTextPages().size(), 3u);
    EXPECT_EQ(document->getTextPages(1, 0).size(), 2u) << "count below 1 runs to the last page";
    EXPECT_EQ(document->getTextPages(2, 10).size(), 1u);
    EXPECT_TRUE(document->getTextPages(3, 1).empty());
    EXPECT_TRUE(document->getTextPages(-1, 1).empty());
}
