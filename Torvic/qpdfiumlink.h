#pragma once

#include <optional>
#include <string>

#include <QPointF>
#include <QString>

#include "qpdfiumglobal.h"

extern "C" {
#include <mupdf/pdf.h>
}

// The link annotation under a point of a page, read from the page's own annotation list, and its target.
// Points are page points (PDF user space), the space of a link annotation's /Rect.
class QPdfiumLink {
public:
    enum Kind { None = -1, PageDestination = 1, RemoteGoTo = 2, Uri = 3, Launch = 4 };

    // `documentFolder` is where relative file paths of the document's actions start.
    QPdfiumLink(fz_document *doc, pdf_obj *pageObject, const QString &documentFolder = QString());
    virtual ~QPdfiumLink();
    QPdfiumLink(const QPdfiumLink &) = delete;
    QPdfiumLink &operator=(const QPdfiumLink &) = delete;

    // Finds the topmost link whose rectangle holds the point; the point (0, 0) is never looked up.
    bool processLinkAtPoint(const QPointF &point);
    pdf_obj *getLinkHandler() const { return m_link; }
    pdf_obj *getDestinationData() const;
    pdf_obj *getActionData() const;

    int getLinkTarget(std::string &uri, int &pageIndex, std::optional<float> &x, std::optional<float> &y,
                      std::optional<float> &zoom) const;
    int getDestinationTarget(pdf_obj *destination, int &pageIndex, std::optional<float> &x,
                             std::optional<float> &y, std::optional<float> &zoom) const;
    int getURITarget(pdf_obj *action, std::string &uri) const;

private:
    // A file URL for the file of a remote go-to or launch action; empty when the action names none.
    std::string fileTarget(pdf_obj *action) const;

    fz_document *m_doc;
    pdf_document *m_pdf = nullptr;
    pdf_obj *m_pageObject;
    pdf_obj *m_link = nullptr;
    QString m_documentFolder;
};
