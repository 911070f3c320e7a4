#include "TextPage.h"

#include "Page.h"
#include "qpdfiumpage.h"
#include "qpdfiumtextpage.h"
#include "qpdfmutexlocker.h"

namespace ofd::pdf {

TextPage::TextPage(Page *page) : ITextContainer(page->getCurPageNo()), m_page(page) {}

TextPage::~TextPage() = default;

bool TextPage::isSeparator(unsigned int code)
{
    const char16_t c = char16_t(code & 0xFFFF);
    if (c == 0 || (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0)
        return true;
    return c >= 0x80 && QChar(c).isSpace();
}

QPdfiumTextPage *TextPage::text() const
{
    QPdfiumTextPage *text = m_page->getPdfiumObject()->getTextPage();
    return text && text->getTextPage(m_page->operationControl()) ? text : nullptr;
}

bool TextPage::isEmpty() const
{
    QPdfMutexLocker locker("TextPage::isEmpty");
    return PageObjectContainer::pageNo < 0 || m_elements.empty();
}

int TextPage::pageNo() const
{
    return PageObjectContainer::pageNo;
}

const std::vector<TextElement> &TextPage::getTextElements() const
{
    QPdfMutexLocker locker("TextPage::getTextElements");
    // Read once: a page without text, or whose text took its whole budget, is not read again for each look.
    if (!m_runsRead)
        doGetTextsByMatrix(m_page->getPageCTM());
    return m_elements;
}

namespace {

// Appends one UTF-16 code unit as UTF-8, as converting it through a one-character QString does (a lone
// surrogate becomes '?'), without the two allocations that conversion costs for every character of a page.
void appendUtf8(std::string &out, char16_t unit)
{
    if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xC0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3F));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
        out += '?';
    } else {
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
}

}  // namespace

bool TextPage::doGetTextsByMatrix(const QTransform &matrix) const
{
    QPdfMutexLocker locker("TextPage::doGetTextsByMatrix");
    // The characters are walked without being kept: a search reads every page this way once.
    QPdfiumPage *q = m_page->getPdfiumObject();
    std::vector<TextElement> runs;
    runs.reserve(m_elements.size());  // a page read again has as many runs as before
    TextElement run(-1, QRectF(0, 0, 0, 0), std::string());
    // The page transform is affine: mapped inline, without a call per point into the general mapping.
    const bool affine = matrix.type() <= QTransform::TxShear;
    const double m11 = matrix.m11(), m12 = matrix.m12(), m21 = matrix.m21(), m22 = matrix.m22();
    const double dx = matrix.dx(), dy = matrix.dy();
    auto map = [&](double x, double y) {
        return affine ? QPointF(m11 * x + m21 * y + dx, m12 * x + m22 * y + dy) : matrix.map(QPointF(x, y));
    };
    auto closeRun = [&] {
        if (run.rect.isNull() || run.text.empty())
            return;
        run.index = int(runs.size());
        runs.push_back(std::move(run));
        run = TextElement(-1, QRectF(0, 0, 0, 0), std::string());
    };
    const bool readable = q->readTextChars([&](const QPdfiumTextPage::TextChar &c) {
        if (isSeparator(c.code)) {
            closeRun();
            return;
        }
        const QRectF box = c.box.isEmpty() ? QRectF(0, 0, 0, 0) : c.box;
        const QPointF p1 = map(box.left(), box.top());
        const QPointF p2 = map(box.right(), box.bottom());
        run.rect = run.rect | QRectF(p1.x(), p1.y(), p2.x() - p1.x(), p2.y() - p1.y());
        appendUtf8(run.text, char16_t(c.code & 0xFFFF));
    }, m_page->operationControl());
    if (!readable)
        return false;
    closeRun();
    m_elements = std::move(runs);
    m_runsRead = true;
    return true;
}

std::vector<QChar> TextPage::getWords() const
{
    QPdfMutexLocker locker("TextPage::getWords");
    std::vector<QChar> words;
    QPdfiumTextPage *q = text();
    if (!q)
        return words;
    const int count = q->countChars();
    for (int i = 0; i < count; ++i) {
        const unsigned int code = q->getUnicode(i);
        if (!isSeparator(code))
            words.push_back(QChar(char16_t(code & 0xFFFF)));
    }
    return words;
}

int TextPage::getCharIndexAtPos(double x, double y, double xTolerance, double yTolerance) const
{
    QPdfiumTextPage *q = text();
    return q ? q->getCharIndexAtPos(x, y, xTolerance, yTolerance) : -1;
}

int TextPage::getCharIndexAtPos(double x, double y) const
{
    return getCharIndexAtPos(x, y, 0, 0);
}

QChar TextPage::getUnicode(int index)
{
    QPdfiumTextPage *q = text();
    return q ? QChar(char16_t(q->getUnicode(index) & 0xFFFF)) : QChar(0);
}

QList<QRectF> TextPage::getTextRects(int start, int count) const
{
    QPdfiumTextPage *q = text();
    return q ? q->getTextRects(start, count) : QList<QRectF>();
}

int TextPage::countChars() const
{
    QPdfiumTextPage *q = text();
    return q ? q->countChars() : 0;
}

QRectF TextPage::getCharBox(int index)
{
    QPdfiumTextPage *q = text();
    return q ? q->getCharBox(index) : QRectF(0, 0, 0, 0);
}

QRectF TextPage::getLooseCharBox(int index)
{
    QPdfiumTextPage *q = text();
    return q ? q->getLooseCharBox(index) : QRectF(0, 0, 0, 0);
}

QString TextPage::getStringAtPos(int start, int count)
{
    QPdfiumTextPage *q = text();
    return q ? q->text(start, count) : QString();
}

}  // namespace ofd::pdf
