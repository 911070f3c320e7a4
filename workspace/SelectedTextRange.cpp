/*
 * Keeps the selected characters of each page and turns them into rectangles to paint and text to
 * copy. During a drag, dragStep() settles the page's start, then stores index, count and direction
 * through setCharSel(), which drops the cached rectangles; getSelRects() works them out again on
 * demand. Pages are read through PageText, which holds the engine lock, and where it yields no
 * text the callers return an empty result or -1. textOf() instead works from ranges copied out by
 * selectedRanges().
 */
#include "SelectedTextRange.h"

#include <algorithm>
#include <mutex>

#include <QLoggingCategory>

#include "BackFrontLastCharPos.h"
#include "Canvas.h"
#include "Engineer.h"
#include "IDocument.h"
#include "IPage.h"

Q_LOGGING_CATEGORY(selectionLog, "marvane.selection", QtInfoMsg)

namespace {

// The page's text container with the engine lock held for as long as the object lives; none for a page whose
// text no worker has read yet (reading it here would hold the window), and, unless told to wait, none while
// another thread (a render) holds the engine.
class PageText {
public:
    enum Wait { OnlyIfFree, WaitForEngine };

    PageText(const Canvas *canvas, int page, Wait wait = OnlyIfFree)
    {
        Engineer *document = canvas->document();
        // Asked before the lock is taken, so a page whose text is not read gives up at once, even
        // with WaitForEngine.
        if (!document || page < 0 || !document->pageTextIsRead(page))
            return;
        _lock = wait == WaitForEngine ? std::unique_lock<EngineLock>(document->engineLock())
                                      : std::unique_lock<EngineLock>(document->engineLock(), std::try_to_lock);
        // Reached without the lock only when try_to_lock failed; the object then stays false and
        // the engine is not touched.
        if (!_lock.owns_lock())
            return;
        _page = document->getPageByNo(page);
        _text = _page ? document->readPageText(page) : nullptr;
    }
    explicit operator bool() const { return _text != nullptr; }
    ofd::IPage *page() const { return _page; }
    ofd::ITextContainer *text() const { return _text.get(); }

private:
    // Declared first, so destroyed last: the text container is released while the engine is still
    // held.
    std::unique_lock<EngineLock> _lock;
    ofd::IPage *_page = nullptr;
    std::shared_ptr<ofd::ITextContainer> _text;
};

// A character code of 0 counts as blank too.
bool isWhiteSpace(QChar c)
{
    return c.unicode() == 0 || c.isSpace();
}

}  // namespace

SelectedTextRange::SelectedTextRange(Canvas *canvas) : QObject(canvas), _canvas(canvas) {}

void SelectedTextRange::reset()
{
    _pages.clear();
}

// Creates the page's entry if there is none. setCharSel() ignores pages without one, so this has
// to come first.
void SelectedTextRange::setSelectStartCharpos(int page, int charPos)
{
    _pages[page].selectStartCharPos = charPos;
}

int SelectedTextRange::getSelectStartCharPos(int page) const
{
    const auto it = _pages.constFind(page);
    return it == _pages.cend() ? -1 : it->selectStartCharPos;
}

int SelectedTextRange::getCharIndex(int page) const
{
    const auto it = _pages.constFind(page);
    return it == _pages.cend() ? -1 : it->charIndex;
}

int SelectedTextRange::getCharCount(int page) const
{
    const auto it = _pages.constFind(page);
    return it == _pages.cend() ? -1 : it->charCount;
}

SelectedTextRange::Direction SelectedTextRange::getDirection(int page) const
{
    const auto it = _pages.constFind(page);
    return Direction(it == _pages.cend() ? -1 : it->direction);
}

void SelectedTextRange::setCharSel(int page, int charIndex, int charCount, const Direction &direction)
{
    const auto it = _pages.find(page);
    if (it == _pages.end())
        return;
    it->charIndex = charIndex;
    it->charCount = charCount;
    it->direction = direction;
    // The cached rectangles belong to the old range; emptying the list makes needsSelRects() ask
    // for new ones.
    it->selRects.clear();
}

void SelectedTextRange::clearSelRects(int page)
{
    const auto it = _pages.find(page);
    if (it != _pages.end() && it->charIndex != -1 && it->charCount != -1)
        it->selRects.clear();
}

void SelectedTextRange::clearAllSelRects()
{
    for (PageSelection &selection : _pages)
        selection.selRects.clear();
}

// Answers from the cache alone, without the engine lock. An empty list stands for rectangles not
// worked out yet.
bool SelectedTextRange::needsSelRects(int page, const QRect &pageRect) const
{
    const auto it = _pages.constFind(page);
    return it != _pages.cend() && it->hasRange() && (it->selRects.isEmpty() || it->rectsSize != pageRect.size());
}

QList<QRectF> SelectedTextRange::getSelRects(int page, const QRect &pageRect)
{
    const auto it = _pages.find(page);
    if (page == -1 || it == _pages.end() || !it->hasRange())
        return {};
    // Only the size is compared because the rectangles are relative to the page's top left corner:
    // a page that merely moved, as in scrolling, reuses them.
    if (!it->selRects.isEmpty() && it->rectsSize == pageRect.size())
        return it->selRects;
    // When the engine is busy nothing is cached, so a later call tries again.
    const PageText text(_canvas, page);
    if (!text)
        return {};
    const int rotation = _canvas->convert2Rotation();
    QList<QRectF> rects;
    for (const QRectF &box : text.text()->getTextRects(it->charIndex, it->charCount)) {
        const QPoint from = text.page()->pageToDevice(0, 0, pageRect.width(), pageRect.height(), rotation,
                                                      box.left(), box.top());
        const QPoint to = text.page()->pageToDevice(0, 0, pageRect.width(), pageRect.height(), rotation,
                                                    box.right(), box.bottom());
        // A turned page (or an engine whose y runs upwards) gives the corners crosswise.
        rects.append(QRectF(QPointF(from), QPointF(to)).normalized());
    }
    it->selRects = rects;
    it->rectsSize = pageRect.size();
    return rects;
}

// Equal x counts as front to back.
SelectedTextRange::Direction SelectedTextRange::getDirectionPointByX(const QPoint &start, const QPoint &point)
{
    return point.x() < start.x() ? BackToFront : FrontToBack;
}

// Returns the first character, in the page's text order, whose top left corner falls inside the
// area; -1 when none does or the text cannot be had now. The area shares pageRect's coordinates,
// hence the shift by its top left corner, which getSelRects() leaves out.
int SelectedTextRange::getFristCharIndex(int page, const QRect &pageRect, const QRect &area)
{
    const PageText text(_canvas, page);
    if (!text)
        return -1;
    const int rotation = _canvas->convert2Rotation();
    const int count = text.text()->countChars();
    for (int i = 0; i < count; ++i) {
        const QRectF box = text.text()->getCharBox(i);
        const QPoint corner = text.page()->pageToDevice(0, 0, pageRect.width(), pageRect.height(), rotation,
                                                        box.left(), box.top()) +
                              pageRect.topLeft();
        if (area.contains(corner))
            return i;
    }
    return -1;
}

int SelectedTextRange::getLastCharIndex(int page, const QRect &pageRect, const QRect &area)
{
    // The result is the last character of the whole page that is not blank, wherever the pointer
    // is.
    Q_UNUSED(pageRect)
    Q_UNUSED(area)
    const PageText text(_canvas, page);
    if (!text)
        return -1;
    for (int i = text.text()->countChars() - 1; i >= 0; --i) {
        if (!isWhiteSpace(text.text()->getUnicode(i)))
            return i;
    }
    return -1;
}

// Both ends are included and may come in either order: from 7 to 3 gives index 3 and count 5, the
// characters 3 to 7.
void SelectedTextRange::selectBetween(int page, int from, int to, Direction direction)
{
    setCharSel(page, std::min(from, to), std::abs(to - from) + 1, direction);
}

void SelectedTextRange::dragStep(int pressPage, int page, const QRect &pageRect, const QPoint &point, int charPos,
                                 BackFrontLastCharPos &lastCharPos)
{
    if (page == pressPage) {
        // The pressed character stays the anchor however often the pointer crosses it.
        const int anchor = getSelectStartCharPos(page) >= 0 ? getSelectStartCharPos(page) : charPos;
        setSelectStartCharpos(page, anchor);
        const Direction direction = charPos < anchor ? BackToFront : FrontToBack;
        // A backward drag also records the anchor as the page's last character, unless one is
        // already recorded.
        if (direction == BackToFront && lastCharPos.getLastCharPos(page) == -1)
            lastCharPos.addLastCharPos(page, anchor);
        qCDebug(selectionLog) << (direction == BackToFront ? "Back->Front " : "Front->Back");
        // With the anchor at 10 and the pointer at 4, this selects 7 characters from index 4, back
        // to front.
        selectBetween(page, anchor, charPos, direction);
        return;
    }
    if (page > pressPage) {
        // Entered from above: the page's range starts at the first character below and right of the point
        // of entry (or, with none there, at the character under the pointer).
        int start = getSelectStartCharPos(page);
        // Looked up on entry only; later steps on this page keep the stored start, so the range
        // grows and shrinks from a fixed end.
        if (start == -1) {
            start = getFristCharIndex(page, pageRect, QRect(point, pageRect.bottomRight()));
            if (start == -1)
                start = charPos;
            setSelectStartCharpos(page, start);
        }
        qCDebug(selectionLog) << "Front->Back" << "###selectStartCharPos=" << start << "charPos:" << charPos;
        selectBetween(page, start, charPos, FrontToBack);
        return;
    }
    // Entered from below: the range runs from the character under the pointer to the page's last character.
    if (lastCharPos.getLastCharPos(page) == -1) {
        const int last = getLastCharIndex(page, pageRect, QRect(point, pageRect.bottomRight()));
        // The pointer's character stands in when the page has no character that is not blank, or
        // its text cannot be had now. The end is then kept for later steps.
        lastCharPos.addLastCharPos(page, last >= 0 ? last : charPos);
    }
    // Here the start follows the pointer while the recorded last character stays fixed: with the
    // last at 99, moving from 40 to 30 widens the count from 60 to 70.
    setSelectStartCharpos(page, charPos);
    qCDebug(selectionLog) << "Back->Front ";
    selectBetween(page, charPos, lastCharPos.getLastCharPos(page), BackToFront);
}

QString SelectedTextRange::getSelectText(int page) const
{
    const auto it = _pages.constFind(page);
    if (it == _pages.cend() || !it->hasRange())
        return QString();
    // Waits for the engine, since giving up while a render holds it would return an empty string
    // for a real selection. A page whose text is not read still gives one.
    const PageText text(_canvas, page, PageText::WaitForEngine);
    return text ? text.text()->getStringAtPos(it->charIndex, it->charCount) : QString();
}

// Pages are joined with nothing between them, and the lock is taken and released for each page
// separately.
QString SelectedTextRange::getAllSelectText() const
{
    QString all;
    for (auto it = _pages.cbegin(); it != _pages.cend(); ++it)
        all += getSelectText(it.key());
    return all;
}

// Copies plain numbers and needs no engine lock; pages without a range are left out.
std::vector<SelectedTextRange::PageRange> SelectedTextRange::selectedRanges() const
{
    std::vector<PageRange> ranges;
    for (auto it = _pages.cbegin(); it != _pages.cend(); ++it) {
        if (it->hasRange())
            ranges.push_back({it.key(), it->charIndex, it->charCount});
    }
    return ranges;
}

// Uses only its arguments, neither the canvas nor the stored selection, and takes no lock itself.
// A page that is not found or has no text adds nothing.
QString SelectedTextRange::textOf(ofd::IDocument &document, const std::vector<PageRange> &ranges)
{
    QString all;
    for (const PageRange &range : ranges) {
        const ofd::IPage *page = document.findPageByNo(range.page);
        const std::shared_ptr<ofd::ITextContainer> text = page ? page->getTextPage() : nullptr;
        if (text)
            all += text->getStringAtPos(range.charIndex, range.charCount);
    }
    return all;
}

bool SelectedTextRange::hasSelectedChars() const
{
    for (const PageSelection &selection : _pages) {
        if (selection.hasRange())
            return true;
    }
    return false;
}
