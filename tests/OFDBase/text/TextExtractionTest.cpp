// The extraction walk and the queries over extracted characters, measured with fixed glyph boxes.

#include <vector>
#include <optional>
#include <string>
#include <vector>

#include <QRectF>
#include <QString>
#include <QTransform>

#include <gtest/gtest.h>

#include "Document/Page.h"
#include "Engine/OperationBudget.h"
#include "RenderControl.h"
#include "Render/RenderFonts.h"
#include "Text/TextPage.h"
#include "basicStructure/CT_Text.h"

namespace {

using ofd::CT_Text;
using ofd::TextCode;
using ofd::TextPage;

// Every character is 1.5 wide and 2.5 high, 2 of it above the baseline; a space has no box. A glyph given
// by index is as wide as its index.
class FixedMeasure : public ofd::GlyphMeasure {
public:
    QRectF characterBox(const QString &character) override
    {
        return character == " " ? QRectF(0, 0, 0, 0) : QRectF(0, -2, 1.5, 2.5);
    }
    QRectF glyphBox(quint32 glyphIndex) override { return QRectF(0, -2, glyphIndex, 2.5); }
};

TextCode code(const std::string &content, std::optional<double> x = 0.0, std::optional<double> y = 0.0,
              const std::string &deltaX = "")
{
    TextCode result;
    result.setContent(content);
    if (x)
        result.setX(*x);
    if (y)
        result.setY(*y);
    if (!deltaX.empty())
        result.setDeltaX(ofd::ST_Array(deltaX, " "));
    return result;
}

CT_Text textObject(std::vector<TextCode> codes)
{
    CT_Text text;
    text.setSize(2.5);
    for (TextCode &each : codes)
        text.addTextCode(std::move(each));
    return text;
}

class TextExtraction : public ::testing::Test {
protected:
    TextExtraction() { page.setCurPageNo(0); }
    void extract(CT_Text &text) { textPage.processTextObject(&text, measure); }
    std::vector<double> xs() const
    {
        std::vector<double> values;
        for (const ofd::TextChar &character : textPage.chars())
            values.push_back(character.x);
        return values;
    }

    ofd::Page page{nullptr, nullptr};
    TextPage &textPage = *page.textPage();
    FixedMeasure measure;
};

TEST_F(TextExtraction, StepsThroughDeltaXWithRepeatGroups)
{
    const std::pair<const char *, std::vector<double>> cases[] = {
        {"", {4, 4, 4, 4}},             // no DeltaX: all characters share the start
        {"1 2", {4, 5, 7, 9}},          // a short list repeats its last value
        {"g 3 2.5", {4, 6.5, 9, 11.5}}, // a repeat group
        {"1 g 2 0.5 3", {4, 5, 5.5, 6}},
    };
    for (const auto &[deltaX, expected] : cases) {
        TextPage fresh(&page);
        CT_Text text = textObject({code("abcd", 4.0, 3.0, deltaX)});
        fresh.processTextObject(&text, measure);
        std::vector<double> actual;
        for (const ofd::TextChar &character : fresh.chars())
            actual.push_back(character.x);
        EXPECT_EQ(actual, expected) << deltaX;
    }
}

TEST_F(TextExtraction, ReadingRunsStopsWithinAPageAtAnAbortOrTheTimeLimit)
{
    // One text object of 10,000 characters is one run. A read that is asked to stop (or has no time) ends
    // within a few thousand characters with what it has, marking a time cut incomplete; the runs stay cut
    // until the next read, which builds them whole again.
    CT_Text text = textObject({code(std::string(10000, 'a'), 0.0, 3.0, "1")});
    extract(text);
    const auto runChars = [this] {
        size_t count = 0;
        for (const ofd::TextElement &run : textPage.getTextElements())
            count += run.text.size();
        return count;
    };
    ASSERT_EQ(runChars(), 10000u);

    ofd::RenderControl aborted;
    aborted.abort();
    ofd::OperationBudget stopped(ofd::OperationBudget::Kind::Text, &aborted);
    EXPECT_TRUE(textPage.readRuns(stopped));
    EXPECT_LT(runChars(), 4096u);
    EXPECT_FALSE(aborted.isIncomplete()) << "an abort is not a cut";

    const double usual = ofd::OperationBudget::limit(ofd::OperationBudget::Kind::Text);
    ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Text, 0);
    ofd::RenderControl timed;
    ofd::OperationBudget noTime(ofd::OperationBudget::Kind::Text, &timed);
    ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Text, usual);
    EXPECT_TRUE(textPage.readRuns(noTime));
    EXPECT_LT(runChars(), 4096u);
    EXPECT_TRUE(timed.isIncomplete());
    EXPECT_TRUE(noTime.timedOut());

    ofd::RenderControl free;
    ofd::OperationBudget enough(ofd::OperationBudget::Kind::Text, &free);
    EXPECT_TRUE(textPage.readRuns(enough));
    EXPECT_FALSE(free.isIncomplete());
    EXPECT_EQ(runChars(), 10000u);
}

TEST_F(TextExtraction, CodesWithoutCoordinatesStartWhereTheLastGivenOneStarted)
{
    CT_Text text = textObject({code("ab", 10.0, 5.0, "3"), code("c", std::nullopt, std::nullopt),
                               code("d", 0.0, std::nullopt), code("e", std::nullopt, 8.0)});
    extract(text);
    ASSERT_EQ(textPage.countChars(), 5);
    EXPECT_EQ(xs(), (std::vector<double>{10, 13, 10, 0, 0}));  // an explicit 0 is a real coordinate
    const std::vector<ofd::TextChar> &chars = textPage.chars();
    EXPECT_EQ(chars[2].y, 5);
    EXPECT_EQ(chars[3].y, 5);
    EXPECT_EQ(chars[4].y, 8);
}

TEST_F(TextExtraction, KeepsSurrogatePairsAsTwoUnitsOfOneGlyph)
{
    // U+1D11E lies above U+FFFF; its two units share the glyph's place and box, and take one step.
    CT_Text text = textObject({code("a\xF0\x9D\x84\x9E" "b", 0.0, 3.0, "2")});
    extract(text);
    ASSERT_EQ(textPage.countChars(), 4);
    EXPECT_EQ(xs(), (std::vector<double>{0, 2, 2, 4}));
    EXPECT_TRUE(QChar(textPage.getUnicode(1)).isHighSurrogate());
    EXPECT_TRUE(QChar(textPage.getUnicode(2)).isLowSurrogate());
    EXPECT_EQ(textPage.getCharBox(1), textPage.getCharBox(2));
    EXPECT_EQ(textPage.getStringAtPos(0, 4), QString::fromUtf8("a\xF0\x9D\x84\x9E" "b"));
    ASSERT_EQ(textPage.getTextElements().size(), 1u);
    EXPECT_EQ(textPage.getTextElements()[0].text, "a\xF0\x9D\x84\x9E" "b");
}

TEST_F(TextExtraction, ContentBytesGiveTheCharactersQtDecodesFromThem)
{
    // Well-formed text and every kind of malformed byte sequence: the characters are the UTF-16 units of
    // QString::fromUtf8 of the content up to its first NUL.
    const std::string contents[] = {
        "plain ASCII",
        "\xE6\xB1\x89\xE5\xAD\x97 mixed \xC3\xA9",   // CJK and Latin
        "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBD",          // above U+FFFF, up to U+10FFFD
        "a\xC0\x80" "b",                            // overlong NUL
        "\xE0\x80\xAF",                             // overlong slash
        "\xED\xA0\x80\xED\xB0\x80",                 // surrogates written as UTF-8
        "\xF4\x90\x80\x80",                         // beyond U+10FFFF
        "cut \xE6\xB1",                              // cut off at the end
        "\x80\xBF lone",                             // continuation bytes without a lead
        "\xF8\x88\x80\x80\x80 \xFF\xFE",               // five-byte form, bytes never used
        "\xEF\xBB\xBF" "bom",                        // byte order mark
        "\xEF\xBF\xBE\xEF\xB7\x90",                 // noncharacters U+FFFE, U+FDD0
        std::string("ab\0cd", 5),                     // ends at the NUL
    };
    for (const std::string &content : contents) {
        TextPage fresh(&page);
        CT_Text text = textObject({code(content)});
        fresh.processTextObject(&text, measure);
        const QString expected = QString::fromUtf8(content.c_str());
        EXPECT_EQ(fresh.countChars(), expected.size()) << content;
        EXPECT_EQ(fresh.getStringAtPos(0, fresh.countChars()), expected) << content;
    }
}

TEST_F(TextExtraction, MapsGlyphBoxesThroughTheGlyphMatrix)
{
    CT_Text text = textObject({code("ab", 1.0, 3.0, "2")});
    text.setBoundary(10, 20, 30, 5);
    text.setHScale(2);
    extract(text);
    // Glyph box (0, -2, 1.5, 2.5) scaled twice as wide, moved to (1, 3), then to the boundary's origin.
    EXPECT_EQ(textPage.getCharBox(0), QRectF(11, 21, 3, 2.5));
    EXPECT_EQ(textPage.getCharBox(1), QRectF(13, 21, 3, 2.5));
    EXPECT_EQ(textPage.chars()[1].matrix().map(QPointF(0, 0)), QPointF(13, 23));
    EXPECT_EQ(textPage.chars()[0].text, &text);
}

TEST_F(TextExtraction, CharacterMatricesAreTheRenderersGlyphMatrices)
{
    // The record keeps no matrix of its own: it must still give the one the renderer drew the glyph with,
    // slant included when the face lacks the italic.
    CT_Text text = textObject({code("ab", 1.0, 3.0, "2")});
    text.setBoundary(10, 20, 30, 5);
    text.setHScale(0.5);
    text.setCTM(ofd::ST_Array("0 1 -1 0 4 6", " "));
    QTransform upright;
    for (const bool slant : {false, true}) {
        TextPage fresh(&page);
        fresh.processTextObject(&text, measure, ofd::SyntheticStyle{slant, false});
        ASSERT_EQ(fresh.countChars(), 2);
        const std::vector<float> extra = ofd::RenderFonts::slantMatrix(ofd::SyntheticStyle{slant, false});
        for (const ofd::TextChar &character : fresh.chars()) {
            EXPECT_EQ(character.matrix(),
                      ofd::RenderFonts::chatMatrix(&text, character.x, character.y, 2.5, extra, QTransform()))
                << "slant " << slant << " character " << character.index;
        }
        if (slant)
            EXPECT_NE(fresh.chars()[0].matrix(), upright);  // the slant is not lost
        upright = fresh.chars()[0].matrix();
    }
}

TEST_F(TextExtraction, MeasuresGlyphTransformsByGlyphIndex)
{
    // "fi" drawn as one ligature glyph 4, then "x" as glyph 1; each glyph takes one DeltaX step.
    CT_Text text = textObject({code("fix", 0.0, 3.0, "5 7")});
    ofd::CT_CGTransform ligature;
    ligature.setCodePosition(0);
    ligature.setCodeCount(2);
    ligature.setGlyphCount(1);
    ligature.setGlyphs(ofd::ST_Array("4", " "));
    text.addCGTransform(ligature);
    ofd::CT_CGTransform single;
    single.setCodePosition(2);
    single.setCodeCount(1);
    single.setGlyphCount(1);
    single.setGlyphs(ofd::ST_Array("1", " "));
    text.addCGTransform(single);
    extract(text);

    ASSERT_EQ(textPage.countChars(), 3);
    EXPECT_EQ(xs(), (std::vector<double>{0, 0, 5}));
    EXPECT_EQ(textPage.getCharBox(0), QRectF(0, 1, 4, 2.5));
    EXPECT_EQ(textPage.getCharBox(1), textPage.getCharBox(0));
    EXPECT_EQ(textPage.getCharBox(2), QRectF(5, 1, 1, 2.5));
}

TEST_F(TextExtraction, ExtraGlyphsOfATransformTakeStepsOfTheirOwn)
{
    // "a" drawn as glyphs 2 and 3, then "b" by its character: b comes after two steps.
    CT_Text text = textObject({code("ab", 0.0, 3.0, "1 2 4")});
    ofd::CT_CGTransform split;
    split.setCodePosition(0);
    split.setCodeCount(1);
    split.setGlyphCount(2);
    split.setGlyphs(ofd::ST_Array("2 3", " "));
    text.addCGTransform(split);
    extract(text);

    ASSERT_EQ(textPage.countChars(), 2);
    EXPECT_EQ(xs(), (std::vector<double>{0, 3}));
    EXPECT_EQ(textPage.getCharBox(0), QRectF(0, 1, 2, 2.5));
    EXPECT_EQ(textPage.getCharBox(1), QRectF(3, 1, 1.5, 2.5));
}

TEST_F(TextExtraction, BuildsOneRunPerTextObjectFromVisibleCharacters)
{
    CT_Text first = textObject({code("Hi there", 0.0, 3.0, "1.5")});
    CT_Text second = textObject({code("again", 20.0, 3.0, "1.5")});  // on the same line
    CT_Text blank = textObject({code("  ", 40.0, 3.0)});
    extract(first);
    extract(blank);
    extract(second);

    EXPECT_TRUE(textPage.isEmpty());  // runs are built on first use
    const std::vector<ofd::TextElement> &runs = textPage.getTextElements();
    EXPECT_FALSE(textPage.isEmpty());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].index, 0);
    EXPECT_EQ(runs[0].text, "Hithere");  // the space has no box and joins no run
    EXPECT_EQ(runs[0].rect, QRectF(0, 1, 12, 2.5));
    EXPECT_EQ(runs[1].index, 1);
    EXPECT_EQ(runs[1].text, "again");
    EXPECT_EQ(runs[1].rect, QRectF(20, 1, 7.5, 2.5));

    // The characters keep the spaces; the words keep every code's text.
    EXPECT_EQ(textPage.countChars(), 15);
    EXPECT_EQ(textPage.getStringAtPos(0, 8), "Hi there");
    const std::vector<QChar> words = textPage.getWords();
    EXPECT_EQ(QString(words.data(), static_cast<qsizetype>(words.size())), "Hi there  again");

    EXPECT_TRUE(textPage.doGetTextsByMatrix(QTransform::fromScale(3, 3)));
    EXPECT_EQ(textPage.getTextElements()[1].rect, QRectF(20, 1, 7.5, 2.5));  // page millimetres still
}

TEST_F(TextExtraction, HitTestsBoxesAndTolerances)
{
    CT_Text line = textObject({code("ab d", 0.0, 3.0, "2")});  // boxes x 0-1.5, 2-3.5, (space), 6-7.5
    extract(line);

    EXPECT_EQ(textPage.getCharIndexAtPos(0.5, 2), 0);
    EXPECT_EQ(textPage.getCharIndexAtPos(3.5, 3.5), 1);  // edges belong to the box
    EXPECT_EQ(textPage.getCharIndexAtPos(1.75, 2), -1);  // between boxes, no tolerance
    EXPECT_EQ(textPage.getCharIndexAtPos(1.75, 2), textPage.getCharIndexAtPos(1.75, 2, 0, 0));

    // Just above the line: the character whose nearest edges are closest.
    EXPECT_EQ(textPage.getCharIndexAtPos(2.2, 0.5, 10, 10), 1);
    EXPECT_EQ(textPage.getCharIndexAtPos(1.4, 0.5, 10, 10), 0);
    // Outside half of the tolerance nothing is near.
    EXPECT_EQ(textPage.getCharIndexAtPos(0.5, -5, 1, 1), -1);
    // The space has no box: only a tolerance reaches it.
    const QRectF space = textPage.getCharBox(2);
    EXPECT_EQ(space.width(), 0);
    EXPECT_EQ(textPage.getCharIndexAtPos(space.x(), space.y()), -1);
    EXPECT_EQ(textPage.getCharIndexAtPos(space.x(), space.y(), 0.5, 0.5), 2);
}

TEST_F(TextExtraction, AnswersRangesAndIndexesOutsideTheCharacters)
{
    CT_Text first = textObject({code("ab", 0.0, 3.0, "2")});
    CT_Text blank = textObject({code("  ", 10.0, 3.0)});
    CT_Text second = textObject({code("cd", 20.0, 3.0, "2")});
    extract(first);
    extract(blank);
    extract(second);
    const int count = textPage.countChars();
    ASSERT_EQ(count, 6);

    EXPECT_EQ(textPage.getUnicode(count), QChar(0));
    EXPECT_EQ(textPage.getUnicode(-1), QChar(0));
    EXPECT_EQ(textPage.getCharBox(count), QRectF(0, 0, 0, 0));
    EXPECT_EQ(textPage.getLooseCharBox(0), textPage.getCharBox(0));

    EXPECT_EQ(textPage.getStringAtPos(1, 0), "");
    EXPECT_EQ(textPage.getStringAtPos(count, 1), "");
    EXPECT_EQ(textPage.getStringAtPos(-1, 2), "");
    EXPECT_EQ(textPage.getStringAtPos(4, 100), "cd");
    EXPECT_EQ(textPage.getStringAtPos(1, 2), "b ");

    EXPECT_TRUE(textPage.getTextRects(-1, 2).isEmpty());
    EXPECT_TRUE(textPage.getTextRects(count, 1).isEmpty());
    EXPECT_TRUE(textPage.getTextRects(0, 0).isEmpty());
    EXPECT_EQ(textPage.getTextRects(2, 2), QList<QRectF>{QRectF(0, 0, 0, 0)});  // only blanks
    EXPECT_EQ(textPage.getTextRects(0, -1), (QList<QRectF>{QRectF(0, 1, 3.5, 2.5), QRectF(20, 1, 3.5, 2.5)}));
    EXPECT_EQ(textPage.getTextRects(1, 4), (QList<QRectF>{QRectF(2, 1, 1.5, 2.5), QRectF(20, 1, 1.5, 2.5)}));
}

TEST_F(TextExtraction, PageWithoutCharactersHasNoRuns)
{
    EXPECT_FALSE(textPage.doGetTextsByMatrix(QTransform()));
    EXPECT_TRUE(textPage.getTextElements().empty());
    EXPECT_TRUE(textPage.isEmpty());
    EXPECT_TRUE(textPage.getWords().empty());

    // A text page without its page answers no runs even with characters.
    TextPage orphan(nullptr);
    CT_Text text = textObject({code("a", 0.0, 3.0)});
    orphan.processTextObject(&text, measure);
    EXPECT_EQ(orphan.countChars(), 1);
    EXPECT_FALSE(orphan.doGetTextsByMatrix(QTransform()));
    EXPECT_EQ(orphan.pageNo(), -1);
    EXPECT_TRUE(orphan.isEmpty());
}

}  // namespace
