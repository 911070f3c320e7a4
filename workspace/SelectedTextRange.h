#pragma once
// What is selected of the document's text: one character range per page, with the highlight rectangles of
// each range kept for painting until the page's size or turn changes.
//
// Character indexes are those of the page's text container, from 0 in the page's character order. The
// engine calls here run on the GUI thread and only try the document's engine lock: while a render holds it
// they find no text (the rectangles and characters are looked for again later). Only the whole selected
// text waits for the lock.

#include <vector>

#include <QList>
#include <QMap>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

class BackFrontLastCharPos;
class Canvas;
namespace ofd {
class IDocument;
}

class SelectedTextRange : public QObject {
    Q_OBJECT
public:
    enum Direction : int { FrontToBack = 0, BackToFront = 1 };
    Q_ENUM(Direction)

    explicit SelectedTextRange(Canvas *canvas);

    // Forgets every page.
    void reset();
    // Creates the page's record when missing (no range yet) and sets the character the drag is anchored at.
    void setSelectStartCharpos(int page, int charPos);
    int getSelectStartCharPos(int page) const;  // -1 without a record
    int getCharIndex(int page) const;           // -1 without a record or before a range is set
    int getCharCount(int page) const;           // -1 without a record or before a range is set
    // Sets the range of a page that has a record (else nothing) and drops its rectangles.
    void setCharSel(int page, int charIndex, int charCount, const Direction &direction);
    Direction getDirection(int page) const;  // -1 without a record
    // At least one page has a record, also one without a range (a click on a character).
    bool isCharSel() const { return !_pages.isEmpty(); }
    // At least one page has a range of one character or more: there is something to copy.
    bool hasSelectedChars() const;
    QList<int> selectedPages() const { return _pages.keys(); }

    // Rectangles depend on the page's displayed size and turn: they are dropped and rebuilt at the next paint.
    void clearSelRects(int page);
    void clearAllSelRects();
    // The highlight rectangles of the page's range relative to the page rectangle, normalised; computed
    // through the engine on first use and kept while the page keeps its displayed size (a fit mode resizes
    // pages without a zoom call). Empty without a range, and while a render holds the engine (needsSelRects
    // stays true then).
    QList<QRectF> getSelRects(int page, const QRect &pageRect);
    // True when the page has a range whose rectangles must (again) be asked of the engine.
    bool needsSelRects(int page, const QRect &pageRect) const;

    // 1 when the pointer is left of the start point, else 0.
    static Direction getDirectionPointByX(const QPoint &start, const QPoint &point);
    // The first character whose box corner, as displayed in pageRect, lies in area (borders included); -1.
    int getFristCharIndex(int page, const QRect &pageRect, const QRect &area);
    // The last character of the page that is not white space; -1 without one. The rectangles are unused.
    int getLastCharIndex(int page, const QRect &pageRect, const QRect &area);

    // One step of a selection drag: the pointer at `point` over character `charPos` of `page` (shown in
    // pageRect), the drag having started on `pressPage`. On the pressed page the range runs between the
    // pressed character and this one, in index order, whichever way the pointer went. A page after the
    // pressed one is selected from where the pointer entered it (the first character right of and below the
    // pointer at that moment) to this character; a page before it from this character to its last one.
    void dragStep(int pressPage, int page, const QRect &pageRect, const QPoint &point, int charPos,
                  BackFrontLastCharPos &lastCharPos);

    // The selected text of all pages in page order, joined without separator; of one page. These wait for the
    // engine lock: the window copies through selectedRanges and textOf, on a worker.
    QString getAllSelectText() const;
    QString getSelectText(int page) const;

    // A page's selected characters.
    struct PageRange {
        int page = -1;
        int charIndex = -1;
        int charCount = -1;
    };
    // The pages' ranges in page order (pages without a range left out).
    std::vector<PageRange> selectedRanges() const;
    // The text of the ranges joined as getAllSelectText joins it, read from the document by a caller that holds
    // its engine lock (a page whose text the engine let go of is read again).
    static QString textOf(ofd::IDocument &document, const std::vector<PageRange> &ranges);

private:
    struct PageSelection {
        int charIndex = -1;
        int charCount = -1;
        QList<QRectF> selRects;
        QSize rectsSize;  // the page size the rectangles were made for
        int selectStartCharPos = -1;
        int direction = -1;
        bool hasRange() const { return charIndex >= 0 && charCount >= 1; }
    };
    // Sets the range between two characters of a page, in index order.
    void selectBetween(int page, int from, int to, Direction direction);

    Canvas *_canvas;
    QMap<int, PageSelection> _pages;
};
