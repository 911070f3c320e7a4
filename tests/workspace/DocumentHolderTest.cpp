// A document tab as the main window builds it: the tab of a real multi-page OFD looked at in a grab, the
// choice of holder, the floating conversion button closed in one tab for the run, the canvas menu at a right
// click, and closing tabs while their workers run (a page render, pending thumbnail and grid requests).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Canvas.h"
#include "CanvasMenuAct.h"
#include "ConvFloatingToolBar.h"
#include "FloatingBarPlacement.h"
#include "GuiTestSupport.h"
#include "ProfileService.h"
#include "ShadowMenu.h"
#include "SvgButton.h"
#include "FakeEngine.h"
#include "PageThumbGridHolderWidget.h"
#include "PageThumbGridListView.h"
#include "Sidebar.h"
#include "SidebarCont.h"
#include "StatusBar.h"
#include "TestSupport.h"
#include "WaitFor.h"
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

// "当前关闭" chosen on the floating button of one tab closes the button for the rest of the run: its own button
// goes at once, every other tab's button at that tab's next canvas resize, and a tab opened later never shows
// one. The stored settings say "shown", so only the run-wide flag can hide them.
TEST(DocumentHolderTest, ClosingTheFloatingButtonForNowInOneTabHidesItInTheOthersAtTheirNextResize)
{
    QTemporaryDir settingsFolder;
    ProfileService::getInstance()->initialize(settingsFolder.path());
    ConvFloatingToolBar::_isCurrentlyClosed = false;
    Workbench::setHandlerFactory({});
    auto barOf = [](Workbench &tab) { return static_cast<ConvFloatingToolBar *>(tab.docHolder()->floatingBar()); };
    auto grow = [](Workbench &tab) {
        tab.resize(tab.width() + 40, tab.height());
        QCoreApplication::sendPostedEvents();
    };
    Workbench first(nullptr), second(nullptr);
    for (Workbench *tab : {&first, &second}) {
        tab->resize(1000, 700);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab));
    }
    grow(second);
    Canvas *secondCanvas = second.docHolder()->canvas();
    ASSERT_TRUE(barOf(second)->isVisible()) << "a resize before the choice only moves the button";
    EXPECT_EQ(barOf(second)->pos(), QPoint(secondCanvas->width() - 70 - 51, 0));

    // The choice, through the button's panel and its settings menu.
    ConvFloatingToolBar *bar = barOf(first);
    marvane::test::hoverEnter(bar);
    ASSERT_TRUE(bar->panel()->isVisible());
    marvane::test::hoverLeave(bar);
    marvane::test::hoverEnter(bar->panel());
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<ShadowMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000));
        auto *menu = qobject_cast<ShadowMenu *>(QApplication::activePopupWidget());
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("当前关闭")) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                chosen = true;
            }
    });
    QTest::mouseClick(bar->panel()->settingButton(), Qt::LeftButton);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(ConvFloatingToolBar::_isCurrentlyClosed);
    EXPECT_FALSE(bar->isVisible()) << "the button of the tab where it was chosen goes at once";
    EXPECT_TRUE(barOf(second)->isVisible()) << "the other tab's button waits for its next resize";

    grow(second);
    EXPECT_FALSE(barOf(second)->isVisible());
    grow(first);
    EXPECT_FALSE(bar->isVisible()) << "a resize never brings it back";
    Workbench later(nullptr);
    later.resize(1000, 700);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    EXPECT_FALSE(barOf(later)->isVisible()) << "a tab opened later hides it at its first resize";
    ConvFloatingToolBar::_isCurrentlyClosed = false;
}

// A right click on the canvas of a tab brings the canvas menu, over the document holder with its visible corner
// at the click (the menu's window starts 20 pixels left of and above it), only while a document is open.
TEST(DocumentHolderTest, ARightClickOnTheCanvasShowsTheCanvasMenuAtTheClickOnlyWithAnOpenedDocument)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 3;
    for (bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "opened document" : "no document");
        Workbench::setHandlerFactory(engine->factory());
        Workbench workbench(nullptr);
        workbench.resize(1000, 700);
        workbench.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&workbench));
        if (opened)
            ASSERT_TRUE(workbench.openDocument(engine->documentPath()));
        Workbench::setHandlerFactory({});
        DocumentHolderWidget *holder = workbench.docHolder();
        QWidget *viewport = holder->canvas()->viewport();

        // Whatever menu shows is looked at and closed; a menu that should not show would otherwise hold the
        // test in its modal run.
        int menus = 0;
        QPoint menuAt;
        QWidget *menuParent = nullptr;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<CanvasMenuAct *>(QApplication::activePopupWidget())) {
                ++menus;
                menuAt = menu->pos();
                menuParent = menu->parentWidget();
                menu->close();
            }
        });
        watcher.start(10);
        const QPoint click(300, 200);
        QContextMenuEvent event(QContextMenuEvent::Mouse, click, viewport->mapToGlobal(click));
        QCoreApplication::sendEvent(viewport, &event);
        watcher.stop();

        EXPECT_EQ(menus, opened ? 1 : 0);
        if (opened) {
            EXPECT_EQ(menuAt, viewport->mapToGlobal(click) - QPoint(20, 20));
            EXPECT_EQ(menuParent, holder);
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(holder->findChild<CanvasMenuAct *>(), nullptr) << "the menu is gone once closed";
    }
}

// Tabs closed while their document is busy: a slow page render runs and more pages, panel thumbnails and
// grid pictures wait for the render thread. Each close returns at once and drops the rest; the document is
// closed once, after the running render (the sanitizer runs of this test look for use after free and races).
TEST(DocumentHolderTest, ClosingTabsWhileTheirWorkersRunClosesEachDocumentOnce)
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
        // The tab goes at once; the document when its running render ends.
        ASSERT_EQ_WITHIN(engine.handlersDeleted.load(), 1, 5000);
        EXPECT_EQ(engine.closes, 1);
        EXPECT_EQ(engine.overlaps, 0) << "the document went after the running render";
        EXPECT_EQ(engine.rendersStarted(), engine.renders.load()) << "no render left running";
        EXPECT_LT(engine.renders, 40) << "waiting pages and thumbnails were dropped, not rendered";
    }
}

}  // namespace
