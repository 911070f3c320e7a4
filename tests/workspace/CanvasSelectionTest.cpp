// Text selection with the canvas's selection tool, over fake pages and real documents: drags and the ranges
// they leave, the highlight looked at through grab(), copying, the pointer shapes, and pointer moves during a
// render.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "Canvas.h"
#include "CanvasFixtures.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "SvgRadioBox.h"
#include "TestSupport.h"
#include "TextSelectionContextTools.h"
#include "WaitFor.h"

using namespace marvane::test;

namespace {

// Page 0: three lines, 26 + 26 + 5 characters, the last two of them spaces; page 1: two lines. At 72 dpi
// the 400 x 300 pt pages lie at (300, 6) and (300, 309) of a 1000 x 700 view, one point to a pixel.
const std::vector<std::string> kTexts = {"abcdefghijklmnopqrstuvwxyz\nABCDEFGHIJKLMNOPQRSTUVWXYZ\nend  ",
                                         "0123456789\nsecond line"};

struct SelectionFixture {
    explicit SelectionFixture(std::vector<FakeLink> links = {})
    {
        engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = 2;
        engine->config.pageSize = {400, 300};
        engine->config.pageTexts = kTexts;
        engine->config.links = std::move(links);
        document = openFakeDocument(engine, "pdf");
        showCanvas(canvas, document.get());
        EXPECT_TRUE(settleRenders(canvas));
    }
    QPoint at(int page, int index) { return charPoint(canvas, page, index); }
    void waitForImages() { EXPECT_TRUE(settleRenders(canvas)); }
    QColor pixel(QPoint documentPoint) { return grabImage(canvas).pixelColor(documentPoint); }

    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<Engineer> document;
    Canvas canvas;
};

// The colour of a fake page's image under the selection highlight.
QColor highlighted(const QColor &page)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(page);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(100, 149, 237, 80));
    painter.end();
    return image.pixelColor(0, 0);
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

struct Range {
    int page, index, count;
};

// A character of a page, or a plain viewport point.
struct Point {
    Point(int page, int index) : page(page), index(index) {}
    Point(QPoint raw) : raw(raw) {}
    QPoint on(SelectionFixture &f) const { return page < 0 ? raw : f.at(page, index); }
    int page = -1, index = -1;
    QPoint raw;
};

// A render on another thread that holds the document's engine until let go of, or until a watchdog lets go of
// it after a few seconds: a window that waited for it fails the checks made meanwhile rather than hangs.
class WatchedRender {
public:
    WatchedRender(FakeEngine &engine, Engineer &document)
        : _render(engine, document), _watchdog([this, &engine] {
              std::unique_lock<std::mutex> lock(_mutex);
              _checked.wait_for(lock, std::chrono::seconds(5), [this] { return _done; });
              engine.releaseRenders();
          })
    {
    }
    ~WatchedRender() { letGo(); }
    void letGo()
    {
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _done = true;
        }
        _checked.notify_one();
        if (_watchdog.joinable())
            _watchdog.join();
        _render.release();
    }

private:
    HeldRender _render;
    std::mutex _mutex;
    std::condition_variable _checked;
    bool _done = false;
    std::thread _watchdog;
};

}  // namespace

TEST(CanvasSelectionTest, DragsSelectBetweenThePressedCharacterAndThePointer)
{
    struct Case {
        const char *name;
        Point press;
        std::vector<Point> moves;
        std::vector<Range> ranges;
        QString text;
    } cases[] = {
        {"10 to 14", {0, 10}, {{0, 14}}, {{0, 10, 5}}, "klmno"},
        {"10 to 6 to 3", {0, 10}, {{0, 6}, {0, 3}}, {{0, 3, 8}}, "defghijk"},
        {"back and forth keeps the pressed character", {0, 10}, {{0, 6}, {0, 14}}, {{0, 10, 5}}, "klmno"},
        {"down-left over two lines", {0, 10}, {{0, 26 + 4}}, {{0, 10, 21}}, "klmnopqrstuvwxyzABCDE"},
        {"up-right over two lines", {0, 26 + 4}, {{0, 20}}, {{0, 20, 11}}, "uvwxyzABCDE"},
        {"a click selects nothing", {0, 10}, {}, {{0, -1, -1}}, ""},
        // Page 1 is entered above its text at page point (32, 2): its range starts at the first character
        // right of and below that point (4), and runs to the one under the pointer.
        {"onto the next page",
         {0, 10},
         {{0, 20}, QPoint(332, 311), {1, 8}},
         {{0, 10, 11}, {1, 4, 5}},
         "klmnopqrstu45678"},
        // Up onto page 0: from the character under the pointer to the page's last one that is not a space.
        {"back onto the page before", {1, 5}, {{0, 30}}, {{0, 30, 25}, {1, -1, -1}}, "EFGHIJKLMNOPQRSTUVWXYZend"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SelectionFixture f;
        auto point = [&](const Point &p) { return p.on(f); };
        QWidget *view = f.canvas.viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, point(c.press));
        QPoint last = point(c.press);
        for (const Point &move : c.moves)
            QTest::mouseMove(view, last = point(move));
        release(f.canvas, last);
        SelectedTextRange &range = f.canvas.textRange();
        EXPECT_EQ(range.selectedPages().size(), int(c.ranges.size()));
        for (const Range &r : c.ranges) {
            SCOPED_TRACE(r.page);
            EXPECT_EQ(range.getCharIndex(r.page), r.index);
            EXPECT_EQ(range.getCharCount(r.page), r.count);
        }
        EXPECT_EQ(f.canvas.getSelectText(), c.text);
    }
}

TEST(CanvasSelectionTest, DragAgainstTheTextRemembersThePressedCharacterUntilRelease)
{
    SelectionFixture f;
    dragThrough(f.canvas, {f.at(0, 10), f.at(0, 6)});
    SelectedTextRange &range = f.canvas.textRange();
    EXPECT_EQ(range.getCharIndex(0), 6);
    EXPECT_EQ(range.getCharCount(0), 5);
    EXPECT_EQ(range.getDirection(0), SelectedTextRange::BackToFront);
    EXPECT_EQ(f.canvas.lastCharPos().getLastCharPos(0), 10);
    EXPECT_EQ(range.getSelectStartCharPos(0), 10);
    release(f.canvas, f.at(0, 6));
    EXPECT_TRUE(f.canvas.lastCharPos().isEmpty());
    EXPECT_EQ(range.getCharIndex(0), 6);
}

TEST(CanvasSelectionTest, HighlightShowsOverSelectedCharactersWithTheSelectionToolOnly)
{
    SelectionFixture f;
    f.waitForImages();
    dragThrough(f.canvas, {f.at(0, 10), f.at(0, 14)});
    release(f.canvas, f.at(0, 14));
    const QColor page = f.pixel({360, 100});  // page 0 away from its text
    // Characters 10..14 cover page points (100, 10)..(150, 22): document (400, 16)..(450, 28).
    EXPECT_TRUE(near(f.pixel({425, 22}), highlighted(page))) << f.pixel({425, 22}).name().toStdString();
    EXPECT_EQ(f.pixel({455, 22}), page);  // character 15
    EXPECT_EQ(f.pixel({425, 34}), page);  // below the line
    EXPECT_EQ(f.canvas.textRange().getSelRects(0, f.canvas.getPageGeometries(0)), QList<QRectF>{QRectF(100, 10, 50, 12)});

    f.canvas.setMouseShape(Canvas::HandTool);
    EXPECT_EQ(f.pixel({425, 22}), page);
    f.canvas.setMouseShape(Canvas::SelectTool);
    EXPECT_TRUE(near(f.pixel({425, 22}), highlighted(page)));
}

TEST(CanvasSelectionTest, ZoomAndTurnRebuildTheRectanglesAndKeepTheText)
{
    SelectionFixture f;
    f.waitForImages();
    dragThrough(f.canvas, {f.at(0, 10), f.at(0, 14)});
    release(f.canvas, f.at(0, 14));
    SelectedTextRange &range = f.canvas.textRange();
    ASSERT_FALSE(range.getSelRects(0, f.canvas.getPageGeometries(0)).isEmpty());

    f.canvas.setZoomFactor(2.0);
    // The zoom kept the point under the view's centre there: the checks look at the page's top left.
    f.canvas.horizontalScrollBar()->setValue(0);
    f.canvas.verticalScrollBar()->setValue(0);
    QRect rect = f.canvas.getPageGeometries(0);
    ASSERT_EQ(rect, QRect(100, 6, 800, 600));
    EXPECT_TRUE(range.needsSelRects(0, rect));
    f.waitForImages();
    // At twice the size the characters cover document (300, 26)..(400, 50).
    const QColor page = f.pixel({450, 200});
    EXPECT_TRUE(near(f.pixel({350, 38}), highlighted(page)));
    EXPECT_EQ(f.pixel({250, 38}), page);
    EXPECT_EQ(range.getSelRects(0, rect), QList<QRectF>{QRectF(200, 20, 100, 24)});
    EXPECT_EQ(f.canvas.getSelectText(), "klmno");

    // A quarter turn clockwise puts the line on the right edge, running down.
    f.canvas.setZoomFactor(1.0);
    f.canvas.autoRotate();
    rect = f.canvas.getPageGeometries(0);
    ASSERT_EQ(rect.size(), QSize(300, 400));
    EXPECT_TRUE(range.needsSelRects(0, rect));
    EXPECT_EQ(range.getSelRects(0, rect), QList<QRectF>{QRectF(278, 100, 12, 50)});
    EXPECT_EQ(f.canvas.getSelectText(), "klmno");
}

TEST(CanvasSelectionTest, CopyPutsAllPagesInOrderOnTheClipboardAndHidesTheTools)
{
    SelectionFixture f;
    TextSelectionContextTools *tools = f.canvas.contextTools();
    ASSERT_NE(tools, nullptr);
    EXPECT_FALSE(tools->isVisible());
    EXPECT_EQ(tools->size(), QSize(100, 50));
    EXPECT_EQ(tools->copyButton()->size(), QSize(60, 20));

    const QPoint end = f.at(1, 8);
    dragThrough(f.canvas, {f.at(0, 10), f.at(0, 20), QPoint(332, 311), end});
    release(f.canvas, end);
    ASSERT_TRUE(tools->isVisible());
    EXPECT_TRUE(tools->isContextToolsVisible());
    // Beside the selection, not over it: the visible box (inside the shadow) covers no highlighted pixel.
    {
        const QImage shot = grabImage(f.canvas);
        const int m = TextSelectionContextTools::kShadowMargin;
        const QRect box(f.canvas.viewport()->mapFromGlobal(tools->pos() + QPoint(m, m)), tools->size() - QSize(2 * m, 2 * m));
        int covered = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (shot.rect().contains(x, y) && near(shot.pixelColor(x, y), highlighted(fakePageColour(0))))
                    ++covered;
        EXPECT_EQ(covered, 0);
        EXPECT_LT((box.center() - end).manhattanLength(), 200) << "near where the drag ended";
    }
    QGuiApplication::clipboard()->setText("before");
    QTest::mouseClick(tools->copyButton(), Qt::LeftButton);
    ASSERT_EQ_WITHIN(QGuiApplication::clipboard()->text(), "klmnopqrstu45678", 10000);
    EXPECT_FALSE(tools->isVisible());
    EXPECT_FALSE(tools->isContextToolsVisible());

    // A plain click on a character selects nothing: no tools.
    QTest::mouseClick(f.canvas.viewport(), Qt::LeftButton, {}, f.at(0, 3));
    EXPECT_FALSE(tools->isVisible());

    // A new press hides them, and so does scrolling; a press beside the text shows nothing on release.
    dragThrough(f.canvas, {f.at(0, 3), f.at(0, 5)});
    release(f.canvas, f.at(0, 5));
    ASSERT_TRUE(tools->isVisible());
    QTest::mousePress(f.canvas.viewport(), Qt::LeftButton, {}, QPoint(600, 200));
    EXPECT_FALSE(tools->isVisible());
    QTest::mouseRelease(f.canvas.viewport(), Qt::LeftButton, {}, QPoint(600, 200));
    EXPECT_FALSE(tools->isVisible());
    EXPECT_FALSE(f.canvas.textRange().isCharSel());
    dragThrough(f.canvas, {f.at(0, 3), f.at(0, 5)});
    release(f.canvas, f.at(0, 5));
    ASSERT_TRUE(tools->isVisible());
    f.canvas.verticalScrollBar()->setRange(0, 100);
    f.canvas.verticalScrollBar()->setValue(40);
    EXPECT_FALSE(tools->isVisible());
}

// The tools go under the selection, above it when the screen ends below it, and beside it when it fills the
// screen's height; never off the screen.
TEST(CanvasSelectionTest, ToolsArePlacedBesideTheSelection)
{
    const QRect screen(0, 0, 1600, 1000);
    const QSize window(100, 50);
    const int m = TextSelectionContextTools::kShadowMargin;
    const struct {
        const char *name;
        QRect selection;
        QPoint pointer;
        QPoint placed;
    } cases[] = {
        {"under the selection", QRect(300, 200, 400, 60), QPoint(700, 250), QPoint(650, 260 + 4 - m)},
        {"above it near the bottom", QRect(300, 900, 400, 80), QPoint(500, 950), QPoint(450, 900 - 4 - 40)},
        {"at the screen's left edge", QRect(0, 200, 40, 20), QPoint(5, 210), QPoint(-m, 220 + 4 - m)},
        {"beside a selection as tall as the screen", QRect(100, 0, 300, 1000), QPoint(200, 500),
         QPoint(400 + 4 - m, 475)},
        {"no rectangle: under the pointer", QRect(), QPoint(800, 400), QPoint(750, 406)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint placed = TextSelectionContextTools::placeBeside(c.selection, c.pointer, window, screen);
        EXPECT_EQ(placed, c.placed);
        const QRect box(placed + QPoint(m, m), window - QSize(2 * m, 2 * m));
        EXPECT_FALSE(box.intersects(c.selection));
        EXPECT_TRUE(screen.contains(box));
    }
}

TEST(CanvasSelectionTest, PointerShapes)
{
    // A link on page 1 at page points (200, 200)..(250, 250): document (500, 509)..(550, 559).
    FakeLink link{1, QRectF(200, 200, 50, 50), {}};
    link.target.type = ofd::ILinkContainer::LinkTarget_s::Page;
    SelectionFixture f({link});
    QWidget *view = f.canvas.viewport();
    auto shape = [&] { return view->cursor().shape(); };
    const QPoint blank(600, 200), onLink(520, 530);
    struct Step {
        const char *name;
        std::function<void()> act;
        Qt::CursorShape expected;
    } steps[] = {
        {"selection tool at rest", [&] { QTest::mouseMove(view, blank); }, Qt::ArrowCursor},
        {"over a character", [&] { QTest::mouseMove(view, f.at(0, 3)); }, Qt::IBeamCursor},
        {"over a link", [&] { QTest::mouseMove(view, onLink); }, Qt::PointingHandCursor},
        {"off the link again", [&] { QTest::mouseMove(view, blank); }, Qt::ArrowCursor},
        {"selecting, pointer off the text",
         [&] {
             QTest::mousePress(view, Qt::LeftButton, {}, f.at(0, 3));
             QTest::mouseMove(view, blank);
         },
         Qt::IBeamCursor},
        {"released", [&] { release(f.canvas, blank); }, Qt::ArrowCursor},
        {"hand tool over a character",
         [&] {
             f.canvas.setMouseShape(Canvas::HandTool);
             QTest::mouseMove(view, f.at(0, 3));
         },
         Qt::OpenHandCursor},
        {"hand tool over a link", [&] { QTest::mouseMove(view, onLink); }, Qt::PointingHandCursor},
        {"hand tool off the link", [&] { QTest::mouseMove(view, blank); }, Qt::OpenHandCursor},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(shape(), step.expected);
    }
}

TEST(CanvasSelectionTest, AreaDragSetsTheBoxOnlyFromSixPixelsAndTheBoxShowsAnArrow)
{
    SelectionFixture f;
    QWidget *view = f.canvas.viewport();
    // Pressed below the text of page 0 (document (350, 96)), off any character.
    const QPoint press(350, 96);
    dragThrough(f.canvas, {press, press + QPoint(-5, -5)});
    release(f.canvas, press + QPoint(-5, -5));
    EXPECT_TRUE(f.canvas.areaBox().getRect().isNull());
    EXPECT_FALSE(f.canvas.contextTools()->isVisible());

    // Up and left over the second line (document y 36..48).
    const QPoint corner(305, 40);
    dragThrough(f.canvas, {press, corner});
    release(f.canvas, corner);
    EXPECT_EQ(f.canvas.areaBox().getRect(), QRect(305, 40, 45, 56));
    EXPECT_FALSE(f.canvas.textRange().isCharSel());
    EXPECT_FALSE(f.canvas.contextTools()->isVisible());
    QTest::mouseMove(view, f.at(0, 26 + 2));  // a character inside the box
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(view, f.at(0, 2));  // one outside it
    EXPECT_EQ(view->cursor().shape(), Qt::IBeamCursor);
}

TEST(CanvasSelectionTest, PointerMovesAndPaintingDoNotWaitForARender)
{
    SelectionFixture f;
    f.waitForImages();
    dragThrough(f.canvas, {f.at(0, 10), f.at(0, 14)});
    release(f.canvas, f.at(0, 14));
    const QPoint onChar = f.at(0, 3);
    const QPoint documentPoint = onChar + f.canvas.viewportRect().topLeft();
    ASSERT_EQ(f.canvas.evaluateSelCharIndexByPoint(documentPoint), 3);

    // A render for another view holds the engine.
    f.engine->holdRenders();
    const int started = f.engine->rendersStarted();
    RenderOptions thumb;
    thumb.isPageThumb = true;
    f.canvas.requestPage(1, QSize(40, 30), thumb);
    ASSERT_TRUE(f.engine->waitForRenderStarted(std::chrono::seconds(10), started + 1));
    EXPECT_EQ(f.canvas.evaluateSelCharIndexByPoint(documentPoint), -1);
    QTest::mouseMove(f.canvas.viewport(), onChar);
    EXPECT_EQ(f.canvas.viewport()->cursor().shape(), Qt::ArrowCursor);
    // The highlight needs the engine again after a turn back and forth: the paint goes on without it.
    f.canvas.textRange().clearAllSelRects();
    const QColor page = f.pixel({360, 100});
    EXPECT_EQ(f.pixel({425, 22}), page);

    f.engine->releaseRenders();
    ASSERT_EQ_WITHIN(f.canvas.evaluateSelCharIndexByPoint(documentPoint), 3, 5000);
    ASSERT_TRUE_WITHIN(near(f.pixel({425, 22}), highlighted(page)), 5000);
    QTest::mouseMove(f.canvas.viewport(), f.at(0, 4));
    EXPECT_EQ(f.canvas.viewport()->cursor().shape(), Qt::IBeamCursor);
}

// The highlight's rectangles are built under one try of the engine lock and never wait for it: while a render
// on another thread holds the engine, asking for them gives none at once and a paint goes on without the
// highlight; it shows once the render lets go. (Should the ask wait, the render is let go of after a while
// and the rectangles come back built: the check fails rather than hangs.)
TEST(CanvasSelectionTest, TheHighlightsRectanglesNeverWaitForARender)
{
    SelectionFixture f;
    f.waitForImages();
    dragThrough(f.canvas, {f.at(0, 10), f.at(0, 14)});
    release(f.canvas, f.at(0, 14));
    const QRect rect = f.canvas.getPageGeometries(0);
    SelectedTextRange &range = f.canvas.textRange();
    const QColor page = f.pixel({360, 100});
    range.clearAllSelRects();
    {
        HeldRender render(*f.engine, *f.document);
        std::mutex mutex;
        std::condition_variable checked;
        bool done = false;
        std::thread letGo([&] {
            std::unique_lock<std::mutex> lock(mutex);
            checked.wait_for(lock, std::chrono::seconds(3), [&done] { return done; });
            f.engine->releaseRenders();
        });
        EXPECT_TRUE(range.getSelRects(0, rect).isEmpty());
        EXPECT_TRUE(range.needsSelRects(0, rect));
        EXPECT_EQ(f.pixel({425, 22}), page) << "painted without the highlight";
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        checked.notify_one();
        letGo.join();
    }
    ASSERT_TRUE_WITHIN(near(f.pixel({425, 22}), highlighted(page)), 5000);
    EXPECT_EQ(range.getSelRects(0, rect), QList<QRectF>{QRectF(100, 10, 50, 12)});
}

// A selection made while a render on another thread holds the engine waits for nothing and is not lost: the
// press, each point of the drag and the release are followed once the render lets go, as they would have been
// without it, and the 复制 window then shows beside what they selected. The render takes the engine before the
// press or in the middle of the drag; the release comes while it holds the engine or after.
TEST(CanvasSelectionTest, ASelectionMadeWhileARenderHoldsTheEngineIsFollowedOnceItLetsGo)
{
    const std::vector<Point> ontoPageOne = {{0, 10}, {0, 20}, QPoint(332, 311), {1, 8}};
    struct Case {
        const char *name;
        std::vector<Point> drag;  // pressed at the first point
        size_t heldFrom;          // the render takes the engine before this point
        bool releasedWhileHeld;
        QString text;
        QRect area;  // of a drag pressed beside the text
    } cases[] = {
        {"pressed on text, released while held", ontoPageOne, 0, true, "klmnopqrstu45678", {}},
        {"pressed on text, released after", ontoPageOne, 0, false, "klmnopqrstu45678", {}},
        {"held from the middle of the drag", ontoPageOne, 2, true, "klmnopqrstu45678", {}},
        {"back and forth", {{0, 10}, {0, 6}, {0, 14}}, 0, true, "klmno", {}},
        {"pressed beside the text", {QPoint(350, 96), QPoint(305, 40)}, 0, true, "", QRect(305, 40, 45, 56)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SelectionFixture f;
        QWidget *view = f.canvas.viewport();
        TextSelectionContextTools *tools = f.canvas.contextTools();
        std::vector<QPoint> points;  // found through the engine, before a render holds it
        for (const Point &point : c.drag)
            points.push_back(point.on(f));
        std::optional<WatchedRender> render;
        for (size_t i = 0; i < points.size(); ++i) {
            if (i == c.heldFrom)
                render.emplace(*f.engine, *f.document);
            if (i == 0)
                QTest::mousePress(view, Qt::LeftButton, {}, points[i]);
            else
                QTest::mouseMove(view, points[i]);
        }
        if (c.releasedWhileHeld)
            release(f.canvas, points.back());
        QTest::qWait(3 * Canvas::kHeldSelectionRetryMs);
        EXPECT_FALSE(tools->isVisible()) << "nothing waited for the render";
        if (c.heldFrom == 0) {
            EXPECT_FALSE(f.canvas.textRange().hasSelectedChars()) << "nothing waited for the render";
        }
        render->letGo();
        if (!c.releasedWhileHeld)
            release(f.canvas, points.back());
        if (c.area.isNull()) {
            ASSERT_TRUE_WITHIN(tools->isVisible(), 5000);
            EXPECT_EQ(f.canvas.getSelectText(), c.text);
            QGuiApplication::clipboard()->setText("before");
            QTest::mouseClick(tools->copyButton(), Qt::LeftButton);
            ASSERT_EQ_WITHIN(QGuiApplication::clipboard()->text(), c.text, 10000);
        } else {
            ASSERT_EQ_WITHIN(f.canvas.areaBox().getRect(), c.area, 5000);
            EXPECT_FALSE(f.canvas.textRange().isCharSel());
            QTest::qWait(3 * Canvas::kHeldSelectionRetryMs);
            EXPECT_FALSE(tools->isVisible());
        }
    }
}

// The same for a selection pressed on a page whose text the engine has let go of: a worker reads it again, and
// the press, the drag and the release are followed once it has.
TEST(CanvasSelectionTest, ASelectionPressedBeforeItsPagesTextHasComeIsFollowedOnceItHas)
{
    SelectionFixture f;
    const QPoint from = f.at(0, 10), to = f.at(0, 14);
    f.engine->config.textsLetGo = true;
    dragThrough(f.canvas, {from, to});
    release(f.canvas, to);
    QTest::qWait(3 * Canvas::kHeldSelectionRetryMs);
    EXPECT_FALSE(f.canvas.textRange().hasSelectedChars());
    EXPECT_FALSE(f.canvas.contextTools()->isVisible());
    f.engine->config.textsLetGo = false;
    ASSERT_TRUE_WITHIN(f.canvas.contextTools()->isVisible(), 5000);
    EXPECT_EQ(f.canvas.getSelectText(), "klmno");
}

// Copying reads the selected text on the document's worker: a render holding the engine makes the window
// wait for nothing, the clipboard takes the text when the render lets go, and the text of a page the engine let
// go of meanwhile is read again.
TEST(CanvasSelectionTest, CopyDuringARenderThatHoldsTheEngineDoesNotWait)
{
    SelectionFixture f;
    const QPoint end = f.at(1, 3);
    dragThrough(f.canvas, {f.at(0, 30), f.at(0, 33), QPoint(301, 311), end});
    release(f.canvas, end);
    TextSelectionContextTools *tools = f.canvas.contextTools();
    ASSERT_TRUE(tools->isVisible());
    ASSERT_EQ(f.canvas.textRange().selectedRanges().size(), 2u) << "characters of both pages";
    const QString expected = f.canvas.getSelectText();
    ASSERT_TRUE(expected.startsWith("EFGH")) << expected.toStdString();

    {
        HeldRender render(*f.engine, *f.document);
        f.engine->config.textsLetGo = true;
        QGuiApplication::clipboard()->setText("before");
        QTest::mouseClick(tools->copyButton(), Qt::LeftButton);
        EXPECT_FALSE(tools->isVisible()) << "the click is answered while the render runs";
        QTest::qWait(20);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    }
    ASSERT_EQ_WITHIN(QGuiApplication::clipboard()->text(), expected, 10000);
    f.engine->config.textsLetGo = false;
}

// Selection on real documents: the characters are found through the engine, the expected text is the
// engine's text of the range.
namespace {

struct RealDocument {
    RealDocument(const QString &relative, QSize view)
    {
        document = Engineer::makeEngineer(corpusPath(relative));
        EXPECT_NE(document, nullptr);
        if (!document)
            return;
        showCanvas(canvas, document.get(), view);
        EXPECT_TRUE(settleRenders(canvas));
    }
    // A press at the character's centre finds that character.
    bool hits(int page, int index)
    {
        const QPoint point = charPoint(canvas, page, index);
        return point.x() >= 0 && canvas.evaluateSelCharIndexByPoint(point + canvas.viewportRect().topLeft()) == index;
    }
    int charCount(int page)
    {
        std::lock_guard<EngineLock> lock(document->engineLock());
        ofd::IPage *engine = document->getPageByNo(page);
        return engine && engine->getTextPage() ? engine->getTextPage()->countChars() : 0;
    }
    QString text(int page, int index, int count)
    {
        std::lock_guard<EngineLock> lock(document->engineLock());
        return document->getPageByNo(page)->getTextPage()->getStringAtPos(index, count);
    }
    // A character a with a - 7, a - 4 and a + 4 on its line, left to right, each hit at its centre.
    int lineRun(int page)
    {
        for (int a = 10; a + 4 < charCount(page); ++a) {
            const int run[] = {a - 7, a - 4, a, a + 4};
            bool good = true;
            for (int i = 0; i < 4 && good; ++i) {
                const QPoint p = charPoint(canvas, page, run[i]);
                good = hits(page, run[i]) && std::abs(p.y() - charPoint(canvas, page, a).y()) <= 2 &&
                       (i == 0 || p.x() > charPoint(canvas, page, run[i - 1]).x());
            }
            if (good)
                return a;
        }
        return -1;
    }
    // Characters i < j, j on a lower line and left of i, both hit at their centres.
    std::pair<int, int> downLeft(int page)
    {
        const int count = charCount(page);
        for (int i = 10; i < count; ++i) {
            const QPoint from = charPoint(canvas, page, i);
            if (!hits(page, i))
                continue;
            for (int j = i + 1; j < std::min(count, i + 300); ++j) {
                const QPoint to = charPoint(canvas, page, j);
                if (to.y() > from.y() + 5 && to.x() < from.x() - 5 && hits(page, j))
                    return {i, j};
            }
        }
        return {-1, -1};
    }

    std::shared_ptr<Engineer> document;
    Canvas canvas;
};

}  // namespace

TEST(CanvasSelectionRealTest, DragsOverRealText)
{
    for (const char *file : {"ofd/complex_text.ofd", "pdf/four_pages.pdf"}) {
        SCOPED_TRACE(file);
        RealDocument d(QString::fromLatin1(file), {1000, 1000});
        ASSERT_NE(d.document, nullptr);
        const int a = d.lineRun(0);
        const auto [i, j] = d.downLeft(0);
        ASSERT_GE(a, 0);
        ASSERT_GE(i, 0);
        struct Case {
            const char *name;
            std::vector<int> chars;  // pressed, then moved over
            int index, count;
        } cases[] = {
            {"a to a + 4", {a, a + 4}, a, 5},
            {"a to a - 4 to a - 7", {a, a - 4, a - 7}, a - 7, 8},
            {"down-left over two lines", {i, j}, i, j - i + 1},
            {"a click", {a}, -1, -1},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            QTest::mousePress(d.canvas.viewport(), Qt::LeftButton, {}, charPoint(d.canvas, 0, c.chars.front()));
            for (size_t k = 1; k < c.chars.size(); ++k)
                QTest::mouseMove(d.canvas.viewport(), charPoint(d.canvas, 0, c.chars[k]));
            release(d.canvas, charPoint(d.canvas, 0, c.chars.back()));
            EXPECT_TRUE(d.canvas.textRange().isCharSel());
            EXPECT_EQ(d.canvas.textRange().getCharIndex(0), c.index);
            EXPECT_EQ(d.canvas.textRange().getCharCount(0), c.count);
            EXPECT_EQ(d.canvas.getSelectText(), c.count > 0 ? d.text(0, c.index, c.count) : QString());
            EXPECT_EQ(d.canvas.contextTools()->isVisible(), c.count > 0) << "a click selects nothing to copy";
        }
    }
}

TEST(CanvasSelectionRealTest, DragOntoTheNextPageAndCopy)
{
    // Both pages of the PDF in view, so both have been rendered and have text.
    RealDocument d("pdf/four_pages.pdf", {1000, 1800});
    ASSERT_NE(d.document, nullptr);
    const int a = d.lineRun(0);
    const int b = d.lineRun(1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const QPoint end = charPoint(d.canvas, 1, b);
    dragThrough(d.canvas, {charPoint(d.canvas, 0, a), charPoint(d.canvas, 0, a + 4), end});
    release(d.canvas, end);
    SelectedTextRange &range = d.canvas.textRange();
    EXPECT_EQ(range.getCharIndex(0), a);
    EXPECT_EQ(range.getCharCount(0), 5);
    const int index = range.getCharIndex(1), count = range.getCharCount(1);
    ASSERT_GE(index, 0);
    EXPECT_LE(index, b);
    EXPECT_GE(index + count - 1, b);
    const QString expected = d.text(0, a, 5) + d.text(1, index, count);
    EXPECT_EQ(d.canvas.getSelectText(), expected);

    TextSelectionContextTools *tools = d.canvas.contextTools();
    ASSERT_TRUE(tools->isVisible());
    QGuiApplication::clipboard()->setText("before");
    QTest::mouseClick(tools->copyButton(), Qt::LeftButton);
    ASSERT_EQ_WITHIN(QGuiApplication::clipboard()->text(), expected, 10000);
    EXPECT_FALSE(tools->isVisible());
}

TEST(CanvasSelectionRealTest, HighlightIsRebuiltAfterAZoom)
{
    RealDocument d("pdf/four_pages.pdf", {1400, 1000});
    ASSERT_NE(d.document, nullptr);
    const int a = d.lineRun(0);
    ASSERT_GE(a, 0);
    dragThrough(d.canvas, {charPoint(d.canvas, 0, a), charPoint(d.canvas, 0, a + 4)});
    release(d.canvas, charPoint(d.canvas, 0, a + 4));
    const QString text = d.canvas.getSelectText();
    // Highlighted pixels lean to blue (blue above red by about 40), whether over ink or paper.
    auto blueShare = [&d](const QRectF &rect) {
        const QImage shot = grabImage(d.canvas);
        const QRect area = rect.toRect().translated(-d.canvas.viewportRect().topLeft()).adjusted(1, 1, -1, -1);
        int blue = 0, all = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x, ++all)
                blue += shot.pixelColor(x, y).blue() - shot.pixelColor(x, y).red() > 25;
        return all ? double(blue) / all : 0.0;
    };
    QRect page = d.canvas.getPageGeometries(0);
    const QList<QRectF> before = d.canvas.textRange().getSelRects(0, page);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_GT(blueShare(before.first().translated(page.topLeft())), 0.9);
    EXPECT_LT(blueShare(before.first().translated(page.topLeft() + QPoint(0, 2 * int(before.first().height())))), 0.1);

    d.canvas.setZoomFactor(2.0);
    // The zoom kept the point under the view's centre there: the highlight is looked at from the page's top.
    d.canvas.horizontalScrollBar()->setValue(0);
    d.canvas.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(settleRenders(d.canvas));
    page = d.canvas.getPageGeometries(0);
    const QList<QRectF> after = d.canvas.textRange().getSelRects(0, page);
    ASSERT_EQ(after.size(), before.size());
    for (int k = 0; k < after.size(); ++k) {
        EXPECT_NEAR(after[k].left(), 2 * before[k].left(), 3);
        EXPECT_NEAR(after[k].top(), 2 * before[k].top(), 3);
        EXPECT_NEAR(after[k].width(), 2 * before[k].width(), 3);
        EXPECT_NEAR(after[k].height(), 2 * before[k].height(), 3);
    }
    EXPECT_GT(blueShare(after.first().translated(page.topLeft())), 0.9);
    EXPECT_EQ(d.canvas.getSelectText(), text);
    // Kept for a look: the page at 200 % with the selected words highlighted.
    QDir().mkpath(QStringLiteral(MARVANE_TEST_OUTPUT_DIR));
    grabImage(d.canvas).save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/canvas-selection-highlight.png"));
}

// Engines read a page the first time anything of it is asked for. The window's thread reads none but the
// first (read by the open): the layout takes the sizes the page-size reader reads, a page pointed at has its
// text read by a worker, and selection and copying use it once it has come.
TEST(CanvasSelectionTest, TheWindowsThreadReadsNoPageOfItsOwn)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 60;
    engine->config.pageSize = {400, 300};
    engine->config.pageSizes = {{40, {300, 400}}};
    engine->config.pageTexts = std::vector<std::string>(60, "some words here");
    auto document = openFakeDocument(engine, "pdf");
    ASSERT_NE(document, nullptr);
    const int readByTheOpen = engine->pageReadsOnGuiThread;
    EXPECT_LE(readByTheOpen, 1);
    Canvas canvas;
    showCanvas(canvas, document.get());
    EXPECT_EQ(canvas.getPageGeometries(40).size(), QSize(300, 400)) << "sized by the page-size reader";

    // A page shown has its text read behind it.
    canvas.gotoPage(40);
    ASSERT_TRUE(settleRenders(canvas));
    EXPECT_TRUE(document->pageTextIsRead(40));

    // Selecting and copying on the page shown.
    dragThrough(canvas, {charPoint(canvas, 40, 0), charPoint(canvas, 40, 3)});
    release(canvas, charPoint(canvas, 40, 3));
    EXPECT_EQ(canvas.getSelectText(), "some");

    // The engine lets go of the page's text to make room for others: the window reads none of its own, it asks
    // a worker again, and the page is selectable once the worker has read it.
    engine->config.textsLetGo = true;
    const QPoint firstChar = charPoint(canvas, 40, 0) + canvas.viewportRect().topLeft();
    // (Whether the text counts as read right after is not asked: the worker may already have read it again.)
    EXPECT_EQ(canvas.evaluateSelCharIndexByPoint(firstChar), -1);
    engine->config.textsLetGo = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return document->pageTextIsRead(40); }, 30000));
    EXPECT_EQ(canvas.evaluateSelCharIndexByPoint(firstChar), 0);

    // A page no one has shown: asking for its text has a worker read it.
    EXPECT_FALSE(document->pageTextIsRead(59));
    document->requestPageText(59);
    EXPECT_TRUE(QTest::qWaitFor([&] { return document->pageTextIsRead(59); }, 30000));

    EXPECT_EQ(engine->pageReadsOnGuiThread, readByTheOpen) << "every other page was read on a worker";
    EXPECT_EQ(engine->pageReads, 60) << "the page-size reader read every page";
}
