// The tab strip: balanced animated widths, delayed selection, animated closes, pages kept in step.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "CustomTab.h"
#include "SvgButton.h"

namespace {

// A tab control 1000 pixels wide (room 977 beside the 23-pixel new-document button) over its own pages.
struct Strip
{
    // Declared before the control that is given a pointer to it. Members are destroyed in reverse
    // order, so the stack outlives the control.
    QStackedWidget stack;
    CustomTabCtrl ctrl;
    // A QPointer turns null when its page is deleted elsewhere, so the destructor cannot delete a
    // page twice.
    QList<QPointer<QWidget>> pages;

    Strip()
    {
        ctrl.setStackedWidget(&stack);
        ctrl.resize(1000, 30);
        // The tests ask for the visibility of the bar, its arrows and buttons, and a child counts
        // as visible only while its parents are shown.
        ctrl.show();
    }
    ~Strip()
    {
        for (const QPointer<QWidget> &page : pages)
            delete page.data();  // pages removed from the stack are the user's to delete
    }
    CustomTab *bar() { return ctrl.tabBar(); }

    // Returns the tab's index but stores the page's number in pages as tab data. The two agree
    // until a tab is removed or moved; after that the number still identifies the page, which is
    // what the order helpers rely on.
    int add(const QString &text = QString())
    {
        auto *page = new QWidget;
        pages.append(page);
        const int n = pages.size() - 1;
        return ctrl.addTab(text.isEmpty() ? QStringLiteral("doc %1").arg(n) : text, page, QIcon(), n);
    }
    void addSettled(int count)
    {
        for (int i = 0; i < count; ++i)
            add();
        // Waits for the width animation only. The delayed selection of the last tab may still be
        // due, so tests that depend on it wait for it separately.
        settle();
    }
    void settle()
    {
        // A fatal assertion leaves only this helper; the calling test records the failure and runs
        // on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bar()->isAnimating(); }, 10000));
    }
    // The button sits inside a container that the bar holds as the tab's right-side widget. The
    // result is null if there is no such container, for instance for an index out of range.
    SvgButton *closeButton(int index)
    {
        QWidget *container = bar()->tabButton(index, QTabBar::RightSide);
        return container ? container->findChild<SvgButton *>() : nullptr;
    }
    // Gives the page numbers in tab order, as pageOrder does in stack order. Equal lists mean that
    // tabs and pages are in step.
    QList<int> tabDataOrder()
    {
        QList<int> order;
        for (int i = 0; i < bar()->count(); ++i)
            order.append(ctrl.tabData(i).toInt());
        return order;
    }
    QList<int> pageOrder()
    {
        QList<int> order;
        for (int i = 0; i < stack.count(); ++i)
            order.append(pages.indexOf(stack.widget(i)));
        return order;
    }
};

}  // namespace

TEST(TabStrip, WidthsAreBalancedBetween100And160)
{
    // The width is the room of 977 divided by the tabs, kept within the limits: 977 / 6 = 162 is
    // cut to 160, 977 / 7 gives 139, 977 / 9 gives 108 and 977 / 10 = 97 is raised to 100. Nine
    // tabs still fit, as 9 * 108 = 972.
    const std::pair<int, int> cases[] = {{1, 160}, {6, 160}, {7, 139}, {9, 108}, {10, 100}, {30, 100}};
    for (const auto &[tabs, width] : cases) {
        Strip strip;
        strip.addSettled(tabs);
        EXPECT_EQ(strip.bar()->tabWidth(), width) << tabs << " tabs";
        EXPECT_EQ(strip.bar()->tabRect(0).width(), width) << tabs << " tabs";
        EXPECT_EQ(strip.bar()->tabSizeHint(tabs - 1), QSize(width, 30));
        bool scrollButtonShown = false;
        for (QToolButton *arrow : strip.bar()->findChildren<QToolButton *>())
            scrollButtonShown = scrollButtonShown || arrow->isVisible();
        // Ten tabs of 100 pixels already exceed the room of 977.
        EXPECT_EQ(scrollButtonShown, tabs >= 10) << tabs << " tabs";
    }
}

// With more tabs than room the scroll arrows show as white arrows on the title bar's blue, each button 20
// pixels wide: easy to see and to hit.
TEST(TabStrip, ScrollArrowsStandOutFromTheBar)
{
    Strip strip;
    strip.addSettled(30);
    const QImage shot = strip.ctrl.grab().toImage();
    int shown = 0;
    for (QToolButton *arrow : strip.bar()->findChildren<QToolButton *>()) {
        if (!arrow->isVisible())
            continue;
        ++shown;
        EXPECT_GE(arrow->width(), 20);
        // The picture shows the whole control, so the arrow's place has to be mapped from the bar
        // to the control.
        const QRect area(arrow->mapTo(&strip.ctrl, QPoint(0, 0)), arrow->size());
        int blue = 0, white = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // The loops run in widget units, while the picture has device pixels.
                const QColor c = shot.pixelColor(x * shot.devicePixelRatio(), y * shot.devicePixelRatio());
                blue += c.blue() > 200 && c.red() < 80;
                white += c.lightness() > 180;  // white, or the faint white of an arrow that cannot go on
            }
        }
        EXPECT_GT(blue, area.width() * area.height() / 2) << "the button is the bar's blue";
        EXPECT_GT(white, 4) << "its arrow is white on it";
    }
    EXPECT_EQ(shown, 2);
}

// Scrolled, a tab cut at either edge of a narrow strip shows no close button without its title; every whole
// tab keeps its button. Checked on the widgets and on the pixels where the cut tab's button would sit.
TEST(TabStrip, ACutTabShowsNoLoneCloseButton)
{
    // Less the 23 pixels of the new-document button, the rooms are 407, 432 and 467 for tabs of
    // 100, so the edge cuts a tab at different places.
    for (const int stripWidth : {430, 455, 490}) {
        Strip strip;
        strip.ctrl.resize(stripWidth, 30);
        strip.addSettled(10);
        // Selecting the last tab scrolls the strip to it. Without this wait the delayed selection
        // could scroll in the middle of the checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip.ctrl.getCurSel() == 9; }, 10000));
        QToolButton *back = nullptr, *on = nullptr;
        for (QToolButton *arrow : strip.bar()->findChildren<QToolButton *>())
            (arrow->arrowType() == Qt::LeftArrow ? back : on) = arrow;
        ASSERT_TRUE(back && on && back->isVisible());

        int cutButtonsInView = 0;
        const auto check = [&](const char *step) {
            SCOPED_TRACE(testing::Message() << stripWidth << " px, " << step);
            const QImage shot = strip.ctrl.grab().toImage();
            // While the arrows show, tabs are in view only up to the back arrow; without them the
            // whole bar counts.
            const QRect view(0, 0, back->isVisible() ? back->x() : strip.bar()->width(), strip.bar()->height());
            for (int i = 0; i < strip.bar()->count(); ++i) {
                const bool whole = view.contains(strip.bar()->tabRect(i));
                SvgButton *button = strip.closeButton(i);
                EXPECT_EQ(button->isVisible(), whole) << "tab " << i << " at " << strip.bar()->tabRect(i).x();
                // A hidden button keeps its position, so this also finds the place where a cut
                // tab's button would be.
                const QRect area = QRect(button->mapTo(strip.bar(), QPoint(0, 0)), button->size()) & view;
                if (area.width() < button->width() / 2)
                    continue;  // where the button would sit is hardly in view
                // Counts the cut tabs whose button place was really examined. The check after the
                // scrolling needs at least one, or the test could pass without having seen the
                // case it is about.
                cutButtonsInView += !whole;
                int dark = 0;  // the grey cross; the tab's own colours and its title are light or beside it
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    for (int x = area.left(); x <= area.right(); ++x) {
                        // Maps from the bar to the control, then scales to the picture's device
                        // pixels.
                        const QPoint at = strip.bar()->mapTo(&strip.ctrl, QPoint(x, y)) * shot.devicePixelRatio();
                        dark += shot.pixelColor(at).lightness() < 130;
                    }
                }
                EXPECT_EQ(dark > 0, whole) << "tab " << i << ": " << dark << " dark pixels";
            }
        };

        check("scrolled to the last tab");
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(back, Qt::LeftButton);
            check("scrolled back");
        }
        strip.ctrl.setCurrentIndex(0);
        check("first tab selected");
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(on, Qt::LeftButton);
            check("scrolled on");
        }
        EXPECT_GT(cutButtonsInView, 0) << stripWidth << " px: a cut tab's button place was in view";

        // The room is now 1077, so each of the ten tabs gets 107 pixels.
        strip.ctrl.resize(1100, 30);  // now all ten fit: every tab is whole again
        strip.settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return back->isHidden(); }, 10000));  // the layout follows the widths
        check("widened");
    }
}

TEST(TabStrip, AddTabSelectsTheFirstAtOnceAndLaterOnes100msLater)
{
    Strip strip;
    EXPECT_FALSE(strip.bar()->isVisible());
    EXPECT_EQ(strip.ctrl.getCurSel(), -1);
    QSignalSpy changed(&strip.ctrl, &CustomTabCtrl::tabChanged);

    EXPECT_EQ(strip.add(), 0);
    ASSERT_EQ(changed.count(), 1);
    // takeFirst also removes the entry, so the next count starts from zero again.
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 0);
    EXPECT_TRUE(strip.bar()->isVisible());

    EXPECT_EQ(strip.add(), 1);
    EXPECT_EQ(changed.count(), 0);  // not during the call
    EXPECT_EQ(strip.ctrl.getCurSel(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 10000)) << "now " << changed.count();
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 1);
    // The page has to follow the tab, not just the signal.
    EXPECT_EQ(strip.stack.currentWidget(), strip.pages[1].data());
}

TEST(TabStrip, ClosingOneOfEightAnimatesTo139BeforeTheTabGoes)
{
    Strip strip;
    strip.addSettled(8);
    ASSERT_EQ(strip.bar()->tabWidth(), 122);
    QSignalSpy closed(&strip.ctrl, &CustomTabCtrl::tabClosed);
    int widthWhenReported = 0, tabsWhenReported = 0;
    // Listens to the bar's own signal to record the moment of the report: the width has already
    // reached 977 / 7 = 139, but the eighth tab is still there.
    QObject::connect(strip.bar(), &CustomTab::tabClosed, [&] {
        widthWhenReported = strip.bar()->tabWidth();
        tabsWhenReported = strip.bar()->count();
    });

    QTest::mouseClick(strip.closeButton(3), Qt::LeftButton);
    EXPECT_EQ(strip.bar()->count(), 8);  // the tab stays while the widths animate
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 10000)) << "now " << closed.count();
    EXPECT_EQ(closed.at(0).at(0).toInt(), 3);
    EXPECT_EQ(widthWhenReported, 139);
    EXPECT_EQ(tabsWhenReported, 8);
    EXPECT_EQ(strip.bar()->count(), 7);
    strip.settle();
    EXPECT_EQ(strip.bar()->tabWidth(), 139);
    EXPECT_EQ(strip.tabDataOrder(), (QList<int>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(strip.pageOrder(), (QList<int>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_NE(strip.pages[3], nullptr);  // removed, not deleted
}

TEST(TabStrip, ClosingTheOnlyTabHidesTheBarAndReportsNoCurrentTab)
{
    Strip strip;
    strip.addSettled(1);
    QSignalSpy changed(&strip.ctrl, &CustomTabCtrl::tabChanged);
    int widthWhenReported = 0;
    QObject::connect(strip.bar(), &CustomTab::tabClosed, [&] { widthWhenReported = strip.bar()->tabWidth(); });
    QTest::mouseClick(strip.closeButton(0), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.bar()->count() == 0; }, 10000)) << "now " << strip.bar()->count();
    // A single tab is already at the upper limit of 160, so closing it leaves the width as it is.
    EXPECT_EQ(widthWhenReported, 160);
    EXPECT_FALSE(strip.bar()->isVisible());
    ASSERT_GE(changed.count(), 1);
    // The last report is what counts, since more than one may have arrived by then.
    EXPECT_EQ(changed.last().at(0).toInt(), -1);
    EXPECT_EQ(strip.stack.count(), 0);
}

TEST(TabStrip, QuickClosesEachRemoveTheirOwnTab)
{
    Strip strip;
    strip.addSettled(5);
    QSignalSpy closed(&strip.ctrl, &CustomTabCtrl::tabClosed);
    // Two tabs, then a double click on a third tab's button, all within one animation.
    QTest::mouseClick(strip.closeButton(1), Qt::LeftButton);
    // Tabs stay until the animation ends, so 3 and 4 are still the original positions although tab
    // 1 is already closing.
    QTest::mouseClick(strip.closeButton(3), Qt::LeftButton);
    QTest::mouseDClick(strip.closeButton(4), Qt::LeftButton);
    QTest::mouseClick(strip.closeButton(4), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.bar()->count() == 2; }, 10000)) << "now " << strip.bar()->count();
    strip.settle();
    // Tab 4 was asked to close several times but is reported and removed once: 5 - 3 = 2 tabs
    // remain.
    EXPECT_EQ(closed.count(), 3);
    EXPECT_EQ(strip.tabDataOrder(), (QList<int>{0, 2}));
    EXPECT_EQ(strip.pageOrder(), (QList<int>{0, 2}));
}

TEST(TabStrip, DelayedSelectionFindsTheInsertedPageAfterRemovals)
{
    Strip strip;
    strip.addSettled(3);
    // Lets the selection of the third tab happen first, so that just the next one is pending
    // below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.ctrl.getCurSel() == 2; }, 10000)) << "now " << strip.ctrl.getCurSel();

    EXPECT_EQ(strip.add(), 3);
    strip.ctrl.closeTab(0);  // before the new tab's selection falls due
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.stack.currentWidget() == strip.pages[3].data(); }, 10000)) << "now " << strip.stack.currentWidget();
    // The new tab was added at 3 and moved to 2 when tab 0 went. Selecting the remembered index
    // would have missed it, so the selection has to look up the page.
    EXPECT_EQ(strip.ctrl.getCurSel(), 2);
    EXPECT_EQ(strip.ctrl.tabData(2).toInt(), 3);

    // A page that has gone again before its selection falls due selects nothing.
    EXPECT_EQ(strip.add(), 3);
    strip.ctrl.closeTab(3);
    const int before = strip.ctrl.getCurSel();
    bool waited = false;  // a timer started after the selection's fires after it
    // Timers fire by due time: the selection is due after 100 ms, so at 150 ms it has had its
    // chance.
    QTimer::singleShot(150, [&] { waited = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return waited; }, 10000));
    EXPECT_EQ(strip.ctrl.getCurSel(), before);
}

TEST(TabStrip, ImmediateCloseEmitsNothingAndKeepsTheWidth)
{
    Strip strip;
    strip.addSettled(8);
    QSignalSpy closed(&strip.ctrl, &CustomTabCtrl::tabClosed);
    strip.ctrl.closeTab(2);
    EXPECT_EQ(strip.bar()->count(), 7);
    EXPECT_EQ(strip.pageOrder(), (QList<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(strip.bar()->isAnimating());
    // Seven tabs would have room for 139 each, but this way of closing leaves the widths at 977 /
    // 8 = 122.
    EXPECT_EQ(strip.bar()->tabWidth(), 122);
    EXPECT_EQ(closed.count(), 0);

    // Out of range: ignored.
    strip.ctrl.closeTab(42);
    strip.ctrl.setTabData(42, 1);
    strip.ctrl.updateTab(42, QStringLiteral("x"));
    EXPECT_EQ(strip.bar()->count(), 7);
    QWidget stranger;
    EXPECT_EQ(strip.ctrl.getIndex(&stranger), -1);
    // Page 4 moved one place to the left when tab 2 was closed.
    EXPECT_EQ(strip.ctrl.getIndex(strip.pages[4]), 3);
}

TEST(TabStrip, DraggedTabTakesItsPageDataIconAndCloseButtonAlong)
{
    Strip strip;
    strip.addSettled(3);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    // Just this tab gets an icon, so an icon found at index 2 later must have come along with the
    // move.
    strip.bar()->setIcon(0, QIcon(red));
    QWidget *container = strip.bar()->tabButton(0, QTabBar::RightSide);
    strip.ctrl.setCurrentIndex(1);
    QWidget *shown = strip.stack.currentWidget();
    QSignalSpy stackChanged(&strip.stack, &QStackedWidget::currentChanged);
    QSignalSpy stackRemoved(&strip.stack, &QStackedWidget::widgetRemoved);

    // Runs synchronously, and no event loop turns before the checks, so a selection still pending
    // cannot interfere.
    strip.bar()->moveTab(0, 2);
    EXPECT_EQ(strip.pageOrder(), (QList<int>{1, 2, 0}));
    EXPECT_EQ(strip.tabDataOrder(), (QList<int>{1, 2, 0}));
    EXPECT_EQ(strip.bar()->tabButton(2, QTabBar::RightSide), container);
    EXPECT_FALSE(strip.bar()->tabIcon(2).isNull());
    // The shown page moves from index 1 to 0 in the stack, yet neither a page change nor a removal
    // may be reported, as the user still sees the same page.
    EXPECT_EQ(stackChanged.count(), 0);
    EXPECT_EQ(stackRemoved.count(), 0);
    EXPECT_EQ(strip.stack.currentWidget(), shown);
    // If the signals are blocked during the move they have to be released again, or later page
    // changes would go unnoticed.
    EXPECT_FALSE(strip.stack.signalsBlocked());
}

TEST(TabStrip, ASecondWidthRunsOnFromWhereTheFirstStopped)
{
    Strip strip;
    strip.addSettled(2);
    ASSERT_EQ(strip.bar()->tabWidth(), 160);
    strip.bar()->setTabWidths(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.bar()->tabWidth() < 150; }, 10000));
    const int stoppedAt = strip.bar()->tabWidth();
    // The first animation must still be under way; at 100 there would be nothing to interrupt.
    ASSERT_GT(stoppedAt, 100);
    strip.bar()->setTabWidths(150);
    // Read before any event is processed: starting the second animation must not make the width
    // jump.
    EXPECT_EQ(strip.bar()->tabWidth(), stoppedAt);
    std::vector<int> seen;
    // The comma expression records the width at each poll and then tests for the end, so seen
    // holds the course of the animation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (seen.push_back(strip.bar()->tabWidth()), !strip.bar()->isAnimating()); }, 10000));
    EXPECT_EQ(strip.bar()->tabWidth(), 150);
    // The way from below 150 up to 150 must never fall back, neither towards 100 nor to an earlier
    // value.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.front(), stoppedAt);
}

TEST(TabStrip, NewDocumentButtonAndTabClicksReachTheUser)
{
    Strip strip;
    QSignalSpy newDocument(&strip.ctrl, &CustomTabCtrl::tabNewDocumnet);
    EXPECT_EQ(strip.ctrl.newDocumentButton()->size(), QSize(23, 23));
    QTest::mouseClick(strip.ctrl.newDocumentButton(), Qt::LeftButton);
    EXPECT_EQ(newDocument.count(), 1);

    strip.addSettled(3);
    EXPECT_EQ(strip.closeButton(1)->size(), QSize(12, 12));
    // The close button carries its tab's data as a property, here the page number 1.
    EXPECT_EQ(strip.closeButton(1)->property("tabInfo").toInt(), 1);
    strip.ctrl.updateTab(1, QStringLiteral("改名.ofd"));
    EXPECT_EQ(strip.bar()->tabText(1), QStringLiteral("改名.ofd"));
    QSignalSpy changed(&strip.ctrl, &CustomTabCtrl::tabChanged);
    strip.ctrl.setCurrentIndex(0);
    // Selecting directly is reported during the call, unlike the delayed selection after adding a
    // tab.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(strip.stack.currentIndex(), 0);
}

