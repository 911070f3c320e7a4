// The search panel driven as a user drives it: Return and the search button, the table of hits, moving the
// canvas, the clear button, the progress tip, the option boxes, and a panel destroyed mid-search.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include "Canvas.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "PageNavigation.h"
#include "PromptViews.h"
#include "QtPrinters.h"
#include "SearchBar.h"
#include "ThemesStyle.h"
#include "SearchHighlightingDelegate.h"
#include "SearchFixtures.h"
#include "SearchProgressTips.h"
#include "Sidebar.h"
#include "SidebarCont.h"
#include "SvgButton.h"
#include "TextSearchResultsModel.h"

using marvane::test::FakeEngine;
using marvane::test::openFakeDocument;

namespace {

class SearchBarTest : public testing::Test {
protected:
    // An OFD document whose pages read the given texts (one run each, as an OFD text object may hold a
    // whole line), shown in a canvas the panel searches.
    void open(const std::vector<std::string> &pages)
    {
        engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = int(pages.size());
        engine->config.pageTexts = pages;
        document = openFakeDocument(engine, QStringLiteral("ofd"));
        ASSERT_NE(document, nullptr);
        canvas.resize(400, 600);
        canvas.setDocument(document.get());
        bar.setCanvas(&canvas);
        bar.resize(200, 600);
        bar.show();
    }
    // Types the text into the search edit and presses Return.
    void typeAndReturn(const QString &text)
    {
        bar.searchEdit()->clear();
        QTest::keyClicks(bar.searchEdit(), text);
        QTest::keyClick(bar.searchEdit(), Qt::Key_Return);
    }
    bool waitForEnd() { return QTest::qWaitFor([this] { return !bar.isSearching(); }, 30000); }
    int rows() const { return bar.resultsModel()->rowCount(); }
    QVariant cell(int row, int column) const
    {
        return bar.resultsModel()->data(bar.resultsModel()->index(row, column));
    }
    int currentPage() const { return canvas.pageNavigation()->currentPage(); }
    // The progress tip over the panel's window (the panel is a window of its own here).
    bool tipShown() const { return SearchProgressTips::of(bar.window())->isVisible(); }

    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<Engineer> document;
    Canvas canvas;
    SearchBar bar;
};

std::vector<std::string> wordPages(int count)
{
    std::vector<std::string> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back("word " + std::to_string(i));
    return pages;
}

}  // namespace

TEST_F(SearchBarTest, ReturnStartsASearchAndReturnDuringItChangesNothing)
{
    open(wordPages(300));
    typeAndReturn("word");
    ASSERT_TRUE(bar.isSearching());  // its end arrives through the event loop, which has not run yet
    EXPECT_TRUE(tipShown());
    typeAndReturn("other");
    EXPECT_EQ(bar.highlightingDelegate()->substring(), "word");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(rows(), 300);
    EXPECT_FALSE(tipShown());

    // The search button starts the next one.
    bar.searchEdit()->setText("word 123");
    QTest::mouseClick(bar.searchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(bar.highlightingDelegate()->substring(), "word 123");
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell(0, 0), QVariant(124));
    EXPECT_EQ(cell(0, 1), QVariant("word 123"));
}

// In the panel column, as the program shows it (its style sheet loaded), every text of the search panel
// shows whole ("区分大小写" included).
TEST(SearchBarColumnTest, NoTextIsCutOff)
{
    const QString previous = qApp->styleSheet();
    const QFont previousFont = QApplication::font();
    ThemesStyle().loadThemesStyles();
    // Desktops give the application a larger font than the offscreen platform's: the panel must not depend
    // on it.
    QFont desktop = previousFont;
    desktop.setPointSizeF(11);
    QApplication::setFont(desktop);
    QWidget host;
    auto *panels = new SidebarCont(&host);
    auto *sidebar = new Sidebar(panels, &host);
    Q_UNUSED(sidebar);
    auto *row = new QHBoxLayout(&host);
    row->addWidget(sidebar);
    row->addWidget(panels);
    host.resize(260, 700);
    host.show();
    panels->setBar(Sidebar::Search);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QCoreApplication::processEvents();
    SearchBar *bar = panels->getSearchBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(marvane::test::clippedTexts(*bar).join(" | ").toStdString(), "")
        << "device-pixel ratio " << bar->devicePixelRatioF();
    qApp->setStyleSheet(previous);
    QApplication::setFont(previousFont);
}

TEST_F(SearchBarTest, NothingHappensWithoutTextOrDocument)
{
    open(wordPages(3));
    for (const QString &text : {QString(), QStringLiteral("   ")}) {
        typeAndReturn(text);
        EXPECT_FALSE(bar.isSearching()) << text.toStdString();
    }
    document->close();
    typeAndReturn("word");
    EXPECT_FALSE(bar.isSearching());
    EXPECT_FALSE(tipShown());
}

// Hits are sorted by page then run, the page shown one-based; with a start page the search wraps around.
TEST_F(SearchBarTest, TableListsHitsByPageAndWrapsFromTheStartPage)
{
    open({"alpha", "beta", "alpha", "", "alpha beta alpha"});
    bar.setStartPage(4);  // one-based: the search starts on page index 3
    typeAndReturn("alpha");
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(cell(0, 0), QVariant(1));
    EXPECT_EQ(cell(1, 0), QVariant(3));
    EXPECT_EQ(cell(2, 0), QVariant(5));
    EXPECT_EQ(bar.resultsModel()->headerData(2, Qt::Vertical), QVariant(3));
}

TEST_F(SearchBarTest, RowsAndNextPreviousMoveTheCanvas)
{
    open(wordPages(5));
    typeAndReturn("word");
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(rows(), 5);
    PromptTableView *view = bar.resultsView();

    const QRect third = view->visualRect(bar.resultsModel()->index(2, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(currentPage(), 2);

    view->selectRow(4);
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);  // past the last row: back to the first
    EXPECT_EQ(view->currentRow(), 0);
    EXPECT_EQ(currentPage(), 0);
    QTest::mouseClick(bar.previousButton(), Qt::LeftButton);  // before the first: the last
    EXPECT_EQ(view->currentRow(), 4);
    EXPECT_EQ(currentPage(), 4);
    QTest::mouseClick(bar.previousButton(), Qt::LeftButton);
    EXPECT_EQ(currentPage(), 3);
}

// Hits whose context is wider than the panel: a click on a row, and moving with the keys, leave the table
// scrolled as it was sideways (the page column stays in view) while the rows still come into view.
TEST_F(SearchBarTest, ClickingALongRowLeavesTheColumnsWhereTheyAre)
{
    std::vector<std::string> pages = wordPages(40);
    pages[1] += " " + std::string(120, 'x');
    open(pages);
    typeAndReturn("word");
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(rows(), 40);
    PromptTableView *view = bar.resultsView();
    view->resizeColumnToContents(1);  // the long context widens its column past the panel
    QScrollBar *sideways = view->horizontalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sideways->maximum() > 0; }));
    ASSERT_EQ(sideways->value(), 0);

    const QRect second = view->visualRect(bar.resultsModel()->index(1, 1)).intersected(view->viewport()->rect());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(currentPage(), 1);
    // The view scrolls a clicked item into view once the double-click time has passed.
    QTest::qWait(QApplication::doubleClickInterval() + 300);
    EXPECT_EQ(sideways->value(), 0) << "the page column went out of view";

    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->currentRow(), 39);
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(bar.resultsModel()->index(39, 0)).center()));
    EXPECT_EQ(sideways->value(), 0);
}

// The selected row shows its page number as every other row does, where the others show theirs, in the
// narrow page column (the program's style sheets loaded): clicked, moved to with the keys, and hovered.
TEST_F(SearchBarTest, TheSelectedRowShowsItsPageNumberWhereTheOthersDo)
{
    const QString previous = qApp->styleSheet();
    ThemesStyle().loadThemesStyles();
    open(wordPages(12));
    typeAndReturn("word");
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(rows(), 12);
    PromptTableView *view = bar.resultsView();
    QApplication::setActiveWindow(&bar);
    view->setFocus();
    // The left end of the page number's ink in the row's page cell; -1 when the cell shows none.
    const auto numberStart = [&](int row) {
        const QRect cell = view->visualRect(bar.resultsModel()->index(row, 0));
        const QImage shown = marvane::test::grabImage(*view->viewport());
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (marvane::test::inkPixels(shown, QRect(x, cell.top(), 1, cell.height())) > 0)
                return x - cell.left();
        return -1;
    };
    std::vector<int> unselected;
    for (int row = 0; row < rows(); ++row) {
        unselected.push_back(numberStart(row));
        ASSERT_GE(unselected.back(), 0) << "row " << row << " shows no page";
    }

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(bar.resultsModel()->index(1, 1)).center());
    ASSERT_EQ(view->currentRow(), 1);
    EXPECT_EQ(numberStart(1), unselected[1]) << "the clicked row's page number moved or went";
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->currentRow(), 2);
    EXPECT_EQ(numberStart(2), unselected[2]) << "the row moved to with the keys";
    EXPECT_EQ(numberStart(1), unselected[1]) << "the row left behind";
    QTest::keyClick(view, Qt::Key_End);  // two digits
    ASSERT_EQ(view->currentRow(), 11);
    EXPECT_EQ(numberStart(11), unselected[11]);
    qApp->setStyleSheet(previous);
}

TEST_F(SearchBarTest, ClearButtonEmptiesEditAndTable)
{
    open(wordPages(4));
    typeAndReturn("word");
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(rows(), 4);
    auto *clearButton = bar.searchEdit()->findChild<QToolButton *>();
    ASSERT_NE(clearButton, nullptr);
    QTest::mouseClick(clearButton, Qt::LeftButton, {}, clearButton->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == 0; }, 2000));
    EXPECT_TRUE(bar.searchEdit()->text().isEmpty());
}

TEST_F(SearchBarTest, CaseAndWholeWordBoxes)
{
    open({"abc", "ABC", "abcdef", "x abc-y"});
    const struct {
        bool matchCase;
        bool wholeWords;
        QList<int> pages;
    } cases[] = {
        {false, false, {1, 2, 3, 4}},
        {true, false, {2}},
        {false, true, {1, 2, 4}},
        {true, true, {2}},
    };
    for (const auto &c : cases) {
        bar.caseBox()->setChecked(c.matchCase);
        bar.wholeWordBox()->setChecked(c.wholeWords);
        typeAndReturn("ABC");
        ASSERT_TRUE(waitForEnd());
        QList<int> pages;
        for (int r = 0; r < rows(); ++r)
            pages.append(cell(r, 0).toInt());
        EXPECT_EQ(pages, c.pages) << "case " << c.matchCase << ", whole words " << c.wholeWords;
    }
    EXPECT_FALSE(bar.replaceRow()->isEnabled());
}

// A document without pages: the worker refuses; the panel stops its thread and hides the tip, and the next
// search runs.
TEST_F(SearchBarTest, RefusedSearchLeavesThePanelReady)
{
    open({});
    typeAndReturn("word");
    EXPECT_FALSE(bar.isSearching());
    EXPECT_FALSE(tipShown());

    auto other = std::make_shared<FakeEngine>();
    other->config.pageCount = 2;
    other->config.pageTexts = {"word", "word"};
    const std::shared_ptr<Engineer> second = openFakeDocument(other);
    canvas.setDocument(second.get());
    typeAndReturn("word");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(rows(), 2);
}

// Batches of a stopped search that are still on their way never reach the table.
TEST_F(SearchBarTest, StoppedSearchSendsNoLateRows)
{
    open(wordPages(1000));
    typeAndReturn("word");
    QThread::msleep(30);  // let batches pile up, undelivered
    bar.cancel();
    bar.clear();
    QTest::qWait(100);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(bar.isSearching());
}

// A search stopped between two blocks, while its worker hands on what a block found, is not waited for: the
// panel goes on at once and the worker ends on its own thread. The worker is held at its block's log line until
// the stop has returned (a panel that waited for it would hold it to the backstop).
TEST_F(SearchBarTest, StoppingASearchBetweenBlocksDoesNotWaitForIt)
{
    open(wordPages(20));
    QSemaphore atBlockEnd, stopped;
    std::atomic<bool> heldOnce{false}, stopCameFirst{false};
    marvane::test::SearchLogLines lines([&] {
        if (heldOnce.exchange(true))
            return;
        atBlockEnd.release();
        stopCameFirst = stopped.tryAcquire(1, 10000);
    });
    typeAndReturn("word");
    ASSERT_TRUE(atBlockEnd.tryAcquire(1, 10000));
    bar.cancel();
    stopped.release();
    EXPECT_FALSE(bar.isSearching());
    EXPECT_FALSE(tipShown());
    // The worker lets go of the document as it ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return document.use_count() == 1; }, 10000));
    EXPECT_TRUE(stopCameFirst.load()) << "the panel waited for the worker";
    QTest::qWait(20);
    EXPECT_EQ(rows(), 0) << "what the stopped block found does not reach the table";

    typeAndReturn("word 1");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(rows(), 11) << "the next search runs";
}

// Destroying the panel mid-search stops and joins the search (meant for AddressSanitizer too).
TEST(SearchBarLifetimeTest, PanelDestroyedMidSearch)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 1000;
    engine->config.pageTexts = wordPages(1000);
    const std::shared_ptr<Engineer> document = openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    Canvas canvas;
    canvas.setDocument(document.get());
    auto *bar = new SearchBar();
    bar->setCanvas(&canvas);
    bar->searchContext("word");
    ASSERT_TRUE(bar->isSearching());
    QThread::msleep(10);
    delete bar;
    QTest::qWait(50);  // batches still queued for the deleted table go with it
    EXPECT_EQ(document.use_count(), 1);
}

// The toolbar's search entry goes through the button column to this panel and runs the search.
TEST(SearchBarColumnTest, SearchEntryOfTheButtonColumnSearches)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 3;
    engine->config.pageTexts = {"合同", "x", "合同"};
    const std::shared_ptr<Engineer> document = openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    QWidget host;
    auto *panels = new SidebarCont(&host);
    auto *sidebar = new Sidebar(panels, &host);
    Canvas canvas;
    canvas.setDocument(document.get());
    sidebar->setCanvas(&canvas);
    host.show();
    sidebar->searchContext(QStringLiteral("合同"));
    SearchBar *bar = panels->getSearchBar();
    EXPECT_EQ(bar->searchEdit()->text(), QStringLiteral("合同"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isSearching(); }, 10000));
    EXPECT_EQ(bar->resultsModel()->rowCount(), 2);
}

