// The document toolbar with its tool rows, driven through its controls over a fake or a real document.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "BackgroundReaders.h"
#include "BoxAnswerer.h"
#include "Canvas.h"
#include "ColorMenus.h"
#include "EditPageNumberInput.h"
#include "EditZoomSelector.h"
#include "EngineLock.h"
#include "Engineer.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "PageNavigation.h"
#include "PrintEntry.h"
#include "ReadToolCont.h"
#include "ScrollableToolBar.h"
#include "SvgButton.h"
#include "SvgLineEdit.h"
#include "TestSupport.h"
#include "Toolbar.h"
#include "ToolNavBar.h"
#include "ZoomScaleInfo.h"

namespace {

using marvane::test::BoxAnswerer;
using marvane::test::FakeEngine;

// A toolbar over its canvas, as a tab stacks them, with a fake engine behind new documents.
struct ToolbarTab
{
    ToolbarTab()
    {
        engine->config.pageCount = 5;
        Toolbar::setHandlerFactory(engine->factory());
        canvas = new Canvas(&host);
        canvas->setScreenDpi(72);
        toolbar = new Toolbar(canvas, &host);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(toolbar);
        layout->addWidget(canvas, 1);
        host.resize(1200, 700);
        host.show();
    }
    ~ToolbarTab() { Toolbar::setHandlerFactory({}); }

    ReadToolCont *reading() const { return static_cast<ReadToolCont *>(toolbar->getToolContainer(Toolbar::Reading)); }
    bool open() { return toolbar->openDocument(engine->documentPath("pdf")); }
    void click(const QString &tooltip)
    {
        QWidget *control = reading()->control(tooltip);
        ASSERT_NE(control, nullptr) << tooltip.toStdString();
        QTest::mouseClick(control, Qt::LeftButton);
    }

    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    QWidget host;
    Canvas *canvas = nullptr;
    Toolbar *toolbar = nullptr;
};

TEST(ToolbarTest, NewToolbarWaitsForADocument)
{
    ToolbarTab tab;
    EXPECT_EQ(tab.toolbar->height(), 93);
    // The top row left to right, by position.
    QList<SvgButton *> buttons;
    for (const char *tip : {"文件", "首页", "打开", "保存", "打印", "撤销", "还原", "更多"}) {
        SvgButton *button = tab.toolbar->topButton(QString::fromUtf8(tip));
        ASSERT_NE(button, nullptr) << tip;
        if (!buttons.isEmpty())
            EXPECT_GT(button->x(), buttons.last()->x()) << tip;
        buttons << button;
    }
    EXPECT_GT(tab.toolbar->searchBox()->x(), tab.toolbar->tabButton(Toolbar::Protection)->mapTo(tab.toolbar, QPoint()).x());
    EXPECT_GT(tab.toolbar->collapseButton()->x(), tab.toolbar->searchBox()->x());
    EXPECT_EQ(tab.toolbar->searchBox()->placeholderText(), "搜索与替换");
    for (const char *tip : {"保存", "打印", "撤销", "还原"})
        EXPECT_FALSE(tab.toolbar->topButton(QString::fromUtf8(tip))->isEnabled()) << tip;
    for (const char *tip : {"文件", "首页", "打开", "更多"})
        EXPECT_TRUE(tab.toolbar->topButton(QString::fromUtf8(tip))->isEnabled()) << tip;
    QStringList tabs;
    for (int id : {Toolbar::Reading, Toolbar::Conversion, Toolbar::Page, Toolbar::Protection})
        tabs << tab.toolbar->tabButton(id)->text();
    EXPECT_EQ(tabs, QStringList({"阅读", "转换", "页面", "保护"}));
    EXPECT_EQ(tab.toolbar->tabBar()->currentButton(), tab.toolbar->tabButton(Toolbar::Reading));
    EXPECT_EQ(tab.toolbar->rowStack()->currentIndex(), Toolbar::Reading);

    // Row 0: everything disabled but the three launchers; the pointer radios disabled on the hand.
    const QStringList alwaysOn{"PDF转Word", "PDF转图片", "截图"};
    for (const char *tip : {"打印", "PDF转Word", "PDF转图片", "比例放大", "比例缩小", "实际大小", "适合宽度", "适合页面",
                            "逆时针旋转90度", "顺时针旋转90度", "旋转文档", "上一页", "下一页", "单页阅读", "双页阅读",
                            "连续阅读", "截图", "背景", "幻灯片"}) {
        QWidget *control = tab.reading()->control(QString::fromUtf8(tip));
        ASSERT_NE(control, nullptr) << tip;
        EXPECT_EQ(control->isEnabled(), alwaysOn.contains(QString::fromUtf8(tip))) << tip;
    }
    EXPECT_FALSE(tab.reading()->zoomEntry()->isEnabled());
    EXPECT_FALSE(tab.reading()->pageEntry()->isEnabled());
    EXPECT_TRUE(tab.reading()->zoomEntry()->text().isEmpty());
    EXPECT_TRUE(tab.reading()->pageEntry()->text().isEmpty());
    for (int id = 0; id <= 4; ++id) {
        ToolContainer *row = tab.toolbar->getToolContainer(Toolbar::TbInfo(id));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getToolbar(), tab.toolbar);
        EXPECT_EQ(tab.toolbar->rowStack()->widget(id), row);
        EXPECT_FALSE(row->handRadio()->isEnabled());
        EXPECT_TRUE(row->handRadio()->isChecked());
    }
    EXPECT_EQ(tab.toolbar->getToolContainer(Toolbar::TbInfo(5)), nullptr);
}

TEST(ToolbarTest, CollapseAndExpandTwice)
{
    ToolbarTab tab;
    // The arrow's look: up while expanded, down while collapsed.
    const QImage up = tab.toolbar->collapseButton()->grab().toImage();
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(tab.toolbar->collapseButton(), Qt::LeftButton);
        EXPECT_EQ(tab.toolbar->height(), 35);
        EXPECT_FALSE(tab.toolbar->isExpanded());
        EXPECT_TRUE(tab.toolbar->rowStack()->isHidden());
        const QImage down = tab.toolbar->collapseButton()->grab().toImage();
        EXPECT_NE(down, up);
        QTest::mouseClick(tab.toolbar->collapseButton(), Qt::LeftButton);
        EXPECT_EQ(tab.toolbar->height(), 93);
        EXPECT_TRUE(tab.toolbar->isExpanded());
        EXPECT_FALSE(tab.toolbar->rowStack()->isHidden());
        EXPECT_EQ(tab.toolbar->collapseButton()->toolTip(), "收缩/隐藏");
        EXPECT_EQ(tab.toolbar->collapseButton()->grab().toImage(), up);
    }
}

TEST(ToolbarTest, OpeningEnablesTheRowsAndMirrorsTheCanvas)
{
    ToolbarTab tab;
    tab.canvas->setMouseShape(Canvas::SelectTool);
    ASSERT_TRUE(tab.open());
    ASSERT_NE(tab.toolbar->getEngineer(), nullptr);
    // The document opens at its first page, which the page entry shows at once.
    EXPECT_EQ(tab.canvas->pageNavigation()->currentPage(), 0);
    EXPECT_EQ(tab.reading()->pageEntry()->text(), "1/5");
    EXPECT_EQ(tab.canvas->document(), tab.toolbar->getEngineer());
    EXPECT_TRUE(tab.toolbar->topButton("打印")->isEnabled());
    EXPECT_TRUE(tab.reading()->control("比例放大")->isEnabled());
    EXPECT_EQ(tab.reading()->zoomEntry()->text(), "100%");
    EXPECT_FALSE(tab.reading()->singlePageRadio()->isChecked() && tab.reading()->doublePageRadio()->isChecked());
    EXPECT_TRUE(tab.reading()->singlePageRadio()->isChecked());
    EXPECT_TRUE(tab.reading()->continuousRadio()->isChecked());
    // Every row's radios show the canvas's tool; the page row's stay disabled (it leaves them to the frame).
    for (int id = 0; id <= 4; ++id) {
        ToolContainer *row = tab.toolbar->getToolContainer(Toolbar::TbInfo(id));
        EXPECT_EQ(row->selectRadio()->isEnabled(), id != Toolbar::Page) << id;
        EXPECT_TRUE(row->selectRadio()->isChecked()) << id;
        EXPECT_EQ(row->getEngineer(), tab.toolbar->getEngineer()) << id;
    }
    // A page change gives the row the count before the page: the first change already shows the page.
    tab.canvas->gotoPage(3);
    EXPECT_EQ(tab.reading()->pageEntry()->text(), "4/5");

    // Opening again makes a new document and keeps one connection to the page cursor.
    ASSERT_TRUE(tab.open());
    tab.canvas->gotoPage(1);
    EXPECT_EQ(tab.reading()->pageEntry()->text(), "2/5");
    EXPECT_EQ(tab.engine->closes.load(), 1);
}

TEST(ToolbarTest, FailedOpensShowTheErrorAndKeepNothing)
{
    Toolbar::setHandlerFactory({});
    struct Case
    {
        QString path;
        int boxes;
        const char *text;
    };
    QTemporaryDir folder;
    const QString text = folder.filePath("notes.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain text");
    }
    const Case cases[] = {
        {marvane::test::corpusPath("ofd/not_a_zip.ofd"), 1, "Invalid file format."},
        {text, 1, "Invalid file format."},
        {folder.filePath("missing.pdf"), 1, "File not found."},
        {QString(), 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QWidget host;
        auto *canvas = new Canvas(&host);
        Toolbar toolbar(canvas, &host);
        BoxAnswerer answerer;
        EXPECT_FALSE(toolbar.openDocument(c.path));
        ASSERT_EQ(answerer.boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(answerer.boxes[0].title, "Document Error");
            EXPECT_EQ(answerer.boxes[0].text, QString::fromUtf8(c.text));
        }
        EXPECT_EQ(toolbar.getEngineer(), nullptr);
        EXPECT_EQ(canvas->document(), nullptr);
        EXPECT_FALSE(toolbar.topButton("打印")->isEnabled());
    }
    // A toolbar without a canvas has nowhere to show a document.
    Toolbar bare(static_cast<Canvas *>(nullptr));
    BoxAnswerer answerer;
    EXPECT_FALSE(bare.openDocument(marvane::test::corpusPath("ofd/helloworld.ofd")));
    EXPECT_EQ(bare.getEngineer(), nullptr);
    EXPECT_TRUE(answerer.boxes.isEmpty());
}

// A new tab makes only the row it shows; the others come once its first page is painted, or at once when
// something asks for one, with the open document's status as if they had been there all along.
TEST(ToolbarTest, HiddenRowsAreMadeAfterTheFirstPage)
{
    ToolbarTab tab;
    EXPECT_EQ(tab.toolbar->rowStack()->count(), 1);
    ASSERT_TRUE(tab.open());
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.toolbar->rowStack()->count(), 1);

    tab.toolbar->makeHiddenRowsSoon();
    EXPECT_EQ(tab.toolbar->rowStack()->count(), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(tab.toolbar->rowStack()->count(), 5);
    for (int id = 0; id <= 4; ++id) {
        ToolContainer *row = tab.toolbar->getToolContainer(Toolbar::TbInfo(id));
        EXPECT_EQ(tab.toolbar->rowStack()->indexOf(row), id);
        EXPECT_EQ(row->getEngineer(), tab.toolbar->getEngineer()) << id;
    }
}

TEST(ToolbarTest, TabButtonsShowTheirRows)
{
    ToolbarTab tab;
    const std::pair<int, int> clicks[] = {{Toolbar::Page, 3}, {Toolbar::Reading, 0}, {Toolbar::Conversion, 2},
                                          {Toolbar::Protection, 4}, {Toolbar::Reading, 0}};
    for (const auto &[button, row] : clicks) {
        QTest::mouseClick(tab.toolbar->tabButton(button), Qt::LeftButton);
        EXPECT_EQ(tab.toolbar->rowStack()->currentIndex(), row);
        EXPECT_EQ(tab.toolbar->tabBar()->currentButton(), tab.toolbar->tabButton(button));
    }
}

// The part of each control of the top row that shows, in the row's coordinates: its rectangle cut by every
// widget it lies in (a control scrolled out of the row shows nothing). The row's own scroll arrows are left
// out: they lie over the strip's ends by design.
QList<std::pair<QWidget *, QRect>> shownControls(Toolbar &toolbar)
{
    QWidget *row = toolbar.topRow();
    const QList<QWidget *> controls = {toolbar.topButton(QStringLiteral("文件")), toolbar.topButton(QStringLiteral("首页")),
                                       toolbar.topButton(QStringLiteral("打开")), toolbar.topButton(QStringLiteral("保存")),
                                       toolbar.topButton(QStringLiteral("打印")), toolbar.topButton(QStringLiteral("撤销")),
                                       toolbar.topButton(QStringLiteral("还原")), toolbar.topButton(QStringLiteral("更多")),
                                       toolbar.tabButton(Toolbar::Reading), toolbar.tabButton(Toolbar::Conversion),
                                       toolbar.tabButton(Toolbar::Page), toolbar.tabButton(Toolbar::Protection),
                                       toolbar.searchBox(), toolbar.collapseButton()};
    QList<std::pair<QWidget *, QRect>> shown;
    for (QWidget *control : controls) {
        QRect rect(control->mapTo(row, QPoint()), control->size());
        for (QWidget *holder = control->parentWidget(); holder && holder != row; holder = holder->parentWidget())
            rect &= QRect(holder->mapTo(row, QPoint()), holder->size());
        shown.append({control, rect & row->rect()});
    }
    return shown;
}

std::string overlaps(const QList<std::pair<QWidget *, QRect>> &shown)
{
    auto name = [](const QWidget *control) {
        return (control->toolTip().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                             : control->toolTip()).toStdString();
    };
    std::string found;
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i].second.intersects(shown[j].second))
                found += name(shown[i].first) + " over " + name(shown[j].first) + "; ";
    return found;
}

// However narrow the window, no two controls of the top row lie over each other: the row scrolls like the
// tool rows, every control keeps its size, and scrolled to its end the row shows its last controls whole.
// Wide, nothing scrolls and no text is cut.
TEST(ToolbarTest, NarrowTopRowScrollsAndNoControlsOverlap)
{
    ToolbarTab tab;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab.host));
    Toolbar &toolbar = *tab.toolbar;
    // The toolbar sized by hand, whatever the least width its layout would ask of a window.
    tab.host.layout()->removeWidget(&toolbar);
    auto setWidth = [&](int width) {
        toolbar.setGeometry(0, 0, width, toolbar.height());
        QApplication::processEvents();
    };
    for (int width : {500, 620, 760, 900, 1200}) {
        SCOPED_TRACE(width);
        setWidth(width);
        EXPECT_EQ(toolbar.topRow()->width(), width);
        EXPECT_EQ(overlaps(shownControls(toolbar)), "");
        for (int id : {Toolbar::Reading, Toolbar::Conversion, Toolbar::Page, Toolbar::Protection})
            EXPECT_EQ(toolbar.tabButton(id)->size(), QSize(24, 16));
        EXPECT_EQ(toolbar.searchBox()->size(), QSize(120, 24));
        const QRect collapse(toolbar.collapseButton()->mapTo(toolbar.topRow(), QPoint()), toolbar.collapseButton()->size());
        EXPECT_EQ(collapse.right(), width - 11) << "the collapse button stays at the right end";
    }

    setWidth(500);
    ScrollableToolBar *strip = toolbar.topStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->rightButton()->isVisible(); }));
    while (strip->rightButton()->isVisible()) {
        QTest::mouseClick(strip->rightButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip->leftButton()->isVisible(); }));
        QTest::qWait(600);  // the scroll step runs to its end
    }
    for (const auto &[control, rect] : shownControls(toolbar))
        if (control == toolbar.tabButton(Toolbar::Protection) || control == toolbar.searchBox())
            EXPECT_EQ(rect.size(), control->size()) << control->toolTip().toStdString();
    EXPECT_EQ(overlaps(shownControls(toolbar)), "");

    setWidth(1200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strip->rightButton()->isVisible() && !strip->leftButton()->isVisible(); }));
    EXPECT_EQ(marvane::test::clippedTexts(*toolbar.topRow()).join(" | ").toStdString(), "");
}

TEST(ToolRowTest, PointerToolRadios)
{
    ToolbarTab tab;
    tab.canvas->setMouseShape(Canvas::HandTool);
    ASSERT_TRUE(tab.open());
    ToolContainer *reading = tab.toolbar->getToolContainer(Toolbar::Reading);
    ToolContainer *protect = tab.toolbar->getToolContainer(Toolbar::Protection);
    // 选择 in one row switches the canvas; the other rows keep their check until a document opens again.
    QTest::mouseClick(tab.toolbar->tabButton(Toolbar::Protection), Qt::LeftButton);
    QTest::mouseClick(protect->selectRadio(), Qt::LeftButton);
    EXPECT_EQ(tab.canvas->getMouseShape(), Canvas::SelectTool);
    EXPECT_TRUE(protect->selectRadio()->isChecked());
    EXPECT_TRUE(reading->handRadio()->isChecked());
    QTest::mouseClick(tab.toolbar->tabButton(Toolbar::Reading), Qt::LeftButton);
    QTest::mouseClick(reading->handRadio(), Qt::LeftButton);
    EXPECT_EQ(tab.canvas->getMouseShape(), Canvas::HandTool);
    EXPECT_TRUE(protect->selectRadio()->isChecked());

    // The shape pushed into a row: 0 hand, 1 selection, anything else nothing.
    const std::pair<int, bool> shapes[] = {{1, false}, {0, true}, {2, true}, {-1, true}};
    for (const auto &[shape, handChecked] : shapes) {
        reading->updatTollbarMouseShape(shape);
        EXPECT_EQ(reading->handRadio()->isChecked(), handChecked) << shape;
        EXPECT_NE(reading->selectRadio()->isChecked(), handChecked) << shape;
    }
}

TEST(ReadingRowTest, ZoomButtons)
{
    ToolbarTab tab;
    ASSERT_TRUE(tab.open());
    struct Case
    {
        double from;
        const char *button;
        double to;
        const char *text;
    };
    const Case cases[] = {
        {4.0, "比例放大", 4.0, "400%"},
        {double(0.12f), "比例缩小", double(0.12f), "12%"},
        {0.9, "比例放大", 1.25, "125%"},
        {1.1, "比例缩小", double(0.66f), "66%"},
        {1.0, "比例放大", 1.25, "125%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        tab.canvas->setZoomFactor(c.from);
        tab.click(QString::fromUtf8(c.button));
        EXPECT_EQ(tab.canvas->zoomFactor(), c.to);
        EXPECT_EQ(tab.reading()->zoomEntry()->text(), QString::fromUtf8(c.text));
    }
    // Actual size after fit page: a fixed factor again.
    tab.click("适合页面");
    EXPECT_EQ(tab.canvas->zoomMode(), Canvas::FitToPage);
    tab.click("实际大小");
    EXPECT_EQ(tab.canvas->zoomMode(), Canvas::FreeZoom);
    EXPECT_EQ(tab.canvas->zoomFactor(), 1.0);
    EXPECT_EQ(tab.reading()->zoomEntry()->text(), "100%");
    tab.click("适合宽度");
    EXPECT_EQ(tab.canvas->zoomMode(), Canvas::FitToWidth);

    // A typed factor goes to the canvas, which keeps it inside what it can lay out.
    EditZoomSelector *entry = tab.reading()->zoomEntry();
    entry->clear();
    QTest::keyClicks(entry, "2500000");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(tab.canvas->zoomMode(), Canvas::FreeZoom);
    EXPECT_EQ(tab.canvas->zoomFactor(), Canvas::kMaxZoom);
    entry->clear();
    QTest::keyClicks(entry, "150");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(tab.canvas->zoomFactor(), 1.5);
}

// The point under the canvas's centre on a page, in the page's own units, and how many of those units one
// pixel of the view covers there.
struct CentrePoint {
    QPointF units;
    double unitsPerPixel = 0;
};

CentrePoint centreOnPage(const Canvas &canvas, int page)
{
    const QRect rect = canvas.getPageGeometries(page);
    const QPointF centre = QRectF(canvas.viewportRect()).center();
    Engineer *document = canvas.document();
    const QSizeF units = Canvas::usablePageSize(document->layoutPageSize(page), document->getDocumentFormat());
    return {QPointF((centre.x() - rect.x()) / rect.width() * units.width(),
                    (centre.y() - rect.y()) / rect.height() * units.height()),
            units.width() / rect.width()};
}

// A zoom by any means (typed into the zoom entry, a zoom button's step, the wheel with Ctrl, a fit) keeps the
// page being read current and the point under the view's centre where it was on that page, as far as the
// document's ends let the view scroll.
TEST(ReadingRowTest, AZoomKeepsThePageAndThePointUnderTheCentre)
{
    const auto typed = [](const char *text) {
        return [text](ToolbarTab &tab) {
            EditZoomSelector *entry = tab.reading()->zoomEntry();
            entry->clear();
            QTest::keyClicks(entry, text);
            QTest::keyClick(entry, Qt::Key_Return);
        };
    };
    const auto wheel = [](int notches) {
        return [notches](ToolbarTab &tab) {
            QWidget *viewport = tab.canvas->viewport();
            const QPointF middle = QRectF(viewport->rect()).center();
            QWheelEvent event(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, 120 * notches),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
    };
    const auto button = [](const char *tooltip) {
        return [tooltip](ToolbarTab &tab) { tab.click(QString::fromUtf8(tooltip)); };
    };
    const struct {
        const char *name;
        std::function<void(ToolbarTab &)> zoom;
        double factor;  // the zoom after it; 0 for a fit's
    } zooms[] = {
        {"200 typed", typed("200"), 2.0},
        {"a step in", button("比例放大"), 4.0},
        {"the wheel a notch down", wheel(-1), 2.0},
        {"the wheel a notch up", wheel(1), 4.0},
        {"a step out", button("比例缩小"), 2.0},
        {"800 typed", typed("800"), 8.0},
        {"the wheel a notch up past the last step", wheel(1), 8.0},  // a step in never shrinks the page
        {"100 typed", typed("100"), 1.0},
        {"fit width", button("适合宽度"), 0},
    };
    for (const char *file : {"pdf/four_pages.pdf", "ofd/eleven_pages_font.ofd"}) {
        SCOPED_TRACE(file);
        ToolbarTab tab;
        Toolbar::setHandlerFactory({});
        ASSERT_TRUE(tab.toolbar->openDocument(marvane::test::corpusPath(file)));
        Engineer *document = tab.canvas->document();
        ASSERT_TRUE(QTest::qWaitFor([document] {
            for (int page = 0; page < document->pageCount(); ++page)
                if (!document->keptPageSize(page))
                    return false;
            return true;
        }));
        QCoreApplication::processEvents();
        PageNavigation *cursor = tab.canvas->pageNavigation();
        cursor->goToLastPage();
        const int last = document->pageCount() - 1;
        ASSERT_EQ(cursor->currentPage(), last);
        for (const auto &z : zooms) {
            SCOPED_TRACE(z.name);
            const CentrePoint before = centreOnPage(*tab.canvas, last);
            z.zoom(tab);
            if (z.factor > 0)
                EXPECT_EQ(tab.canvas->zoomFactor(), z.factor);
            EXPECT_EQ(cursor->currentPage(), last);
            const CentrePoint after = centreOnPage(*tab.canvas, last);
            // The scroll bars move by whole pixels: a pixel and a half in the coarser of the two zooms.
            const double tolerance = 1.5 * std::max(before.unitsPerPixel, after.unitsPerPixel);
            EXPECT_NEAR(after.units.x(), before.units.x(), tolerance);
            EXPECT_NEAR(after.units.y(), before.units.y(), tolerance);
        }
        // Zoomed out at the document's end the view cannot scroll as far as the point, but the page stays.
        typed("25")(tab);
        EXPECT_EQ(cursor->currentPage(), last);
        EXPECT_TRUE(tab.canvas->getPageGeometries(last).intersects(tab.canvas->viewportRect()));
    }
    // As the program does before it ends: the closed documents' page readers and renders end first, so that
    // none is still inside the engine while the process takes its services down.
    EXPECT_TRUE(BackgroundReaders::waitUntilNoneRun(std::chrono::seconds(30)));
    EXPECT_TRUE(QTest::qWaitFor([] { return EngineLock::filesStillInUse() == 0; }, 30000));
}

// Fit width and fit page show the zoom they worked out, also when a resize of the view works it out anew.
TEST(ReadingRowTest, FitModesShowTheirZoom)
{
    ToolbarTab tab;
    ASSERT_TRUE(tab.open());
    EditZoomSelector *entry = tab.reading()->zoomEntry();
    for (const char *button : {"适合宽度", "适合页面"}) {
        SCOPED_TRACE(button);
        tab.canvas->setZoomMode(Canvas::FreeZoom);
        tab.click("实际大小");
        ASSERT_EQ(entry->text(), "100%");
        tab.click(QString::fromUtf8(button));
        EXPECT_NE(tab.canvas->zoomFactor(), 1.0);
        EXPECT_EQ(entry->text(), ZoomScaleInfo::zoomText(tab.canvas->zoomFactor()));
    }
    tab.click("适合宽度");
    const QString wide = entry->text();
    tab.host.resize(800, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry->text() != wide; }));
    EXPECT_EQ(entry->text(), ZoomScaleInfo::zoomText(tab.canvas->zoomFactor()));
}

// 背景 offers paper colours: 护眼 gives the pages its green, 默认 the plain white page again.
TEST(ReadingRowTest, BackgroundMenuColoursThePaper)
{
    ToolbarTab tab;
    ASSERT_TRUE(tab.open());
    auto choose = [&tab](int entry) {
        QTimer::singleShot(50, [entry] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *menu = qobject_cast<BackgroundColorMenuBar *>(top); menu && menu->isVisible())
                    QTest::mouseClick(menu->buttons().at(entry), Qt::LeftButton);
            }
        });
        tab.click("背景");
    };
    choose(3);
    EXPECT_EQ(tab.canvas->pageColor(), QColor("#C6DDB5"));
    choose(0);
    EXPECT_EQ(tab.canvas->pageColor(), QColor(Qt::white));
}

TEST(ReadingRowTest, TurnsPagesAndModes)
{
    ToolbarTab tab;
    ASSERT_TRUE(tab.open());
    // Absolute quarter turns: twice right stays at one; the document turn steps round.
    tab.click("顺时针旋转90度");
    tab.click("顺时针旋转90度");
    EXPECT_EQ(tab.canvas->getOrientation(), 1);
    tab.click("逆时针旋转90度");
    EXPECT_EQ(tab.canvas->getOrientation(), 3);
    tab.click("旋转文档");
    EXPECT_EQ(tab.canvas->getOrientation(), 0);
    for (int i = 0; i < 4; ++i)
        tab.click("旋转文档");
    EXPECT_EQ(tab.canvas->getOrientation(), 0);

    // Continuous toggles both ways; double and single page switch the canvas and the radios.
    const struct
    {
        const char *button;
        Canvas::ReadMode read;
        Canvas::PageDisplayMode display;
    } steps[] = {
        {"连续阅读", Canvas::OnePage, Canvas::OneColumn},
        {"双页阅读", Canvas::OnePage, Canvas::TwoColumns},
        {"连续阅读", Canvas::Continuous, Canvas::TwoColumns},
        {"单页阅读", Canvas::Continuous, Canvas::OneColumn},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.button);
        tab.click(QString::fromUtf8(step.button));
        EXPECT_EQ(tab.canvas->readMode(), step.read);
        EXPECT_EQ(tab.canvas->pageDisplayMode(), step.display);
        EXPECT_EQ(tab.reading()->continuousRadio()->isChecked(), step.read == Canvas::Continuous);
        EXPECT_EQ(tab.reading()->singlePageRadio()->isChecked(), step.display == Canvas::OneColumn);
        EXPECT_EQ(tab.reading()->doublePageRadio()->isChecked(), step.display == Canvas::TwoColumns);
    }
    tab.reading()->updateToolbarSingleDoublePage(2);
    EXPECT_TRUE(tab.reading()->singlePageRadio()->isChecked());
    EXPECT_FALSE(tab.reading()->doublePageRadio()->isChecked());

    // Previous, next and the page entry move the cursor (one page at a time, so the view follows exactly).
    tab.click("连续阅读");
    ASSERT_EQ(tab.canvas->readMode(), Canvas::OnePage);
    PageNavigation *cursor = tab.canvas->pageNavigation();
    EditPageNumberInput *entry = tab.reading()->pageEntry();
    auto typePage = [entry](const char *text) {
        entry->clear();
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Return);
    };
    typePage("1");
    ASSERT_EQ(cursor->currentPage(), 0);
    tab.click("下一页");
    EXPECT_EQ(cursor->currentPage(), 1);
    tab.click("下一页");
    EXPECT_EQ(cursor->currentPage(), 2);
    tab.click("上一页");
    EXPECT_EQ(cursor->currentPage(), 1);
    EXPECT_EQ(entry->text(), "2/5");
    typePage("5");
    EXPECT_EQ(cursor->currentPage(), 4);
    tab.click("下一页");
    EXPECT_EQ(cursor->currentPage(), 4);
    EXPECT_EQ(entry->text(), "5/5");
}

TEST(ReadingRowTest, LaunchersAnswerBeforeADocumentOpens)
{
    ToolbarTab tab;
    BoxAnswerer answerer;
    for (const char *tip : {"PDF转Word", "PDF转图片", "截图"})
        tab.click(QString::fromUtf8(tip));
    ASSERT_EQ(answerer.boxes.size(), 3);
    for (const BoxAnswerer::Seen &seen : answerer.boxes)
        EXPECT_EQ(seen.title, "不支持该系统");
}

// The print buttons (top row and reading row) open the print dialog through the entry the program installs,
// for the tab's canvas; without a document they are disabled and print nothing.
TEST(ToolbarTest, PrintButtonsCallTheInstalledPrintEntry)
{
    ToolbarTab tab;
    QList<std::pair<Canvas *, QWidget *>> calls;
    printEntry::Installed::install([&](Canvas *canvas, QWidget *parent) { calls << std::make_pair(canvas, parent); });
    SvgButton *top = tab.toolbar->topButton("打印");
    QWidget *inRow = tab.reading()->control("打印");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(inRow, nullptr);
    QTest::mouseClick(top, Qt::LeftButton);
    QTest::mouseClick(inRow, Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty());

    ASSERT_TRUE(tab.open());
    QTest::mouseClick(top, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, tab.canvas);
    EXPECT_EQ(calls[0].second, tab.toolbar);
    QTest::mouseClick(inRow, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].first, tab.canvas);
    EXPECT_EQ(calls[1].second, tab.reading());
    printEntry::Installed::install({});
}

}  // namespace
