#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include "qpdfiumglobal.h"

extern "C" {
#include <mupdf/pdf.h>
}

// Builds a new PDF document page by page and writes it to a path.
class GeneratePdfDocumentImp {
public:
    GeneratePdfDocumentImp() = default;
    virtual ~GeneratePdfDocumentImp();
    GeneratePdfDocumentImp(const GeneratePdfDocumentImp &) = delete;
    GeneratePdfDocumentImp &operator=(const GeneratePdfDocumentImp &) = delete;

    // Starts an empty document that save() writes to `path`.
    bool generateNewPdf(const QString &path);
    // A document of one empty US Letter page (612 x 792 points), saved to `path`.
    bool generateNewEmptyPdf(const QString &path);
    // Appends an empty page of the size in points; null on failure.
    pdf_obj *addPage(int width, int height);
    // Writes the document; the file at the path is replaced only once the new one is complete.
    bool save();
    void close();

    bool isDocumentCreated() const { return m_doc != nullptr; }
    QString getFilePath() const { return m_filePath; }

protected:
    pdf_document *m_doc = nullptr;
    QString m_filePath;
    QList<pdf_obj *> m_pages;
};

// A document of pictures, one page per picture, the page as large in points as the picture in pixels.
class GenerateImagePdfDocumentImp : public GeneratePdfDocumentImp {
public:
    bool addImage(const QString &imagePath);
    // Places the picture over the whole page, composited over white (a PDF page image has no alpha here).
    bool loadImage(const QImage &image, pdf_obj *&page);
};
