// A document tab as the main window builds it: the tab of a real multi-page OFD looked at in a grab, the
// choice of holder, and closing tabs while their workers run (a page render, pending thumbnail and grid
// requests).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDir>
#include <QStackedWidget>
#include <QTest>

#include "Canvas.h"
#include "FakeEngine.h"
#include "PageThumbGridHolderWidget.h"
#include "PageThumbGridListView.h"
#include "Sidebar.h"
#include "SidebarCont.h"
#include "StatusBar.h"
#include "TestSupport.h"
#include "Toolbar.h"
#include "Workbench.h"

using marvane::test::FakeEngine;

namespace {

// Counts dark and white pixels of a widget's area in a grab of the whole tab.
struct Ink {
    int white = 0;
    int dark = 0;
};

Ink inkIn(const QImage &shot, const QRect &area)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            if (c == Qt::white)
                ++ink.white;
            else if (c.lightness() < 100)
                ++ink.dark;
        }
    return ink;
}

QRect areaIn(const QWidget *widget, const QWidget *tab)
{
    return QRect(widget->mapTo(tab, QPoint(0, 0)), widget->size());
}

TEST(DocumentHolderTest, ATabOfAMultiPageOfdShowsToolbarSideColumnsPageAndStatusBar)
{
    Workbench::setHandlerFactory({});
    Workbench workbench(nullptr);
    workbench.resize(1260, 780);
    workbench.show();
    ASSERT_TRUE(workbench.openDocument(marvane::test::corpusPath("ofd/multi_page.ofd")));
    DocumentHolderWidget *holder = workbench.docHolder();
    Canvas *canvas = holder->canvas();
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->hasCachedImage(0); }, 20000));
    const QImage shot = workbench.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QDir().mkpath("test-output");
    shot.save("test-output/holder-tab-multi-page.png");

    EXPECT_EQ(workbench.curHolderWidget(), 0) << "the document view";
    EXPECT_TRUE(holder->isVisible());
    EXPECT_TRUE(holder->stampTips()->isHidden());
    // Toolbar band across the top, the button column and the panel column left of the canvas, the status
    // bar across the bottom.
    EXPECT_EQ(areaIn(workbench.toolbar(), &workbench), QRect(0, 0, 1260, 93));
    EXPECT_EQ(areaIn(holder->sidebar(), &workbench), QRect(0, 93, 36, 780 - 93 - 36));
    EXPECT_EQ(areaIn(holder->sidebarCont(), &workbench).left(), 36);
    EXPECT_EQ(areaIn(canvas, &workbench), QRect(236, 93, 1260 - 236, 780 - 93 - 36));
    EXPECT_EQ(areaIn(holder->statusbar(), &workbench), QRect(0, 780 - 36, 1260, 36));
    // What shows there: the side-panel buttons (ink in the column), a white page with ink on the canvas.
    EXPECT_GT(inkIn(shot, areaIn(holder->sidebar(), &workbench)).dark, 0);
    const Ink page = inkIn(shot, areaIn(canvas, &workbench));
    EXPECT_GT(page.white, 1000);
    EXPECT_GT(page.dark, 10);
    // The floating conversion button sits over the canvas's top right, 51 pixels in from its edge.
    QWidget *bar = holder->floatingBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), canvas);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos(), QPoint(canvas->width() - bar->width() - 51, 0));
}

// The page grid is refreshed each time it is chosen and left alone when the document view is.
TEST(DocumentHolderTest, ChoosingThePageGridRefreshesItEachTimeAndTheDocumentViewNever)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 5;
    Workbench::setHandlerFactory(engine->factory());
    Workbench workbench(nullptr);
    workbench.resize(1000, 700);
    workbench.show();
    ASSERT_TRUE(workbench.openDocument(engine->documentPath()));
    Workbench::setHandlerFactory({});
    PageThumbGridHolderWidget *grid = workbench.gridHolder();
    ASSERT_NE(grid, nullptr);
    ThumbnailModel *entries = grid->listView()->model();

    workbench.setCurHolderWidget(Workbench::DocumentView);
    EXPECT_EQ(workbench.curHolderWidget(), 0);
    EXPECT_EQ(entries->rowCount(), 0) << "the document view leaves the grid unfilled";

    workbench.setCurHolderWidget(Workbench::PageGrid);
    EXPECT_EQ(workbench.curHolderWidget(), 1);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(entries->rowCount(), 5);
    entries->clear();  // the grid out of step with the document: only a refresh fills it again
    workbench.setCurHolderWidget(Workbench::PageGrid);
    EXPECT_EQ(entries->rowCount(), 5) << "the second choice refreshed the grid too";

    entries->clear();
    workbench.setCurHolderWidget(Workbench::DocumentView);
    EXPECT_EQ(workbench.curHolderWidget(), 0);
    EXPECT_EQ(entries->rowCount(), 0) << "choosing the document view never touches the grid";
    EXPECT_EQ(workbench.docHolder()->canvas()->document(), workbench.engineer()) << "the document stays";
}

// Tabs closed while their document is busy: a slow page render runs and more pages, panel thumbnails and
// grid pictures wait for the render thread. Each close waits for the running render, drops the rest and only then closes the
// document (the sanitizer runs of this test look for use after free and races).
TEST(DocumentHolderTest, ClosingTabsWhileTheirWorkersRunWaitsAndClosesEachDocumentOnce)
{
    std::vector<std::shared_ptr<FakeEngine>> engines;
    std::vector<std::unique_ptr<Workbench>> tabs;
    for (int i = 0; i < 3; ++i) {
        auto engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = 40;
        engine->config.renderDelay = std::chrono::milliseconds(150);
        Workbench::setHandlerFactory(engine->factory());
        auto tab = std::make_unique<Workbench>(nullptr);
        tab->resize(1000, 1400);
        tab->docHolder()->canvas()->setScreenDpi(72);
        tab->show();
        ASSERT_TRUE(tab->openDocument(engine->documentPath()));
        tab->docHolder()->sidebar()->diplayCont(Sidebar::Thumbnail);  // the panel asks for its pictures
        if (i == 2)
            tab->setCurHolderWidget(Workbench::PageGrid);  // the grid asks for its pictures
        engines.push_back(engine);
        tabs.push_back(std::move(tab));
    }
    Workbench::setHandlerFactory({});
    // Pages and thumbnails are asked for when painted.
    for (const auto &engine : engines)
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine->rendersStarted() > 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tabs[2]->gridHolder()->pendingRequests().isEmpty(); }, 10000));

    // Close in another order than opened; the first render of each is still running.
    for (int i : {1, 2, 0}) {
        SCOPED_TRACE(i);
        tabs[i].reset();
        FakeEngine &engine = *engines[i];
        EXPECT_EQ(engine.closes, 1);
        EXPECT_EQ(engine.handlersDeleted, 1);
        EXPECT_EQ(engine.overlaps, 0) << "the close waited for the running render";
        EXPECT_EQ(engine.rendersStarted(), engine.renders.load()) << "no render left running";
        EXPECT_LT(engine.renders, 40) << "waiting pages and thumbnails were dropped, not rendered";
    }
}

}  // namespace
