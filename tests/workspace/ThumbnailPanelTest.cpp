// The thumbnail panel over a canvas: lazy requests of the shown entries only (counted at the fake engine),
// their size, flags and route, failed and stray pictures, odd page sizes, document changes, and a look at
// the panel on a real document through grab().
#include <gtest/gtest.h>

#include <set>

#include <QScrollBar>
#include <QSignalSpy>

#include "GuiTestSupport.h"
#include "PageNavigation.h"
#include "PanelFixtures.h"
#include "Renderer.h"
#include "Thumbnail.h"
#include "ThumbViewItemStyled.h"
#include "ThumbnailBar.h"
#include "ThumbnailView.h"
#include "WorkspaceFixtures.h"

using namespace marvane::test;

namespace {

// Runs a thumbnail panel against a canvas and checks both what the engine is asked to render and
// what the list ends up holding. The fixture sets 1000 pages, and a test that needs another count
// or page size changes the engine's configuration before openAndShow(), which opens the document,
// fills the list and shows the panel. Pictures arrive later through the event loop, so the tests
// wait for them before they compare counts. The engine's render count and the renderer spy both
// add up over a whole test and are never reset. The last test leaves the fixture aside, opens a
// corpus document and reads pixels from a grab of the panel.
struct ThumbnailPanelTest : testing::Test {
    void SetUp() override
    {
        engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = 1000;
        panel.resize(200, 900);
        panel.setCanvas(&canvas.canvas);
    }

    // Opens the document, fills the panel as the panel column does and shows it.
    void openAndShow()
    {
        canvas.openFake(engine);
        // Opening a document does not fill the list, load() does; it runs before show() so that
        // the first paint already finds entries.
        panel.load();
        panel.show();
        // ASSERT macros need a function returning void, and a failure here leaves only this
        // helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    ThumbnailView &view() { return *panel.view(); }
    // Waits until every entry shown holds its picture, with the list laid out for them.
    void waitForShownPictures() { ASSERT_TRUE(QTest::qWaitFor([&] { return shownPicturesArrived(view(), *view().model()); })); }
    // The qualified name is needed: inside the struct the plain name finds this member, which
    // takes no argument.
    std::set<int> renderedPages() const { return marvane::test::renderedPages(rendered); }
    // A set drops the order, so rows from top to bottom can be compared with pages in the order
    // their renders finished.
    static std::set<int> asSet(const QList<int> &rows) { return std::set<int>(rows.begin(), rows.end()); }

    std::shared_ptr<FakeEngine> engine;
    PanelCanvas canvas;
    ThumbnailBar panel;
    // Stays below canvas, since its initializer takes the renderer from it; being a member, it
    // counts from before the document opens.
    QSignalSpy rendered{canvas.canvas.renderer(), &Renderer::pageRendered};
};

}  // namespace

TEST_F(ThumbnailPanelTest, RendersTheShownEntriesOnlyAtTheFittedSize)
{
    openAndShow();
    waitForShownPictures();
    const QList<int> shown = shownRows(view());
    // A range, because the item height also includes gaps and a caption. Items are at least as
    // high as the 140-pixel picture, and 900 / 140 is about 6.4, so seven is the most, counting
    // one that is cut off.
    EXPECT_GE(shown.size(), 3);
    EXPECT_LE(shown.size(), 7);
    EXPECT_EQ(engine->renders, int(shown.size())) << "one render per shown entry, none for the other pages";
    EXPECT_EQ(renderedPages(), asSet(shown));

    // A4 at 96 dpi in the 198-pixel-wide view is 99 x 140, asked at the view's pixel ratio.
    const double ratio = view().devicePixelRatioF();
    // The engine is asked in device pixels: at a ratio of 2 that is 198 x 280. The shape is A4's,
    // as 99 * 297 / 210 is about 140.
    for (int i = 0; i < rendered.size(); ++i) {
        const RenderAnswer answer = renderAnswerAt(rendered, i);
        EXPECT_EQ(answer.size, QSize(qRound(99 * ratio), qRound(140 * ratio))) << answer.page;
        EXPECT_EQ(answer.options.renderFlags, 0u);
        EXPECT_EQ(answer.options.rotation, 0u);
        EXPECT_TRUE(answer.options.isPageThumb);
        EXPECT_FALSE(answer.options.isGridThumb || answer.options.isPrintThumb || answer.options.isFullscreenThumb ||
                     answer.options.bitmapFlag);
        // The entry's size stays in logical pixels whatever the ratio, and the image must carry
        // its ratio to measure the same.
        EXPECT_EQ(view().model()->getThumbnail(answer.page).size(), QSize(99, 140));
        EXPECT_EQ(view().model()->getThumbnail(answer.page).image().deviceIndependentSize(), QSizeF(99, 140));
    }
    EXPECT_FALSE(canvas.canvas.hasCachedImage(shown.first())) << "thumbnails never enter the canvas's own cache";

    // Scrolling asks for what comes into view, and only that.
    view().verticalScrollBar()->setValue(view().verticalScrollBar()->maximum() / 2);
    waitForShownPictures();
    // The union of both positions: entries seen at the top keep their pictures, and rows passed
    // over by the jump must not appear.
    std::set<int> expected = asSet(shown);
    for (int row : shownRows(view()))
        expected.insert(row);
    EXPECT_EQ(renderedPages(), expected);
    // The set above hides a page rendered twice; the plain count does not.
    EXPECT_EQ(engine->renders, int(expected.size()));
}

TEST_F(ThumbnailPanelTest, RepaintsBeforeThePictureArrivesAddNoRender)
{
    // Must come before the document opens, so that entries stay requested but without a picture
    // while the view repaints.
    engine->holdRenders();
    openAndShow();
    // Without this wait the repaints could come before the first request has reached the engine
    // and would prove nothing.
    ASSERT_TRUE(engine->waitForRenderStarted());
    for (int i = 0; i < 5; ++i) {
        // repaint() paints at once, whereas several update() calls could merge into one paint.
        view().viewport()->repaint();
        QCoreApplication::processEvents();
    }
    engine->releaseRenders();
    waitForShownPictures();
    EXPECT_EQ(engine->renders, int(shownRows(view()).size()));
    EXPECT_EQ(rendered.size(), int(shownRows(view()).size()));
}

TEST_F(ThumbnailPanelTest, StrayAndFailedPicturesChangeNothing)
{
    engine->config.pageCount = 5;
    engine->config.renderFails = true;
    openAndShow();
    // A failed render is still announced by pageRendered, so five announcements mean that all five
    // pages were tried.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rendered.size() == 5; }));
    const int renders = engine->renders;
    // A failed page is not asked for again at every paint.
    for (int i = 0; i < 5; ++i) {
        view().viewport()->repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(engine->renders, renders);
    // Created only now, so that layout changes from loading the list are not counted.
    QSignalSpy layout(view().model(), &QAbstractItemModel::layoutChanged);
    QImage stray(99, 140, QImage::Format_ARGB32);
    stray.fill(Qt::red);
    // The list has rows 0 to 4, so page 7 belongs to none of them.
    emit canvas.canvas.updatePageThumb(7, stray);
    EXPECT_TRUE(layout.isEmpty());
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(view().model()->getThumbnail(row).image().isNull()) << row;
}

TEST_F(ThumbnailPanelTest, PagesWithoutAUsableSizeAreSizedAsA4AndAnEmptyViewAsksNothing)
{
    engine->config.pageCount = 3;
    // One page each for a zero height, both sides zero and a negative width.
    engine->config.pageSizes = {{0, QSize(210, 0)}, {1, QSize(0, 0)}, {2, QSize(-10, 297)}};
    openAndShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rendered.size() == 3; }));
    for (int i = 0; i < rendered.size(); ++i)
        EXPECT_EQ(renderAnswerAt(rendered, i).size.width(), qRound(99 * view().devicePixelRatioF()));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(view().model()->getThumbnail(row).size(), QSize(99, 140)) << row;

    // A view of no size has nothing to fit a picture into.
    ThumbnailBar hidden;
    hidden.setCanvas(&canvas.canvas);
    hidden.view()->setFixedSize(0, 0);
    Thumbnail entry(0);
    const int renders = engine->renders;
    hidden.getThumbnailData(entry);
    Thumbnail none(-1);
    panel.getThumbnailData(none);
    // Gives a request that was wrongly queued the chance to reach the engine before the counts are
    // compared.
    QCoreApplication::processEvents();
    // QSize(-1, -1) is what a default QSize holds, so the entry was left without a size.
    EXPECT_EQ(entry.size(), QSize(-1, -1));
    EXPECT_EQ(engine->renders, renders);
    EXPECT_EQ(rendered.size(), 3);
}

// The list of a 100,000-page document is laid out with one item size for all: it asks no entry's size but
// one's, however long the document, and still places every entry where scrolling finds it.
TEST_F(ThumbnailPanelTest, ALongListAsksOneItemSizeForAll)
{
    engine->config.pageCount = 100000;
    openAndShow();
    CountingDelegate counting(*view().thumbnailDelegate());
    view().setItemDelegate(&counting);
    // Lays the list out again, so that the counting delegate is the one asked for sizes.
    view().doItemsLayout();
    QScrollBar *bar = view().verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    // Grabbing forces a paint at this position, so size requests made while painting are counted
    // too.
    view().grab();
    bar->setValue(bar->maximum());
    view().grab();
    EXPECT_LE(counting.hints, 2);
    const QRect first = view().visualRect(view().model()->index(0, 0));
    const QRect last = view().visualRect(view().model()->index(99999, 0));
    EXPECT_EQ(last.size(), first.size());
    // From row 0 to row 99999 there are 99999 steps of one item height plus the spacing. With a
    // height of 170 and a spacing of 10, that would be 17,999,820 pixels.
    EXPECT_EQ(last.top() - first.top(), 99999 * (first.height() + view().spacing()));
    EXPECT_TRUE(last.intersects(view().viewport()->rect())) << "scrolled to its end, the list shows its last entry";
    // The view does not own its delegate, and the counting one dies at the end of this test,
    // before the panel does.
    view().setItemDelegate(view().thumbnailDelegate());
}

// Every item has the first page's size; a page of another shape fits its picture into it, a page higher in
// shape than the first no higher than the first's picture.
TEST_F(ThumbnailPanelTest, PagesOfOtherShapesFitTheFirstPagesItem)
{
    engine->config.pageCount = 3;
    // Page 0 is not listed and keeps the default size; page 1 lies on its side and page 2 is six
    // times as high as it is wide.
    engine->config.pageSizes = {{1, QSize(297, 210)}, {2, QSize(100, 600)}};
    openAndShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rendered.size() == 3; }));
    EXPECT_EQ(view().model()->getThumbnail(0).size(), QSize(99, 140));
    EXPECT_EQ(view().model()->getThumbnail(1).size(), QSize(140, 99));
    EXPECT_EQ(view().model()->getThumbnail(2).size().height(), 140);
    // The width is cut off, not rounded: 140 / 6 is 23.3, which gives 23.
    EXPECT_EQ(view().model()->getThumbnail(2).size().width(), int(140 / 6.0));
    const int itemHeight = view().visualRect(view().model()->index(0, 0)).height();
    EXPECT_LT(itemHeight, 180) << "the items are the first page's, not the panel's largest box";
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(view().visualRect(view().model()->index(row, 0)).height(), itemHeight) << row;
}

TEST_F(ThumbnailPanelTest, TurnedCanvasAsksForTurnedPictures)
{
    engine->config.pageCount = 2;
    canvas.canvas.setOrientation(1);
    openAndShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rendered.size() == 2; }));
    const RenderAnswer answer = renderAnswerAt(rendered, 0);
    EXPECT_EQ(answer.options.rotation, 1u);
    // One step of rotation swaps the sides, so 99 x 140 is asked for as 140 x 99.
    EXPECT_EQ(answer.size, QSize(qRound(140 * view().devicePixelRatioF()), qRound(99 * view().devicePixelRatioF())));
}

TEST_F(ThumbnailPanelTest, ClickMovesTheCanvasExceptForAnEntryWithoutPage)
{
    engine->config.pageCount = 4;
    openAndShow();
    QSignalSpy moved(&canvas.canvas, &Canvas::pageGoto);
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the view.
    QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, view().visualRect(view().model()->index(1)).center());
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 1);
    EXPECT_EQ(canvas.canvas.pageNavigation()->currentPage(), 1);

    // Appended after pages 0 to 3, this entry gets row 4: a valid index whose page is -1. The call
    // after it covers an invalid index.
    view().model()->addThumbnail(Thumbnail(-1));
    panel.onListViewClick(view().model()->index(4));
    panel.onListViewClick(QModelIndex());
    EXPECT_EQ(moved.size(), 1);
}

// The highlighted picture is the page being read, however the canvas got there: scrolling, a page number, a
// key or a link; the list scrolls to it.
TEST_F(ThumbnailPanelTest, HighlightFollowsTheCurrentPage)
{
    openAndShow();
    EXPECT_EQ(view().currentHighlightIndex(), 0);
    canvas.canvas.resize(800, 600);
    canvas.canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas.canvas));

    // Moves the scroll bar directly instead of calling gotoPage(), so the highlight has to follow
    // plain scrolling.
    canvas.canvas.verticalScrollBar()->setValue(int(canvas.canvas.yPositionForPage(20)));
    ASSERT_EQ(canvas.canvas.pageNavigation()->currentPage(), 20);
    EXPECT_EQ(view().currentHighlightIndex(), 20);
    EXPECT_TRUE(view().selectionModel()->isSelected(view().model()->index(20)));
    EXPECT_TRUE(shownRows(view()).contains(20)) << "the list scrolled to the picture";

    canvas.canvas.gotoPage(700);
    EXPECT_EQ(view().currentHighlightIndex(), 700);
    // Page 20 must lose its selection when page 700 gains it.
    EXPECT_EQ(view().selectionModel()->selectedIndexes().size(), 1);
    EXPECT_TRUE(shownRows(view()).contains(700));
}

TEST_F(ThumbnailPanelTest, AnotherDocumentOrNoneLeavesNothingOfTheEarlierOne)
{
    engine->config.pageCount = 6;
    openAndShow();
    waitForShownPictures();

    auto other = std::make_shared<FakeEngine>();
    other->config.pageCount = 3;
    // A landscape size, so that the new document's pictures cannot be mistaken for the earlier 99
    // x 140 ones.
    other->config.pageSize = {297, 210};
    canvas.openFake(other);
    EXPECT_EQ(view().count(), 0) << "the change itself empties the list";
    panel.load();
    ASSERT_EQ(view().count(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(view().model()->getThumbnail(row).image().isNull()) << "no picture of the earlier document";
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->renders == 3; }));
    waitForShownPictures();
    EXPECT_EQ(view().model()->getThumbnail(0).size(), QSize(140, 99));

    // The same document announced again keeps its entries and pictures.
    panel.load();
    EXPECT_EQ(view().count(), 3);
    EXPECT_FALSE(view().model()->getThumbnail(0).image().isNull());

    canvas.canvas.setDocument(nullptr);
    panel.load();
    EXPECT_EQ(view().count(), 0);
    EXPECT_EQ(shownPrompt(view()), QString::fromUtf8("暂未缩略图"));
}

TEST(ThumbnailPanelLookTest, FourPagesOfARealDocument)
{
    PanelCanvas canvas;
    ThumbnailBar panel;
    panel.resize(200, 800);
    panel.setCanvas(&canvas.canvas);
    canvas.openFile(corpusPath("ofd/multi_page.ofd"));
    panel.load();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ThumbnailView &view = *panel.view();
    ASSERT_EQ(view.count(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::processEvents();
        for (int row = 0; row < 4; ++row) {
            if (view.model()->getThumbnail(row).image().isNull())
                return false;
        }
        return shownRows(view).size() == 4;
    }));

    QSignalSpy moved(&canvas.canvas, &Canvas::pageGoto);
    // Done before the grab, so that row 1 is drawn highlighted and the other rows are not.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(1)).center());
    EXPECT_EQ(canvas.canvas.pageNavigation()->currentPage(), 1);
    ASSERT_EQ(moved.size(), 1);

    const QImage shot = grabImage(panel);
    // Item rectangles are relative to the viewport while the grab covers the whole panel; this
    // offset joins the two.
    const QPoint viewOrigin = view.viewport()->mapTo(&panel, QPoint(0, 0));
    for (int row = 0; row < 4; ++row) {
        const QRect item = view.visualRect(view.model()->index(row)).translated(viewOrigin);
        const QSize picture = view.model()->getThumbnail(row).size();
        // Rebuilds where the picture is drawn: centred across the item and one gap below its top.
        // A 99-pixel picture in a 198-pixel item starts 49 pixels in.
        const QRect frame(item.left() + (item.width() - picture.width()) / 2, item.top() + ThumbViewItemStyled::kGap,
                          picture.width(), picture.height());
        // Ink: dark pixels inside the picture's frame, on white paper (the page's transparent ground).
        int ink = 0;
        int paper = 0;
        // Leaves out two pixels on each side, so that the frame line counts neither as ink nor as
        // paper.
        for (int y = frame.top() + 2; y < frame.bottom() - 1; ++y) {
            for (int x = frame.left() + 2; x < frame.right() - 1; ++x) {
                ink += shot.pixelColor(x, y).lightness() < 200 ? 1 : 0;
                paper += shot.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 20) << "picture of page " << row + 1;
        EXPECT_GT(paper, picture.width() * picture.height() / 2) << "picture of page " << row + 1;
        // Blue for the clicked page, grey for the others; it is read at the middle of the left and
        // top edges, away from the corners.
        const QColor expectedFrame = row == 1 ? QColor(0x23, 0x71, 0xF3) : QColor(0xDD, 0xDD, 0xDD);
        EXPECT_EQ(shot.pixelColor(frame.left(), frame.center().y()), expectedFrame) << row;
        EXPECT_EQ(shot.pixelColor(frame.center().x(), frame.top()), expectedFrame) << row;
        // The caption: the page number, with ink under the picture.
        EXPECT_EQ(view.model()->index(row).data().toString(), QString::number(row + 1));
        int captionInk = 0;
        // QRect::bottom() is the last row inside the frame, so the caption area starts one row and
        // one gap below it.
        for (int y = frame.bottom() + 1 + ThumbViewItemStyled::kGap; y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                captionInk += shot.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        EXPECT_GT(captionInk, 3) << "caption of page " << row + 1;
    }
    // The picture is saved only when this variable is set; the folder must already exist, as
    // QImage::save() creates none.
    const QString saveTo = qEnvironmentVariable("MARVANE_SHOTS");
    if (!saveTo.isEmpty())
        shot.save(saveTo + "/thumbnail-panel.png");
}
