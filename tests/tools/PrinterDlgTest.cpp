// The print dialog and the print entry: defaults, each option reaching the handler, the live preview looked
// at through grab(), and the entry from the no-printer box to a printed PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "Engineer.h"
#include "Canvas.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "MsgBox.h"
#include "PrintContext.h"
#include "PrintEntry.h"
#include "PrintHandler.h"
#include "PrintTestSupport.h"
#include "PrinterDlg.h"
#include "QtPrinters.h"
#include "SvgButton.h"

using namespace marvane::test;

namespace {

// The PDF-file entry whose default paper is A5 (the handler starts on A4 whatever the default).
class A5FileSource : public FilePrinterSource {
public:
    QPageSize defaultPageSize(const QString &) const override { return QPageSize(QPageSize::A5); }
};

QString plain(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// Runs the action on a modal window of type Dialog (the print dialog, a message box) once it shows; stops
// looking when it goes out of scope, so a window that never showed cannot catch a later test's window.
template <typename Dialog>
class WhenShown {
public:
    explicit WhenShown(std::function<void(Dialog &)> action)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_timer.stop();
            action(*dialog);
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

class PrinterDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine->config.pageCount = 10;
        engine->config.pageSize = QSize(595, 842);
        document = openFakeDocument(engine);
        canvas.setScreenDpi(72);
        canvas.setDocument(document.get());
    }
    void TearDown() override { canvas.setDocument(nullptr); }

    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> document;
    Canvas canvas;
};

TEST_F(PrinterDlgTest, StartsWithTheDefaultsAndThePaperBoxPaper)
{
    ScopedPrinterSource source(std::make_shared<A5FileSource>());
    PrintHandler handler(&canvas);
    EXPECT_EQ(handler.pageSizeId(), QPageSize::A4);
    PrinterDlg dialog(&canvas, &handler);
    EXPECT_EQ(dialog.printerBox()->currentText(), SystemPrinterSource::pdfFileEntryName());
    EXPECT_EQ(dialog.copiesBox()->value(), 1);
    EXPECT_TRUE(dialog.allPagesOption()->isChecked());
    EXPECT_TRUE(dialog.fitOption()->isChecked());
    EXPECT_TRUE(dialog.autoDirectionOption()->isChecked());
    EXPECT_TRUE(dialog.autoCenterBox()->isChecked());
    EXPECT_TRUE(dialog.autoRotationBox()->isChecked());
    EXPECT_FALSE(dialog.borderBox()->isChecked());
    EXPECT_EQ(dialog.customScaleBox()->value(), 100);
    EXPECT_FALSE(dialog.customScaleBox()->isEnabled());
    EXPECT_FALSE(dialog.rangeField()->isEnabled());
    EXPECT_EQ(dialog.rangeField()->text(), "1-10");
    EXPECT_EQ(dialog.pageField()->text(), "1/10");
    EXPECT_EQ(dialog.paperBox()->currentData().toInt(), int(QPageSize::A5));
    // The job prints on the paper the box shows, not on A4.
    EXPECT_EQ(handler.pageSizeId(), QPageSize::A5);
    EXPECT_EQ(handler.jobPrintPages(), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(dialog.printButton()->isEnabled());
}

TEST_F(PrinterDlgTest, EachOptionReachesTheHandler)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    PrintHandler handler(&canvas);
    PrinterDlg dialog(&canvas, &handler);

    dialog.actualOption()->setChecked(true);
    EXPECT_EQ(handler.getScaleMode(), PrintHandler::Actual);
    dialog.customOption()->setChecked(true);
    EXPECT_EQ(handler.getScaleMode(), PrintHandler::Custom);
    EXPECT_TRUE(dialog.customScaleBox()->isEnabled());
    dialog.customScaleBox()->setValue(150);
    EXPECT_DOUBLE_EQ(handler.getCustomScale(), 1.5);
    EXPECT_EQ(dialog.customScaleBox()->suffix(), "%");
    dialog.fitOption()->setChecked(true);
    EXPECT_EQ(handler.getScaleMode(), PrintHandler::Fit);

    dialog.portraitOption()->setChecked(true);
    EXPECT_EQ(handler.getPrintDirection(), PrintHandler::Portrait);
    dialog.autoCenterBox()->setChecked(false);
    EXPECT_FALSE(handler.isAutoCenter());
    dialog.borderBox()->setChecked(true);
    EXPECT_TRUE(handler.isPrintBorder());
    dialog.autoRotationBox()->setChecked(false);
    EXPECT_FALSE(handler.isPrintAutoRotation());

    dialog.copiesBox()->setValue(3);
    EXPECT_EQ(handler.getPrintConsumPapers(), 3);
    // The totals count the document's pages, not the chosen ones.
    EXPECT_EQ(plain(dialog.totalsLabel()->text()), QStringLiteral("总计：页码 10 页，纸张 30 张"));

    const int a5 = dialog.paperBox()->findData(int(QPageSize::A5));
    ASSERT_GE(a5, 0);
    dialog.paperBox()->setCurrentIndex(a5);
    EXPECT_EQ(handler.pageSizeId(), QPageSize::A5);
}

TEST_F(PrinterDlgTest, LandscapeTurnsPreviewAndJobSheet)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    PrintHandler handler(&canvas);
    PrinterDlg dialog(&canvas, &handler);
    const QSize upright = handler.printableSize();
    ASSERT_GT(upright.height(), upright.width());
    EXPECT_GT(dialog.thumbView()->height(), dialog.thumbView()->width());
    dialog.landscapeOption()->setChecked(true);
    EXPECT_EQ(handler.getPrintDirection(), PrintHandler::Landscape);
    EXPECT_EQ(handler.printableSize(), upright.transposed());
    EXPECT_GT(dialog.thumbView()->width(), dialog.thumbView()->height());
    dialog.portraitOption()->setChecked(true);
    EXPECT_EQ(handler.printableSize(), upright);
}

TEST_F(PrinterDlgTest, CustomScaleReachesPreviewAndJobAlike)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    PrintHandler handler(&canvas);
    PrinterDlg dialog(&canvas, &handler);
    const QRect sheet(0, 0, 300, 420);
    dialog.actualOption()->setChecked(true);
    const QSize actual = dialog.getPaperLayout(sheet).at(0).rect.size();
    dialog.customOption()->setChecked(true);
    dialog.customScaleBox()->setValue(150);
    const QSize custom = dialog.getPaperLayout(sheet).at(0).rect.size();
    EXPECT_EQ(custom, QSize(qRound(actual.width() * 1.5), qRound(actual.height() * 1.5)));
    // The job reads the same factor from the handler.
    EXPECT_DOUBLE_EQ(handler.getCustomScale(), 1.5);
    const QSize job = handler.getPaperLayout(1, 96, sheet, handler.pageSizeId(), true, handler.getCustomScale())
                          .at(0)
                          .rect.size();
    EXPECT_EQ(job, custom);
}

TEST_F(PrinterDlgTest, CurrentPageIsThePreviewPageWhenChosen)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    PrintHandler handler(&canvas);
    PrinterDlg dialog(&canvas, &handler);
    dialog.nextButton()->click();
    dialog.nextButton()->click();
    EXPECT_EQ(dialog.pageField()->text(), "3/10");
    dialog.currentPageOption()->setChecked(true);
    EXPECT_EQ(handler.jobPrintPages(), std::vector<int>({3}));
    // The preview walks the pages that print: only page 3 now.
    EXPECT_EQ(dialog.pageField()->text(), "1/1");
    dialog.nextButton()->click();
    EXPECT_EQ(handler.jobPrintPages(), std::vector<int>({3}));
    EXPECT_EQ(handler.getCurPageNo(), 3);
    dialog.allPagesOption()->setChecked(true);
    EXPECT_EQ(dialog.pageField()->text(), "3/10");
    dialog.lastButton()->click();
    EXPECT_EQ(dialog.pageField()->text(), "10/10");
    dialog.firstButton()->click();
    EXPECT_EQ(dialog.pageField()->text(), "1/10");
}

// A typed range: the totals count its pages (times the copies), and the preview shows and counts only
// them, starting at the first.
TEST_F(PrinterDlgTest, TotalsAndPreviewFollowTheRange)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    PrintHandler handler(&canvas);
    PrinterDlg dialog(&canvas, &handler);
    struct Case {
        QString range;
        int copies;
        int pages;
        QString field;      // the preview's page field
        int previewPage;    // the page the preview shows, 1-based
    };
    const Case cases[] = {
        {"3-4", 1, 2, "1/2", 3}, {"3-4", 3, 2, "1/2", 3}, {"7,2,9", 2, 3, "1/3", 2},
        {"1-10", 1, 10, "2/10", 2},  // the preview stays on its page while that page is chosen
        {"abc", 2, 0, "0/0", 0},
    };
    dialog.pageRangeOption()->setChecked(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range.toStdString());
        dialog.copiesBox()->setValue(c.copies);
        dialog.rangeField()->setText(c.range);
        EXPECT_EQ(plain(dialog.totalsLabel()->text()),
                  QStringLiteral("总计：页码 %1 页，纸张 %2 张").arg(c.pages).arg(c.pages * c.copies));
        EXPECT_EQ(dialog.pageField()->text(), c.field);
        if (c.pages > 0)
            EXPECT_EQ(handler.getCurPageNo(), c.previewPage);
    }
    // Walking the preview of 3-4: page 4 is the last, and next does not leave the range.
    dialog.rangeField()->setText(QStringLiteral("3-4"));
    dialog.nextButton()->click();
    EXPECT_EQ(dialog.pageField()->text(), "2/2");
    EXPECT_EQ(handler.getCurPageNo(), 4);
    dialog.nextButton()->click();
    EXPECT_EQ(handler.getCurPageNo(), 4);
    dialog.prevButton()->click();
    EXPECT_EQ(handler.getCurPageNo(), 3);

    // The sheet shows page 4's ink (the fake engine paints each page in its own colour).
    dialog.lastButton()->click();
    QSignalSpy updates(&handler, &PrintHandler::layoutInfoUpdate);
    dialog.show();
    ASSERT_TRUE(updates.wait(10000));
    QApplication::processEvents();
    const QImage sheet = grabImage(*dialog.thumbView());
    const QColor ink = QColor::fromHsv(3 * 40, 200, 220);
    const QColor centre = sheet.pixelColor(sheet.width() / 2, sheet.height() / 2);
    EXPECT_NEAR(centre.hue(), ink.hue(), 3);
}

// Enter in the range field prints (the print button is the default) and does nothing while the range
// selects no page; it never closes the dialog without printing.
TEST_F(PrinterDlgTest, EnterInTheRangeFieldPrintsOrDoesNothing)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    for (const QString &range : {QStringLiteral("abc"), QStringLiteral("2-3")}) {
        SCOPED_TRACE(range.toStdString());
        PrintHandler handler(&canvas);
        PrinterDlg dialog(&canvas, &handler);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.pageRangeOption()->setChecked(true);
        dialog.rangeField()->setText(range);
        dialog.rangeField()->setFocus();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QTest::keyClick(dialog.rangeField(), Qt::Key_Return);
        EXPECT_EQ(rejected.count(), 0);
        if (handler.jobPrintPages().empty()) {
            EXPECT_EQ(accepted.count(), 0);
            EXPECT_TRUE(dialog.isVisible());
        } else {
            EXPECT_EQ(accepted.count(), 1);
            EXPECT_EQ(handler.jobPrintPages(), std::vector<int>({2, 3}));
        }
    }
}

TEST_F(PrinterDlgTest, RangeFieldSetsTheJobPagesAndAnUnreadableOneDisablesPrinting)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    PrintHandler handler(&canvas);
    PrinterDlg dialog(&canvas, &handler);
    dialog.pageRangeOption()->setChecked(true);
    EXPECT_TRUE(dialog.rangeField()->isEnabled());
    dialog.rangeField()->setText(QStringLiteral("3-1"));
    EXPECT_EQ(handler.jobPrintPages(), std::vector<int>({1, 2, 3}));
    EXPECT_TRUE(dialog.printButton()->isEnabled());
    dialog.rangeField()->setText(QStringLiteral("abc"));
    EXPECT_TRUE(handler.jobPrintPages().empty());
    EXPECT_FALSE(dialog.printButton()->isEnabled());
    dialog.allPagesOption()->setChecked(true);
    EXPECT_TRUE(dialog.printButton()->isEnabled());
}

// Every label, option and button of the dialog shows its whole text (the orientation option included).
TEST_F(PrinterDlgTest, NoTextIsCutOff)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    PrintHandler handler(&canvas);
    PrinterDlg dialog(&canvas, &handler);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    EXPECT_EQ(clippedTexts(dialog).join(" | ").toStdString(), "") << "device-pixel ratio " << dialog.devicePixelRatioF();
    const QRadioButton *orientation = dialog.autoDirectionOption();
    EXPECT_GE(orientation->width(), orientation->sizeHint().width());
}

TEST_F(PrinterDlgTest, PreviewShowsThePageOnAWhiteSheet)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    // A square page leaves white above and below on the sheet. An engine of its own: the first document's
    // page-size reader may still be reading the first engine's sizes.
    engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 10;
    engine->config.pageSize = QSize(400, 400);
    document = openFakeDocument(engine);
    canvas.setDocument(document.get());
    PrintHandler handler(&canvas);
    PrinterDlg dialog(&canvas, &handler);
    dialog.autoRotationBox()->setChecked(false);
    QSignalSpy updates(&handler, &PrintHandler::layoutInfoUpdate);
    dialog.show();
    ASSERT_TRUE(updates.wait(10000));
    QApplication::processEvents();
    const QImage sheet = grabImage(*dialog.thumbView());
    ASSERT_FALSE(sheet.isNull());
    if (qEnvironmentVariableIsSet("PRINT_TEST_DUMP"))
        dialog.grab().save(QStringLiteral("/tmp/print_dialog.png"));
    const QColor ink = QColor::fromHsv(0, 200, 220);  // the fake engine's colour of page 0
    const QColor centre = sheet.pixelColor(sheet.width() / 2, sheet.height() / 2);
    EXPECT_NEAR(centre.red(), ink.red(), 3);
    EXPECT_NEAR(centre.green(), ink.green(), 3);
    EXPECT_NEAR(centre.blue(), ink.blue(), 3);
    // The square cell spans the sheet's width and leaves a sixth of its height white above and below.
    EXPECT_EQ(sheet.pixelColor(sheet.width() / 2, sheet.height() / 8), QColor(Qt::white));
    EXPECT_EQ(sheet.pixelColor(sheet.width() / 2, sheet.height() * 7 / 8), QColor(Qt::white));
    EXPECT_NE(sheet.pixelColor(sheet.width() / 2, sheet.height() / 4), QColor(Qt::white));
}

// A long document's preview shows at once and the window's thread reads no page for it: the preview's page
// takes the document's page area until the page-size reader has read it, then its own size turns the sheet
// and the page shows on it at that size.
TEST_F(PrinterDlgTest, ALongDocumentsPreviewReadsNoPageAndTurnsWhenThePageSizeArrives)
{
    ScopedPrinterSource source(std::make_shared<FilePrinterSource>());
    engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 2000;
    engine->config.pageSize = QSize(595, 842);
    engine->config.pageSizes = {{1, QSize(842, 595)}};  // page 2 is landscape
    engine->heldLookupPage = 1;  // the page-size reader waits there until the preview before it is seen
    document = openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    const int readByTheOpen = engine->pageReadsOnGuiThread;
    const int lookupsByTheOpen = engine->pageLookupsOnGuiThread;
    canvas.setDocument(document.get());
    PrintHandler handler(&canvas);
    PrinterDlg dialog(&canvas, &handler);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Walk the preview over the document's ends and stop on page 2; each step lays the sheet out.
    for (SvgButton *step : {dialog.lastButton(), dialog.firstButton(), dialog.nextButton()}) {
        step->click();
        grabImage(*dialog.thumbView());
    }
    ASSERT_EQ(handler.getCurPageNo(), 2);
    EXPECT_EQ(engine->pageReadsOnGuiThread - readByTheOpen, 0);
    EXPECT_EQ(engine->pageLookupsOnGuiThread - lookupsByTheOpen, 0);
    EXPECT_GT(dialog.thumbView()->height(), dialog.thumbView()->width()) << "the page area is upright";
    ASSERT_EQ(handler.layouts().size(), 1u);
    EXPECT_GT(handler.layouts()[0].rect.height(), handler.layouts()[0].rect.width());

    engine->heldLookupPage = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.thumbView()->width() > dialog.thumbView()->height(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto &cells = handler.layouts();
            return cells.size() == 1 && !cells[0].image.isNull() && cells[0].rect.width() > cells[0].rect.height();
        },
        30000));
    QApplication::processEvents();
    const QImage sheet = grabImage(*dialog.thumbView());
    // Unturned on the landscape sheet, the landscape page fills it across.
    const QColor ink = fakePageColour(1);
    for (const QPoint at : {QPoint(sheet.width() / 2, sheet.height() / 2), QPoint(sheet.width() / 20, sheet.height() / 2),
                            QPoint(sheet.width() * 19 / 20, sheet.height() / 2)}) {
        const QColor seen = sheet.pixelColor(at);
        EXPECT_NEAR(seen.hue(), ink.hue(), 3) << at.x() << "," << at.y();
        EXPECT_NEAR(seen.saturation(), ink.saturation(), 6) << at.x() << "," << at.y();
    }
    EXPECT_EQ(engine->pageReadsOnGuiThread - readByTheOpen, 0);
    EXPECT_EQ(engine->pageLookupsOnGuiThread - lookupsByTheOpen, 0);
}

TEST(PrintEntryTest, EmptySourceShowsOnlyTheNoPrinterBox)
{
    ScopedPrinterSource source(std::make_shared<EmptyPrinterSource>());
    Canvas canvas;
    QString title, text;
    bool dialogSeen = false;
    WhenShown<PrinterDlg> printDialog([&](PrinterDlg &dialog) {
        dialogSeen = true;
        dialog.reject();
    });
    WhenShown<MsgBox> box([&](MsgBox &box) {
        title = box.windowTitle();
        text = box.titleLabel()->text();
        box.reject();
    });
    EXPECT_EQ(printContext::popupPrintDialog(&canvas, nullptr), nullptr);
    EXPECT_EQ(title, QStringLiteral("未检测到打印机"));
    EXPECT_EQ(text, QStringLiteral("系统没有打印机，请安装打印机。"));
    EXPECT_FALSE(dialogSeen);
    EXPECT_EQ(printContext::popupPrintDialog(nullptr, nullptr), nullptr);
}

class PrintEntryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeMarkedOfd(folder.filePath("marks.ofd"), 4));
        document = Engineer::makeEngineer(folder.filePath("marks.ofd"));
        ASSERT_TRUE(document);
        canvas.setScreenDpi(96);
        canvas.setDocument(document.get());
    }
    void TearDown() override
    {
        printContext::setFileChooser({});
        canvas.setDocument(nullptr);
    }
    ScopedPrinterSource source{std::make_shared<FilePrinterSource>()};
    QTemporaryDir folder;
    std::shared_ptr<Engineer> document;
    Canvas canvas;
};

TEST_F(PrintEntryFileTest, PrintsThroughTheHookToTheChosenFile)
{
    const QString out = folder.filePath("out.pdf");
    QString suggested;
    printContext::setFileChooser([&](QWidget *, const QString &name) {
        suggested = name;
        return out;
    });
    printContext::installPrintEntry();
    ASSERT_TRUE(printEntry::Installed::installed());
    WhenShown<PrinterDlg> printDialog([](PrinterDlg &dialog) {
        dialog.pageRangeOption()->setChecked(true);
        dialog.rangeField()->setText("2,4");
        dialog.printButton()->click();
    });
    printEntry::popupPrintDialog(&canvas, nullptr);
    printEntry::Installed::install({});
    EXPECT_EQ(QFileInfo(suggested).fileName(), "marks.pdf");
    const std::vector<PrintedPage> pages = readPrinted(out);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(nearestMark(darkCentre(pages[0].image), 4), 1);
    EXPECT_EQ(nearestMark(darkCentre(pages[1].image), 4), 3);
}

TEST_F(PrintEntryFileTest, CancelledFileChoicePrintsNothingAndSaysNothing)
{
    printContext::setFileChooser([](QWidget *, const QString &) { return QString(); });
    bool boxSeen = false;
    WhenShown<PrinterDlg> printDialog([](PrinterDlg &dialog) { dialog.printButton()->click(); });
    WhenShown<MsgBox> anyBox([&](MsgBox &box) {
        boxSeen = true;
        box.reject();
    });
    EXPECT_EQ(printContext::popupPrintDialog(&canvas, nullptr), nullptr);
    QTest::qWait(50);
    EXPECT_FALSE(boxSeen);
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.pdf"}).isEmpty());
}

TEST_F(PrintEntryFileTest, FailedJobIsReported)
{
    printContext::setFileChooser([&](QWidget *, const QString &) { return folder.filePath("missing/out.pdf"); });
    QString title, text;
    WhenShown<MsgBox> failure([&](MsgBox &box) {
        title = box.windowTitle();
        text = box.titleLabel()->text();
        box.reject();
    });
    WhenShown<PrinterDlg> printDialog([](PrinterDlg &dialog) { dialog.printButton()->click(); });
    EXPECT_NE(printContext::popupPrintDialog(&canvas, nullptr), nullptr);
    EXPECT_EQ(title, QStringLiteral("打印失败"));
    EXPECT_EQ(text, QStringLiteral("打印未完成，请检查打印机后重试。"));
}

// After a job that printed pages in part the user is told which, in a box like the failure's; the file
// holds every page.
TEST_F(PrintEntryFileTest, PagesNotPrintedWholeAreNamedAfterTheJob)
{
    const QString heavy = folder.filePath("heavy.ofd");
    ASSERT_TRUE(writeMarkedOfd(heavy, 4, false, {{1, workBeyondAnyBudget()}, {2, workBeyondAnyBudget()}}));
    canvas.setDocument(nullptr);
    document->close();
    document = Engineer::makeEngineer(heavy);
    ASSERT_TRUE(document);
    canvas.setDocument(document.get());
    const QString out = folder.filePath("out.pdf");
    printContext::setFileChooser([&](QWidget *, const QString &) { return out; });
    QString title, text;
    WhenShown<MsgBox> notice([&](MsgBox &box) {
        title = box.windowTitle();
        text = box.titleLabel()->text();
        box.reject();
    });
    WhenShown<PrinterDlg> printDialog([](PrinterDlg &dialog) { dialog.printButton()->click(); });
    EXPECT_NE(printContext::popupPrintDialog(&canvas, nullptr), nullptr);
    EXPECT_EQ(title, QStringLiteral("打印不完整"));
    EXPECT_EQ(text, QStringLiteral("第 2-3 页未能完整打印，其余页面已打印。"));
    const std::vector<PrintedPage> pages = readPrinted(out);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(nearestMark(darkCentre(pages[0].image), 4), 0);
    EXPECT_EQ(nearestMark(darkCentre(pages[3].image), 4), 3);
}

TEST_F(PrintEntryFileTest, ClosingTheDialogPrintsNothing)
{
    bool asked = false;
    printContext::setFileChooser([&](QWidget *, const QString &) {
        asked = true;
        return QString();
    });
    WhenShown<PrinterDlg> printDialog([](PrinterDlg &dialog) { dialog.closeButton()->click(); });
    EXPECT_EQ(printContext::popupPrintDialog(&canvas, nullptr), nullptr);
    EXPECT_FALSE(asked);
}

}  // namespace
