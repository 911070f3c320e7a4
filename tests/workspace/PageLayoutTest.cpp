// Where the canvas finds its pages: the page layout's binary search over the rows gives what a scan of every
// page gives (one and two columns, rows of other heights, pages of no size), and in a 100,000-page document the
// canvas's look-ups for a point, a paint and the current page look at a few pages, not at all of them; at the
// highest zoom such a document is far taller than the int range, and every page has a row of its own.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "Canvas.h"
#include "CanvasFixtures.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "PageLayout.h"
#include "PageNavigation.h"

using namespace marvane::test;

namespace {

// Rows from y = 10 down, each page of the given height (0: a page of no size), `perRow` to a row; the rows'
// tops go to `rowTops`.
QVector<QRect> stackedRows(const QVector<int> &heights, int perRow, QVector<qint64> *rowTops = nullptr)
{
    QVector<QRect> rects;
    int y = 10;
    for (int i = 0; i < heights.size(); i += perRow) {
        int rowHeight = 0;
        if (rowTops)
            rowTops->append(y);
        for (int at = i; at < std::min<int>(heights.size(), i + perRow); ++at) {
            rects.append(QRect(100 + (at - i) * 210, y, heights[at] ? 200 : 0, heights[at]));
            rowHeight = std::max(rowHeight, heights[at]);
        }
        y += rowHeight + 3;
    }
    return rects;
}

// A document of 100,000 A4 pages, opened through the fake engine.
auto hundredThousandA4Pages()
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 100000;
    engine->config.pageSize = {595, 842};
    return openFakeDocument(engine, "pdf");
}

QVector<int> scanIn(const QVector<QRect> &rects, int first, const QRect &area)
{
    QVector<int> pages;
    for (int at = 0; at < rects.size(); ++at)
        if (rects[at].intersects(area))
            pages.append(first + at);
    return pages;
}

}  // namespace

TEST(PageLayoutTest, ASearchFindsWhatAScanOfEveryPageFinds)
{
    struct Case {
        const char *what;
        QVector<int> heights;
        int perRow;
        int first;
    };
    const Case cases[] = {
        {"one column of one height", {100, 100, 100, 100, 100}, 1, 0},
        {"one column of other heights", {50, 300, 20, 120, 1, 400}, 1, 0},
        {"pairs of other heights, the last alone", {100, 250, 40, 40, 300, 10, 90}, 2, 0},
        {"pages of no size among others", {100, 0, 0, 80, 0, 60}, 1, 0},
        {"a pair laid out from a later page (one-page reading)", {200, 150}, 2, 41},
        {"one page", {500}, 1, 7},
        {"no page", {}, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QVector<qint64> rowTops;
        const QVector<QRect> rects = stackedRows(c.heights, c.perRow, &rowTops);
        PageLayout layout;
        layout.set(c.first, rects, rowTops, c.perRow);
        for (int at = 0; at < rects.size(); ++at)
            EXPECT_EQ(layout.rect(c.first + at), rects[at]);
        EXPECT_TRUE(layout.rect(c.first - 1).isNull());
        EXPECT_TRUE(layout.rect(c.first + int(rects.size())).isNull());
        const int bottom = rects.isEmpty() ? 20 : rects.back().bottom() + 20;
        for (int y = -5; y <= bottom; y += 1) {
            for (const int x : {-1, 100, 150, 299, 300, 310, 450, 509, 600}) {
                const QVector<int> hits = scanIn(rects, c.first, QRect(x, y, 1, 1));
                const PageLayout::PageAtPoint found = layout.pageAt(QPoint(x, y));
                ASSERT_EQ(found.page, hits.isEmpty() ? -1 : hits.front()) << x << "," << y;
                EXPECT_EQ(found.rect, found.page < 0 ? QRect() : layout.rect(found.page));
            }
            for (const int height : {1, 2, 37, 260}) {
                const QRect area(0, y, 1000, height);
                QVector<int> visited;
                layout.forEachIn(area, [&visited](int page, const QRect &) {
                    visited.append(page);
                    return true;
                });
                ASSERT_EQ(visited, scanIn(rects, c.first, area)) << y << " +" << height;
            }
        }
    }
}

// A point, a paint and a scroll (which makes the page at the view's 40 % line current) in the middle of a
// 100,000-page document look at a few pages each: the rows are searched, not walked.
TEST(PageLayoutTest, ALongDocumentsLookUpsLookAtAFewPages)
{
    for (const auto display : {Canvas::OneColumn, Canvas::TwoColumns}) {
        SCOPED_TRACE(display == Canvas::OneColumn ? "one column" : "two columns");
        auto engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = 100000;
        engine->config.pageSize = {400, 400};
        auto document = openFakeDocument(engine, "pdf");
        ASSERT_NE(document, nullptr);
        Canvas canvas;
        canvas.setPageDisplayMode(display);
        showCanvas(canvas, document.get(), {1000, 700}, false);
        const int perRow = display == Canvas::TwoColumns ? 2 : 1;
        const int page = 60000;
        canvas.gotoPage(page);
        const QRect rect = canvas.getPageGeometries(page);
        ASSERT_TRUE(rect.intersects(canvas.viewportRect()));

        // A search over about 100,000 / perRow rows takes some 17 steps and looks at the pages of a row or two.
        constexpr quint64 kFewPages = 8;
        quint64 before = canvas.pagesLookedAt();
        EXPECT_EQ(canvas.getPagesByPoint(rect.center()).page, page);
        EXPECT_LE(canvas.pagesLookedAt() - before, kFewPages);

        before = canvas.pagesLookedAt();
        canvas.grab();
        const int shown = (canvas.viewportRect().height() / 400 + 2) * perRow;
        EXPECT_LE(canvas.pagesLookedAt() - before, quint64(shown + kFewPages)) << "the pages in view, and no more";

        before = canvas.pagesLookedAt();
        canvas.verticalScrollBar()->setValue(canvas.verticalScrollBar()->value() + 4030);
        EXPECT_EQ(canvas.pageNavigation()->currentPage(), page + 10 * perRow);
        EXPECT_LE(canvas.pagesLookedAt() - before, quint64(shown + 2 * kFewPages));
    }
}

// 100,000 pages at 6400 % reach some 7 * 10^9 pixels down: every row's top is below the one before, the frame
// placed anywhere gives the pages there rectangles of their own, and a point finds its page, the last page
// included, and the look-up still looks at a few pages.
TEST(PageLayoutTest, AHundredThousandPagesAtTheHighestZoomEachHaveARowAndAreFoundAtAnyPoint)
{
    auto document = hundredThousandA4Pages();
    ASSERT_NE(document, nullptr);
    Canvas canvas;
    showCanvas(canvas, document.get(), {1000, 700}, false);
    canvas.setZoomFactor(Canvas::kMaxZoom);
    const qint64 pageHeight = std::llround(842 * Canvas::kMaxZoom);  // at showCanvas's 72 dpi
    ASSERT_GT(canvas.documentHeight(), qint64(100000) * pageHeight) << "far past the int range";

    for (int page = 1; page < 100000; ++page)
        ASSERT_GT(canvas.yPositionForPage(page), canvas.yPositionForPage(page - 1)) << page;

    for (const int page : {0, 1, 30000, 59726, 59727, 77777, 99998, 99999}) {
        SCOPED_TRACE(page);
        canvas.gotoPage(page);
        EXPECT_EQ(canvas.viewTop(), qint64(canvas.yPositionForPage(page)));
        const QRect rect = canvas.getPageGeometries(page);
        ASSERT_TRUE(rect.intersects(canvas.viewportRect()));
        EXPECT_EQ(rect.height(), pageHeight);
        for (const QPoint &at : {rect.topLeft(), rect.center(), rect.bottomRight()}) {
            const quint64 before = canvas.pagesLookedAt();
            EXPECT_EQ(canvas.getPagesByPoint(at).page, page);
            EXPECT_LE(canvas.pagesLookedAt() - before, 4u);
        }
        // The view shows this page and the next, and paints and asks for nothing else.
        QVector<int> shown;
        canvas.grab();
        for (int near = std::max(0, page - 3); near < std::min(100000, page + 4); ++near)
            if (canvas.getPageGeometries(near).intersects(canvas.viewportRect()))
                shown.append(near);
        EXPECT_EQ(shown, QVector<int>{page});
    }
}

// The scroll bar's range is the int range's, however tall the document: a step of the wheel moves the view by
// its pixels, and the bar's end is the document's end.
TEST(PageLayoutTest, TheScrollBarMapsOntoADocumentTallerThanItsRange)
{
    auto document = hundredThousandA4Pages();
    ASSERT_NE(document, nullptr);
    Canvas canvas;
    showCanvas(canvas, document.get(), {1000, 700}, false);
    canvas.setZoomFactor(16.0);
    canvas.gotoPage(50000);
    QScrollBar *bar = canvas.verticalScrollBar();
    const qint64 top = canvas.viewTop();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(canvas.viewTop(), top + bar->singleStep());
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(canvas.viewTop(), top + bar->singleStep() - canvas.viewport()->height());

    bar->setValue(bar->maximum());
    EXPECT_EQ(canvas.viewTop() + canvas.viewport()->height(), canvas.documentHeight());
    EXPECT_EQ(canvas.pageNavigation()->currentPage(), 99999);
    bar->setValue(bar->minimum());
    EXPECT_EQ(canvas.viewTop(), 0);
    EXPECT_EQ(canvas.pageNavigation()->currentPage(), 0);
}
