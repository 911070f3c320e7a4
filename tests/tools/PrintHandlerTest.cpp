// The print service without a printer: page ranges, the preview's page cursor, the layout of a page on a
// sheet (over the fake engine, at a known screen factor), drawing sheets into images, and printer choice.
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "Engineer.h"
#include "Canvas.h"
#include "FakeEngine.h"
#include "PrintHandler.h"
#include "PrintTestSupport.h"
#include "QtPrinters.h"

using marvane::test::FakeEngine;
using marvane::test::FilePrinterSource;
using marvane::test::ScopedPrinterSource;

namespace {

struct RangeCase {
    const char *text;
    int maxPage;
    std::vector<int> pages;
};

TEST(PrintRangeTest, ReadsRangeTexts)
{
    const std::vector<RangeCase> cases = {
        {"1-3,5", 10, {1, 2, 3, 5}},
        {"7-5", 10, {5, 6, 7}},
        {"4-", 10, {4}},
        {"-4", 10, {4}},
        {"1-2-9", 10, {1, 2}},
        {"5-3-1", 10, {3, 4, 5}},
        {"3-99", 10, {3, 4, 5, 6, 7, 8, 9, 10}},
        {"12", 10, {10}},
        {"20-30", 10, {10}},
        {"2,2,1", 10, {1, 2}},
        {"1 0", 10, {10}},
        {" 1 - 3 ", 10, {1, 2, 3}},
        {"1\t-\n3", 10, {1, 2, 3}},
        {"a-5", 10, {5}},
        {"0", 10, {}},
        {"abc", 10, {}},
        {",", 10, {}},
        {"-", 10, {}},
        {"0-0", 10, {}},
        {"2,,4", 10, {2, 4}},
        {"3-1", 10, {1, 2, 3}},
        {"1-3", 0, {}},
        {"", 10, {}},
        {"99999999999", 10, {}},  // not an int: adds nothing
        {"+2", 10, {2}},
    };
    for (const RangeCase &c : cases)
        EXPECT_EQ(PrintHandler::processPageNumbers(QString::fromUtf8(c.text), c.maxPage), c.pages)
            << "text \"" << c.text << "\" max " << c.maxPage;
}

// The pages a job could not print whole are told as a range text: read back, it gives the same pages.
TEST(PrintRangeTest, WritesPagesAsARangeTextThatReadsBack)
{
    struct Case {
        std::vector<int> pages;
        const char *text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{4}, "4"},
        {{2, 3, 4, 5, 6, 7, 8, 9}, "2-9"},
        {{1, 3, 5}, "1,3,5"},
        {{1, 2, 4, 5, 6, 9}, "1-2,4-6,9"},
        {{9, 10}, "9-10"},
    };
    for (const Case &c : cases) {
        const QString text = PrintHandler::pageRangeText(c.pages);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(PrintHandler::processPageNumbers(text, 100), c.pages) << c.text;
    }
    // A long list keeps the first runs and says that more follow.
    std::vector<int> odd;
    for (int page = 1; page <= 41; page += 2)
        odd.push_back(page);
    EXPECT_EQ(PrintHandler::pageRangeText(odd), QStringLiteral("1,3,5,7,9,11,13,15,17,19,…"));
}

// A canvas over a fake document whose every page has the given size in points; the screen factor is
// dpi / 72 (PDF units).
struct FakeView {
    explicit FakeView(QSize pageSize, int pages = 3, double dpi = 72)
    {
        engine->config.pageCount = pages;
        engine->config.pageSize = pageSize;
        document = marvane::test::openFakeDocument(engine);
        canvas.setScreenDpi(dpi);
        canvas.setDocument(document.get());
    }
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> document;
    Canvas canvas;
};

class PrintLayoutTest : public ::testing::Test {
protected:
    ScopedPrinterSource source{std::make_shared<FilePrinterSource>()};
};

TEST_F(PrintLayoutTest, PreviewPageCursorStaysInsideTheDocument)
{
    FakeView view(QSize(210, 297), 4);
    PrintHandler handler(&view.canvas);
    EXPECT_EQ(handler.getCurPageNo(), 1);
    handler.prevPageNo();
    EXPECT_EQ(handler.getCurPageNo(), 1);
    handler.nextPageNo();
    handler.prevPageNo();
    EXPECT_EQ(handler.getCurPageNo(), 1);  // from 2 back to 1
    handler.lastPageNo();
    handler.nextPageNo();
    EXPECT_EQ(handler.getCurPageNo(), 4);
    handler.prevPageNo();
    EXPECT_EQ(handler.getCurPageNo(), 3);
    handler.fristPageNo();
    EXPECT_EQ(handler.getCurPageNo(), 1);
}

TEST_F(PrintLayoutTest, PageSizeOnScreenFollowsTheScreenFactor)
{
    FakeView view(QSize(101, 150), 1, 144);  // factor 2
    PrintHandler handler(&view.canvas);
    EXPECT_EQ(handler.getDocPageSizeByIndex(0), QSize(202, 300));
    FakeView missing(QSize(100, 100), 1, 72);
    PrintHandler noPage(&missing.canvas);
    EXPECT_EQ(noPage.getDocPageSizeByIndex(5), QSize(-1, -1));
}

struct FitCase {
    const char *name;
    QSize page;   // points
    QSize sheet;  // pixels
    int rotation;
    QSize cell;
};

TEST_F(PrintLayoutTest, FitTurnsPagesWhoseOrientationDiffersFromTheSheet)
{
    const std::vector<FitCase> cases = {
        // Upright page on an upright sheet: unturned, fills the sheet's width (factor 2 on screen).
        {"upright on upright", QSize(210, 297), QSize(1000, 1500), 0, QSize(1000, 1414)},
        // Landscape page on an upright sheet: turned a quarter, sides swapped before sizing.
        {"landscape on upright", QSize(297, 210), QSize(1000, 1500), 3, QSize(1000, 1414)},
        {"landscape on landscape", QSize(297, 210), QSize(1500, 1000), 0, QSize(1414, 1000)},
        {"upright on landscape", QSize(210, 297), QSize(1500, 1000), 3, QSize(1414, 1000)},
        // A square page counts as landscape: turned on an upright sheet, not on a square one.
        {"square on upright", QSize(200, 200), QSize(800, 1200), 3, QSize(800, 800)},
        {"square on square", QSize(200, 200), QSize(900, 900), 0, QSize(900, 900)},
    };
    for (const FitCase &c : cases) {
        FakeView view(c.page, 1, 144);
        PrintHandler handler(&view.canvas);
        const auto cells = handler.getPaperLayout(1, 300, QRect(QPoint(0, 0), c.sheet), QPageSize::A4, true, 1.0);
        ASSERT_EQ(cells.size(), 1u) << c.name;
        EXPECT_EQ(cells[0].pageIndex, 0) << c.name;
        EXPECT_EQ(cells[0].rect, QRect(0, 0, c.cell.width(), c.cell.height())) << c.name;
        EXPECT_EQ(view.engine->lastRotation.load(), c.rotation) << c.name;
        EXPECT_FALSE(cells[0].image.isNull()) << c.name;
    }
}

TEST_F(PrintLayoutTest, AutoRotationOffKeepsThePageUnturned)
{
    FakeView view(QSize(297, 210), 1, 72);
    PrintHandler handler(&view.canvas);
    handler.setPrintAutoRotation(false);
    const auto cells = handler.getPaperLayout(1, 300, QRect(0, 0, 1000, 1500), QPageSize::A4, true, 1.0);
    EXPECT_EQ(view.engine->lastRotation.load(), 0);
    EXPECT_EQ(cells[0].rect.size(), QSize(1000, 707));
}

TEST_F(PrintLayoutTest, SquarePageTakesAnUprightPaperButTurnsOnAnUprightSheet)
{
    FakeView view(QSize(500, 500), 1, 72);
    PrintHandler handler(&view.canvas);
    handler.setScaleMode(PrintHandler::Actual);
    // A4 at 72 dpi is 595 x 841 pixels. Upright paper on this wide sheet: factor min(1190/595, 841/841) = 1;
    // a landscape paper would give 1.41 and a cell of 706.
    auto cells = handler.getPaperLayout(1, 72, QRect(0, 0, 1190, 841), QPageSize::A4, true, 1.0);
    EXPECT_EQ(cells[0].rect.size(), QSize(500, 500));
    EXPECT_EQ(view.engine->lastRotation.load(), 0);
    cells = handler.getPaperLayout(1, 72, QRect(0, 0, 841, 1190), QPageSize::A4, true, 1.0);
    EXPECT_EQ(view.engine->lastRotation.load(), 3);
}

TEST_F(PrintLayoutTest, ActualAndCustomSizesTruncateThenRound)
{
    FakeView view(QSize(595, 842), 1, 72);
    PrintHandler handler(&view.canvas);
    handler.setPrintAutoRotation(false);
    // A4 at 150 dpi: trunc(1240.16) x trunc(1753.94) = 1240 x 1753; factor min(620/1240, 876/1753) = 0.49971.
    const QRect sheet(0, 0, 620, 876);
    handler.setScaleMode(PrintHandler::Actual);
    EXPECT_EQ(handler.getPaperLayout(1, 150, sheet, QPageSize::A4, true, 1.0)[0].rect.size(), QSize(297, 420));
    handler.setScaleMode(PrintHandler::Custom);
    // 297 x 1.5 = 445.5 rounds away from zero.
    EXPECT_EQ(handler.getPaperLayout(1, 150, sheet, QPageSize::A4, true, 1.5)[0].rect.size(), QSize(446, 630));
    handler.setScaleMode(PrintHandler::ScaleMode(2));
    EXPECT_EQ(handler.getPaperLayout(1, 150, sheet, QPageSize::A4, true, 1.0)[0].rect.size(), QSize(-1, -1));
}

TEST_F(PrintLayoutTest, PaperThePrinterLacksGivesACellThatIsNotDrawn)
{
    FakeView view(QSize(595, 842), 1, 72);
    PrintHandler handler(&view.canvas);
    handler.setScaleMode(PrintHandler::Actual);
    const auto cells = handler.getPaperLayout(1, 150, QRect(0, 0, 620, 876), QPageSize::A0, true, 1.0);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].rect.size(), QSize(-1, -1));
    EXPECT_EQ(view.engine->renders.load(), 0);
    QImage sheet(100, 100, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    EXPECT_TRUE(handler.drawOnPaper(painter, sheet.rect(), cells, false));
    painter.end();
    EXPECT_EQ(sheet.pixel(50, 50), qRgb(255, 255, 255));
}

TEST_F(PrintLayoutTest, PreviewImageArrivesThroughTheCanvas)
{
    FakeView view(QSize(210, 297), 3, 72);
    PrintHandler handler(&view.canvas);
    QSignalSpy updates(&handler, &PrintHandler::layoutInfoUpdate);
    handler.nextPageNo();
    const auto cells = handler.getPaperLayout(handler.getCurPageNo(), 96, QRect(0, 0, 300, 400), QPageSize::A4,
                                              false, 1.0);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(cells[0].image.isNull());
    ASSERT_TRUE(updates.wait(10000));
    const auto arrived = updates.last().at(0).value<std::vector<PrintHandler::LayoutInfo>>();
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].pageIndex, 1);
    EXPECT_FALSE(arrived[0].image.isNull());
    EXPECT_FALSE(handler.layouts()[0].image.isNull());
    // A second layout does not connect twice: one image, one update.
    updates.clear();
    handler.getPaperLayout(1, 96, QRect(0, 0, 300, 400), QPageSize::A4, false, 1.0);
    ASSERT_TRUE(updates.wait(10000));
    QTest::qWait(50);
    EXPECT_EQ(updates.size(), 1);
}

// Sheets drawn into an image: a red 40 x 20 page on a 200 x 100 sheet.
class DrawOnPaperTest : public PrintLayoutTest {
protected:
    QImage draw(bool centre, bool border, const std::vector<PrintHandler::LayoutInfo> &cells, bool *result = nullptr)
    {
        PrintHandler handler(nullptr);
        handler.setAutoCenter(centre);
        handler.setPrintBorder(border);
        QImage sheet(200, 100, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        const bool drawn = handler.drawOnPaper(painter, sheet.rect(), cells, false);
        if (result)
            *result = drawn;
        return sheet;
    }
    std::vector<PrintHandler::LayoutInfo> redPage() const
    {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        return {{0, image, QRect(0, 0, 40, 20)}};
    }
};

TEST_F(DrawOnPaperTest, CentresOrPlacesTopLeft)
{
    const QImage centred = draw(true, false, redPage());
    // QRect centre of (0,0,200,100) is (99,49); the cell's centre (19,9) moves there: left 80, top 40.
    EXPECT_EQ(centred.pixel(80, 40), qRgb(255, 0, 0));
    EXPECT_EQ(centred.pixel(119, 59), qRgb(255, 0, 0));
    EXPECT_EQ(centred.pixel(79, 40), qRgb(255, 255, 255));
    EXPECT_EQ(centred.pixel(120, 60), qRgb(255, 255, 255));
    EXPECT_EQ(centred.pixel(5, 5), qRgb(255, 255, 255));

    const QImage topLeft = draw(false, false, redPage());
    EXPECT_EQ(topLeft.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(topLeft.pixel(39, 19), qRgb(255, 0, 0));
    EXPECT_EQ(topLeft.pixel(40, 20), qRgb(255, 255, 255));
}

TEST_F(DrawOnPaperTest, BorderIsGray)
{
    std::vector<PrintHandler::LayoutInfo> white = redPage();
    white[0].image.fill(Qt::white);
    const QImage sheet = draw(false, true, white);
    // The border runs from the corner to one pixel inside the cell's bottom right.
    const QColor edge = QColor(sheet.pixel(20, 0));
    EXPECT_LT(edge.red(), 250);
    EXPECT_NEAR(edge.red(), edge.green(), 2);
    EXPECT_NEAR(edge.green(), edge.blue(), 2);
    EXPECT_NE(QColor(sheet.pixel(0, 10)), QColor(Qt::white));
    EXPECT_EQ(sheet.pixel(20, 10), qRgb(255, 255, 255));  // inside stays the page's white
    const QImage without = draw(false, false, white);
    EXPECT_EQ(without.pixel(20, 0), qRgb(255, 255, 255));
}

TEST_F(DrawOnPaperTest, ResultForEmptyAndUndrawableCells)
{
    bool result = true;
    draw(true, false, {}, &result);
    EXPECT_FALSE(result);
    std::vector<PrintHandler::LayoutInfo> undrawable = {{0, QImage(), QRect(0, 0, 40, 20)},
                                                       {-1, redPage()[0].image, QRect(0, 0, 40, 20)},
                                                       {0, redPage()[0].image, QRect(0, 0, -1, -1)}};
    const QImage sheet = draw(true, true, undrawable, &result);
    EXPECT_TRUE(result);
    for (int x = 0; x < sheet.width(); x += 7)
        for (int y = 0; y < sheet.height(); y += 7)
            ASSERT_EQ(sheet.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(PrinterChoiceTest, EmptySourceHasNoPrinter)
{
    ScopedPrinterSource source(std::make_shared<marvane::test::EmptyPrinterSource>());
    EXPECT_FALSE(PrintHandler::hasAvailablePrinter(false, true));
    EXPECT_TRUE(PrintHandler::getAllPrinterNames().isEmpty());
    PrintHandler handler(nullptr);
    EXPECT_TRUE(handler.getCurPrinter().isEmpty());
    EXPECT_EQ(handler.printableSize(), QSize(-1, -1));
    EXPECT_FALSE(handler.getPageSizeById(QPageSize::A4).isValid());
    EXPECT_FALSE(handler.openSystemPrintAttributes(nullptr));
    EXPECT_FALSE(handler.startPrintJob());
}

TEST(PrinterChoiceTest, FileEntryMeasuresPapersAndKeepsThemForUnknownNames)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    const QString entry = SystemPrinterSource::pdfFileEntryName();
    PrintHandler handler(nullptr);
    EXPECT_EQ(handler.getCurPrinter(), entry);
    EXPECT_EQ(handler.pageSizeId(), QPageSize::A4);
    const QSize a4 = handler.printableSize();
    // Printable A4 at 1200 dpi: at most the paper (9921 x 14031), upright.
    EXPECT_GT(a4.width(), 9000);
    EXPECT_LE(a4.width(), 9921);
    EXPECT_GT(a4.height(), a4.width());

    handler.setCurPrinter(entry, QPageSize::A5);
    EXPECT_EQ(handler.pageSizeId(), QPageSize::A5);
    EXPECT_LT(handler.printableSize().width(), a4.width());
    const QSize a5 = handler.printableSize();

    handler.setCurPrinter(QStringLiteral("no such printer"), QPageSize::A3);
    EXPECT_EQ(handler.getCurPrinter(), entry);
    EXPECT_EQ(handler.pageSizeId(), QPageSize::A5);
    EXPECT_EQ(handler.printableSize(), a5);

    // A paper the entry lacks: the id is kept, the size is not changed.
    handler.setCurPrinter(entry, QPageSize::A0);
    EXPECT_EQ(handler.pageSizeId(), QPageSize::A0);
    EXPECT_EQ(handler.printableSize(), a5);
    EXPECT_EQ(PrintHandler::getPaperSize(QPageSize::A4), QSize(210, 297));
}

TEST(PrinterProbeTest, AProbeThatCannotStartIsNoSuccess)
{
    const auto missing = SystemPrinterSource::runProbe(QStringLiteral("/nonexistent/lpstat"), {"-a"}, 5000);
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.succeeded());
    const auto failing = SystemPrinterSource::runProbe(QStringLiteral("false"), {}, 5000);
    EXPECT_TRUE(failing.started);
    EXPECT_FALSE(failing.succeeded());
    const auto passing = SystemPrinterSource::runProbe(QStringLiteral("echo"), {"-a", "x y"}, 5000);
    EXPECT_TRUE(passing.succeeded());
    EXPECT_EQ(passing.output, QByteArray("-a x y\n"));  // arguments passed as given, no shell
    // The system source always offers its PDF-file entry, probe or not.
    SystemPrinterSource::setProbeProgram(QStringLiteral("/nonexistent/lpstat"));
    SystemPrinterSource system;
    EXPECT_TRUE(system.hasPrinter(true));
    EXPECT_EQ(system.printerNames().last(), SystemPrinterSource::pdfFileEntryName());
    SystemPrinterSource::setProbeProgram(QStringLiteral("lpstat"));
}

}  // namespace
