// The page grid of a tab: the size of its pictures (a table of pages, resolutions and areas), lazy requests
// of the shown entries only with the grid's requester flag, pictures that reach the grid and not the
// canvas's cache, clicks, no document, a new document, withdrawn requests when the grid hides or goes, a
// bounded number of kept pictures, and a look at the grid of a real document through grab(). With it, the
// thumbnail panel over the same tab: both lists give a page its own shape once its size is read.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "Canvas.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "PageNavigation.h"
#include "PageThumbGridHolderWidget.h"
#include "PageThumbGridListView.h"
#include "PanelFixtures.h"
#include "Renderer.h"
#include "TestSupport.h"
#include "ThumbViewItemStyled.h"
#include "Thumbnail.h"
#include "ThumbnailBar.h"
#include "ThumbnailRequest.h"
#include "ThumbnailView.h"
#include "Workbench.h"
#include "WorkspaceFixtures.h"

using namespace marvane::test;

namespace {

// A tab over a fake (or real) document with a page grid built for its workbench. The grid is then shown as
// a window of its own, so the tab's canvas stays hidden and renders nothing itself: every render the fake
// engine counts is the grid's.
struct GridTab {
    explicit GridTab(int pages = 5, double dpi = 96)
    {
        engine->config.pageCount = pages;
        Workbench::setHandlerFactory(engine->factory());
        canvas()->setScreenDpi(dpi);
        grid.reset(new PageThumbGridHolderWidget(nullptr, &workbench));
        grid->setParent(nullptr);
    }
    ~GridTab()
    {
        grid.reset();
        Workbench::setHandlerFactory({});
    }

    Canvas *canvas() const { return workbench.docHolder()->canvas(); }
    PageThumbGridListView &view() const { return *grid->listView(); }
    Thumbnail &entry(int row) const { return view().model()->getThumbnail(row); }
    bool open(const QString &suffix = QStringLiteral("ofd"))
    {
        return workbench.openDocument(engine->documentPath(suffix));
    }
    // Shows the grid with its view at the given size (the reduced status bar sits under it) and fills it.
    void showGrid(QSize viewSize = QSize(1000, 700))
    {
        view().setFixedSize(viewSize);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->updateGrid();
    }
    QList<int> shownRows() const { return marvane::test::shownRows(view()); }
    void waitForShownPictures() const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownPicturesArrived(view(), *view().model()); }));
    }
    std::set<int> renderedPages() const { return marvane::test::renderedPages(rendered); }

    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    Workbench workbench{nullptr};
    std::unique_ptr<PageThumbGridHolderWidget> grid;
    QSignalSpy rendered{canvas()->renderer(), &Renderer::pageRendered};
};

std::set<int> asSet(const QList<int> &rows)
{
    return std::set<int>(rows.begin(), rows.end());
}

// The grab's pixel at a point in the grabbed widget's own (device-independent) coordinates.
QColor shownAt(const QImage &shot, QPoint point)
{
    const double ratio = shot.devicePixelRatio();
    return shot.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
}

// Where an entry of that picture size draws its picture (and frame), in the coordinates of `window`, which
// holds the view: centred at the top of the entry's item.
QRect pictureRect(const ThumbnailListView &view, int row, QSize size, const QWidget &window)
{
    const QRect item =
        view.visualRect(view.model()->index(row)).translated(view.viewport()->mapTo(&window, QPoint(0, 0)));
    return QRect(item.left() + (item.width() - size.width()) / 2, item.top() + ThumbViewItemStyled::kGap,
                 size.width(), size.height());
}

// The span of a colour within `area` of the grab, read along the lines through the area's centre.
QRect colourSpan(const QImage &shot, const QRect &area, const QColor &colour)
{
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        if (shownAt(shot, {x, area.center().y()}).rgb() == colour.rgb()) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (shownAt(shot, {area.center().x(), y}).rgb() == colour.rgb()) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return left < 0 || top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST(PageGridTest, PicturesAreFittedIntoTheAreaAndTheBox)
{
    struct Case {
        const char *what;
        QString suffix;  // ofd pages measure millimetres, pdf pages points
        double dpi;
        QSize page;  // engine units
        QSize area;
        QSize expected;
    };
    const Case cases[] = {
        {"A4 at 96 dpi (794 x 1123 px)", "ofd", 96, {210, 297}, {1000, 700}, {155, 220}},
        {"A4 at 72 dpi (595 x 842 px)", "ofd", 72, {210, 297}, {1000, 700}, {155, 220}},
        {"landscape A4 gets the turned box", "ofd", 96, {297, 210}, {1000, 700}, {220, 155}},
        {"landscape page limited by the box's height", "pdf", 72, {400, 390}, {1000, 700}, {184, 180}},
        {"10 x 640 keeps the box's height", "pdf", 72, {10, 640}, {1000, 1000}, {3, 220}},
        {"640 x 10 keeps the box's width", "pdf", 72, {640, 10}, {1000, 1000}, {220, 3}},
        {"a small area limits the picture", "ofd", 96, {210, 297}, {100, 100}, {70, 100}},
        {"no width: sized as A4", "ofd", 96, {0, 297}, {1000, 700}, {155, 220}},
        {"no size at all: sized as A4", "pdf", 96, {0, 0}, {1000, 700}, {155, 220}},
        {"negative size: sized as A4", "ofd", 96, {-10, 297}, {1000, 700}, {155, 220}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GridTab tab(1, c.dpi);
        tab.engine->config.pageSize = c.page;
        ASSERT_TRUE(tab.open(c.suffix));
        tab.view().setFixedSize(c.area);
        tab.grid->updateGrid();
        ASSERT_EQ(tab.view().count(), 1);
        tab.grid->getThumbnailData(tab.entry(0));
        EXPECT_EQ(tab.entry(0).size(), c.expected);
        EXPECT_EQ(tab.view().thumbnailDelegate()->itemSize(), c.expected) << "the first page sizes every item";
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab.rendered.size() == 1; }));
        const RenderAnswer answer = renderAnswerAt(tab.rendered, 0);
        const double ratio = tab.view().devicePixelRatioF();
        EXPECT_EQ(answer.size, QSize(qRound(c.expected.width() * ratio), qRound(c.expected.height() * ratio)));
    }
    // The rule itself, without a document.
    EXPECT_EQ(PageThumbGridHolderWidget::calculateThumbnailSize({1000, 700}, {794, 1123}, {180, 220}), QSize(155, 220));
    EXPECT_EQ(PageThumbGridHolderWidget::calculateThumbnailSize({1000, 700}, {794, 0}, {180, 220}), QSize());
}

TEST(PageGridTest, OnlyTheShownEntriesAreRequestedAndTheirPicturesReachTheGrid)
{
    GridTab tab(1000);
    ASSERT_TRUE(tab.open());
    const int canvasImages = int(tab.canvas()->cachedPages().size());
    tab.showGrid();
    tab.waitForShownPictures();
    const QList<int> shown = tab.shownRows();
    EXPECT_GE(shown.size(), 10);
    EXPECT_LE(shown.size(), 30);
    EXPECT_EQ(tab.engine->renders, int(shown.size())) << "one render per shown entry, none for the other pages";
    EXPECT_EQ(tab.renderedPages(), asSet(shown));

    const double ratio = tab.view().devicePixelRatioF();
    for (int i = 0; i < tab.rendered.size(); ++i) {
        const RenderAnswer answer = renderAnswerAt(tab.rendered, i);
        SCOPED_TRACE(answer.page);
        EXPECT_EQ(answer.size, QSize(qRound(155 * ratio), qRound(220 * ratio)));
        EXPECT_TRUE(answer.options.isGridThumb);
        EXPECT_FALSE(answer.options.isPageThumb || answer.options.isPrintThumb || answer.options.isFullscreenThumb ||
                     answer.options.bitmapFlag);
        EXPECT_EQ(answer.options.renderFlags, 0u);
        EXPECT_EQ(answer.options.rotation, 0u);
        EXPECT_EQ(tab.entry(answer.page).image().deviceIndependentSize(), QSizeF(155, 220));
        EXPECT_FALSE(tab.canvas()->hasCachedImage(answer.page) && answer.page >= canvasImages)
            << "grid pictures never enter the canvas's own cache";
    }
    EXPECT_EQ(int(tab.canvas()->cachedPages().size()), canvasImages);
    EXPECT_TRUE(tab.grid->pendingRequests().isEmpty());

    // Scrolling asks for what comes into view, and only that.
    QScrollBar *bar = tab.view().verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    tab.waitForShownPictures();
    std::set<int> expected = asSet(shown);
    for (int row : tab.shownRows())
        expected.insert(row);
    EXPECT_EQ(tab.renderedPages(), expected);
    EXPECT_EQ(tab.engine->renders, int(expected.size()));

    // Showing the grid again keeps its entries and their pictures.
    tab.grid->updateGrid();
    EXPECT_EQ(tab.view().count(), 1000);
    EXPECT_FALSE(tab.entry(shown.first()).image().isNull());
}

TEST(PageGridTest, TurnedCanvasAsksForTurnedPictures)
{
    GridTab tab(2);
    ASSERT_TRUE(tab.open());
    tab.canvas()->setOrientation(1);
    tab.showGrid();
    tab.waitForShownPictures();
    const RenderAnswer answer = renderAnswerAt(tab.rendered, 0);
    EXPECT_EQ(answer.options.rotation, 1u);
    EXPECT_EQ(tab.entry(0).size(), QSize(220, 155));
}

TEST(PageGridTest, AClickChangesOnlyTheSelection)
{
    GridTab tab(6);
    ASSERT_TRUE(tab.open());
    tab.canvas()->gotoPage(2);
    tab.showGrid();
    tab.waitForShownPictures();
    QSignalSpy moved(tab.canvas(), &Canvas::pageGoto);
    QTest::mouseClick(tab.view().viewport(), Qt::LeftButton, {},
                      tab.view().visualRect(tab.view().model()->index(4)).center());
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(tab.canvas()->pageNavigation()->currentPage(), 2);
    const QModelIndexList selected = tab.view().selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 4);
}

TEST(PageGridTest, WithoutDocumentOrWorkbenchNothingHappens)
{
    GridTab tab(4);
    tab.showGrid();
    EXPECT_EQ(tab.view().count(), 0) << "no document";
    EXPECT_EQ(tab.grid->canvas(), tab.canvas());

    QWidget plain;
    PageThumbGridHolderWidget loose(nullptr, &plain);
    EXPECT_EQ(loose.getWorkbench(), nullptr);
    EXPECT_EQ(loose.canvas(), nullptr);
    loose.updateGrid();
    EXPECT_EQ(loose.listView()->count(), 0);
    Thumbnail orphan(0);
    loose.getThumbnailData(orphan);
    EXPECT_EQ(orphan.size(), QSize(-1, -1));

    // A document opened while the grid shows fills it; an entry without a page is never asked for.
    ASSERT_TRUE(tab.open());
    EXPECT_EQ(tab.view().count(), 4);
    tab.waitForShownPictures();
    Thumbnail none(-1);
    tab.grid->getThumbnailData(none);
    QCoreApplication::processEvents();
    EXPECT_EQ(none.size(), QSize(-1, -1));
    EXPECT_TRUE(tab.grid->pendingRequests().isEmpty());
}

TEST(PageGridTest, AnotherDocumentRefillsTheGrid)
{
    GridTab tab(5);
    ASSERT_TRUE(tab.open());
    tab.showGrid();
    tab.waitForShownPictures();
    ASSERT_EQ(tab.view().count(), 5);

    // Same page count, another document: no entry, picture or selection of the first one stays.
    tab.view().selectionModel()->select(tab.view().model()->index(1), QItemSelectionModel::Select);
    auto second = std::make_shared<FakeEngine>();
    second->config.pageCount = 5;
    second->config.pageSize = QSize(297, 210);
    Workbench::setHandlerFactory(second->factory());
    ASSERT_TRUE(tab.workbench.openDocument(second->documentPath(QStringLiteral("ofd"))));
    EXPECT_EQ(tab.view().count(), 5);
    EXPECT_TRUE(tab.view().selectionModel()->selectedIndexes().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.entry(0).image().isNull(); }));
    EXPECT_EQ(tab.entry(0).size(), QSize(220, 155)) << "sized for the new document's pages";

    // Fewer pages: only the new document's entries.
    auto third = std::make_shared<FakeEngine>();
    third->config.pageCount = 2;
    Workbench::setHandlerFactory(third->factory());
    ASSERT_TRUE(tab.workbench.openDocument(third->documentPath(QStringLiteral("ofd"))));
    tab.grid->updateGrid();
    ASSERT_EQ(tab.view().count(), 2);
    EXPECT_EQ(tab.entry(0).pageIndex(), 0);
    EXPECT_EQ(tab.entry(1).pageIndex(), 1);
}

TEST(PageGridTest, FailedAndStrayPicturesChangeNothing)
{
    GridTab tab(5);
    tab.engine->config.renderFails = true;
    ASSERT_TRUE(tab.open());
    tab.showGrid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.rendered.size() == 5; }));
    const int renders = tab.engine->renders;
    for (int i = 0; i < 5; ++i) {
        tab.view().viewport()->repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(tab.engine->renders, renders) << "a failed page is not asked for at every paint";

    QImage stray(155, 220, QImage::Format_ARGB32);
    stray.fill(Qt::red);
    emit tab.canvas()->updateGridThumb(1, stray);
    emit tab.canvas()->updateGridThumb(7, stray);
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(tab.entry(row).image().isNull()) << row;
}

TEST(PageGridTest, PendingRequestsAreWithdrawnWhenTheGridHidesOrGoes)
{
    GridTab tab(40);
    tab.engine->holdRenders();
    ASSERT_TRUE(tab.open());
    // The canvas asks for a page of its own, which the grid's withdrawal must not touch.
    RenderOptions canvasOptions;
    canvasOptions.renderFlags = RenderOptions::DrawAnnotations;
    QSignalSpy canvasAnswers(tab.canvas()->renderer(), &Renderer::pageRendered);
    tab.showGrid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.engine->rendersStarted() > 0; }));
    const quint64 canvasRequest = tab.canvas()->requestPage(0, QSize(50, 70), canvasOptions);
    ASSERT_NE(canvasRequest, 0u);
    QSignalSpy gridPictures(tab.canvas(), &Canvas::updateGridThumb);
    EXPECT_GE(tab.grid->pendingRequests().size(), 10);

    tab.grid.reset();  // the grid goes while one picture renders and the others wait
    tab.engine->releaseRenders();
    // The worker takes requests in order, so the grid's answers came back before the canvas's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvasAnswers.isEmpty(); }));
    EXPECT_EQ(tab.engine->renders, 2) << "the render under way and the canvas's own page, none of the withdrawn";
    EXPECT_TRUE(gridPictures.isEmpty());
    ASSERT_EQ(canvasAnswers.size(), 1);
    EXPECT_EQ(renderAnswerAt(canvasAnswers, 0).id, canvasRequest);
}

TEST(PageGridTest, HidingTheGridWithdrawsItsRequestsAndShowingItAsksAgain)
{
    GridTab tab(40);
    tab.engine->holdRenders();
    ASSERT_TRUE(tab.open());
    tab.showGrid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.engine->rendersStarted() > 0; }));
    ASSERT_FALSE(tab.grid->pendingRequests().isEmpty());
    tab.grid->hide();
    EXPECT_TRUE(tab.grid->pendingRequests().isEmpty());
    tab.engine->releaseRenders();
    tab.grid->show();
    tab.waitForShownPictures();
}

TEST(PageGridTest, KeepsABoundedNumberOfPictures)
{
    GridTab tab(1000);
    ASSERT_TRUE(tab.open());
    tab.showGrid();
    QScrollBar *bar = tab.view().verticalScrollBar();
    tab.waitForShownPictures();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        tab.waitForShownPictures();
    }
    int pictures = 0;
    for (int row = 0; row < tab.view().count(); ++row)
        pictures += !tab.entry(row).image().isNull();
    EXPECT_LE(pictures, PageThumbGridHolderWidget::kKeptPictures);
    EXPECT_GE(pictures, PageThumbGridHolderWidget::kKeptPictures - 50);
    EXPECT_TRUE(tab.entry(0).image().isNull()) << "the first page's picture was dropped";
    for (int row : tab.shownRows())
        EXPECT_FALSE(tab.entry(row).image().isNull()) << "shown pictures are kept";

    // Back at the top, the dropped pictures are rendered again.
    const int renders = tab.engine->renders;
    bar->setValue(0);
    tab.waitForShownPictures();
    EXPECT_EQ(tab.engine->renders, renders + int(tab.shownRows().size()));
}

// The grid of a 100,000-page document is laid out with one item size for all: it asks no entry's size but
// one's, however long the document, and still places every entry where scrolling finds it. A page of another
// shape fits its picture into that item.
TEST(PageGridTest, ALongGridAsksOneItemSizeForAll)
{
    GridTab tab(100000);
    tab.engine->config.pageSizes = {{99999, QSize(297, 210)}};
    ASSERT_TRUE(tab.open());
    tab.showGrid();
    CountingDelegate counting(*tab.view().thumbnailDelegate());
    tab.view().setItemDelegate(&counting);
    tab.view().doItemsLayout();
    QScrollBar *bar = tab.view().verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    tab.view().grab();
    bar->setValue(bar->maximum());
    tab.view().grab();
    EXPECT_LE(counting.hints, 2);
    const QRect first = tab.view().visualRect(tab.view().model()->index(0, 0));
    const QRect last = tab.view().visualRect(tab.view().model()->index(99999, 0));
    EXPECT_EQ(last.size(), first.size());
    EXPECT_TRUE(last.intersects(tab.view().viewport()->rect())) << "scrolled to its end, the grid shows its last entry";
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.entry(99999).size().isValid(); }));
    const QSize item = tab.view().thumbnailDelegate()->itemSize();
    EXPECT_LE(tab.entry(99999).size().width(), item.width()) << "the landscape page keeps to its item";
    EXPECT_LE(tab.entry(99999).size().height(), item.height());
    tab.view().setItemDelegate(tab.view().thumbnailDelegate());
}

TEST(PageGridTest, GridOfARealDocumentShowsInkInEveryPicture)
{
    GridTab tab;
    Workbench::setHandlerFactory({});
    ASSERT_TRUE(tab.workbench.openDocument(corpusPath("ofd/multi_page.ofd")));
    const int pages = tab.workbench.engineer()->pageCount();
    ASSERT_GE(pages, 2);
    tab.showGrid(QSize(1000, 700));
    tab.waitForShownPictures();
    ASSERT_EQ(tab.shownRows().size(), pages) << "every page fits the screen";
    tab.grid->repaint();
    const QImage shot = tab.grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral(MARVANE_TEST_OUTPUT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/page-grid-multi_page.png")));

    const double ratio = shot.devicePixelRatio();
    for (int row = 0; row < pages; ++row) {
        SCOPED_TRACE(row);
        const QRect item = tab.view().visualRect(tab.view().model()->index(row));
        const QSize size = tab.entry(row).size();
        // The picture sits centred at the item's top, inside its one-pixel frame.
        const QRect picture(item.left() + (item.width() - size.width()) / 2 + 1, item.top() + 5 + 1,
                            size.width() - 2, size.height() - 2);
        const QPoint origin = tab.view().viewport()->mapTo(tab.grid.get(), QPoint(0, 0));
        int ink = 0;
        int paper = 0;
        for (int y = picture.top(); y <= picture.bottom(); ++y) {
            for (int x = picture.left(); x <= picture.right(); ++x) {
                const QRgb pixel = shot.pixel(qRound((x + origin.x()) * ratio), qRound((y + origin.y()) * ratio));
                ink += qGray(pixel) < 160;
                paper += qGray(pixel) > 245;
            }
        }
        EXPECT_GT(ink, 20) << "the page's ink shows in its picture";
        EXPECT_GT(paper, picture.width() * picture.height() / 2) << "on white paper";
    }
}

// A long document shows in the thumbnail panel and in the page grid at once, and the window's thread reads no
// page for them: an entry whose page is not read yet takes the document's page area, and once the page-size
// reader has read every page it takes its page's own shape (here a landscape page among upright ones), with a
// picture of that shape; a picture of the old shape arriving late is not shown.
TEST(ThumbnailListsTest, AnEntryTakesItsPagesShapeWhenThePageSizeReaderHasReadIt)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "page grid" : "thumbnail panel");
        auto engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = 2000;
        engine->config.pageSizes = {{1, QSize(297, 210)}};  // page 2 is landscape
        engine->heldLookupPage = 1;  // the page-size reader waits there until the lists before it are seen
        // Given to the tab's canvas directly, as the toolbar's open would wait for the engine behind the reader.
        const std::shared_ptr<Engineer> document = openFakeDocument(engine, QStringLiteral("ofd"));
        ASSERT_NE(document, nullptr);
        const int readByTheOpen = engine->pageReadsOnGuiThread;
        const int lookupsByTheOpen = engine->pageLookupsOnGuiThread;
        GridTab tab;
        tab.canvas()->setDocument(document.get());
        ThumbnailBar panel;
        QWidget *window = tab.grid.get();
        ThumbnailListView *view = &tab.view();
        if (grid) {
            tab.showGrid();
        } else {
            panel.resize(200, 900);
            panel.setCanvas(tab.canvas());
            panel.load();
            panel.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
            window = &panel;
            view = panel.view();
        }
        const ThumbnailModel &model = *view->model();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.getThumbnail(1).size().isValid(); }));
        const QSize upright = model.getThumbnail(0).size();
        ASSERT_GT(upright.height(), upright.width());
        EXPECT_EQ(model.getThumbnail(1).size(), upright) << "the page area until the page is read";
        QImage shot = grabImage(*window);
        const QRect uprightFrame = pictureRect(*view, 1, upright, *window);
        for (const QPoint corner : {uprightFrame.topLeft(), uprightFrame.bottomRight()})
            EXPECT_EQ(shownAt(shot, corner), QColor(0xDD, 0xDD, 0xDD)) << "page 2's empty frame is upright";
        EXPECT_EQ(engine->pageReadsOnGuiThread - readByTheOpen, 0);
        EXPECT_EQ(engine->pageLookupsOnGuiThread - lookupsByTheOpen, 0);

        engine->heldLookupPage = -1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const Thumbnail &entry = model.getThumbnail(1);
                return !entry.image().isNull() && entry.size().width() > entry.size().height() &&
                       !model.getThumbnail(0).image().isNull();
            },
            30000));
        QCoreApplication::processEvents();
        const QSize across = model.getThumbnail(1).size();
        // The grid fits it into the items' size, the first page's: as wide as the upright page.
        EXPECT_EQ(across, grid ? QSize(upright.width(), upright.width() * 210 / 297) : upright.transposed());
        EXPECT_EQ(model.getThumbnail(1).image().deviceIndependentSize(), QSizeF(across));
        EXPECT_EQ(model.getThumbnail(0).size(), upright) << "an upright page keeps its shape";

        shot = grabImage(*window);
        QDir().mkpath(QStringLiteral(MARVANE_TEST_OUTPUT_DIR));
        shot.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR) +
                  (grid ? "/page-grid-landscape-page.png" : "/thumbnail-panel-landscape-page.png"));
        // Each picture fills its own frame: page 2's across, page 1's upright.
        const QRect acrossFrame = pictureRect(*view, 1, across, *window);
        EXPECT_EQ(colourSpan(shot, acrossFrame, fakePageColour(1)), acrossFrame.adjusted(1, 1, -1, -1));
        const QRect firstFrame = pictureRect(*view, 0, upright, *window);
        EXPECT_EQ(colourSpan(shot, firstFrame, fakePageColour(0)), firstFrame.adjusted(1, 1, -1, -1));
        EXPECT_FALSE(firstFrame.intersects(acrossFrame));

        // A picture of the page's old shape, asked for before its size arrived, is not shown.
        const QImage shown = model.getThumbnail(1).image();
        QImage late(thumbnailImageSize(upright, view->devicePixelRatioF()), QImage::Format_ARGB32);
        late.fill(Qt::red);
        if (grid)
            emit tab.canvas()->updateGridThumb(1, late);
        else
            emit tab.canvas()->updatePageThumb(1, late);
        EXPECT_EQ(model.getThumbnail(1).image(), shown);
        EXPECT_EQ(engine->pageReadsOnGuiThread - readByTheOpen, 0);
        EXPECT_EQ(engine->pageLookupsOnGuiThread - lookupsByTheOpen, 0);
    }
}

}  // namespace
