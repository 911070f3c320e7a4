// A whole document tab: the toolbar, the side columns, the canvas and the status bar kept in step, and a
// look at a tab with a real page open.
#include <gtest/gtest.h>

#include <QDir>
#include <QStackedWidget>
#include <QTest>

#include "Canvas.h"
#include "ContBar.h"
#include "EditPageNumberInput.h"
#include "EditZoomSelector.h"
#include "EventClickLabel.h"
#include "FakeEngine.h"
#include "PageNavigation.h"
#include "ReadToolCont.h"
#include "Sidebar.h"
#include "SidebarCont.h"
#include "StatusBar.h"
#include "SvgButton.h"
#include "SvgLineEdit.h"
#include "TestSupport.h"
#include "Toolbar.h"
#include "Workbench.h"

namespace {

using marvane::test::FakeEngine;

struct Tab
{
    explicit Tab(int pages = 5)
    {
        engine->config.pageCount = pages;
        Workbench::setHandlerFactory(engine->factory());
        workbench.resize(1200, 800);
        workbench.docHolder()->canvas()->setScreenDpi(72);
        workbench.show();
    }
    ~Tab() { Workbench::setHandlerFactory({}); }

    Toolbar *toolbar() const { return workbench.toolbar(); }
    ReadToolCont *reading() const
    {
        return static_cast<ReadToolCont *>(toolbar()->getToolContainer(Toolbar::Reading));
    }
    StatusBar *bar() const { return workbench.docHolder()->statusbar(); }
    Canvas *canvas() const { return workbench.docHolder()->canvas(); }

    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    Workbench workbench{nullptr};
};

TEST(DocumentTabTest, OpeningFillsTheRowAndTheStatusBar)
{
    Tab tab;
    EXPECT_EQ(tab.bar()->zoomLabel()->text(), "100%");
    tab.canvas()->setZoomFactor(1.25);
    ASSERT_TRUE(tab.workbench.openDocument(tab.engine->documentPath()));
    EXPECT_EQ(tab.reading()->zoomEntry()->text(), "125%");
    EXPECT_EQ(tab.bar()->zoomLabel()->text(), "125%");
    EXPECT_TRUE(tab.bar()->continuousSwitch()->isChecked());
    EXPECT_TRUE(tab.bar()->singlePageSwitch()->isChecked());
    EXPECT_EQ(tab.reading()->pageEntry()->text(), "1/5");
    EXPECT_EQ(tab.bar()->pageInput()->text(), "1/5");
    tab.canvas()->gotoPage(3);
    EXPECT_EQ(tab.reading()->pageEntry()->text(), "4/5");
    EXPECT_EQ(tab.bar()->pageInput()->text(), "4/5");
    // The side columns know the canvas; the tab starts on the bookmarks.
    EXPECT_EQ(tab.workbench.docHolder()->sidebar()->getCanvas(), tab.canvas());
    EXPECT_EQ(tab.workbench.docHolder()->sidebarCont()->currentBar(), Sidebar::Bookmark);
}

TEST(DocumentTabTest, StatusBarAndReadingRowMirrorEachOther)
{
    Tab tab;
    ASSERT_TRUE(tab.workbench.openDocument(tab.engine->documentPath()));
    StatusBar *bar = tab.bar();
    ReadToolCont *row = tab.reading();

    // From the status bar into the row.
    QTest::mouseClick(bar->button("放大"), Qt::LeftButton);
    EXPECT_EQ(row->zoomEntry()->text(), "125%");
    QTest::mouseClick(bar->doublePageSwitch(), Qt::LeftButton);
    EXPECT_TRUE(row->doublePageRadio()->isChecked());
    QTest::mouseClick(bar->continuousSwitch(), Qt::LeftButton);
    EXPECT_FALSE(row->continuousRadio()->isChecked());
    QTest::mouseClick(bar->button("原始大小"), Qt::LeftButton);
    EXPECT_EQ(row->zoomEntry()->text(), "100%");
    bar->pageInput()->clear();
    QTest::keyClicks(bar->pageInput(), "3");
    QTest::keyClick(bar->pageInput(), Qt::Key_Return);
    EXPECT_EQ(tab.canvas()->pageNavigation()->currentPage(), 2);
    EXPECT_EQ(row->pageEntry()->text(), "3/5");

    // From the row into the status bar.
    QTest::mouseClick(row->control("比例缩小"), Qt::LeftButton);
    EXPECT_EQ(bar->zoomLabel()->text(), "66%");
    QTest::mouseClick(row->singlePageRadio(), Qt::LeftButton);
    EXPECT_TRUE(bar->singlePageSwitch()->isChecked());
    QTest::mouseClick(row->continuousRadio(), Qt::LeftButton);
    EXPECT_TRUE(bar->continuousSwitch()->isChecked());
    row->zoomEntry()->clear();
    QTest::keyClicks(row->zoomEntry(), "150");
    QTest::keyClick(row->zoomEntry(), Qt::Key_Return);
    EXPECT_EQ(bar->zoomLabel()->text(), "150%");
    row->pageEntry()->clear();
    QTest::keyClicks(row->pageEntry(), "5");
    QTest::keyClick(row->pageEntry(), Qt::Key_Return);
    EXPECT_EQ(bar->pageInput()->text(), "5/5");
}

// What a person sees after opening: the reading row's zoom entry is live (enabled, editable, in dark
// grey like the status bar's zoom), and the page-mode switches of the row and of the status bar always show
// the canvas's two modes: one or two columns, and continuous or one page at a time. "单页" with "连续" is one
// column scrolling continuously, so both may be checked together.
TEST(DocumentTabTest, ZoomEntryIsLiveAndPageModeSwitchesShowTheCanvas)
{
    Tab tab;
    ASSERT_TRUE(tab.workbench.openDocument(tab.engine->documentPath()));
    EditZoomSelector *entry = tab.reading()->zoomEntry();
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_FALSE(entry->isReadOnly());
    EXPECT_EQ(entry->text(), tab.bar()->zoomLabel()->text());
    // The live zoom reads as text to edit (dark grey), not in the light grey of a disabled entry.
    EXPECT_EQ(entry->palette().color(QPalette::Active, QPalette::Text), QColor("#333333"));

    ReadToolCont *row = tab.reading();
    StatusBar *bar = tab.bar();
    auto expectSwitchesShowTheCanvas = [&] {
        const bool one = tab.canvas()->pageDisplayMode() == Canvas::OneColumn;
        const bool continuous = tab.canvas()->readMode() == Canvas::Continuous;
        EXPECT_EQ(row->singlePageRadio()->isChecked(), one);
        EXPECT_EQ(row->doublePageRadio()->isChecked(), !one);
        EXPECT_EQ(row->continuousRadio()->isChecked(), continuous);
        EXPECT_EQ(bar->singlePageSwitch()->isChecked(), one);
        EXPECT_EQ(bar->doublePageSwitch()->isChecked(), !one);
        EXPECT_EQ(bar->continuousSwitch()->isChecked(), continuous);
    };
    expectSwitchesShowTheCanvas();
    QWidget *const clicks[] = {row->continuousRadio(), bar->doublePageSwitch(), row->continuousRadio(),
                               bar->continuousSwitch(), row->singlePageRadio(), bar->continuousSwitch()};
    for (QWidget *control : clicks) {
        SCOPED_TRACE(control->toolTip().toStdString());
        QTest::mouseClick(control, Qt::LeftButton);
        expectSwitchesShowTheCanvas();
    }
}

TEST(DocumentTabTest, SearchBoxAndTabButtons)
{
    Tab tab;
    SidebarCont *panels = tab.workbench.docHolder()->sidebarCont();
    SvgLineEdit *search = tab.toolbar()->searchBox();
    // Without a document the search box does nothing.
    QTest::keyClicks(search, "abc");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(panels->currentBar(), Sidebar::Bookmark);

    ASSERT_TRUE(tab.workbench.openDocument(tab.engine->documentPath()));
    search->clear();
    QTest::keyClick(search, Qt::Key_Return);  // an empty text switches nothing
    EXPECT_EQ(panels->currentBar(), Sidebar::Bookmark);
    QTest::keyClicks(search, "abc");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(panels->currentBar(), Sidebar::Search);
    EXPECT_TRUE(tab.workbench.docHolder()->sidebar()->searchButton()->isChecked());

    // Tab buttons: rows 0, 2, 4 over the document view; the page row over the page grid.
    struct Click {
        int button, row, holder;
    };
    const Click clicks[] = {{Toolbar::Conversion, 2, Workbench::DocumentView},
                            {Toolbar::Page, 3, Workbench::PageGrid},
                            {Toolbar::Protection, 4, Workbench::DocumentView},
                            {Toolbar::Page, 3, Workbench::PageGrid},
                            {Toolbar::Reading, 0, Workbench::DocumentView}};
    for (const Click &click : clicks) {
        QTest::mouseClick(tab.toolbar()->tabButton(click.button), Qt::LeftButton);
        EXPECT_EQ(tab.toolbar()->rowStack()->currentIndex(), click.row);
        EXPECT_EQ(tab.workbench.curHolderWidget(), click.holder);
    }
}

TEST(DocumentTabTest, OpenOverAnOpenDocumentDoesNothing)
{
    Tab tab;
    ASSERT_TRUE(tab.workbench.openDocument(tab.engine->documentPath()));
    Engineer *before = tab.workbench.engineer();
    QTest::mouseClick(tab.toolbar()->topButton("打开"), Qt::LeftButton);
    EXPECT_EQ(tab.workbench.engineer(), before);
    EXPECT_EQ(tab.engine->opens.load(), 1);
}

// A tab with a real OFD page, grabbed for review; the page must show as white paper with ink on the canvas.
TEST(DocumentTabTest, GrabOfATabWithACorpusPage)
{
    Workbench::setHandlerFactory({});
    Workbench workbench(nullptr);
    workbench.resize(1260, 780);
    workbench.show();
    ASSERT_TRUE(workbench.openDocument(marvane::test::corpusPath("ofd/helloworld.ofd")));
    Canvas *canvas = workbench.docHolder()->canvas();
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->hasCachedImage(0); }, 10000));
    QImage shot;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shot = workbench.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return !shot.isNull();
    }));
    QDir().mkpath("test-output");
    shot.save("test-output/document-tab.png");

    // The toolbar band on top, the status bar at the bottom, the side columns on the left.
    const QPoint canvasAt = canvas->mapTo(&workbench, QPoint(0, 0));
    EXPECT_EQ(canvasAt.y(), 93);
    EXPECT_EQ(canvasAt.x(), 36 + 200);
    EXPECT_EQ(workbench.docHolder()->statusbar()->mapTo(&workbench, QPoint(0, 0)).y(), 780 - 36);
    // On the canvas: white paper, and ink (dark pixels) somewhere on it.
    int white = 0, ink = 0;
    for (int y = canvasAt.y(); y < canvasAt.y() + canvas->height(); y += 2)
        for (int x = canvasAt.x(); x < canvasAt.x() + canvas->width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            if (c == Qt::white)
                ++white;
            else if (c.lightness() < 100)
                ++ink;
        }
    EXPECT_GT(white, 1000);
    EXPECT_GT(ink, 10);
}

}  // namespace
