// The page canvas: layout at a known resolution, painting (looked at through grab(), and what a paint asks of
// Qt at the largest zoom), the image cache and the routing of images to the views that asked for them, and
// the hand tool.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "Canvas.h"
#include "CanvasFixtures.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "PageNavigation.h"
#include "PaintRecorder.h"
#include "Renderer.h"
#include "WaitFor.h"

using namespace marvane::test;

namespace {

struct CanvasFixture {
    enum Renders { Settled, Held };
    explicit CanvasFixture(int pages = 3, QSize pageSize = {210, 297}, const QString &suffix = "ofd",
                           QSize view = {1000, 700}, Renders renders = Settled)
    {
        engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = pages;
        engine->config.pageSize = pageSize;
        document = openFakeDocument(engine, suffix);
        // Held renders hold the page-size reader behind them: the canvas shows without waiting for the sizes.
        if (renders == Held)
            engine->holdRenders();
        showCanvas(canvas, document.get(), view, renders == Settled);
    }
    // The image size the canvas asks for a page as it is laid out now (device pixel ratio 1 offscreen).
    QSize imageSize(int page) const { return canvas.getPageGeometries(page).size(); }
    void deliver(int page, RenderOptions options = {}, QSize size = {})
    {
        options.rotation = canvas.convert2Rotation();
        QImage image(size.isValid() ? size : imageSize(page), QImage::Format_ARGB32);
        image.fill(Qt::red);
        canvas.pageRendered(page, image.size(), image, options, 1);
    }

    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<Engineer> document;
    Canvas canvas;
};

}  // namespace

TEST(CanvasTest, NewCanvasDefaults)
{
    Canvas canvas;
    EXPECT_EQ(canvas.zoomFactor(), 1.0);
    EXPECT_EQ(canvas.readMode(), Canvas::Continuous);
    EXPECT_EQ(canvas.zoomMode(), Canvas::FreeZoom);
    EXPECT_EQ(canvas.pageDisplayMode(), Canvas::OneColumn);
    EXPECT_EQ(canvas.pageSpacing(), 3);
    EXPECT_EQ(canvas.documentMargins(), QMargins(6, 6, 6, 6));
    EXPECT_EQ(canvas.getOrientation(), 0);
    EXPECT_EQ(canvas.getMouseShape(), Canvas::SelectTool);
    EXPECT_EQ(canvas.background(), QColor("#F3F5F8"));
    EXPECT_EQ(canvas.verticalScrollBar()->singleStep(), 20);
    EXPECT_EQ(canvas.horizontalScrollBar()->singleStep(), 20);
    EXPECT_EQ(canvas.getScreenResolution(), 72.0);
    EXPECT_EQ(canvas.documentSize(), QSize(-1, -1));
}

TEST(CanvasTest, PageSizesAtKnownResolution)
{
    struct Case {
        const char *name;
        QString suffix;
        QSize units;
        QSize expected;
    } cases[] = {
        {"A4 OFD in millimetres", "ofd", {210, 297}, {595, 842}},
        {"A4 PDF in points", "pdf", {595, 842}, {595, 842}},
        {"OFD page without a size is A4", "ofd", {0, 0}, {595, 842}},
        {"PDF page with a negative size is A4", "pdf", {-5, 100}, {595, 842}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasFixture f(2, c.units, c.suffix);
        EXPECT_EQ(f.canvas.getPageGeometries(0).size(), c.expected);
        EXPECT_EQ(f.canvas.getPageGeometries(1).size(), c.expected);
    }
}

TEST(CanvasTest, ColumnsAndReadModesPlacePages)
{
    CanvasFixture f(3, {400, 400}, "pdf", {1000, 700});
    // One column: centred, rows 3 pixels apart, document as wide as the widest page plus margins.
    EXPECT_EQ(f.canvas.getPageGeometries(0), QRect(300, 6, 400, 400));
    EXPECT_EQ(f.canvas.getPageGeometries(1), QRect(300, 409, 400, 400));
    EXPECT_EQ(f.canvas.documentSize(), QSize(412, 6 + 3 * 403 + 6));

    f.canvas.setPageDisplayMode(Canvas::TwoColumns);
    EXPECT_EQ(f.canvas.getPageGeometries(0), QRect(100, 6, 400, 400));
    EXPECT_EQ(f.canvas.getPageGeometries(1), QRect(510, 6, 400, 400));
    EXPECT_EQ(f.canvas.getPageGeometries(2), QRect(300, 409, 400, 400));  // last one alone, centred

    // One page at a time, two columns, on the last page: only that page, centred.
    f.canvas.setReadMode(Canvas::OnePage);
    f.canvas.gotoPage(2);
    EXPECT_TRUE(f.canvas.getPageGeometries(0).isNull());
    EXPECT_TRUE(f.canvas.getPageGeometries(1).isNull());
    EXPECT_EQ(f.canvas.getPageGeometries(2), QRect(300, 6, 400, 400));
}

namespace {

// A PDF of 6,000 pages of 400 x 400 points whose page 1 is 400 x 800 and last page
// 300 x 500, each page lookup taking `lookupDelay`.
std::shared_ptr<FakeEngine> longDocumentEngine(std::chrono::microseconds lookupDelay)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 6000;
    engine->config.pageSize = {400, 400};
    engine->config.pageSizes = {{1, {400, 800}}, {engine->config.pageCount - 1, {300, 500}}};
    engine->config.pageLookupDelay = lookupDelay;
    return engine;
}

}  // namespace

// A long document shows at once: the GUI thread asks the engine for no page's size, the pages take the size
// the document gives them all while their own are read in the background, and then the pages of
// other sizes show at their own, with the page in view kept in view.
TEST(CanvasTest, ALongDocumentIsLaidOutBeforeItsPageSizesAreRead)
{
    auto engine = longDocumentEngine(std::chrono::microseconds(200));
    const int last = engine->config.pageCount - 1;
    auto document = openFakeDocument(engine, "pdf");
    ASSERT_NE(document, nullptr);
    const int lookupsBefore = engine->pageLookupsOnGuiThread;
    engine->heldLookupPage = 1;  // the background reader waits there until the layout before it is seen
    Canvas canvas;
    showCanvas(canvas, document.get(), {1000, 700}, false);
    canvas.gotoPage(3000);
    EXPECT_EQ(engine->pageLookupsOnGuiThread - lookupsBefore, 0);
    EXPECT_EQ(canvas.getPageGeometries(1).size(), QSize(400, 400)) << "the document's page size, until read";
    EXPECT_EQ(canvas.getPageGeometries(last).size(), QSize(400, 400));
    EXPECT_EQ(canvas.verticalScrollBar()->value(), int(canvas.yPositionForPage(3000)));
    engine->heldLookupPage = -1;

    ASSERT_EQ_WITHIN(canvas.getPageGeometries(last).size(), QSize(300, 500), 30000);
    EXPECT_EQ(canvas.getPageGeometries(0), QRect(300, 6, 400, 400));
    EXPECT_EQ(canvas.getPageGeometries(1), QRect(300, 409, 400, 800));
    EXPECT_EQ(canvas.getPageGeometries(2), QRect(300, 1212, 400, 400));
    EXPECT_EQ(canvas.verticalScrollBar()->value(), int(canvas.yPositionForPage(3000)));
    EXPECT_EQ(canvas.pageNavigation()->currentPage(), 3000);
    EXPECT_EQ(engine->pageLookupsOnGuiThread - lookupsBefore, 0);
    EXPECT_GE(engine->pageLookups, last + 1);
}

// A document just opened shows its top: when its first page's own size, read after the layout, is taller than
// the size assumed, the view stays at the top of the page instead of keeping the point under its centre.
TEST(CanvasTest, ADocumentShownFromItsTopStaysAtItsTopWhenItsPageSizesArrive)
{
    auto engine = longDocumentEngine(std::chrono::microseconds(200));
    engine->config.pageSizes = {{0, {400, 800}}};
    auto document = openFakeDocument(engine, "pdf");
    ASSERT_NE(document, nullptr);
    engine->heldLookupPage = 0;  // the reader waits until the layout at the assumed size is seen
    Canvas canvas;
    showCanvas(canvas, document.get(), {1000, 700}, false);
    EXPECT_EQ(canvas.getPageGeometries(0).size(), QSize(400, 400));
    EXPECT_EQ(canvas.verticalScrollBar()->value(), 0);
    engine->heldLookupPage = -1;

    ASSERT_EQ_WITHIN(canvas.getPageGeometries(0).size(), QSize(400, 800), 30000);
    EXPECT_EQ(canvas.verticalScrollBar()->value(), 0);
}

// Closing a long document while its page sizes are being read stops the reading at once.
TEST(CanvasTest, ClosingALongDocumentStopsReadingItsPageSizes)
{
    auto engine = longDocumentEngine(std::chrono::milliseconds(1));
    auto document = openFakeDocument(engine, "pdf");
    ASSERT_NE(document, nullptr);
    Canvas canvas;
    showCanvas(canvas, document.get(), {1000, 700}, false);
    ASSERT_TRUE_WITHIN(engine->pageLookups > 50, 5000);
    QElapsedTimer clock;
    clock.start();
    document->close();
    EXPECT_LT(clock.elapsed(), 500);
    const int lookups = engine->pageLookups;
    QTest::qWait(100);
    EXPECT_EQ(engine->pageLookups, lookups);
    EXPECT_LT(lookups, engine->config.pageCount);
}

// Two A4 pages side by side at 100 % (96 dpi: 794 pixels each) do not fit a 1000-pixel canvas: the document
// counts the whole pair, so both pages start inside it and the view scrolls from the first page's left edge
// to the second page's right edge.
TEST(CanvasTest, APairWiderThanTheViewIsReachableFromEdgeToEdge)
{
    CanvasFixture f(2, {210, 297}, "ofd", {1000, 700});
    f.canvas.setScreenDpi(96);
    f.canvas.setPageDisplayMode(Canvas::TwoColumns);
    const QRect left = f.canvas.getPageGeometries(0), right = f.canvas.getPageGeometries(1);
    ASSERT_EQ(left.size(), QSize(794, 1123));
    EXPECT_EQ(right.left() - left.right() - 1, 10) << "the pages stay 10 pixels apart";
    EXPECT_GE(left.left(), 6);
    EXPECT_LE(right.right() + 1, f.canvas.documentSize().width());

    QScrollBar *bar = f.canvas.horizontalScrollBar();
    EXPECT_EQ(bar->maximum(), f.canvas.documentSize().width() - f.canvas.viewport()->width());
    // The new resolution kept the point under the view's centre there: back to the pages' top.
    f.canvas.verticalScrollBar()->setValue(0);
    bar->setValue(0);
    EXPECT_TRUE(f.canvas.viewportRect().contains(left.topLeft()));
    bar->setValue(bar->maximum());
    EXPECT_TRUE(f.canvas.viewportRect().contains(QPoint(right.right(), right.top())));

    // A pair that fits keeps its place in the middle of the view.
    f.canvas.setZoomFactor(0.5);
    EXPECT_EQ(bar->maximum(), 0);
    const QRect a = f.canvas.getPageGeometries(0), b = f.canvas.getPageGeometries(1);
    EXPECT_NEAR(a.left() - 0, 1000 - (b.right() + 1), 12);
}

TEST(CanvasTest, FitModesTurnsAndZoomLimits)
{
    CanvasFixture f(2, {400, 200}, "pdf", {1000, 700});
    f.canvas.setZoomMode(Canvas::FitToWidth);
    EXPECT_EQ(f.canvas.getPageGeometries(0).size(), QSize(988, 494));
    EXPECT_DOUBLE_EQ(f.canvas.zoomFactor(), 988.0 / 400);

    f.canvas.setZoomMode(Canvas::FitToPage);  // the height limits: 697 available
    EXPECT_EQ(f.canvas.getPageGeometries(0).size(), QSize(988, 494));
    f.canvas.resize(1000, 300);
    EXPECT_EQ(f.canvas.getPageGeometries(0).size(), QSize(594, 297));
    EXPECT_NEAR(f.canvas.zoomFactor(), 297.0 / 200, 0.01);

    f.canvas.setZoomMode(Canvas::FreeZoom);
    QSignalSpy turned(&f.canvas, &Canvas::pageOrientation);
    f.canvas.setZoomFactor(1.0);
    f.canvas.autoRotate();
    EXPECT_EQ(f.canvas.getPageGeometries(0).size(), QSize(200, 400));
    f.canvas.setOrientation(1);  // the same value still relays out and tells
    EXPECT_EQ(turned.count(), 2);

    f.canvas.setZoomFactor(99999999.0);
    EXPECT_EQ(f.canvas.zoomFactor(), Canvas::kMaxZoom);
    EXPECT_EQ(f.canvas.getPageGeometries(0).size(), QSize(200 * 64, 400 * 64));
    f.canvas.setZoomFactor(0.0);
    EXPECT_EQ(f.canvas.zoomFactor(), Canvas::kMinZoom);
}

// A turn keeps the point of the page that was under the view's centre there, now where the turned page shows
// it: a point off the page's middle moves with the page, not with the view.
TEST(CanvasTest, ATurnKeepsThePagePointUnderTheCentre)
{
    CanvasFixture f(3, {210, 297}, "ofd", {1000, 700});
    f.canvas.setZoomFactor(3.0);
    const int page = 1;
    // The point under the centre as a share of the page as it is shown.
    const auto centreShare = [&f, page] {
        const QRectF rect = f.canvas.getPageGeometries(page);
        const QPointF centre = QRectF(f.canvas.viewportRect()).center();
        return QPointF((centre.x() - rect.x()) / rect.width(), (centre.y() - rect.y()) / rect.height());
    };
    const QRect rect = f.canvas.getPageGeometries(page);
    const QSize view = f.canvas.viewport()->size();
    const QPointF upright(0.4, 0.3);
    f.canvas.horizontalScrollBar()->setValue(int(rect.x() + upright.x() * rect.width() - view.width() / 2.0));
    f.canvas.verticalScrollBar()->setValue(int(rect.y() + upright.y() * rect.height() - view.height() / 2.0));
    ASSERT_NEAR(centreShare().x(), upright.x(), 0.002);
    ASSERT_NEAR(centreShare().y(), upright.y(), 0.002);

    // A quarter turn clockwise shows the page's point (x, y) at (1 - y, x) of the turned page.
    f.canvas.autoRotate();
    ASSERT_EQ(f.canvas.getPageGeometries(page).size(), rect.size().transposed());
    EXPECT_EQ(f.canvas.pageNavigation()->currentPage(), page);
    EXPECT_NEAR(centreShare().x(), 1 - upright.y(), 0.002);
    EXPECT_NEAR(centreShare().y(), upright.x(), 0.002);

    // And back: the point is where it was.
    f.canvas.setOrientation(0);
    EXPECT_NEAR(centreShare().x(), upright.x(), 0.002);
    EXPECT_NEAR(centreShare().y(), upright.y(), 0.002);
}

// Fit width and fit page fit what a row shows: one page, or in two columns the pair with the gap between
// them, so that no page is cut at the sides in any page mode.
TEST(CanvasTest, FitsFitThePairInTwoColumns)
{
    const struct {
        Canvas::ReadMode read;
        Canvas::PageDisplayMode columns;
        Canvas::ZoomMode fit;
    } cases[] = {
        {Canvas::Continuous, Canvas::OneColumn, Canvas::FitToWidth},
        {Canvas::Continuous, Canvas::OneColumn, Canvas::FitToPage},
        {Canvas::Continuous, Canvas::TwoColumns, Canvas::FitToWidth},
        {Canvas::Continuous, Canvas::TwoColumns, Canvas::FitToPage},
        {Canvas::OnePage, Canvas::OneColumn, Canvas::FitToWidth},
        {Canvas::OnePage, Canvas::OneColumn, Canvas::FitToPage},
        {Canvas::OnePage, Canvas::TwoColumns, Canvas::FitToWidth},
        {Canvas::OnePage, Canvas::TwoColumns, Canvas::FitToPage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "read mode " << c.read << ", columns " << c.columns << ", fit " << c.fit);
        CanvasFixture f(4, {210, 297}, "ofd", {1000, 700});  // A4 pages
        f.canvas.setScreenDpi(96);
        f.canvas.setReadMode(c.read);
        f.canvas.setPageDisplayMode(c.columns);
        f.canvas.setZoomMode(c.fit);

        const bool pair = c.columns == Canvas::TwoColumns;
        const QRect first = f.canvas.getPageGeometries(0);
        const QRect last = f.canvas.getPageGeometries(pair ? 1 : 0);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(last.isEmpty());
        const int view = f.canvas.viewport()->width();
        const int available = view - 12;  // the document's margins of 6 on each side
        const int row = last.right() + 1 - first.left();
        EXPECT_EQ(f.canvas.horizontalScrollBar()->maximum(), 0) << "nothing to scroll to: the row fits";
        EXPECT_GE(first.left(), 0);
        EXPECT_LE(last.right(), view - 1);
        EXPECT_LE(row, available);
        if (pair)  // 10 pixels apart, one less where the halving of an odd page width rounds down
            EXPECT_NEAR(last.left() - first.right() - 1, 10, 1);
        if (c.fit == Canvas::FitToWidth)
            EXPECT_GE(row, available - 2) << "the row fills the width";
        else
            EXPECT_LE(first.height(), 700 - 3) << "the page fits the height";
        EXPECT_NEAR(f.canvas.zoomFactor(), double(first.width()) / 794, 0.01) << "the zoom shown is the one used";
    }
}

TEST(CanvasTest, PaintsBackgroundWhitePageThenImage)
{
    CanvasFixture f(1, {210, 297}, "ofd", {800, 600}, CanvasFixture::Held);
    QImage shot = grabImage(f.canvas);
    EXPECT_EQ(shot.pixelColor(2, 2), QColor("#F3F5F8"));
    const QRect page = f.canvas.getPageGeometries(0);
    EXPECT_EQ(shot.pixelColor(page.center()), QColor(Qt::white));
    EXPECT_TRUE(f.engine->waitForRenderStarted());

    f.engine->releaseRenders();
    ASSERT_TRUE_WITHIN(f.canvas.hasCachedImage(0), 5000);
    RenderOptions options;
    options.renderFlags = RenderOptions::DrawAnnotations;
    const QColor ink = f.document->render(0, page.size(), options).pixelColor(5, 5);
    shot = grabImage(f.canvas);
    EXPECT_EQ(shot.pixelColor(page.center()), ink);
    // The shadow darkens the background just outside the page.
    const QColor beside = shot.pixelColor(page.right() + 2, page.center().y());
    EXPECT_LT(beside.lightness(), QColor("#F3F5F8").lightness());
}

TEST(CanvasTest, CacheKeepsTwentyOneImagesInOrderOfEntry)
{
    CanvasFixture f(30, {100, 100}, "pdf");
    for (int page = 0; page <= 21; ++page)
        f.deliver(page);
    EXPECT_FALSE(f.canvas.hasCachedImage(0));
    f.deliver(0);
    EXPECT_TRUE(f.canvas.hasCachedImage(0));
    EXPECT_FALSE(f.canvas.hasCachedImage(1));
    EXPECT_TRUE(f.canvas.hasCachedImage(2));
}

TEST(CanvasTest, RequesterFlagRoutesOnlyToItsSignal)
{
    // The page delivered is far out of view, so that no render of the canvas's own caches it meanwhile.
    CanvasFixture f(30, {100, 100}, "pdf");
    const int far = 25;
    ASSERT_FALSE(f.canvas.getPageGeometries(far).intersects(f.canvas.viewportRect()));
    QSignalSpy page(&f.canvas, &Canvas::updatePageThumb), grid(&f.canvas, &Canvas::updateGridThumb),
        print(&f.canvas, &Canvas::updatePrintThumb), full(&f.canvas, &Canvas::updateFullscreenThumb);
    struct Case {
        bool RenderOptions::*flag;
        QSignalSpy *spy;
    } cases[] = {{&RenderOptions::isPageThumb, &page},
                 {&RenderOptions::isGridThumb, &grid},
                 {&RenderOptions::isPrintThumb, &print},
                 {&RenderOptions::isFullscreenThumb, &full}};
    for (const Case &c : cases) {
        RenderOptions options;
        options.*(c.flag) = true;
        f.deliver(far, options);
        EXPECT_EQ(c.spy->count(), 1);
    }
    EXPECT_EQ(page.count() + grid.count() + print.count() + full.count(), 4);
    EXPECT_FALSE(f.canvas.hasCachedImage(far));
}

TEST(CanvasTest, StaleOrFailedImagesAreNotCached)
{
    CanvasFixture f(3, {100, 100}, "pdf");
    const QSize before = f.imageSize(0);
    f.canvas.setZoomFactor(2.0);
    f.deliver(0, {}, before);  // asked for before the zoom
    EXPECT_FALSE(f.canvas.hasCachedImage(0));
    RenderOptions sideways;
    sideways.rotation = 1;
    QImage image(f.imageSize(0), QImage::Format_ARGB32);
    f.canvas.pageRendered(0, image.size(), image, sideways, 1);
    EXPECT_FALSE(f.canvas.hasCachedImage(0));

    // A render that gives no image is not asked for again at the next paint.
    CanvasFixture failing(1, {100, 100}, "pdf");
    failing.engine->config.renderFails = true;
    failing.canvas.setZoomFactor(1.5);
    QSignalSpy rendered(failing.canvas.renderer(), &Renderer::pageRendered);
    grabImage(failing.canvas);
    ASSERT_EQ_WITHIN(rendered.count(), 1, 5000);
    const int renders = failing.engine->renders;
    grabImage(failing.canvas);
    grabImage(failing.canvas);
    QCoreApplication::processEvents();
    EXPECT_EQ(failing.engine->renders, renders);
    EXPECT_FALSE(failing.canvas.hasCachedImage(0));
}

TEST(CanvasTest, OnlyPagesShownAreRendered)
{
    CanvasFixture f(1000, {210, 297}, "ofd", {800, 600});
    auto visiblePages = [&] {
        QList<int> pages;
        for (int page = 0; page < 1000; ++page)
            if (f.canvas.getPageGeometries(page).intersects(f.canvas.viewportRect()))
                pages << page;
        return pages;
    };
    auto waitShown = [&](const QList<int> &pages) {
        grabImage(f.canvas);
        for (int page : pages)
            ASSERT_TRUE_WITHIN(f.canvas.hasCachedImage(page), 5000);
    };
    const QList<int> first = visiblePages();
    waitShown(first);
    QSignalSpy gone(&f.canvas, &Canvas::pageGoto);
    f.canvas.gotoPage(900);
    EXPECT_EQ(f.canvas.pageNavigation()->currentPage(), 900);
    const QList<int> there = visiblePages();
    ASSERT_TRUE(there.contains(900));
    waitShown(there);
    grabImage(f.canvas);  // a repaint with everything cached asks for nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(f.engine->renders, first.size() + there.size());
}

TEST(CanvasTest, GotoPageClampsAndTells)
{
    CanvasFixture f(5, {100, 100}, "pdf", {300, 200});
    QSignalSpy spy(&f.canvas, &Canvas::pageGoto);
    f.canvas.gotoPage(3);
    EXPECT_EQ(f.canvas.pageNavigation()->currentPage(), 3);
    EXPECT_EQ(f.canvas.verticalScrollBar()->value(), f.canvas.getPageGeometries(3).y());
    f.canvas.gotoPage(-5);
    EXPECT_EQ(f.canvas.pageNavigation()->currentPage(), 0);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), -5);
    f.canvas.gotoPage(0);
    EXPECT_EQ(spy.count(), 2);
}

TEST(CanvasTest, BackgroundModes)
{
    Canvas canvas;
    canvas.setBackgroundMode(2);
    EXPECT_EQ(canvas.background(), QColor("#F5F7F9"));
    canvas.setBackgroundMode(9);
    EXPECT_EQ(canvas.background(), QColor("#F3F5F8"));
    canvas.setBackground(QColor(10, 20, 30));
    canvas.setBackgroundMode(0);
    canvas.setBackgroundMode(5);
    EXPECT_EQ(canvas.background(), QColor(10, 20, 30));
}

// The paper's colour tints the page itself: the white of a page image takes it, ink stays dark, and a page
// image with a transparent ground (OFD) shows it too; the grey around the pages keeps its own colour.
TEST(CanvasTest, PaperColourTintsThePagesWhiteAndKeepsTheInk)
{
    const QColor eyeCare("#C6DDB5");
    for (const char *suffix : {"pdf", "ofd"}) {
        SCOPED_TRACE(suffix);
        CanvasFixture f(1, {200, 200}, suffix, {800, 600});
        const QRect page = f.canvas.getPageGeometries(0);
        grabImage(f.canvas);  // the engine's own image first, so that none replaces the one given below
        ASSERT_TRUE(QTest::qWaitFor([&f] { return f.canvas.hasCachedImage(0); }));
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QString(suffix) == "pdf" ? QColor(Qt::white) : QColor(Qt::transparent));
        QPainter(&image).fillRect(QRect(100, 100, 50, 50), Qt::black);
        RenderOptions options;
        f.canvas.pageRendered(0, image.size(), image, options, 1);

        f.canvas.setPageColor(eyeCare);
        QImage shot = grabImage(f.canvas);
        EXPECT_EQ(shot.pixelColor(page.topLeft() + QPoint(20, 20)).rgb(), eyeCare.rgb()) << "paper";
        EXPECT_EQ(shot.pixelColor(page.topLeft() + QPoint(120, 120)).rgb(), QColor(Qt::black).rgb()) << "ink";
        EXPECT_EQ(shot.pixelColor(QPoint(3, 300)).rgb(), f.canvas.background().rgb()) << "around the page";

        f.canvas.setPageColor(Qt::white);
        shot = grabImage(f.canvas);
        EXPECT_EQ(shot.pixelColor(page.topLeft() + QPoint(20, 20)).rgb(), QColor(Qt::white).rgb());
    }
}

TEST(CanvasTest, HandDragScrollsAndRightPressDoesNothing)
{
    CanvasFixture f(5, {210, 297}, "ofd", {600, 400});
    EXPECT_EQ(f.canvas.viewport()->cursor().shape(), Qt::ArrowCursor);
    f.canvas.setMouseShape(Canvas::HandTool);
    EXPECT_EQ(f.canvas.viewport()->cursor().shape(), Qt::OpenHandCursor);
    f.canvas.verticalScrollBar()->setValue(100);
    QWidget *view = f.canvas.viewport();
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(300, 200));
    QTest::mouseMove(view, QPoint(300, 170));
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(300, 170));
    EXPECT_EQ(f.canvas.verticalScrollBar()->value(), 100);

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(view, QPoint(300, 170));
    QTest::mouseMove(view, QPoint(200, 170));  // sideways drags do not scroll
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 170));
    EXPECT_EQ(f.canvas.verticalScrollBar()->value(), 130);
    EXPECT_EQ(f.canvas.horizontalScrollBar()->value(), 0);
}

TEST(CanvasTest, ContextMenuOnlyWithOpenDocument)
{
    Canvas canvas;
    QSignalSpy spy(&canvas, &Canvas::updateContextMenu);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(50, 50));
    QCoreApplication::sendEvent(canvas.viewport(), &event);
    EXPECT_EQ(spy.count(), 0);

    CanvasFixture f;
    QSignalSpy opened(&f.canvas, &Canvas::updateContextMenu);
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(50, 50));
    QCoreApplication::sendEvent(f.canvas.viewport(), &again);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toPoint(), QPoint(50, 50));
}

// Images are asked for at the widget's device pixel ratio: with QT_SCALE_FACTOR=2 (the scaled run of this
// test in ctest) at twice the page rectangle, so text stays sharp on dense screens.
TEST(CanvasTest, ImagesAreRequestedAtThePixelRatio)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 1;
    engine->config.pageSize = {100, 100};
    const std::shared_ptr<Engineer> document = openFakeDocument(engine, "pdf");
    Canvas canvas;
    // Watched from the start: the page may be drawn while the canvas shows.
    QSignalSpy rendered(canvas.renderer(), &Renderer::pageRendered);
    showCanvas(canvas, document.get(), {400, 300});
    grabImage(canvas);
    ASSERT_EQ_WITHIN(rendered.count(), 1, 5000);
    const double ratio = canvas.devicePixelRatioF();
    const QSize page = canvas.getPageGeometries(0).size();
    EXPECT_EQ(rendered.at(0).at(1).toSize(), QSize(qRound(page.width() * ratio), qRound(page.height() * ratio)));
    ASSERT_TRUE_WITHIN(canvas.hasCachedImage(0), 5000);
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
}

namespace {

// An image whose every pixel tells where it came from.
QImage positionCoded(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) * 16 + (y >> 8)) & 0xFF);
    }
    return image;
}

// Scrolls the canvas so that the document point is at the top left of its view.
void scrollTo(Canvas &canvas, QPoint documentPoint)
{
    canvas.horizontalScrollBar()->setValue(documentPoint.x());
    canvas.verticalScrollBar()->setValue(documentPoint.y());
    ASSERT_EQ(canvas.viewportRect().topLeft(), documentPoint);
}

}  // namespace

// At 6400 % a page is tens of thousands of pixels; a paint of the view hands Qt nothing larger than the view:
// no picture made on the paint (the shadow's patches at their own size), and every picture, fill and
// highlight over no more than the view (the page image from the part of it that shows).
TEST(CanvasTest, APaintAtTheLargestZoomAsksForNoMoreThanTheViewShows)
{
    CanvasFixture f(2, {60, 40}, "pdf", {800, 600});
    f.engine->config.pageTexts = {"a line of text to select"};
    f.canvas.setZoomFactor(Canvas::kMaxZoom);
    const QRect page = f.canvas.getPageGeometries(0);
    ASSERT_EQ(page.size(), QSize(3840, 2560));
    ASSERT_TRUE(settleRenders(f.canvas));
    ASSERT_TRUE_WITHIN(f.document->pageTextIsRead(0), 5000);
    f.canvas.textRange().setSelectStartCharpos(0, 0);
    f.canvas.textRange().setCharSel(0, 0, 12, SelectedTextRange::FrontToBack);

    const QRect view(QPoint(0, 0), f.canvas.viewport()->size());
    struct Spot {
        const char *name;
        QPoint at;  // the document point at the view's top left
    };
    const Spot spots[] = {
        {"the top-left corner", {0, 0}},
        {"the selected text", {page.x() + 10, page.y() + 10}},
        {"the middle of the page", page.center()},
        {"the right edge", {f.canvas.documentSize().width() - view.width(), page.center().y()}},
        {"between the pages", {page.center().x(), page.bottom() - 300}},
    };
    for (const Spot &spot : spots) {
        SCOPED_TRACE(spot.name);
        scrollTo(f.canvas, spot.at);
        ASSERT_TRUE(settleRenders(f.canvas));
        PaintRecorder recorder(view.size());
        f.canvas.viewport()->render(&recorder);
        ASSERT_FALSE(recorder.pictures.isEmpty()) << "the page image is drawn";
        for (const PaintRecorder::Picture &picture : recorder.pictures) {
            const bool pageImage = picture.size == f.imageSize(0) || picture.size == f.imageSize(1);
            if (!pageImage) {
                EXPECT_LE(picture.size.width(), view.width());
                EXPECT_LE(picture.size.height(), view.height());
            }
            EXPECT_TRUE(QRectF(view).adjusted(-1, -1, 1, 1).contains(picture.target)) << picture.target.x();
        }
        EXPECT_TRUE(QRectF(view).adjusted(-1, -1, 1, 1).contains(recorder.bounds()))
            << recorder.bounds().width() << " x " << recorder.bounds().height();
    }
}

// The part of the page image a paint draws lands where a draw of the whole image puts it, also when the image
// is smaller than the page (capped at kMaxImageSide a side): each image pixel is seen at its place.
TEST(CanvasTest, APageImageDrawnInPartShowsEachPixelInItsPlace)
{
    CanvasFixture f(1, {200, 20}, "pdf", {800, 600});
    f.canvas.setZoomFactor(Canvas::kMaxZoom);
    const QRect page = f.canvas.getPageGeometries(0);
    ASSERT_EQ(page.size(), QSize(12800, 1280));
    // Delivered before any paint asks for the page, so no render of the engine's takes its place.
    const QImage image = positionCoded(QSize(Canvas::kMaxImageSide, 819));
    f.canvas.pageRendered(0, image.size(), image, RenderOptions(), 1);
    ASSERT_TRUE(f.canvas.hasCachedImage(0));

    const double scale = double(page.width()) / image.width();
    for (const QPoint at : {QPoint(page.x() + 4000, page.y() + 300), QPoint(page.right() - 799, page.y())}) {
        scrollTo(f.canvas, at);
        const QImage shot = grabImage(f.canvas);
        for (const QPoint pixel : {QPoint(0, 0), QPoint(3, 7), QPoint(200, 100), QPoint(511, 300)}) {
            // The image pixel under the view's top left, `pixel` further on, sampled at its centre.
            const int ix = int((at.x() - page.x()) / scale) + pixel.x() + 1;
            const int iy = int((at.y() - page.y()) / scale) + pixel.y() + 1;
            const QPoint shown(int(page.x() + (ix + 0.5) * scale) - at.x(), int(page.y() + (iy + 0.5) * scale) - at.y());
            if (!QRect(QPoint(0, 0), shot.size()).contains(shown) || iy >= image.height())
                continue;
            EXPECT_EQ(shot.pixel(shown), image.pixel(ix, iy)) << ix << "," << iy;
        }
    }
}

// Zooming from 100 % to 6400 %, reading page after page there, and back: the images kept stay within the
// cache's bytes (those of the pages in view aside), and the pages in view keep theirs.
TEST(CanvasTest, ZoomingInAndOutKeepsThePageCacheWithinItsBytes)
{
    constexpr int kPages = 10;
    CanvasFixture f(kPages, {60, 40}, "pdf", {800, 600});
    const auto inViewBytes = [&f] {
        qint64 bytes = 0;
        for (int page = 0; page < kPages; ++page) {
            if (f.canvas.getPageGeometries(page).intersects(f.canvas.viewportRect()))
                bytes += qint64(f.imageSize(page).width()) * f.imageSize(page).height() * 4;
        }
        return bytes;
    };
    const auto withinBound = [&] {
        return f.canvas.cachedImageBytes() <= std::max(Canvas::kPageCacheBytes, inViewBytes());
    };
    ASSERT_TRUE(settleRenders(f.canvas));
    EXPECT_TRUE(withinBound());

    f.canvas.setZoomFactor(Canvas::kMaxZoom);
    // Each page image is 3840 x 2560, 39 MB: the ten of them would be 390 MB.
    for (int page = 0; page < kPages; ++page) {
        f.canvas.gotoPage(page);
        ASSERT_TRUE(settleRenders(f.canvas)) << page;
        EXPECT_TRUE(f.canvas.hasCachedImage(page));
        EXPECT_TRUE(withinBound()) << page << ": " << f.canvas.cachedImageBytes();
    }
    EXPECT_LE(f.canvas.cachedImageBytes(), Canvas::kPageCacheBytes);

    f.canvas.setZoomFactor(1.0);
    ASSERT_TRUE(settleRenders(f.canvas));
    EXPECT_TRUE(withinBound());
    EXPECT_LT(f.canvas.cachedImageBytes(), qint64(kPages) * 60 * 40 * 4 + 1);
}
