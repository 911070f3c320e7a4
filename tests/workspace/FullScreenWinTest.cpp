// The full-screen view over a canvas with a fake document, on a screen of a known size (the test runs with an
// offscreen screen of 1280 x 720): where a page lands, turning and wrapping, the keys, the slide timer, the
// loading page, the bounded set of kept images and letting go of a canvas. What shows is read off grab().
#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "Canvas.h"
#include "FakeEngine.h"
#include "FullScreenWin.h"
#include "PageNavigation.h"

using namespace marvane::test;

namespace {

struct FixedDelegate : FullScreenWin::Delegate {
    Canvas *getCavas() const override { return canvas; }
    Canvas *canvas = nullptr;
};

// A document in a canvas laid out at 72 dpi (one point to a pixel before the device pixel ratio); `prepare`
// sets the fake engine up further before the document opens.
struct Tab {
    explicit Tab(int pages, QSize pageSize = {210, 297}, const std::function<void(FakeEngine &)> &prepare = {})
    {
        engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = pages;
        engine->config.pageSize = pageSize;
        if (prepare)
            prepare(*engine);
        document = openFakeDocument(engine);
        canvas = std::make_unique<Canvas>();
        canvas->setScreenDpi(72);
        canvas->setDocument(document.get());
    }
    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<Engineer> document;
    std::unique_ptr<Canvas> canvas;
};

class FullScreenWinTest : public testing::Test {
protected:
    void SetUp() override
    {
        tab = std::make_unique<Tab>(3);
        delegate.canvas = tab->canvas.get();
        window.setDelegate(&delegate);
    }
    void TearDown() override { window.exitFullScreen(); }

    // Enters full screen and waits until the window takes the keys and page `page` shows its image.
    bool enter(int page = 0)
    {
        window.toggleFullScreen();
        return QTest::qWaitForWindowActive(&window) && waitForImage(page);
    }
    bool waitForImage(int page)
    {
        return QTest::qWaitFor([&] { return window.currentPage() == page && window.keptImages().contains(page); },
                               10000);
    }
    void press(Qt::Key key) { QTest::keyClick(&window, key); }

    std::unique_ptr<Tab> tab;
    FixedDelegate delegate;
    FullScreenWin window;
};

// The pixel of the grab at a point in the window's own (device-independent) coordinates.
QColor pixelAt(const QImage &grab, QPoint point)
{
    const double ratio = grab.devicePixelRatio();
    return grab.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
}

// The bounding box, in window coordinates, of the pixels of one colour along the window's middle row and
// middle column.
QRect colourSpan(const QImage &grab, const QColor &colour)
{
    const QSize size = (QSizeF(grab.size()) / grab.devicePixelRatio()).toSize();
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < size.width(); ++x) {
        if (pixelAt(grab, {x, size.height() / 2}).rgb() == colour.rgb()) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    for (int y = 0; y < size.height(); ++y) {
        if (pixelAt(grab, {size.width() / 2, y}).rgb() == colour.rgb()) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return left < 0 || top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool hasInk(const QImage &grab, const QRect &area, const QColor &ink)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pixelAt(grab, {x, y}).rgb() == ink.rgb())
                return true;
    return false;
}

// Whether some pixel of the area differs from the colour (text drawn over a plain page).
bool hasMarks(const QImage &grab, const QRect &area, const QColor &ground)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pixelAt(grab, {x, y}).rgb() != ground.rgb())
                return true;
    return false;
}

}  // namespace

TEST_F(FullScreenWinTest, PageFillsNinetyFivePercentOfTheScreenCentred)
{
    ASSERT_TRUE(enter());
    QScreen *primary = QGuiApplication::primaryScreen();
    const QRect screen = primary->geometry();
    ASSERT_EQ(screen.size() * primary->devicePixelRatio(), QSize(1280, 720)) << "the screen the test sets";
    EXPECT_EQ(window.geometry(), screen);
    const QImage shot = window.grab().toImage();
    QDir().mkpath(QStringLiteral(MARVANE_TEST_OUTPUT_DIR));
    shot.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/fullscreen-page.png"));

    // A portrait page on a landscape screen: its height is the limit.
    const QRect page = window.pageRect(0);
    EXPECT_NEAR(page.height(), screen.height() * 0.95, 1.0);
    EXPECT_NEAR(double(page.width()) / page.height(), 210.0 / 297.0, 0.01);
    EXPECT_NEAR(page.center().x(), screen.width() / 2.0, 1.0);
    EXPECT_NEAR(page.center().y(), screen.height() / 2.0, 1.0);

    // What shows: the page's image over exactly that rectangle on the grey ground, the page number within it.
    EXPECT_EQ(colourSpan(shot, fakePageColour(0)), page);
    EXPECT_EQ(pixelAt(shot, {2, 2}), QColor(0xF3, 0xF5, 0xF8));
    EXPECT_EQ(pixelAt(shot, {page.left() - 10, page.center().y()}), QColor(0xF3, 0xF5, 0xF8));
    EXPECT_TRUE(hasMarks(shot, QRect(page.right() - 120, page.bottom() - 40, 110, 30), fakePageColour(0)))
        << "the page number at the page's bottom right";
    EXPECT_FALSE(hasMarks(shot, QRect(page.left() + 10, page.top() + 10, 100, 30), fakePageColour(0)));
    EXPECT_EQ(shot.size(), (QSizeF(screen.size()) * window.devicePixelRatioF()).toSize());
}

TEST(FullScreenLayout, FitsPagesOfEveryShapeIntoTheArea)
{
    struct Case {
        const char *name;
        QSize units;  // points
        QSize area;
        QRect expected;
    } cases[] = {
        // 297 x 2.30303 = 684 = 95 % of 720; 210 x 2.30303 = 483.6.
        {"portrait in landscape area", {210, 297}, {1280, 720}, {398, 18, 484, 684}},
        // 400 x 0.95 x 2.5: the width limits; 100 x 2.375 = 237.5 rounds away from zero.
        {"wide page", {400, 100}, {1000, 700}, {25, 231, 950, 238}},
        {"portrait in a portrait area", {100, 100}, {600, 1000}, {15, 215, 570, 570}},
        // No usable size: laid out as A4 (595 x 842 points), never a division by zero.
        {"page without a size", {0, 0}, {1000, 700}, {265, 17, 470, 665}},
        {"page with a negative width", {-5, 100}, {1000, 700}, {265, 17, 470, 665}},
        {"empty area", {210, 297}, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tab tab(1, c.units);
        FixedDelegate delegate;
        delegate.canvas = tab.canvas.get();
        FullScreenWin window;
        window.setDelegate(&delegate);
        window.toggleFullScreen();
        const QRect rect = window.calculatePageLayout(0, c.area);
        // The rectangle scales with the pixel ratio of the screen only through the page's pixel size.
        EXPECT_EQ(rect, c.expected);
        window.exitFullScreen();
    }
}

// A long document shows in full screen at once and the window's thread reads no page for it: a page not
// read yet takes the document's page area, and once the page-size reader has read every page it shows at
// its own size (here a landscape page among upright ones).
TEST(FullScreenLayout, PagesTakeTheirOwnSizeWhenThePageSizeReaderHasReadThem)
{
    const Tab tab(2000, {210, 297}, [](FakeEngine &engine) {
        engine.config.pageSizes = {{1, {297, 210}}};
        engine.heldLookupPage = 1;  // the page-size reader waits there until the layout before it is seen
    });
    FakeEngine &engine = *tab.engine;
    ASSERT_NE(tab.document, nullptr);
    const int readByTheOpen = engine.pageReadsOnGuiThread;
    const int lookupsByTheOpen = engine.pageLookupsOnGuiThread;
    FixedDelegate delegate;
    delegate.canvas = tab.canvas.get();
    FullScreenWin window;
    window.setDelegate(&delegate);
    window.toggleFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Right);
    ASSERT_EQ(window.currentPage(), 1);
    const QRect areaRect = window.pageRect(1);
    EXPECT_EQ(areaRect, window.pageRect(0)) << "the page area until the page is read";
    EXPECT_EQ(colourSpan(window.grab().toImage(), Qt::white), areaRect) << "its blank page while it loads";
    EXPECT_EQ(engine.pageReadsOnGuiThread - readByTheOpen, 0);
    EXPECT_EQ(engine.pageLookupsOnGuiThread - lookupsByTheOpen, 0);

    engine.heldLookupPage = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.keptImages().contains(1) && window.pageRect(1) != areaRect; },
                                30000));
    const QRect page = window.pageRect(1);
    const QImage shot = window.grab().toImage();
    shot.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/fullscreen-landscape-page.png"));
    // A4 across on this screen: 95 % of its height, centred.
    EXPECT_NEAR(page.height(), window.height() * 0.95, 1.0);
    EXPECT_NEAR(double(page.width()) / page.height(), 297.0 / 210.0, 0.01);
    EXPECT_NEAR(page.center().x(), window.width() / 2.0, 1.0);
    EXPECT_EQ(colourSpan(shot, fakePageColour(1)), page) << "the page's image spans its own rectangle";
    EXPECT_EQ(window.pageRect(0), areaRect);
    EXPECT_EQ(engine.pageReadsOnGuiThread - readByTheOpen, 0);
    EXPECT_EQ(engine.pageLookupsOnGuiThread - lookupsByTheOpen, 0);
    window.exitFullScreen();
}

TEST(FullScreenLayout, NoCanvasNoDocumentGivesANullRectangle)
{
    FullScreenWin window;
    EXPECT_TRUE(window.calculatePageLayout(0, {1000, 700}).isNull());
}

TEST(FullScreenLayout, StaysHiddenWithoutDelegateCanvasOrDocument)
{
    Canvas emptyCanvas;
    FixedDelegate noCanvas;
    FixedDelegate canvasWithoutDocument;
    canvasWithoutDocument.canvas = &emptyCanvas;
    struct Case {
        const char *name;
        const FullScreenWin::Delegate *delegate;
    } cases[] = {{"no delegate", nullptr}, {"no canvas", &noCanvas}, {"no document", &canvasWithoutDocument}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FullScreenWin window;
        window.setDelegate(c.delegate);
        window.toggleFullScreen();
        window.slideOpen(true);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.isFullScreenShown());
        EXPECT_FALSE(window.isSliding());
        window.showNextImage();
        EXPECT_EQ(window.currentPage(), 0);
    }
}

// Full screen and the slide show open at the page being read, and the window is back at the page full screen
// showed last.
TEST_F(FullScreenWinTest, StartsAtThePageBeingReadAndLeavesTheReaderWhereItEnded)
{
    for (bool slideShow : {false, true}) {
        SCOPED_TRACE(slideShow ? "slide show" : "full screen");
        tab->canvas->gotoPage(1);
        if (slideShow) {
            window.setSlideInterval(3600000);
            window.slideOpen(true);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window) && waitForImage(1));
        } else {
            ASSERT_TRUE(enter(1));
        }
        EXPECT_EQ(window.currentPage(), 1);
        press(Qt::Key_Right);
        ASSERT_TRUE(waitForImage(2));
        press(Qt::Key_Escape);
        EXPECT_EQ(tab->canvas->pageNavigation()->currentPage(), 2);
    }
}

TEST_F(FullScreenWinTest, TurningWrapsAroundBothWaysWithAndWithoutTheSlideShow)
{
    for (bool slideShow : {false, true}) {
        SCOPED_TRACE(slideShow ? "slide show" : "plain");
        if (slideShow) {
            window.setSlideInterval(3600000);  // only the keys turn here
            window.slideOpen(true);
            ASSERT_TRUE(window.isSliding());
        } else {
            ASSERT_TRUE(enter());
        }
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        press(Qt::Key_Left);
        EXPECT_EQ(window.currentPage(), 2) << "back from the first page shows the last";
        ASSERT_TRUE(waitForImage(2));
        press(Qt::Key_Right);
        EXPECT_EQ(window.currentPage(), 0) << "forward from the last page shows the first";
        press(Qt::Key_Down);
        EXPECT_EQ(window.currentPage(), 1);
        press(Qt::Key_Up);
        EXPECT_EQ(window.currentPage(), 0);
        ASSERT_TRUE(waitForImage(0));
        EXPECT_EQ(colourSpan(window.grab().toImage(), fakePageColour(0)), window.pageRect(0));
        press(Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.isSliding());
    }
}

TEST_F(FullScreenWinTest, KeysChoosePages)
{
    ASSERT_TRUE(enter());
    struct Step {
        Qt::Key key;
        int page;
    } steps[] = {
        {Qt::Key_2, 2}, {Qt::Key_3, 2},  // there is no fourth page: nothing happens
        {Qt::Key_0, 0}, {Qt::Key_End, 2}, {Qt::Key_Home, 0}, {Qt::Key_1, 1}, {Qt::Key_9, 1},
        {Qt::Key_Space, 1},  // outside a slide show
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        press(step.key);
        EXPECT_EQ(window.currentPage(), step.page);
        EXPECT_FALSE(window.isPaused());
        EXPECT_FALSE(window.isSlideTimerActive());
    }
    ASSERT_TRUE(waitForImage(1));
    EXPECT_EQ(colourSpan(window.grab().toImage(), fakePageColour(1)), window.pageRect(1));

    // F11 in the window leaves full screen with the reader on the page shown; the next toggle starts there.
    press(Qt::Key_F11);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(tab->canvas->pageNavigation()->currentPage(), 1);
    ASSERT_TRUE(enter(1));
}

TEST_F(FullScreenWinTest, SlideTimerTurnsPagesAndSpacePausesAndResumesIt)
{
    window.setSlideInterval(100);
    window.slideOpen(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isSlideTimerActive());
    // Round the document and back to the start.
    for (int page : {1, 2, 0})
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentPage() == page; }, 5000)) << page;

    press(Qt::Key_Space);
    EXPECT_TRUE(window.isPaused());
    EXPECT_FALSE(window.isSlideTimerActive());
    const int paused = window.currentPage();
    QTest::qWait(500);  // five intervals: a running timer would have turned
    EXPECT_EQ(window.currentPage(), paused);

    press(Qt::Key_Space);
    EXPECT_FALSE(window.isPaused());
    EXPECT_TRUE(window.isSlideTimerActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentPage() != paused; }, 5000));

    window.slideOpen(false);
    EXPECT_FALSE(window.isSliding());
    EXPECT_FALSE(window.isSlideTimerActive());
    EXPECT_TRUE(window.isVisible()) << "stopping the slide show keeps the full-screen view";
    const int shown = window.currentPage();
    window.slideOpen(true);
    EXPECT_EQ(window.currentPage(), shown) << "a slide show starts at the page shown";
    press(Qt::Key_Escape);
    EXPECT_FALSE(window.isSliding());
    EXPECT_FALSE(window.isSlideTimerActive());
}

TEST_F(FullScreenWinTest, LoadingPageShowsUntilItsImageArrives)
{
    tab->engine->holdRenders();
    window.toggleFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(tab->engine->waitForRenderStarted());
    const QRect page = window.pageRect(0);
    const QImage loading = window.grab().toImage();
    loading.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/fullscreen-loading.png"));
    EXPECT_EQ(pixelAt(loading, page.topLeft() + QPoint(3, 3)), QColor(Qt::white));
    EXPECT_FALSE(hasInk(loading, page, fakePageColour(0)));
    // The text sits in the middle of the white page.
    EXPECT_TRUE(hasMarks(loading, QRect(page.center() - QPoint(60, 10), QSize(120, 20)), Qt::white));
    EXPECT_FALSE(hasMarks(loading, QRect(page.right() - 120, page.bottom() - 40, 110, 30), Qt::white));
    window.grab();  // a second paint while the render is still out

    tab->engine->releaseRenders();
    ASSERT_TRUE(waitForImage(0));
    EXPECT_EQ(colourSpan(window.grab().toImage(), fakePageColour(0)), page);
}

TEST_F(FullScreenWinTest, FailedRenderLeavesABlankPageWithoutAskingAgain)
{
    tab->engine->config.renderFails = true;
    window.toggleFullScreen();
    // The page and its two neighbours.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->engine->renders.load() >= 3; }, 5000));
    QTest::qWait(100);
    const int asked = tab->engine->renders.load();
    for (int i = 0; i < 3; ++i)
        window.grab();
    QTest::qWait(100);
    EXPECT_EQ(tab->engine->renders.load(), asked);
    EXPECT_EQ(pixelAt(window.grab().toImage(), window.pageRect(0).center()), QColor(Qt::white));
}

TEST_F(FullScreenWinTest, KeepsOnlyTheImagesNearTheCurrentPageAndAsksAgainForOthers)
{
    tab = std::make_unique<Tab>(12);
    delegate.canvas = tab->canvas.get();
    ASSERT_TRUE(enter());
    for (int turn = 1; turn <= 12; ++turn) {
        press(Qt::Key_Right);
        const int page = turn % 12;
        ASSERT_TRUE(waitForImage(page));
        const QList<int> kept = window.keptImages();
        EXPECT_LE(kept.size(), 3);
        for (int other : kept) {
            const int distance = std::min((other - page + 12) % 12, (page - other + 12) % 12);
            EXPECT_LE(distance, 1) << "page " << other << " kept while page " << page << " shows";
        }
    }
    // The page after the current one was fetched ahead: the next turn finds it ready.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.keptImages().contains(1); }, 5000));
    press(Qt::Key_Right);
    EXPECT_TRUE(window.keptImages().contains(1));

    // A page let go long ago is asked for again and shows.
    const int before = tab->engine->renders.load();
    press(Qt::Key_6);
    ASSERT_TRUE(waitForImage(6));
    EXPECT_GT(tab->engine->renders.load(), before);
    EXPECT_EQ(colourSpan(window.grab().toImage(), fakePageColour(6)), window.pageRect(6));
}

TEST_F(FullScreenWinTest, AnotherTabsCanvasDropsTheCachedImages)
{
    ASSERT_TRUE(enter());
    press(Qt::Key_Escape);
    ASSERT_FALSE(window.keptImages().isEmpty()) << "the same canvas keeps its images between visits";

    Tab other(3, {300, 300});
    other.engine->holdRenders();
    delegate.canvas = other.canvas.get();
    window.toggleFullScreen();
    EXPECT_EQ(window.canvas(), other.canvas.get());
    EXPECT_TRUE(window.keptImages().isEmpty());
    const QImage shot = window.grab().toImage();
    EXPECT_FALSE(hasInk(shot, window.pageRect(0), fakePageColour(0))) << "no image of the other tab's page";
    EXPECT_EQ(pixelAt(shot, window.pageRect(0).topLeft() + QPoint(3, 3)), QColor(Qt::white));
    other.engine->releaseRenders();
    ASSERT_TRUE(waitForImage(0));
    window.exitFullScreen();
}

TEST_F(FullScreenWinTest, ClosedTabsCanvasTakesItsImagesAlong)
{
    ASSERT_TRUE(enter());
    tab->canvas.reset();
    EXPECT_EQ(window.canvas(), nullptr);
    EXPECT_TRUE(window.keptImages().isEmpty());
    EXPECT_FALSE(window.isVisible());
    window.showNextImage();  // nothing to turn, nothing to crash
    window.grab();

    // A new canvas (possibly at the old address) shows its own document from the first page.
    Tab next(2, {300, 300});
    delegate.canvas = next.canvas.get();
    ASSERT_TRUE(enter());
    EXPECT_EQ(window.pageRect(0).width(), window.pageRect(0).height());
}

TEST_F(FullScreenWinTest, AnotherDocumentInTheCanvasDropsTheImages)
{
    ASSERT_TRUE(enter());
    tab->canvas->setDocument(nullptr);
    EXPECT_TRUE(window.keptImages().isEmpty());
    EXPECT_FALSE(window.isVisible());
}
