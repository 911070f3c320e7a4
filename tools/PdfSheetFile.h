#pragma once
// Printing to a PDF file: each sheet a page of the chosen paper with its page images placed where the
// printer's painter would put them. The images come already compressed (the print job compresses them on
// several threads while this only writes), so the file is written at the speed the pages are rendered.
//
// The file is written beside its target and takes its place only when finished: a failed or cancelled job
// leaves whatever was there before. It is not forced to the disk first (as no print device does): that
// would make the user wait for the disk.
#include <memory>
#include <vector>

#include <QByteArray>
#include <QPageLayout>
#include <QTemporaryFile>
#include <QString>

#include "SheetSurface.h"

class PdfSheetFile : public SheetSurface {
public:
    PdfSheetFile(const QString &path, const QString &title, int dotsPerInch);
    ~PdfSheetFile() override;
    // False when the file cannot be created.
    bool open();
    // Starts a sheet of the layout's paper and orientation; device pixels count from its paint rectangle.
    bool newSheet(const QPageLayout &layout);
    // Ends the last sheet and the file; true only when every byte reached the file and it took its place.
    bool finish();

    void fillWhite(const QRect &) override {}  // the paper is white
    void drawImage(const QRectF &place, const QImage &image, const JpegImage &jpeg) override;
    void drawFrame(const QRect &rect, double width) override;
    double dotsPerInch() const override { return m_dotsPerInch; }

private:
    int beginObject();
    void write(const QByteArray &bytes);
    void endSheet();

    QString m_path;
    QTemporaryFile m_file;
    QString m_title;
    int m_dotsPerInch;
    bool m_opened = false;
    bool m_failed = false;  // a write fell short
    std::vector<qint64> m_offsets{0};  // of each object by number; object 0 is the free list's head
    std::vector<int> m_pages;          // object numbers of the page objects
    qint64 m_written = 0;
    // The sheet being drawn.
    bool m_inSheet = false;
    QSize m_paper;            // in points
    QByteArray m_content;     // its content stream
    std::vector<int> m_images;  // object numbers of its images
};
