#pragma once
// The text of one page: every character of the page's text objects with its glyph box in page space
// (millimetres), extracted once, the first time the page's text is asked for (Document::readText), and the queries the workspace runs on it: text
// runs for search, the character under a point for selection, rectangles for highlighting and the text of
// a character range for copying.
//
// Characters are UTF-16 units: a character above U+FFFF gives two records, both with the box of its glyph.
// Characters whose box is thinner or lower than 0.01 mm (a glyph without ink) stay in the list but join no
// run and no rectangle; a hit test with tolerance still reaches them.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QRectF>
#include <QString>
#include <QTransform>

#include "ITextContainer.h"
#include "Render/GlyphLayout.h"
#include "Render/RenderFonts.h"

namespace ofd {

class CT_PageBlock;
class OperationBudget;
class CT_Text;
class TextCode;
class Page;
class Render;
class TrueTypeFont;
struct PageContent;

// One extracted character. A long document holds hundreds of thousands of them, so the record is kept
// small (64 bytes): the glyph matrix is not stored but made again from the text object when asked for.
struct TextChar {
    double x = 0;           // glyph origin on the baseline, in the text object's coordinates
    double y = 0;
    QRectF box;             // the glyph's box in page space
    CT_Text *text = nullptr;  // the text object holding it; owned by the page's content, which the text holds
    int index = 0;          // position in the page's character list
    char16_t unicode = 0;   // one UTF-16 unit
    bool slanted = false;   // drawn with a synthetic slant (the face lacks the italic the text asks for)

    // Glyph coordinates to page space: the renderer's glyph matrix at (x, y); identity without a text.
    QTransform matrix() const;
};

// The glyph boxes that extraction measures with, in glyph coordinates at the text's size (millimetres,
// origin on the baseline, y downwards). This base knows no font: no boxes, no advances.
class GlyphMeasure : public GlyphAdvances {
public:
    virtual ~GlyphMeasure() = default;
    // The advance of a character's glyph at the text's size; 0 when the measure cannot tell.
    double advance(char32_t) override { return 0; }
    // The box of one character (one or two UTF-16 units).
    virtual QRectF characterBox(const QString &) { return QRectF(); }
    // The box of a glyph given by its index in the font.
    virtual QRectF glyphBox(quint32) { return QRectF(); }
};

class TextPage : public ITextContainer {
public:
    // The page may be null: such a text page stays empty.
    explicit TextPage(Page *page);
    virtual ~TextPage();
    TextPage(const TextPage &) = delete;
    TextPage &operator=(const TextPage &) = delete;

    // Extracts the page's text on the calling thread (a second run appends again). With a budget,
    // extraction ends with the text objects read so far once the budget is spent. `readFonts` (may be empty)
    // is called once, before the first font a text names is looked up, and false from it leaves every text
    // without a font: the document reads its resource files there, so a page naming no font reads none.
    void init(OperationBudget *budget = nullptr, std::function<bool()> readFonts = {});
    // Takes the text another page extracted from the same content part: both then share it.
    void shareTextOf(const TextPage &extractor)
    {
        extracted = extractor.extracted;
        markExtracted();
    }
    // Whether the text is extracted (or shared) for good; what the document's reading records.
    bool isExtracted() const { return ready.load(std::memory_order_acquire); }
    void markExtracted() { ready.store(true, std::memory_order_release); }
    // Gives up an extraction its caller cut short, so that it runs again, whole.
    void forget() { extracted = std::make_shared<Extracted>(); }
    // The text objects of the page's layers, in order (those nested in blocks or composites are not read).
    void processObject();
    // The text objects of a block and of the blocks inside it, in drawing order.
    void processBlock(CT_PageBlock *block, int depth);
    // One text object, measured with its font (the stand-in font when it names none). Its characters are
    // always extracted; without a font or a usable Size they have no boxes.
    void processTextObject(CT_Text *text);
    // One text object measured with the given glyph boxes, its glyphs slanted when the renderer slants them.
    void processTextObject(CT_Text *text, GlyphMeasure &measure, const SyntheticStyle &synthetic = {});
    // The text object's font at its size, found as the renderer finds it (owned by the font manager), or
    // null.
    TrueTypeFont *getFont(CT_Text *text);
    QTransform chatMatrix(CT_Text *text, double x, double y, double size, std::vector<float> extra,
                          const QTransform &base) const;
    void setPageNo(int number) { PageObjectContainer::pageNo = number; }

    // ITextContainer
    // True until the runs are first built (getTextElements / doGetTextsByMatrix), and when there are none.
    bool isEmpty() const override;
    int pageNo() const override { return PageObjectContainer::pageNo; }
    const std::vector<TextElement> &getTextElements() const override;
    // Rebuilds the runs: stretches of visible characters of one text object. They stay in page
    // millimetres; the matrix is not applied. False without a page or characters. It ends early, with the
    // runs read so far, when the file's operation control is aborted or the text budget is spent.
    bool doGetTextsByMatrix(const QTransform &matrix) const override;
    // The same within the caller's budget. Runs cut short stay as they are until the next read.
    bool readRuns(OperationBudget &budget) const;
    // Every text code's text, in order, white space included.
    std::vector<QChar> getWords() const override;
    // The character whose box holds the point; otherwise, within half the tolerances around a box, the one
    // whose nearest edges are closest (the first of equals); -1 when none.
    int getCharIndexAtPos(double x, double y, double xTolerance, double yTolerance) const override;
    int getCharIndexAtPos(double x, double y) const override;
    QChar getUnicode(int index) override;
    QList<QRectF> getTextRects(int start, int count) const override;
    int countChars() const override { return static_cast<int>(extracted->chars.size()); }
    QRectF getCharBox(int index) override;
    QRectF getLooseCharBox(int index) override;
    QString getStringAtPos(int start, int count) override;

    // One rectangle per stretch of visible characters of one text object in the range (count < 0: to the
    // end); a range without a visible character gives one empty rectangle.
    QList<QRectF> getRectArray(int start, int count) const;
    // The units of count characters from start (fewer at the end).
    QString getPageText(int start, int count) const;

    const std::vector<TextChar> &chars() const { return extracted->chars; }
    // How many text objects extraction met without a usable Size: their characters have no boxes and they
    // are not drawn (no size is made up for them).
    int textsWithoutSize() const { return extracted->sizeless; }

private:
    bool validIndex(int index) const { return index >= 0 && index < countChars(); }

    Page *ownerPage;  // not owned
    std::unique_ptr<Render> fontSource;  // finds fonts as the renderer does, while text is extracted
    // What extraction found: filled once, by init, and never changed afterwards. Pages showing one shared
    // content part share it. It holds the content its characters point into, so that a text held by a caller
    // stays whole when the document lets go of its page.
    struct Extracted {
        std::shared_ptr<const PageContent> content;
        // A vector, which costs one block instead of a block for every three characters.
        std::vector<TextChar> chars;
        // The text codes read, in order (owned by the page's content): their text is made when asked for
        // rather than kept a second time.
        std::vector<const TextCode *> codes;
        int sizeless = 0;
    };
    std::shared_ptr<Extracted> extracted;
    std::atomic<bool> ready{false};  // extracted is final
    mutable std::vector<TextElement> elementList;
    mutable bool runsCut = false;  // the last read of the runs ended early
    OperationBudget *extractionBudget = nullptr;  // set only while init runs
    std::function<bool()> fontsReader;            // set only while init runs, until a text names a font
    bool fontsUnread = false;                     // fontsReader said no
    size_t textsRead = 0;         // text objects the extraction met, for reading its budget now and then
    bool extractionCut = false;   // the budget ended the extraction
};

}  // namespace ofd
