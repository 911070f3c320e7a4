// The print job printing to PDF files, read back page by page through the facade.
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "Canvas.h"
#include "Engineer.h"
#include "FakeEngine.h"
#include "PrintHandler.h"
#include "PrintTestSupport.h"
#include "QtPrinters.h"
#include "TestSupport.h"

using namespace marvane::test;

namespace {

// A document open in a canvas at 96 dpi, and a handler printing to a PDF file of a temporary folder.
class PrintJobTest : public ::testing::Test {
protected:
    void open(const QString &path)
    {
        document = Engineer::makeEngineer(path);
        ASSERT_TRUE(document) << qPrintable(path);
        canvas.setScreenDpi(96);
        canvas.setDocument(document.get());
        handler = std::make_unique<PrintHandler>(&canvas);
        handler->setOutputFile(output());
    }
    void openMarked(int pages, bool landscape = false)
    {
        const QString path = folder.filePath(QStringLiteral("marks.ofd"));
        ASSERT_TRUE(writeMarkedOfd(path, pages, landscape));
        open(path);
    }
    QString output() const { return folder.filePath(QStringLiteral("printed.pdf")); }
    void TearDown() override
    {
        handler.reset();
        canvas.setDocument(nullptr);
        if (document)
            document->close();
    }

    ScopedPrinterSource source{std::make_shared<FilePrinterSource>()};
    QTemporaryDir folder;
    Canvas canvas;
    std::shared_ptr<Engineer> document;
    std::unique_ptr<PrintHandler> handler;
};

TEST_F(PrintJobTest, RangeWithCopiesPrintsCollatedSheets)
{
    openMarked(6);
    handler->setJobPrintPage(PrintHandler::processPageNumbers(QStringLiteral("2-3,5"), 6));
    handler->setPrintConsumPapers(2);
    ASSERT_TRUE(handler->startPrintJob());
    const std::vector<PrintedPage> pages = readPrinted(output());
    ASSERT_EQ(pages.size(), 6u);
    const std::vector<int> expected = {1, 2, 4, 1, 2, 4};
    for (size_t index = 0; index < pages.size(); ++index) {
        EXPECT_NEAR(pages[index].size.width(), 595, 1) << index;
        EXPECT_NEAR(pages[index].size.height(), 842, 1) << index;
        const QPointF mark = darkCentre(pages[index].image);
        EXPECT_EQ(nearestMark(mark, 6), expected[index]) << "sheet " << index << " mark at " << mark.x() << ","
                                                        << mark.y();
    }
}

struct SheetCase {
    const char *name;
    QPageSize::PageSizeId paper;
    bool landscape;
    QSizeF points;
};

TEST_F(PrintJobTest, SheetsHaveTheChosenPaperAndOrientation)
{
    const std::vector<SheetCase> cases = {
        {"A4 upright", QPageSize::A4, false, QSizeF(595, 842)},
        {"A4 landscape", QPageSize::A4, true, QSizeF(842, 595)},
        {"A5 upright", QPageSize::A5, false, QSizeF(420, 595)},
    };
    openMarked(2);
    for (const SheetCase &c : cases) {
        handler->setCurPrinter(SystemPrinterSource::pdfFileEntryName(), c.paper);
        if (c.landscape) {
            // What the dialog does for "横向".
            handler->setPrintDirection(PrintHandler::Landscape);
            handler->setPrintableSize(handler->printableSize().transposed());
        } else {
            handler->setPrintDirection(PrintHandler::Auto);
        }
        handler->setJobPrintPage({1, 2});
        ASSERT_TRUE(handler->startPrintJob()) << c.name;
        const std::vector<PrintedPage> pages = readPrinted(output());
        ASSERT_EQ(pages.size(), 2u) << c.name;
        for (const PrintedPage &page : pages) {
            EXPECT_NEAR(page.size.width(), c.points.width(), 1) << c.name;
            EXPECT_NEAR(page.size.height(), c.points.height(), 1) << c.name;
        }
    }
}

TEST_F(PrintJobTest, CentringAndBorderShowOnPaper)
{
    openMarked(1);
    handler->setScaleMode(PrintHandler::Custom);
    handler->setCustomScale(0.5);
    handler->setPrintBorder(true);
    handler->setJobPrintPage({1});
    // The frame is a hairline on paper: read the sheets back at about 1 pixel a point.
    const int width = 600;
    const int light = 250;

    ASSERT_TRUE(handler->startPrintJob());
    std::vector<PrintedPage> pages = readPrinted(output(), width);
    ASSERT_EQ(pages.size(), 1u);
    const QRectF centred = darkBox(pages[0].image, light);
    ASSERT_FALSE(centred.isNull());
    EXPECT_NEAR(centred.center().x(), 0.5, 0.02);
    EXPECT_NEAR(centred.center().y(), 0.5, 0.02);
    EXPECT_NEAR(centred.width(), 0.48, 0.03);  // half the printable width
    // The frame is gray: its top edge, halfway across.
    const QImage &image = pages[0].image;
    const int x = int(centred.center().x() * image.width());
    const int top = int(centred.top() * image.height());
    const QColor frame = image.pixelColor(x, top);
    EXPECT_LT(frame.lightness(), light);
    EXPECT_NEAR(frame.red(), frame.green(), 3);
    EXPECT_NEAR(frame.green(), frame.blue(), 3);
    EXPECT_EQ(image.pixelColor(x, top + 10), QColor(Qt::white));  // inside the frame, the page's white

    handler->setAutoCenter(false);
    ASSERT_TRUE(handler->startPrintJob());
    pages = readPrinted(output(), width);
    const QRectF topLeft = darkBox(pages[0].image, light);
    ASSERT_FALSE(topLeft.isNull());
    EXPECT_LT(topLeft.left(), 0.06);
    EXPECT_LT(topLeft.top(), 0.06);
    EXPECT_NEAR(topLeft.width(), 0.48, 0.03);

    handler->setPrintBorder(false);
    ASSERT_TRUE(handler->startPrintJob());
    pages = readPrinted(output(), width);
    const QRectF markOnly = darkBox(pages[0].image, light);
    EXPECT_LT(markOnly.width(), 0.1);  // only the mark: no frame
}

TEST_F(PrintJobTest, LandscapePageArrivesTurnedOnAnUprightSheet)
{
    openMarked(1, true);
    handler->setPrintDirection(PrintHandler::Portrait);
    handler->setJobPrintPage({1});
    ASSERT_TRUE(handler->startPrintJob());
    const std::vector<PrintedPage> pages = readPrinted(output());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].size.width(), 595, 1);
    EXPECT_NEAR(pages[0].size.height(), 842, 1);
    // The mark near the landscape page's top left (0.15, 0.12) ends up beside the upright sheet's top right
    // after a quarter turn: (0.88, 0.15), give or take the margins. Unturned it would stay near the top left.
    const QPointF mark = darkCentre(pages[0].image);
    EXPECT_NEAR(mark.x(), 0.88, 0.04) << mark.y();
    EXPECT_NEAR(mark.y(), 0.15, 0.04) << mark.x();
}

// The printed page nearest (by mean gray difference at a small size) to each source page.
int nearestSource(const QImage &printed, const std::vector<QImage> &sources)
{
    const QSize small(30, 42);
    const QImage target = printed.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int best = -1;
    double bestDifference = 1e18;
    for (size_t index = 0; index < sources.size(); ++index) {
        const QImage source = sources[index].scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double difference = 0;
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x)
                difference += std::abs(qGray(target.pixel(x, y)) - qGray(source.pixel(x, y)));
        if (difference < bestDifference) {
            bestDifference = difference;
            best = int(index);
        }
    }
    return best;
}

TEST_F(PrintJobTest, CorpusDocumentsPrintWhole)
{
    for (const char *name : {"pdf/four_pages.pdf", "ofd/eleven_pages_font.ofd"}) {
        TearDown();
        open(corpusPath(QString::fromLatin1(name)));
        const int count = document->pageCount();
        std::vector<int> all;
        std::vector<QImage> sources;
        for (int page = 1; page <= count; ++page) {
            all.push_back(page);
            const QSizeF size = document->pageSize(page - 1);
            sources.push_back(
                onWhite(document->render(page - 1, QSize(150, int(150 * size.height() / size.width())), RenderOptions())));
        }
        handler->setJobPrintPage(all);
        ASSERT_TRUE(handler->startPrintJob()) << name;
        const std::vector<PrintedPage> pages = readPrinted(output());
        ASSERT_EQ(int(pages.size()), count) << name;
        for (int index = 0; index < count; ++index)
            EXPECT_EQ(nearestSource(pages[index].image, sources), index) << name << " sheet " << index;
    }
}

// The JPEG images stored in a PDF file, in file order (the device stores page images as JPEG streams).
std::vector<QImage> jpegImagesIn(const QString &pdfPath)
{
    std::vector<QImage> images;
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly))
        return images;
    const QByteArray bytes = file.readAll();
    const QByteArray start("\xFF\xD8\xFF", 3);
    for (qsizetype at = bytes.indexOf(start); at >= 0; at = bytes.indexOf(start, at + 1)) {
        const qsizetype end = bytes.indexOf("endstream", at);
        if (end < 0)
            break;
        images.push_back(QImage::fromData(bytes.mid(at, end - at), "JPEG").convertToFormat(QImage::Format_RGB32));
        at = end;
    }
    return images;
}

// How far a stored image strays from a render: the mean grey difference and the share of pixels that differ
// by more than a quarter of the range, with the image at `origin` of the render.
struct Difference {
    double mean = 1e9;
    double strongShare = 1;
};

Difference compareAt(const QImage &render, const QImage &stored, QPoint origin)
{
    Difference result;
    double sum = 0;
    qint64 strong = 0;
    qint64 count = 0;
    for (int y = 0; y < stored.height(); ++y) {
        const int ry = y + origin.y();
        if (ry < 0 || ry >= render.height())
            continue;
        const auto *in = reinterpret_cast<const QRgb *>(stored.constScanLine(y));
        const auto *reference = reinterpret_cast<const QRgb *>(render.constScanLine(ry));
        for (int x = 0; x < stored.width(); ++x) {
            const int rx = x + origin.x();
            if (rx < 0 || rx >= render.width())
                continue;
            const int difference = std::abs(qGray(in[x]) - qGray(reference[rx]));
            sum += difference;
            strong += difference > 64 ? 1 : 0;
            ++count;
        }
    }
    if (count > stored.width() * qint64(stored.height()) / 2) {
        result.mean = sum / count;
        result.strongShare = double(strong) / count;
    }
    return result;
}

// The first and last column of a row darker than the threshold (by default anything but paper); -1 for a
// blank row.
std::pair<int, int> inkOfRow(const QImage &image, int y, int threshold = 250)
{
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(line[x]) < threshold) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// The stored images hold only bands of the page's ink, in order from the top. Each is placed where the
// render's next ink begins below the previous band, at the left of the ink of its rows, and compared there
// (give or take two pixels); the result is over all their pixels.
Difference bandsDifference(const QImage &render, const std::vector<QImage> &stored)
{
    double sum = 0;
    double strong = 0;
    qint64 count = 0;
    int y = 0;
    for (const QImage &band : stored) {
        while (y < render.height() && inkOfRow(render, y).first < 0)
            ++y;
        int left = render.width();
        for (int row = y; row < std::min(render.height(), y + band.height()); ++row) {
            const int first = inkOfRow(render, row).first;
            if (first >= 0)
                left = std::min(left, first);
        }
        Difference best;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const Difference candidate = compareAt(render, band, QPoint(left + dx, y + dy));
                if (candidate.mean < best.mean)
                    best = candidate;
            }
        }
        const qint64 pixels = qint64(band.width()) * band.height();
        sum += best.mean * pixels;
        strong += best.strongShare * pixels;
        count += pixels;
        y += band.height();
    }
    Difference result;
    if (count > 0) {
        result.mean = sum / count;
        result.strongShare = strong / count;
    }
    return result;
}

// A printed page is stored as an image the device compresses. Pixel for pixel against a direct render at the
// print resolution, a text page must show no visible loss: a blurred, coarser, blocky or shifted page would
// differ in many pixels.
TEST_F(PrintJobTest, PrintedPageKeepsTheDetailOfTheDirectRender)
{
    open(corpusPath(QStringLiteral("pdf/four_pages.pdf")));
    handler->setJobPrintPage({1});
    ASSERT_TRUE(handler->startPrintJob());
    ASSERT_EQ(handler->layouts().size(), 1u);
    const QRect cell = handler->layouts().front().rect;  // in the device's pixels, 1200 per inch
    const double dpi = PrintHandler::kDefaultMaxRenderDpi;
    const QSize renderSize(int(std::lround(cell.width() * dpi / 1200)), int(std::lround(cell.height() * dpi / 1200)));
    const QImage render = onWhite(document->render(0, renderSize, RenderOptions())).convertToFormat(QImage::Format_RGB32);

    const std::vector<QImage> stored = jpegImagesIn(output());
    ASSERT_FALSE(stored.empty());
    qint64 storedPixels = 0;
    for (const QImage &band : stored) {
        ASSERT_FALSE(band.isNull());
        EXPECT_LE(band.width(), render.width());
        storedPixels += qint64(band.width()) * band.height();
    }
    EXPECT_LT(storedPixels, qint64(render.width()) * render.height());
    const Difference difference = bandsDifference(render, stored);
    EXPECT_LT(difference.mean, 1.0);
    EXPECT_LT(difference.strongShare, 0.001);
}

// A blank page is a sheet of its own (the job keeps only the inked part of each page image, and a blank page
// has none); the inked part of the next page lands where it lies on its page.
TEST_F(PrintJobTest, BlankPagePrintsAsABlankSheet)
{
    const QString path = folder.filePath(QStringLiteral("blank_then_mark.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(72);
        QPainter painter(&writer);
        writer.newPage();  // the first page stays blank
        painter.fillRect(QRectF(400, 600, 60, 60), Qt::black);  // lower right of the second page
    }
    open(path);
    ASSERT_EQ(document->pageCount(), 2);
    handler->setJobPrintPage({1, 2});
    ASSERT_TRUE(handler->startPrintJob());
    const std::vector<PrintedPage> pages = readPrinted(output(), 300);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(darkBox(pages[0].image, 230).isValid());
    const QRectF mark = darkBox(pages[1].image);
    ASSERT_TRUE(mark.isValid());
    // The page fills the printable width, so the mark is close to where it lies on the page.
    EXPECT_NEAR(mark.center().x(), 430.0 / 595, 0.03);
    EXPECT_NEAR(mark.center().y(), 630.0 / 842, 0.03);
    EXPECT_NEAR(mark.width(), 60.0 / 595, 0.01);
}

// The job keeps a page's ink as separate bands of rows: marks far apart on one page are separate bands, and
// each must land where it lies on the page. Read back at 300 dpi, every edge of every mark sits within two
// pixels of where one scale and offset put it (compression and resampling blur an edge by about one).
TEST_F(PrintJobTest, BandsOfInkLandWhereTheyLieOnThePage)
{
    const QString path = folder.filePath(QStringLiteral("three_marks.pdf"));
    const std::vector<QRect> marks = {{100, 100, 40, 40}, {300, 400, 40, 40}, {450, 700, 60, 30}};
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(72);
        QPainter painter(&writer);
        for (const QRect &mark : marks)
            painter.fillRect(mark, Qt::black);
    }
    open(path);
    handler->setJobPrintPage({1});
    ASSERT_TRUE(handler->startPrintJob());
    ASSERT_EQ(jpegImagesIn(output()).size(), marks.size());
    const std::vector<PrintedPage> pages = readPrinted(output(), 2480);
    ASSERT_EQ(pages.size(), 1u);
    const QImage &sheet = pages[0].image;

    // The marks on the sheet, top to bottom: runs of rows with ink, edges at half grey.
    std::vector<QRectF> found;
    for (int y = 0; y < sheet.height(); ++y) {
        const auto [first, last] = inkOfRow(sheet, y, 128);
        if (first < 0)
            continue;
        if (!found.empty() && found.back().bottom() >= y - 1)
            found.back() = found.back().united(QRectF(first, y, last - first + 1, 1));
        else
            found.emplace_back(first, y, last - first + 1, 1);
    }
    ASSERT_EQ(found.size(), marks.size());
    const double scale = (found[2].left() - found[0].left()) / (marks[2].left() - marks[0].left());
    const QPointF origin(found[0].left() - marks[0].left() * scale, found[0].top() - marks[0].top() * scale);
    for (size_t index = 0; index < marks.size(); ++index) {
        const QRectF expected(origin + QPointF(marks[index].topLeft()) * scale, QSizeF(marks[index].size()) * scale);
        EXPECT_NEAR(found[index].left(), expected.left(), 2.0) << index;
        EXPECT_NEAR(found[index].top(), expected.top(), 2.0) << index;
        EXPECT_NEAR(found[index].right(), expected.right(), 2.0) << index;
        EXPECT_NEAR(found[index].bottom(), expected.bottom(), 2.0) << index;
    }
}

class CountingProgress : public PrintHandler::PrintProgress {
public:
    explicit CountingProgress(bool cancel) : cancel(cancel) {}
    void updateProgress(int current, int total) override { calls.emplace_back(current, total); }
    bool isCanceled() override { return cancel; }
    bool cancel;
    std::vector<std::pair<int, int>> calls;
};

TEST_F(PrintJobTest, ProgressCountsSheetsAndCancelStopsAtOnce)
{
    openMarked(3);
    handler->setJobPrintPage({1, 3});
    handler->setPrintConsumPapers(2);
    CountingProgress progress(false);
    ASSERT_TRUE(handler->startPrintJob(&progress));
    const std::vector<std::pair<int, int>> expected = {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {4, 4}};
    EXPECT_EQ(progress.calls, expected);

    QFile::remove(output());
    CountingProgress cancelling(true);
    EXPECT_FALSE(handler->startPrintJob(&cancelling));
    EXPECT_TRUE(cancelling.calls.empty());
    // Nothing was painted: the file holds at most one blank page.
    const std::vector<PrintedPage> pages = readPrinted(output());
    EXPECT_LE(pages.size(), 1u);
    for (const PrintedPage &page : pages)
        EXPECT_FALSE(darkBox(page.image, 230).isValid());
}

TEST_F(PrintJobTest, FailuresAreReported)
{
    openMarked(2);
    handler->setJobPrintPage({1, 2});
    handler->setOutputFile(folder.filePath(QStringLiteral("missing/folder/out.pdf")));
    EXPECT_FALSE(handler->startPrintJob());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing/folder/out.pdf"))));

    handler->setOutputFile(QString());  // the file entry without a file
    EXPECT_FALSE(handler->startPrintJob());

    handler->setOutputFile(output());
    handler->setJobPrintPage({});
    EXPECT_FALSE(handler->startPrintJob());
}

// A printer is painted on through its device, a PDF file is written by the job itself: the same sheets
// come out of both, page for page.
TEST_F(PrintJobTest, APrinterGetsTheSameSheetsAsAFile)
{
    openMarked(3);
    handler->setJobPrintPage({1, 2, 3});
    handler->setPrintBorder(true);
    ASSERT_TRUE(handler->startPrintJob());
    const std::vector<PrintedPage> written = readPrinted(output(), 300);

    const QString painted = folder.filePath(QStringLiteral("painted.pdf"));
    ScopedPrinterSource device{std::make_shared<DevicePrinterSource>(painted)};
    handler->setCurPrinter(DevicePrinterSource::printerName(), QPageSize::A4);
    ASSERT_TRUE(handler->startPrintJob());
    const std::vector<PrintedPage> printed = readPrinted(painted, 300);

    ASSERT_EQ(printed.size(), 3u);
    ASSERT_EQ(written.size(), printed.size());
    for (size_t index = 0; index < printed.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(written[index].size, printed[index].size);
        ASSERT_EQ(written[index].image.size(), printed[index].image.size());
        qint64 difference = 0;
        for (int y = 0; y < printed[index].image.height(); ++y)
            for (int x = 0; x < printed[index].image.width(); ++x)
                difference += std::abs(qGray(written[index].image.pixel(x, y)) - qGray(printed[index].image.pixel(x, y)));
        const double mean = double(difference) / (printed[index].image.width() * printed[index].image.height());
        EXPECT_LT(mean, 1.5);
        EXPECT_EQ(nearestMark(darkCentre(written[index].image), 3), int(index));
    }
}

// A job that fails or is cancelled leaves a file the user had as it was.
TEST_F(PrintJobTest, AnUnfinishedJobLeavesTheFileAsItWas)
{
    openMarked(3);
    {
        QFile before(output());
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("kept");
    }
    handler->setJobPrintPage({1, 2, 3});
    CountingProgress cancelling(true);
    EXPECT_FALSE(handler->startPrintJob(&cancelling));
    QFile after(output());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("kept"));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("printed.pdf*")}, QDir::Files),
              QStringList{QStringLiteral("printed.pdf")});
}

// A print of a fake engine's document to a PDF file in a folder of its own, its canvas at 72 dpi.
struct FakeDocumentPrint {
    FakeDocumentPrint(const std::shared_ptr<FakeEngine> &engine, const std::vector<int> &pages)
        : document(openFakeDocument(engine))
    {
        canvas.setScreenDpi(72);
        canvas.setDocument(document.get());
        // Made once the canvas shows the document: the handler takes the document it prints from it.
        handler = std::make_unique<PrintHandler>(&canvas);
        handler->setOutputFile(output());
        handler->setJobPrintPage(pages);
    }
    ~FakeDocumentPrint()
    {
        handler.reset();
        canvas.setDocument(nullptr);
        if (document)
            document->close();
    }
    QString output() const { return folder.filePath(QStringLiteral("out.pdf")); }

    QTemporaryDir folder;
    std::shared_ptr<Engineer> document;
    Canvas canvas;
    std::unique_ptr<PrintHandler> handler;
};

TEST(PrintJobFakeTest, FailedRenderFailsTheJob)
{
    ScopedPrinterSource source{std::make_shared<FilePrinterSource>()};
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 3;
    engine->config.renderFails = true;
    FakeDocumentPrint print(engine, {1, 2, 3});
    EXPECT_FALSE(print.handler->startPrintJob());
    EXPECT_GE(engine->renders.load(), 1);
    EXPECT_LE(engine->renders.load(), 3);
    EXPECT_EQ(engine->overlaps.load(), 0);
}

// In automatic orientation the sheet follows the preview's page. Oriented while the window had only the
// document's page area for that page, the sheet is turned by the page's true size, which the job reads.
TEST(PrintJobFakeTest, TheSheetFollowsThePreviewPagesTrueSizeReadByTheJob)
{
    ScopedPrinterSource source{std::make_shared<FilePrinterSource>()};
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 3;
    engine->config.pageSize = QSize(595, 842);
    engine->config.pageSizes = {{1, QSize(842, 595)}};
    engine->heldLookupPage = 1;  // the page-size reader waits there while the sheet is oriented
    FakeDocumentPrint print(engine, {2});
    ASSERT_TRUE(print.document);
    const int readByTheOpen = engine->pageReadsOnGuiThread;
    const QSize measured = print.handler->printableSize();
    ASSERT_GT(measured.height(), measured.width());
    print.handler->setCurPageNo(2);
    print.handler->orientSheet();
    EXPECT_EQ(print.handler->printableSize(), measured) << "the page area is upright";
    EXPECT_EQ(engine->pageReadsOnGuiThread, readByTheOpen);

    engine->heldLookupPage = -1;
    ASSERT_TRUE(print.handler->startPrintJob());
    EXPECT_EQ(print.handler->printableSize(), measured.transposed());
    const std::vector<PrintedPage> sheets = readPrinted(print.output());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_NEAR(sheets[0].size.width(), 842, 1);
    EXPECT_NEAR(sheets[0].size.height(), 595, 1);
    EXPECT_EQ(engine->lastRotation.load(), 0) << "a landscape page on a landscape sheet is not turned";
    EXPECT_EQ(engine->pageReadsOnGuiThread, readByTheOpen);
}

}  // namespace

namespace {

// A page that runs out of its work budget goes out as far as it was drawn and is named in the job's report,
// once however many copies print it; every other sheet comes out whole, in a PDF file as on a printer.
TEST_F(PrintJobTest, APageCutShortByItsBudgetIsNamedAndTheOthersPrintWhole)
{
    struct Case {
        const char *name;
        bool printer;
        std::vector<int> pages;
        int copies;
    };
    const std::vector<Case> cases = {
        {"file, every page", false, {1, 2, 3}, 1},
        {"printer, every page", true, {1, 2, 3}, 1},
        {"file, pages 2-3 twice", false, {2, 3}, 2},
    };
    const QString path = folder.filePath(QStringLiteral("heavy_second.ofd"));
    ASSERT_TRUE(writeMarkedOfd(path, 3, false, {{1, workBeyondAnyBudget()}}));
    open(path);
    // A small page image has a small budget: the page reaches it sooner.
    handler->setMaxRenderDpi(50);
    const QString painted = folder.filePath(QStringLiteral("painted.pdf"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScopedPrinterSource> device;
        if (c.printer) {
            device = std::make_unique<ScopedPrinterSource>(std::make_shared<DevicePrinterSource>(painted));
            handler->setCurPrinter(DevicePrinterSource::printerName(), QPageSize::A4);
        } else {
            handler->setCurPrinter(SystemPrinterSource::pdfFileEntryName(), QPageSize::A4);
        }
        QFile::remove(output());
        QFile::remove(painted);
        handler->setJobPrintPage(c.pages);
        handler->setPrintConsumPapers(c.copies);
        EXPECT_FALSE(handler->startPrintJob());
        EXPECT_TRUE(handler->lastJob().finished);
        EXPECT_EQ(handler->lastJob().pagesNotWhole, std::vector<int>{2});

        const std::vector<PrintedPage> sheets = readPrinted(c.printer ? painted : output());
        ASSERT_EQ(sheets.size(), c.pages.size() * size_t(c.copies));
        for (size_t sheet = 0; sheet < sheets.size(); ++sheet) {
            const int page = c.pages[sheet % c.pages.size()];
            if (page == 2)
                continue;
            EXPECT_EQ(nearestMark(darkCentre(sheets[sheet].image), 3), page - 1) << "sheet " << sheet;
        }
    }
}

// A page whose render fails goes out as a blank sheet, and one the engine reports drawn in part as drawn:
// both are named, and the file holds every sheet.
TEST(PrintJobFakeTest, FailedAndPartRendersAreNamedAndTheFileIsWritten)
{
    struct Case {
        const char *name;
        bool fails;
        bool inPart;
        bool blank;
    };
    const std::vector<Case> cases = {
        {"renders fail", true, false, true},
        {"renders drawn in part", false, true, false},
    };
    ScopedPrinterSource source{std::make_shared<FilePrinterSource>()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = 4;
        engine->config.renderFails = c.fails;
        engine->config.rendersDrawnInPart = c.inPart;
        FakeDocumentPrint print(engine, {1, 3, 4});
        ASSERT_TRUE(print.document);
        EXPECT_FALSE(print.handler->startPrintJob());
        EXPECT_TRUE(print.handler->lastJob().finished);
        EXPECT_EQ(print.handler->lastJob().pagesNotWhole, (std::vector<int>{1, 3, 4}));
        const std::vector<PrintedPage> sheets = readPrinted(print.output());
        ASSERT_EQ(sheets.size(), 3u);
        for (const PrintedPage &sheet : sheets)
            EXPECT_EQ(darkBox(sheet.image, 250).isValid(), !c.blank);
    }
}

}  // namespace
