#pragma once
// Fixtures of the printing tests: printer sources, a six-page OFD whose pages each carry a mark at their own
// place, and reading printed PDF files back through the document facade.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "PrinterSource.h"

namespace marvane::test {

// The system source reduced to its PDF-file entry, whatever printers the machine has.
class FilePrinterSource : public SystemPrinterSource {
public:
    QStringList printerNames() const override { return {pdfFileEntryName()}; }
    QString defaultPrinterName() const override { return pdfFileEntryName(); }
    bool hasPrinter(bool) const override { return true; }
};

// One printer, not a file target: its device writes a PDF file through Qt's own PDF device, where the job
// paints sheets as it does on any printer.
class DevicePrinterSource : public SystemPrinterSource {
public:
    explicit DevicePrinterSource(QString file) : m_file(std::move(file)) {}
    static QString printerName() { return QStringLiteral("Test printer"); }
    QStringList printerNames() const override { return {printerName()}; }
    QString defaultPrinterName() const override { return printerName(); }
    QList<QPageSize> supportedPageSizes(const QString &) const override { return pdfFilePapers(); }
    QPageSize defaultPageSize(const QString &) const override { return QPageSize(QPageSize::A4); }
    bool isFileTarget(const QString &) const override { return false; }
    bool hasPrinter(bool) const override { return true; }
    std::unique_ptr<QPrinter> makePrinter(const QString &name, QPrinter::PrinterMode mode,
                                          const QString &) const override
    {
        if (name != printerName())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(mode);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_file);
        return printer;
    }

private:
    QString m_file;
};

// A source without any printer.
class EmptyPrinterSource : public PrinterSource {
public:
    QStringList printerNames() const override { return {}; }
    QString defaultPrinterName() const override { return {}; }
    QList<QPageSize> supportedPageSizes(const QString &) const override { return {}; }
    QPageSize defaultPageSize(const QString &) const override { return {}; }
    bool isFileTarget(const QString &) const override { return false; }
    std::unique_ptr<QPrinter> makePrinter(const QString &, QPrinter::PrinterMode, const QString &) const override
    {
        return nullptr;
    }
};

// Installs a source for one test's lifetime, then restores the system source.
class ScopedPrinterSource {
public:
    explicit ScopedPrinterSource(std::shared_ptr<PrinterSource> source) { PrinterSource::install(std::move(source)); }
    ~ScopedPrinterSource() { PrinterSource::install(nullptr); }
};

// Where the black square of page `index` (0-based) of markedOfd sits, as a fraction of the page.
QPointF markPlace(int index);
// Writes an OFD of `pages` A4 pages (210 x 297 mm), each with a 16-mm black square at markPlace(index);
// with landscape the pages are 297 x 210 mm. extraObjects adds page objects after the square of the pages
// (0-based) it lists. False when the file cannot be written.
bool writeMarkedOfd(const QString &path, int pages, bool landscape = false,
                    const std::map<int, std::string> &extraObjects = {});
// Page objects whose drawing multiplies without end (patterns nested 60 deep in a 150 mm box at (10, 10)
// mm): a render stops at its work budget with the page drawn in part.
std::string workBeyondAnyBudget();

// The image over white paper (the engines leave what they do not paint transparent).
QImage onWhite(const QImage &image);

// A printed file read back: each page's size in points and a small rendering, `width` pixels wide.
struct PrintedPage {
    QSizeF size;
    QImage image;
};
std::vector<PrintedPage> readPrinted(const QString &pdfPath, int width = 150);

// The centre of the dark pixels of an image as a fraction of its size; (-1, -1) when nothing is dark.
QPointF darkCentre(const QImage &image);
// The bounding box of the dark pixels, as fractions of the image; null when nothing is dark.
QRectF darkBox(const QImage &image, int threshold = 100);
// The page of markedOfd whose mark is nearest to the point.
int nearestMark(const QPointF &point, int pages);

}  // namespace marvane::test
