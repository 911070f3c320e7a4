// The status bar of a document view and of the page grid, driving a canvas over a fake document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "Canvas.h"
#include "EditPageNumberInput.h"
#include "Engineer.h"
#include "EventClickLabel.h"
#include "FakeEngine.h"
#include "PageNavigation.h"
#include "StatusBar.h"
#include "SvgButton.h"
#include "Workbench.h"
#include "ZoomScaleInfo.h"

namespace {

using marvane::test::FakeEngine;

// A holder with a canvas over a five-page fake document and its status bar underneath.
class CanvasHolder : public HolderWidget
{
public:
    // The document is opened and the canvas made before the bar, because the bar is built on this
    // holder and canvas() has to have an answer by then.
    explicit CanvasHolder(bool full) : HolderWidget(nullptr, nullptr)
    {
        // The engine already exists although it is declared further down: its default initialiser
        // runs before this body. The page count is set before the document is opened from it.
        engine->config.pageCount = 5;
        document = marvane::test::openFakeDocument(engine);
        view = new Canvas(this);
        view->setScreenDpi(72);
        view->setDocument(document.get());
        bar = new StatusBar(this, full);
        // The stretch gives the canvas the spare height and keeps the bar at the bottom, which the
        // menu test needs for room above the bar.
        _layout->addWidget(view, 1);
        _layout->addWidget(bar);
        resize(1100, 700);
        show();
    }
    // The canvas is a child widget, deleted by the base class after this class's members are gone.
    // Letting go of the document here keeps it from pointing at one the holder has already
    // released.
    ~CanvasHolder() override { view->setDocument(nullptr); }
    Canvas *canvas() override { return view; }

    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> document;
    Canvas *view = nullptr;
    StatusBar *bar = nullptr;
};

// Finds the button by its tooltip. A missing button fails the assertion and leaves only this
// helper, so the expectations after the call still run.
void click(StatusBar *bar, const char *tooltip)
{
    SvgButton *button = bar->button(QString::fromUtf8(tooltip));
    ASSERT_NE(button, nullptr) << tooltip;
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST(StatusBarTest, FullBarDrivesTheCanvas)
{
    CanvasHolder holder(true);
    StatusBar *bar = holder.bar;
    EXPECT_EQ(bar->height(), 36);
    EXPECT_EQ(bar->zoomLabel()->text(), "100%");
    EXPECT_TRUE(bar->pageInput()->text().isEmpty());  // no count passed yet

    // What the bar and the canvas show after one click. A factor of -1 and a null label mark the
    // fit modes, whose zoom depends on the window size and so has no fixed number.
    struct Step
    {
        const char *button;
        Canvas::ZoomMode mode;
        double factor;
        const char *label;
    };
    // The steps below build on each other from 400%: zooming in stays at 4.0, zooming out gives
    // 2.0, and the original-size button returns to 1.0 between the two fits.
    holder.view->setZoomFactor(4.0);
    const Step steps[] = {
        {"放大", Canvas::FreeZoom, 4.0, "400%"},  // the last step stays
        {"缩小", Canvas::FreeZoom, 2.0, "200%"},
        {"适合页面", Canvas::FitToPage, -1, nullptr},  // the label shows the factor the fit worked out
        {"原始大小", Canvas::FreeZoom, 1.0, "100%"},
        {"适合宽度", Canvas::FitToWidth, -1, nullptr},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.button);
        click(bar, s.button);
        EXPECT_EQ(holder.view->zoomMode(), s.mode);
        if (s.factor > 0)
            EXPECT_EQ(holder.view->zoomFactor(), s.factor);
        // For a fit, the expected text is made from the factor the canvas reports now, so the
        // label has to follow the fit and not the step before it.
        const QString label = s.label ? QString::fromUtf8(s.label) : ZoomScaleInfo::zoomText(holder.view->zoomFactor());
        EXPECT_EQ(bar->zoomLabel()->text(), label);
        if (!s.label)
            EXPECT_NE(label, "100%") << "not the zoom from before the fit";
    }
    // The last step left the canvas fitted to the width, so free zoom is set again before a factor
    // is given.
    holder.view->setZoomMode(Canvas::FreeZoom);
    // Widened from float on purpose: double(0.12f) is not exactly 0.12, and the comparison below
    // is exact. Zooming out from here changes nothing, as 12% is the lowest step.
    holder.view->setZoomFactor(double(0.12f));
    click(bar, "缩小");
    EXPECT_EQ(holder.view->zoomFactor(), double(0.12f));
    EXPECT_EQ(bar->zoomLabel()->text(), "12%");

    // Layout switches: single and double exclude each other; continuous is on its own.
    QTest::mouseClick(bar->doublePageSwitch(), Qt::LeftButton);
    EXPECT_EQ(holder.view->pageDisplayMode(), Canvas::TwoColumns);
    EXPECT_TRUE(bar->doublePageSwitch()->isChecked());
    // The first click switches continuous reading off, so the bar starts with it on. The
    // double-page choice has to survive the change.
    QTest::mouseClick(bar->continuousSwitch(), Qt::LeftButton);
    EXPECT_EQ(holder.view->readMode(), Canvas::OnePage);
    EXPECT_FALSE(bar->continuousSwitch()->isChecked());
    EXPECT_TRUE(bar->doublePageSwitch()->isChecked());
    QTest::mouseClick(bar->singlePageSwitch(), Qt::LeftButton);
    EXPECT_EQ(holder.view->pageDisplayMode(), Canvas::OneColumn);
    EXPECT_FALSE(bar->doublePageSwitch()->isChecked());
    QTest::mouseClick(bar->continuousSwitch(), Qt::LeftButton);
    EXPECT_EQ(holder.view->readMode(), Canvas::Continuous);
    EXPECT_TRUE(bar->continuousSwitch()->isChecked());
    EXPECT_TRUE(bar->singlePageSwitch()->isChecked());

    // Page buttons move the cursor; the page box moves the canvas.
    PageNavigation *cursor = holder.view->pageNavigation();
    // Puts the canvas in a known state, one page at a time on the first page, before the page
    // buttons are counted.
    holder.view->setReadMode(Canvas::OnePage);
    holder.view->gotoPage(0);
    // Pages count from 0, so the last of five is 4. The second "next" stays at 4 and the final
    // "previous" stays at 0: the ends stop and do not wrap.
    const std::pair<const char *, int> pages[] = {
        {"下一页", 1}, {"显示尾页", 4}, {"下一页", 4}, {"上一页", 3}, {"显示首页", 0}, {"上一页", 0}};
    for (const auto &[button, page] : pages) {
        click(bar, button);
        EXPECT_EQ(cursor->currentPage(), page) << button;
    }
    // The count goes in before the current page, because the box shows nothing while the count is
    // unknown.
    bar->updateStatusbarMaxPageNum(5);
    bar->updateStatusbarCurPageNum(0);
    EditPageNumberInput *box = bar->pageInput();
    // Emptied first, so that the typed digit is the whole entry.
    box->clear();
    QTest::keyClicks(box, "3");
    QTest::keyClick(box, Qt::Key_Return);
    // The user types pages from 1 and the cursor counts from 0, so 3 becomes 2, and the box then
    // shows the page with the count.
    EXPECT_EQ(cursor->currentPage(), 2);
    EXPECT_EQ(box->text(), "3/5");
}

TEST(StatusBarTest, UpdatesFromTheToolbar)
{
    CanvasHolder holder(true);
    StatusBar *bar = holder.bar;
    bar->updateStatusScaleRatio("125%");
    // An empty text is ignored, so the label keeps 125%.
    bar->updateStatusScaleRatio(QString());
    EXPECT_EQ(bar->zoomLabel()->text(), "125%");
    // Takes a factor, not a percentage, and the float's rounding error must not show: 0.66 reads
    // as 66%.
    bar->zoomFactorChanged(double(0.66f));
    EXPECT_EQ(bar->zoomLabel()->text(), "66%");

    bar->updateStatusbarSingleDoublePage(1);
    EXPECT_TRUE(bar->doublePageSwitch()->isChecked());
    // Values that stand for neither layout change nothing. Double is checked beforehand so that a
    // fallback to single would show.
    for (int mode : {2, -1, 7}) {
        bar->updateStatusbarSingleDoublePage(mode);
        EXPECT_TRUE(bar->doublePageSwitch()->isChecked()) << mode;
        EXPECT_FALSE(bar->singlePageSwitch()->isChecked()) << mode;
    }
    // Continuous reading is set apart from the page layout and leaves the double-page check alone.
    bar->updateStatusbarContinuous(true);
    EXPECT_TRUE(bar->continuousSwitch()->isChecked());
    EXPECT_TRUE(bar->doublePageSwitch()->isChecked());
    bar->updateStatusbarContinuous(false);
    EXPECT_FALSE(bar->continuousSwitch()->isChecked());

    bar->updateStatusbarCurPageNum(2);  // before the count: nothing to show
    EXPECT_TRUE(bar->pageInput()->text().isEmpty());
    // Once the count is known, the same call that showed nothing gives 3/5 for page index 2.
    bar->updateStatusbarMaxPageNum(5);
    bar->updateStatusbarCurPageNum(2);
    EXPECT_EQ(bar->pageInput()->text(), "3/5");
}

TEST(StatusBarTest, StepMenuOpensAboveItsControl)
{
    CanvasHolder holder(true);
    StatusBar *bar = holder.bar;
    // Positions on the screen mean something only once the window is really there.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    ASSERT_GT(bar->zoomArrow()->mapToGlobal(QPoint(0, 0)).y(), 400);  // room above for the menu
    // Starts from a fit, so that picking a step has to switch back to free zoom as well as set the
    // factor.
    holder.view->setZoomMode(Canvas::FitToWidth);
    QRect menuRect;
    QStringList listed;
    // Queued before the click because the click does not return until the menu has closed. The
    // lambda runs while the menu is open, notes its place and entries, and picks one, which closes
    // it.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menuRect = menu->geometry();
        for (QAction *action : menu->actions())
            listed << action->text();
        // Counted from 0, so this is the eighth of the ten entries.
        menu->setActiveAction(menu->actions().at(7));  // 150%
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(bar->zoomArrow(), Qt::LeftButton);
    EXPECT_EQ(listed.size(), 10);
    const QPoint arrow = bar->zoomArrow()->mapToGlobal(QPoint(0, 0));
    EXPECT_LE(menuRect.bottom(), arrow.y());
    // Left-aligned with the arrow, unless the screen's edge pushes it back.
    EXPECT_LE(menuRect.left(), arrow.x());
    EXPECT_GE(menuRect.right(), std::min(arrow.x(), QApplication::primaryScreen()->geometry().right()) - 1);
    EXPECT_EQ(holder.view->zoomMode(), Canvas::FreeZoom);
    EXPECT_EQ(holder.view->zoomFactor(), 1.5);
    EXPECT_EQ(bar->zoomLabel()->text(), "150%");
}

TEST(StatusBarTest, ReducedBarKeepsOnlyTheZoom)
{
    CanvasHolder holder(false);
    StatusBar *bar = holder.bar;
    // Controls that the reduced bar lacks are reported as null, so callers have to check before
    // they use them.
    EXPECT_EQ(bar->pageInput(), nullptr);
    EXPECT_EQ(bar->continuousSwitch(), nullptr);
    EXPECT_EQ(bar->button("全屏显示"), nullptr);
    // The left and centre areas themselves still exist; they are just empty.
    EXPECT_TRUE(bar->leftArea()->findChildren<QWidget *>().isEmpty());
    EXPECT_TRUE(bar->centreArea()->findChildren<QWidget *>().isEmpty());
    EXPECT_TRUE(bar->zoomLabel()->isVisible());
    EXPECT_TRUE(bar->zoomArrow()->isVisible());

    // From 100% one step up is 125%, and one step down returns to exactly 1.0.
    click(bar, "放大");
    EXPECT_EQ(holder.view->zoomFactor(), 1.25);
    EXPECT_EQ(bar->zoomLabel()->text(), "125%");
    click(bar, "缩小");
    EXPECT_EQ(holder.view->zoomFactor(), 1.0);
    // The label and the arrow open nothing here.
    QTest::mouseClick(bar->zoomArrow(), Qt::LeftButton);
    QTest::mouseClick(bar->zoomLabel(), Qt::LeftButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The update slots of the full bar's controls do nothing here.
    bar->updateStatusbarCurPageNum(1);
    bar->updateStatusbarMaxPageNum(3);
    bar->updateStatusbarSingleDoublePage(1);
    bar->updateStatusbarContinuous(true);
}

}  // namespace
