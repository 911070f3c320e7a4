// Render requests wait in the renderer while the worker renders one page; the canvas withdraws the waiting
// requests of pages that left its view, so a jump after a fast scroll is not rendered behind every page passed.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "Canvas.h"
#include "FakeEngine.h"
#include "Renderer.h"

using marvane::test::FakeEngine;

namespace {

TEST(PendingRequestsTest, WaitingRequestsMergeAndCanBeWithdrawnWithoutAnAnswer)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 10;
    auto document = marvane::test::openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    Renderer renderer;
    renderer.setRenderMode(Renderer::MultiThreaded);
    renderer.setDocument(document.get());
    QSignalSpy answers(&renderer, &Renderer::pageRendered);

    engine->holdRenders();
    const quint64 first = renderer.requestPage(0, QSize(20, 30), RenderOptions());
    ASSERT_TRUE(engine->waitForRenderStarted());
    const quint64 second = renderer.requestPage(1, QSize(20, 30), RenderOptions());
    const quint64 third = renderer.requestPage(2, QSize(20, 30), RenderOptions());
    EXPECT_EQ(renderer.requestPage(1, QSize(20, 30), RenderOptions()), second) << "an equal waiting request";
    RenderOptions thumb;
    thumb.isPageThumb = true;
    const quint64 thumbnail = renderer.requestPage(1, QSize(20, 30), thumb);
    EXPECT_NE(thumbnail, second) << "another requester's request stays its own";

    // Withdraw the canvas's requests for pages 0 and 1: the waiting one and the one in flight, whose render
    // is aborted.
    EXPECT_EQ(renderer.dropPendingRequests([](const RenderRequest &r) { return !r.options.isPageThumb && r.page <= 1; }),
              2);
    engine->releaseRenders();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }));
    QList<quint64> ids;
    for (const QList<QVariant> &answer : answers)
        ids << answer.at(4).value<quint64>();
    EXPECT_EQ(ids, (QList<quint64>{third, thumbnail}));
    QTest::qWait(50);
    EXPECT_EQ(answers.size(), 2) << "no answer for the withdrawn requests";
    EXPECT_NE(first, 0u);
    EXPECT_EQ(engine->renders, 3) << "the aborted render had started";
}

TEST(PendingRequestsTest, PagesScrolledAwayAreNotRenderedBeforeThePagesInView)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 200;
    auto document = marvane::test::openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    Canvas canvas;
    canvas.resize(600, 400);
    canvas.setScreenDpi(72);
    canvas.show();
    engine->holdRenders();
    canvas.setDocument(document.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->waitForRenderStarted(std::chrono::milliseconds(1)); }));

    // A fast scroll while the first render is held: every step paints and asks for its pages.
    QScrollBar *bar = canvas.verticalScrollBar();
    for (int step = 0; step < 40; ++step) {
        bar->setValue(bar->value() + canvas.viewport()->height());
        canvas.viewport()->repaint();
    }
    QList<int> inView;
    for (int page = 0; page < 200; ++page) {
        if (canvas.getPageGeometries(page).intersects(canvas.viewportRect()))
            inView << page;
    }
    ASSERT_FALSE(inView.isEmpty());
    ASSERT_GT(inView.first(), 10);
    engine->releaseRenders();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int page : inView) {
            if (!canvas.hasCachedImage(page))
                return false;
        }
        return true;
    }));
    // The held first page, then only the pages in view.
    EXPECT_EQ(engine->renders, 1 + inView.size());
}

}  // namespace
