// The tab registry over a real title bar and page stack: positions, captions, path look-ups and removal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "CustomTab.h"
#include "TabBus.h"
#include "TitleBar.h"

namespace {

// Binds the process-wide TabBus to a fresh title bar and page stack for one test. The host is
// declared first because the bar and the stack take it as parent and are deleted with it.
struct Registry {
    QWidget host;
    TitleBar *bar = new TitleBar(&host);
    QStackedWidget *stack = new QStackedWidget(&host);
    TabBus *tabs = TabBus::getInstance();

    Registry()
    {
        host.resize(1260, 400);
        bar->setGeometry(0, 0, 1260, TitleBar::kHeight);
        bar->setStackedWidget(stack);
        tabs->setTabCont(bar);
    }
    // Runs before the members are destroyed, so the shared registry lets go of the bar while it
    // still exists and the next test can attach its own.
    ~Registry() { tabs->setTabCont(nullptr); }

    // The position given here is a placeholder 0; addTab writes the real one into the record,
    // which is why tests read info->index afterwards.
    TabInfo *add(const QString &title, const QString &path, QPointer<QWidget> *page = nullptr)
    {
        // A QPointer turns null when its widget is deleted, so the caller can tell later whether
        // removing a tab destroyed this page.
        auto *widget = new QWidget;
        if (page)
            *page = widget;
        auto *info = new TabInfo{title, path, 0, false};
        tabs->addTab(info, widget);
        return info;
    }
};

TEST(TabBus, ClosingATabRenumbersTheOthersAndRemovesItsOwnPage)
{
    Registry r;
    QPointer<QWidget> home = new QWidget;
    EXPECT_EQ(r.tabs->addHomeTab(home), 0);
    QPointer<QWidget> p1, p2, p3;
    TabInfo *a = r.add("a.ofd", "/x/a.ofd", &p1);
    r.add("b.ofd", "/x/b.ofd", &p2);
    TabInfo *c = r.add("c.ofd", "/x/c.ofd", &p3);
    EXPECT_EQ(a->index, 1);
    EXPECT_EQ(c->index, 3);
    EXPECT_EQ(r.tabs->getTabWidget(2), p2.data());

    // The tabs are home 0, a 1, b 2 and c 3. Removing 2 deletes b's page, leaves a at 1 and moves
    // c from 3 to 2.
    r.tabs->removeTab(2);
    EXPECT_TRUE(p2.isNull());
    EXPECT_EQ(a->index, 1);
    EXPECT_EQ(c->index, 2);
    // What the strip would show once its closing tab is gone.
    r.bar->tabCtrl()->closeTab(2);
    // The same number now means c, so a look-up by the positions of insertion time would miss its
    // page.
    r.tabs->removeTab(2);
    EXPECT_TRUE(p3.isNull()) << "the tab now at 2 removes its own page";
    EXPECT_FALSE(p1.isNull());
    EXPECT_EQ(r.tabs->count(), 2);

    // Positions without a record do nothing.
    r.tabs->removeTab(7);
    r.tabs->removeTab(-1);
    EXPECT_EQ(r.tabs->count(), 2);
    EXPECT_EQ(r.tabs->getTabInfo(5), nullptr);
}

TEST(TabBus, ClosingADraggedTabRemovesItsOwnPageAndRecord)
{
    Registry r;
    r.tabs->addHomeTab(new QWidget);
    QPointer<QWidget> p1, p2, p3;
    TabInfo *a = r.add("a.ofd", "/x/a.ofd", &p1);
    TabInfo *b = r.add("b.ofd", "/x/b.ofd", &p2);
    r.add("c.ofd", "/x/c.ofd", &p3);

    // The user drags tab a to the end: the strip emits its move.
    r.bar->tabCtrl()->tabBar()->moveTab(1, 3);
    // Home, a, b, c has become home, b, c, a: the records must follow the strip's order, or the
    // close below would hit another document.
    EXPECT_EQ(a->index, 3);
    EXPECT_EQ(b->index, 1);
    EXPECT_EQ(r.tabs->getTabInfo(3), a);

    // Closing through the strip: the page leaves the stack, then the registry hears the position.
    QSignalSpy closed(r.bar->tabCtrl(), &CustomTabCtrl::tabClosed);
    QObject::connect(r.bar->tabCtrl(), &CustomTabCtrl::tabClosed, r.tabs, qOverload<int>(&TabBus::removeTab));
    r.bar->tabCtrl()->tabBar()->closeTab(3);
    // The close may finish only after closeTab returns, so the event loop runs for up to 3 s until
    // the signal arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closed.isEmpty(); }, 3000));
    EXPECT_TRUE(p1.isNull());
    EXPECT_FALSE(p2.isNull());
    EXPECT_FALSE(p3.isNull());
    EXPECT_EQ(r.tabs->getTabInfoByPath("/x/a.ofd"), nullptr);
}

TEST(TabBus, ClosingTheHomeTabLeavesNoDanglingHome)
{
    Registry r;
    QPointer<QWidget> home = new QWidget;
    r.tabs->addHomeTab(home);
    r.add("a.ofd", "/x/a.ofd");
    r.tabs->removeTab(0);
    EXPECT_TRUE(home.isNull());
    EXPECT_EQ(r.tabs->homeInfo(), nullptr);
    r.tabs->selectedHomeTab();  // nothing to select, nothing to crash on
    EXPECT_EQ(r.tabs->getTabInfo(0)->title, "a.ofd");
}

TEST(TabBus, CaptionsAreCutToTwelveWhenAddedAndEighteenWhenUpdated)
{
    Registry r;
    QSignalSpy titles(r.tabs, &TabBus::titleChanged);
    QWidget *page = nullptr;
    auto *info = new TabInfo{"abcdefghijklmnop.ofd", "/x/abcdefghijklmnop.ofd", 0, false};
    page = new QWidget;
    r.tabs->addTab(info, page);
    const QTabBar *strip = r.bar->tabCtrl()->tabBar();
    // The 20 characters become 4 + 3 dots + 5 = 12 here, and 7 + 3 + 8 = 18 after the update; both
    // keep the extension.
    EXPECT_EQ(strip->tabText(info->index), "abcd...p.ofd") << strip->tabText(info->index).toStdString();
    EXPECT_EQ(strip->tabText(info->index).size(), 12);
    r.tabs->updateTab(info, page);
    EXPECT_EQ(strip->tabText(info->index), "abcdefg...mnop.ofd");
    EXPECT_EQ(titles.size(), 2);
    EXPECT_EQ(page->property("tabInfo").value<TabInfo *>(), info);

    // A missing record or page makes the update a no-op, so the signal count stays at the two from
    // adding and updating.
    r.tabs->updateTab(nullptr, page);
    r.tabs->updateTab(info, nullptr);
    EXPECT_EQ(titles.size(), 2);
}

TEST(TabBus, PathsAreFoundInAnySpellingOfTheSameFileButWithTheirCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("sub");
    const QString file = dir.filePath("Report.ofd");
    QFile(file).open(QIODevice::WriteOnly);
    Registry r;
    r.tabs->addHomeTab(new QWidget);
    TabInfo *info = r.add("Report.ofd", file);
    // A tab without a path: looking up an empty path must give null, not this record.
    r.add("新建", QString());

    const QString previous = QDir::currentPath();
    // The relative spellings below resolve against the working folder, which is shared by the
    // whole process.
    QDir::setCurrent(dir.path());
    struct Case {
        QString path;
        bool found;
    } cases[] = {
        {file, true},
        {dir.path() + "/sub/../Report.ofd", true},
        {dir.path() + "/./Report.ofd", true},
        {"Report.ofd", true},
        {"sub/../Report.ofd", true},
        // Two names differing in case are two files.
        {dir.filePath("report.ofd"), false},
        {dir.filePath("REPORT.OFD"), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(r.tabs->getTabInfoByPath(c.path), c.found ? info : nullptr) << c.path.toStdString();
    // The loop uses EXPECT, not ASSERT, so a mismatch still reaches this restore, which comes
    // before the temporary folder is deleted.
    QDir::setCurrent(previous);
}

}  // namespace
