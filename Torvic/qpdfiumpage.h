#pragma once

#include <memory>

#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>

#include "RenderControl.h"
#include "RenderOptions.h"
#include "qpdfiumglobal.h"
#include "qpdfiumtextpage.h"

extern "C" {
#include <mupdf/pdf.h>
}

// One page of an open document: its size, rendering into a QImage, and the conversions between device
// pixels and page points. The MuPDF page is loaded when first needed (render, text), the page dictionary
// and its geometry at construction.
//
// Page points are PDF user space: origin at the bottom-left of the unrotated media box, y upwards. MuPDF
// works in its own page space (top-down, crop box and /Rotate applied); userFromMuPdf() and muPdfFromUser()
// are the one place where the two meet.
class QPdfiumPage {
public:
    QPdfiumPage(fz_document *doc, int index, const QString &documentFolder = QString());
    virtual ~QPdfiumPage();
    QPdfiumPage(const QPdfiumPage &) = delete;
    QPdfiumPage &operator=(const QPdfiumPage &) = delete;

    double width() const;   // points, after /Rotate; -1 when unknown
    double height() const;
    bool isValid() const;
    int pageIndex() const { return m_index; }

    // The page drawn into an ARGB32 image of exactly `size`, over a transparent background. With a control
    // the render stops when it is aborted (null image) and marks it incomplete when its budget
    // (RenderBudget) left part of the page undrawn; without one the budget holds all the same.
    QImage image(const QSize &size, const RenderOptions &options, ofd::RenderControl *control = nullptr);
    QImage image(const RenderOptions &options, double scale);
    // Draws the page over an opaque RGB32 image of the render size, as it is, with the control as image();
    // false on failure or once the control is aborted.
    bool imageOnPaper(QImage &paper, const RenderOptions &options, ofd::RenderControl *control = nullptr);

    bool deviceToPage(int startX, int startY, int sizeX, int sizeY, int rotate, int deviceX, int deviceY,
                      double *pageX, double *pageY) const;
    bool pageToDevice(int startX, int startY, int sizeX, int sizeY, int rotate, double pageX, double pageY,
                      int *deviceX, int *deviceY) const;

    // The page's text, loaded with the page on first use; null when the page cannot be loaded.
    QPdfiumTextPage *getTextPage();
    // The page's characters for one walk (QPdfiumTextPage::readChars). A page that is not loaded is loaded
    // for this walk only and dropped after it: reading the text of a whole document (a search) then keeps
    // nothing per page. False when the page or its text cannot be read, or `control` (may be null) asked to
    // stop.
    bool readTextChars(const std::function<void(const QPdfiumTextPage::TextChar &)> &visit,
                       ofd::RenderControl *control = nullptr);
    fz_page *getPageHolder();
    fz_document *getDoc() const { return m_doc; }
    pdf_obj *pageObject() const { return m_pageObject; }
    QString documentFolder() const { return m_documentFolder; }
    // Maps page points to a top-down space with the page's top-left corner at (0, 0).
    QTransform getPageCTM() const;

    fz_matrix userFromMuPdf() const { return m_userFromMuPdf; }
    fz_matrix muPdfFromUser() const { return m_muPdfFromUser; }

private:
    // A newly loaded MuPDF page (the caller drops it), or null.
    fz_page *openPage() const;
    bool loadPage();
    // Page space of MuPDF to the device rectangle, turned by `rotate` quarter turns clockwise.
    fz_matrix displayMatrix(int startX, int startY, int sizeX, int sizeY, int rotate) const;
    // Draws the page, turned as asked, into the image: recorded under the library's lock, drawn into pixels
    // outside it. False on failure.
    // False also when the control was aborted.
    bool drawPage(QImage &image, const RenderOptions &options, bool onPaper, ofd::RenderControl *control);
    // The loaded page's display list (what could be recorded of it); null when none could be made. Under the
    // library's lock.
    fz_display_list *recordPage(bool annotations, fz_cookie *cookie);
    // Runs the record into the image on this thread's context; needs no lock.
    bool drawRecord(fz_display_list *list, QImage &image, fz_matrix ctm, quint64 flags, bool onPaper,
                    fz_cookie *cookie);

    fz_document *m_doc;
    fz_page *m_page = nullptr;
    std::unique_ptr<QPdfiumTextPage> m_textPage;
    double m_width = -1;
    double m_height = -1;
    int m_index;
    pdf_obj *m_pageObject = nullptr;
    fz_matrix m_muPdfFromUser = fz_identity;
    fz_matrix m_userFromMuPdf = fz_identity;
    QString m_documentFolder;
};
