#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QRectF>
#include <QString>

#include "qpdfiumglobal.h"

namespace ofd {
class RenderControl;
}

// The text of one loaded page: characters in reading order with their boxes in page points (PDF user space,
// y upwards). MuPDF extracts it on first use; lines are joined by a line-feed character without a box.
// Extraction runs under a budget of its own (RenderBudget, as a render without pixels): a page whose text
// would take longer or more memory ends there with what was read, kept as the page's text, and the caller's
// control is marked incomplete. A control that asks to stop ends the extraction with nothing kept, so that
// the next use reads the page again.
class QPdfiumTextPage {
public:
    QPdfiumTextPage(fz_page *page, fz_matrix userFromMuPdf, int pageIndex);
    virtual ~QPdfiumTextPage();
    QPdfiumTextPage(const QPdfiumTextPage &) = delete;
    QPdfiumTextPage &operator=(const QPdfiumTextPage &) = delete;

    // Whether the text could be read (extracting it now if needed, under `control` when there is one).
    bool getTextPage(ofd::RenderControl *control = nullptr);
    int countChars();
    unsigned int getUnicode(int index);
    // The character whose box holds the point, else the nearest one whose box grown by half the tolerances
    // holds it; -1 when none.
    int getCharIndexAtPos(double x, double y, double xTolerance, double yTolerance);
    QRectF getCharBox(int index);  // normalised: y is the bottom, sizes positive
    QRectF getCharBox(int index, double pageHeight);
    QRectF getLooseCharBox(int index);  // y is the top, height negative for upright text
    // One rectangle per line part of the range (y the top, height negative); count < 0 runs to the end.
    QList<QRectF> getTextRects(int start, int count);
    QString text(int start, int count);
    QString text();
    QString text(const QRectF &rect);  // rect in top-down page coordinates

    struct TextChar {
        unsigned int code;
        QRectF box;  // normalised, page points; empty for a character without a box
        int line;    // -1 for the line feeds between lines
    };
    // Hands every character in order, as countChars and getUnicode count them, to `visit`, in one call under
    // the PDF engine's lock instead of a locked call per character. When the characters are not kept yet they
    // are extracted for this walk only and not kept: reading every page of a document (a search) then costs
    // no memory per page. False when the text cannot be read, or `control` asked the extraction to stop.
    bool readChars(const std::function<void(const TextChar &)> &visit, ofd::RenderControl *control = nullptr);

    // Appends one character of a page to a string as UTF-16: a code of the 16-bit range as that unit (as
    // getUnicode gives it), a higher one as a surrogate pair, and a code beyond U+10FFFF, which is no character,
    // as U+FFFD. Used where a page's text is joined, in place of a string made per character.
    static void appendUnicode(QString &text, char32_t code);

private:
    // A character as extracted and kept: the box as the four floats MuPDF gives (page points, x0 < x1,
    // y0 < y1; all zero for a character without a box), which is all the precision there is, in 24 bytes
    // instead of the 40 of a TextChar. A page holds thousands of them.
    struct KeptChar {
        char32_t code;
        int line;
        float x0, y0, x1, y1;
        QRectF box() const;
        TextChar toTextChar() const { return {code, box(), line}; }
    };

    // Extracts the page's text and hands each character to `visit` (called as visit(const KeptChar &)),
    // after telling `expect` (called as expect(size_t); nullptr for none) how many there will be; false when
    // nothing could be extracted or `control` (may be null) asked to stop, and then `visit` sees nothing. A
    // template, so that the call per character is inlined.
    template <typename Visit, typename Expect>
    bool extract(Visit &&visit, Expect &&expect, ofd::RenderControl *control) const;

    void ensureLoaded(ofd::RenderControl *control = nullptr);
    const KeptChar *charAt(int index);
    double pageHeight() const;

    fz_page *m_page;
    fz_matrix m_userFromMuPdf;
    int m_pageIndex;
    bool m_loaded = false;
    bool m_readable = false;
    std::vector<KeptChar> m_chars;
};
