/*
 * Reads the text of one page out of MuPDF and answers questions about it by character index, point
 * or rectangle. extract() walks MuPDF's blocks, lines and characters under a RenderBudget and
 * passes each character to a callback. ensureLoaded() uses it to fill m_chars, while readChars()
 * streams straight from it when nothing is kept yet. The lookups index m_chars, so the line feeds
 * between lines count as characters in every index. The private helpers take no lock themselves
 * and rely on the public method having taken QPdfMutexLocker.
 */
#include "qpdfiumtextpage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "RenderControl.h"
#include "qpdfmutexlocker.h"
#include "renderbudget.h"

// The page pointer is stored without taking a reference, and the destructor drops none, so the
// page must outlive this object.
QPdfiumTextPage::QPdfiumTextPage(fz_page *page, fz_matrix userFromMuPdf, int pageIndex)
    : m_page(page), m_userFromMuPdf(userFromMuPdf), m_pageIndex(pageIndex)
{
}

QPdfiumTextPage::~QPdfiumTextPage() = default;

// A box without width or height becomes a null rectangle, which callers detect with isEmpty(); the
// zeros stored for a line feed take this path.
QRectF QPdfiumTextPage::KeptChar::box() const
{
    // Width and height are float differences, as they were when the boxes were made straight from MuPDF's
    // rectangles.
    return x1 > x0 && y1 > y0 ? QRectF(x0, y0, x1 - x0, y1 - y0) : QRectF();
}

void QPdfiumTextPage::appendUnicode(QString &text, char32_t code)
{
    if (code < 0x10000) {
        text.append(QChar(char16_t(code)));
    } else if (code <= QChar::LastValidCodePoint) {
        // U+1F600, for example, becomes the two units D83D and DE00.
        const QChar pair[2] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
        text.append(pair, 2);
    } else {
        text.append(QChar(QChar::ReplacementCharacter));
    }
}

namespace {

// The characters of an extracted page as they are handed out: each line's characters, a line feed between
// lines.
size_t countCharacters(const fz_stext_page *text)
{
    size_t count = 0;
    for (const fz_stext_block *block = text->first_block; block; block = block->next) {
        // The line list sits in a union that holds text only for blocks of this type.
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (const fz_stext_line *l = block->u.t.first_line; l; l = l->next) {
            for (const fz_stext_char *c = l->first_char; c; c = c->next)
                ++count;
            // Counts the line feed after the line: lines of 3 and 2 characters give 7 here, while
            // extract() hands out 6.
            ++count;
        }
    }
    return count;  // one line feed too many at most
}

}  // namespace

template <typename Visit, typename Expect>
bool QPdfiumTextPage::extract(Visit &&visit, Expect &&expect, ofd::RenderControl *control) const
{
    fz_context *ctx = PdfiumGlobal::context();
    fz_page *page = m_page;
    // Declared outside muTry so that a failure inside leaves whatever was built so far to be read
    // and dropped below.
    fz_stext_page *text = nullptr;
    fz_device *device = nullptr;
    fz_stext_options options{};
    fz_cookie cookie = {};
    bool aborted = false;
    {
        // With 0 pixels only the fixed part of the limits applies. The block ends the budget
        // before the characters are handed out, so storing them is not charged to it.
        const RenderBudget budget(cookie, control, 0);
        muTry(ctx, [&] {
            text = fz_new_stext_page(ctx, fz_bound_page(ctx, page));
            device = fz_new_stext_device(ctx, text, &options);
            // The identity matrix leaves the quads in MuPDF's page space; they are mapped to user
            // space one by one below.
            fz_run_page_contents(ctx, page, device, fz_identity, &cookie);
            fz_close_device(ctx, device);
        });
        aborted = budget.aborted();
        if (!aborted && budget.exhausted()) {
            budget.report(m_pageIndex, "text read");
            if (control)
                control->markIncomplete();
        }
    }
    // What was extracted before a failure or the budget's end is kept: damage stays on the part it hits. The
    // text of an extraction its caller let go is not wanted.
    if (text && !aborted) {
        // Counting takes an extra pass over the page, which is compiled out when the caller passes
        // nullptr.
        if constexpr (!std::is_null_pointer_v<std::decay_t<Expect>>)
            expect(countCharacters(text));
        int line = 0;
        bool any = false;  // a line feed goes between lines, once something came before
        for (fz_stext_block *block = text->first_block; block; block = block->next) {
            if (block->type != FZ_STEXT_BLOCK_TEXT)
                continue;
            // The line number runs on across blocks, so it is unique within the page;
            // getTextRects() and text(rect) tell lines apart by it.
            for (fz_stext_line *l = block->u.t.first_line; l; l = l->next, ++line) {
                if (any)
                    visit({'\n', -1, 0, 0, 0, 0});
                for (fz_stext_char *c = l->first_char; c; c = c->next) {
                    any = true;
                    const fz_rect r = fz_transform_rect(fz_rect_from_quad(c->quad), m_userFromMuPdf);
                    const char32_t code = static_cast<char32_t>(c->c);
                    // A character with a degenerate box is still handed out, with zeros, so that
                    // it keeps its place in the text and in the indices.
                    if (r.x1 > r.x0 && r.y1 > r.y0)
                        visit({code, line, r.x0, r.y0, r.x1, r.y1});
                    else
                        visit({code, line, 0, 0, 0, 0});
                }
            }
        }
    }
    // A page without any characters is readable too; only a missing text page or a stopped
    // extraction is not.
    const bool readable = text != nullptr && !aborted;
    muTry(ctx, [&] {
        // The device goes first, as it writes into the text page. Either pointer may still be
        // null, which MuPDF's drop functions accept.
        fz_drop_device(ctx, device);
        fz_drop_stext_page(ctx, text);
    });
    return readable;
}

// Fills m_chars at most once. A failure without a stop request also sets m_loaded, so a damaged
// page is not extracted again at each call. After a stop extract() has visited nothing, so m_chars
// is still empty and a later call cannot append duplicates.
void QPdfiumTextPage::ensureLoaded(ofd::RenderControl *control)
{
    if (m_loaded)
        return;
    // Reserved at the size the page needs: growing by doubling copies the characters over and over and
    // leaves up to half the block unused.
    m_readable = extract([this](const KeptChar &c) { m_chars.push_back(c); },
                         [this](size_t count) { m_chars.reserve(count); }, control);
    // An extraction its caller stopped is not the page's text: the next use reads it again.
    m_loaded = m_readable || !control || !control->isAborted();
}

bool QPdfiumTextPage::readChars(const std::function<void(const TextChar &)> &visit, ofd::RenderControl *control)
{
    QPdfMutexLocker locker("QPdfiumTextPage::readChars");
    // Leaves m_loaded and m_chars untouched, so a later walk extracts again unless an indexed
    // lookup has loaded the page meanwhile.
    if (!m_loaded)
        return extract([&visit](const KeptChar &c) { visit(c.toTextChar()); }, nullptr, control);
    for (const KeptChar &c : m_chars)
        visit(c.toTextChar());
    return m_readable;
}

// The pointer leads into m_chars, so use it only while the caller's lock is held. An index outside
// the range gives null, as does any index on a page that could not be read.
const QPdfiumTextPage::KeptChar *QPdfiumTextPage::charAt(int index)
{
    ensureLoaded();
    if (index < 0 || index >= int(m_chars.size()))
        return nullptr;
    return &m_chars[size_t(index)];
}

bool QPdfiumTextPage::getTextPage(ofd::RenderControl *control)
{
    QPdfMutexLocker locker("QPdfiumTextPage::getTextPage");
    ensureLoaded(control);
    return m_readable;
}

int QPdfiumTextPage::countChars()
{
    QPdfMutexLocker locker("QPdfiumTextPage::countChars");
    ensureLoaded();
    return int(m_chars.size());
}

unsigned int QPdfiumTextPage::getUnicode(int index)
{
    QPdfMutexLocker locker("QPdfiumTextPage::getUnicode");
    const KeptChar *c = charAt(index);
    return c ? c->code : 0;
}

// A box that holds the point wins at once, even over a nearer candidate found earlier. Otherwise
// the smallest dx + dy wins, and on a tie the lower index stays because the comparison is strict.
int QPdfiumTextPage::getCharIndexAtPos(double x, double y, double xTolerance, double yTolerance)
{
    QPdfMutexLocker locker("QPdfiumTextPage::getCharIndexAtPos");
    ensureLoaded();
    const QPointF point(x, y);
    int nearest = -1;
    double nearestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < m_chars.size(); ++i) {
        const QRectF box = m_chars[i].box();
        if (box.isEmpty())
            continue;
        if (box.contains(point))
            return int(i);
        if (xTolerance <= 0 && yTolerance <= 0)
            continue;
        // Half the tolerance goes on each side: with xTolerance 4 a box from x 10 to 20 reaches
        // from 8 to 22. A point at x 21 then counts as near, with dx 1.
        const QRectF grown = box.adjusted(-xTolerance / 2, -yTolerance / 2, xTolerance / 2, yTolerance / 2);
        if (!grown.contains(point))
            continue;
        const double dx = std::min(std::fabs(x - box.left()), std::fabs(x - box.right()));
        const double dy = std::min(std::fabs(y - box.top()), std::fabs(y - box.bottom()));
        if (dx + dy < nearestDistance) {
            nearestDistance = dx + dy;
            nearest = int(i);
        }
    }
    return nearest;
}

QRectF QPdfiumTextPage::getCharBox(int index)
{
    QPdfMutexLocker locker("QPdfiumTextPage::getCharBox");
    const KeptChar *c = charAt(index);
    const QRectF box = c ? c->box() : QRectF();
    return box.isEmpty() ? QRectF(0, 0, 0, 0) : box;
}

// Flips the box into top-down coordinates. With a page height of 800, a box from y 700 to 712
// gives top 100 and bottom 88, so the height is -12. QRectF calls such a rectangle empty, so test
// the plain getCharBox(index) for a missing box instead.
QRectF QPdfiumTextPage::getCharBox(int index, double pageHeight)
{
    const QRectF box = getCharBox(index);
    if (box.isEmpty())
        return QRectF(0, 0, 0, 0);
    // left, page height - bottom, right, page height - top, as four numbers
    return QRectF(QPointF(box.left(), pageHeight - box.top()), QPointF(box.right(), pageHeight - box.bottom()));
}

QRectF QPdfiumTextPage::getLooseCharBox(int index)
{
    QPdfMutexLocker locker("QPdfiumTextPage::getLooseCharBox");
    const KeptChar *c = charAt(index);
    const QRectF box = c ? c->box() : QRectF();
    if (box.isEmpty())
        return QRectF(0, 0, 0, 0);
    // QRectF's bottom() is the larger y, which is the upper edge here: a box from y 700 to 712
    // gives y 712 and height -12.
    return QRectF(box.left(), box.bottom(), box.width(), -box.height());
}

QList<QRectF> QPdfiumTextPage::getTextRects(int start, int count)
{
    QPdfMutexLocker locker("QPdfiumTextPage::getTextRects");
    ensureLoaded();
    QList<QRectF> rects;
    const int size = int(m_chars.size());
    if (start < 0 || start >= size)
        return rects;
    // Added in 64 bits, so a start of 10 with the largest int as count is cut to the page's size
    // instead of overflowing.
    const int end = count < 0 ? size : int(std::min<qint64>(size, qint64(start) + count));
    QRectF current;
    int currentLine = -1;
    // Closes the rectangle of the line so far. Nothing is added while it is empty, as at the first
    // character.
    auto flush = [&] {
        if (!current.isEmpty())
            rects.append(QRectF(current.left(), current.bottom(), current.width(), -current.height()));
        current = QRectF();
    };
    for (int i = start; i < end; ++i) {
        const KeptChar &c = m_chars[size_t(i)];
        const QRectF box = c.box();
        // Characters without a box neither widen a rectangle nor end one.
        if (box.isEmpty())
            continue;
        if (c.line != currentLine)
            flush();
        currentLine = c.line;
        current = current.isEmpty() ? box : current.united(box);
    }
    flush();
    return rects;
}

QString QPdfiumTextPage::text(int start, int count)
{
    QPdfMutexLocker locker("QPdfiumTextPage::text");
    ensureLoaded();
    QString result;
    const int size = int(m_chars.size());
    // A negative count gives an empty string here, unlike in getTextRects(), where it means the
    // rest of the page.
    if (count < 0 || start < 0 || start >= size)
        return result;
    const int end = int(std::min<qint64>(size, qint64(start) + count));
    // One unit per character; the string grows further if some need surrogate pairs.
    result.reserve(end - start);
    for (int i = start; i < end; ++i)
        appendUnicode(result, m_chars[size_t(i)].code);
    return result;
}

QString QPdfiumTextPage::text()
{
    return text(0, countChars());
}

QString QPdfiumTextPage::text(const QRectF &rect)
{
    QPdfMutexLocker locker("QPdfiumTextPage::textInRect");
    ensureLoaded();
    // The rectangle is top-down; the boxes are in page points with y upwards.
    const double height = pageHeight();
    // With a height of 800, a rectangle from 88 down to 100 becomes the area from y 700 to 712.
    const QRectF area(QPointF(rect.left(), height - rect.bottom()), QPointF(rect.right(), height - rect.top()));
    QString result;
    // No character carries -2 (line feeds have -1, lines start at 0), so it marks that nothing was
    // taken yet and prevents a leading line feed.
    int line = -2;
    for (const KeptChar &c : m_chars) {
        const QRectF box = c.box();
        // Partial overlap is enough to take a character. The stored line feeds have no box and
        // drop out here, which is why the loop adds its own.
        if (box.isEmpty() || !area.intersects(box))
            continue;
        if (line != -2 && c.line != line)
            result.append(QLatin1Char('\n'));
        line = c.line;
        appendUnicode(result, c.code);
    }
    return result;
}

double QPdfiumTextPage::pageHeight() const
{
    // The height in page points of MuPDF's page box mapped back to user space.
    fz_context *ctx = PdfiumGlobal::context();
    fz_page *page = m_page;
    fz_rect bounds = fz_empty_rect;
    muTry(ctx, [&] { bounds = fz_bound_page(ctx, page); });
    const fz_rect user = fz_transform_rect(bounds, m_userFromMuPdf);
    return user.y1 - user.y0;
}
