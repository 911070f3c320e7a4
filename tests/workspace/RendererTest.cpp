// Render scheduling over the fake engine: numbering, merging equal requests, answers for every request,
// the render thread, and dropped answers of an earlier document.
#include <thread>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "WaitFor.h"
#include "WorkspaceFixtures.h"

using marvane::test::FakeEngine;
using marvane::test::openFakeDocument;
using marvane::test::ThreadedRenderer;

namespace {

using Answer = marvane::test::RenderAnswer;

Answer answerAt(const QSignalSpy &spy, int index)
{
    return marvane::test::renderAnswerAt(spy, index);
}

RenderOptions thumbnail()
{
    RenderOptions options;
    options.isPageThumb = true;
    return options;
}

using RendererTest = marvane::test::FakeDocumentTest;

TEST_F(RendererTest, IdsStartAtOneAndEqualRequestsInFlightShareOneRender)
{
    ThreadedRenderer threaded(document.get());
    Renderer &renderer = threaded.renderer;
    QSignalSpy &rendered = threaded.rendered;
    engine->holdRenders();

    RenderOptions rotated;
    rotated.rotation = 1;
    EXPECT_EQ(renderer.requestPage(0, QSize(100, 140), RenderOptions()), 1u);
    EXPECT_EQ(renderer.requestPage(0, QSize(100, 140), RenderOptions()), 1u);  // merged: takes no id
    EXPECT_EQ(renderer.requestPage(1, QSize(100, 140), RenderOptions()), 2u);
    EXPECT_EQ(renderer.requestPage(0, QSize(100, 141), RenderOptions()), 3u);
    EXPECT_EQ(renderer.requestPage(0, QSize(100, 140), rotated), 4u);
    // Another requester of the same page gets its own request and its own image.
    EXPECT_EQ(renderer.requestPage(0, QSize(100, 140), thumbnail()), 5u);
    EXPECT_EQ(renderer.requestPage(0, QSize(100, 140), thumbnail()), 5u);
    engine->releaseRenders();

    ASSERT_EQ_WITHIN(rendered.count(), 5, 5000);
    EXPECT_EQ(engine->renders, 5);
    std::set<quint64> ids;
    for (int i = 0; i < rendered.count(); ++i) {
        const Answer answer = answerAt(rendered, i);
        ids.insert(answer.id);
        EXPECT_EQ(answer.image.size(), answer.size);
        EXPECT_EQ(answer.options.isPageThumb, answer.id == 5);
    }
    EXPECT_EQ(ids, (std::set<quint64>{1, 2, 3, 4, 5}));
    // Answered requests are no longer in flight: the same request renders again with a new id.
    EXPECT_EQ(renderer.requestPage(0, QSize(100, 140), RenderOptions()), 6u);
    ASSERT_EQ_WITHIN(rendered.count(), 6, 5000);
}

TEST_F(RendererTest, NothingIsAcceptedWithoutAReadyDocument)
{
    Renderer renderer;
    QSignalSpy rendered(&renderer, &Renderer::pageRendered);
    EXPECT_EQ(renderer.requestPage(0, QSize(10, 10), RenderOptions()), 0u);

    auto failing = std::make_shared<FakeEngine>();
    failing->config.openFails = true;
    std::shared_ptr<Engineer> broken = Engineer::makeEngineer();
    broken->setHandlerFactory(failing->factory());
    ASSERT_NE(broken->load(failing->documentPath()), ErrorHandler::NoError);
    renderer.setDocument(broken.get());
    EXPECT_EQ(renderer.requestPage(0, QSize(10, 10), RenderOptions()), 0u);

    std::shared_ptr<Engineer> unloaded = Engineer::makeEngineer();
    renderer.setDocument(unloaded.get());
    EXPECT_EQ(renderer.requestPage(0, QSize(10, 10), RenderOptions()), 0u);

    QCoreApplication::processEvents();
    EXPECT_EQ(rendered.count(), 0);
    EXPECT_EQ(engine->renders + failing->renders, 0);
}

TEST_F(RendererTest, RendersRunOnTheRenderThreadAndOnlyForRequests)
{
    Renderer renderer;
    QSignalSpy modes(&renderer, &Renderer::renderModeChanged);
    QSignalSpy documents(&renderer, &Renderer::documentChanged);
    renderer.setRenderMode(Renderer::MultiThreaded);
    renderer.setRenderMode(Renderer::MultiThreaded);
    EXPECT_EQ(modes.count(), 1);
    renderer.setDocument(document.get());
    renderer.setDocument(document.get());
    EXPECT_EQ(documents.count(), 1);
    EXPECT_EQ(renderer.document(), document.get());

    QSignalSpy rendered(&renderer, &Renderer::pageRendered);
    for (int page = 0; page < 5; ++page)
        renderer.requestPage(page, QSize(50, 70), RenderOptions());
    ASSERT_EQ_WITHIN(rendered.count(), 5, 5000);
    EXPECT_EQ(engine->renders, 5);
    const std::set<std::thread::id> threads = engine->renderThreads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(answerAt(rendered, i).page, i);  // served in the order accepted

    // Back to the renderer's own thread.
    renderer.setRenderMode(Renderer::SingleThreaded);
    renderer.requestPage(0, QSize(50, 70), RenderOptions());
    ASSERT_EQ_WITHIN(rendered.count(), 6, 5000);
    EXPECT_EQ(engine->renderThreads().count(std::this_thread::get_id()), 1u);
}

TEST_F(RendererTest, RequestTheWorkerCannotServeIsAnsweredWithANullImage)
{
    Renderer renderer;  // single-threaded: the queued request waits for the event loop
    renderer.setDocument(document.get());
    QSignalSpy rendered(&renderer, &Renderer::pageRendered);

    const quint64 first = renderer.requestPage(2, QSize(40, 40), RenderOptions());
    ASSERT_EQ(first, 1u);
    // The document leaves the ready state before the worker gets to the request.
    ASSERT_EQ(document->load(QStringLiteral("/no/such/file.pdf")), ErrorHandler::FileNotFound);
    ASSERT_EQ_WITHIN(rendered.count(), 1, 5000);
    EXPECT_EQ(answerAt(rendered, 0).id, first);
    EXPECT_TRUE(answerAt(rendered, 0).image.isNull());
    EXPECT_EQ(engine->renders, 0);

    // Once ready again, the same request is a new one and renders.
    ASSERT_EQ(document->load(engine->documentPath()), ErrorHandler::NoError);
    const quint64 again = renderer.requestPage(2, QSize(40, 40), RenderOptions());
    EXPECT_EQ(again, 2u);
    ASSERT_EQ_WITHIN(rendered.count(), 2, 5000);
    EXPECT_FALSE(answerAt(rendered, 1).image.isNull());

    // A page the document lacks and a failing render are answered with a null image too.
    EXPECT_EQ(renderer.requestPage(9, QSize(40, 40), RenderOptions()), 3u);
    engine->config.renderFails = true;
    EXPECT_EQ(renderer.requestPage(1, QSize(40, 40), RenderOptions()), 4u);
    ASSERT_EQ_WITHIN(rendered.count(), 4, 5000);
    EXPECT_TRUE(answerAt(rendered, 2).image.isNull());
    EXPECT_TRUE(answerAt(rendered, 3).image.isNull());
}

TEST_F(RendererTest, AnswersForAnEarlierDocumentAreDropped)
{
    auto otherEngine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> other = openFakeDocument(otherEngine);
    ASSERT_NE(other, nullptr);

    ThreadedRenderer threaded(document.get());
    Renderer &renderer = threaded.renderer;
    QSignalSpy &rendered = threaded.rendered;

    engine->holdRenders();
    const quint64 early = renderer.requestPage(0, QSize(30, 30), RenderOptions());
    ASSERT_TRUE(engine->waitForRenderStarted());
    renderer.setDocument(other.get());
    const quint64 late = renderer.requestPage(0, QSize(30, 30), RenderOptions());
    EXPECT_NE(late, early);  // not merged with the earlier document's request
    engine->releaseRenders();

    ASSERT_EQ_WITHIN(rendered.count(), 1, 5000);
    EXPECT_EQ(answerAt(rendered, 0).id, late);
    EXPECT_EQ(otherEngine->renders, 1);
    // The earlier render ran to its end; its answer was dropped.
    EXPECT_EQ(engine->renders, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(rendered.count(), 1);
}

// A render that does not stop (the fake holds it inside the engine until released): the renderer goes at
// once, its thread ends on its own after the render, and the request queued behind it is not rendered.
TEST_F(RendererTest, DroppingTheRendererDoesNotWaitForARenderInProgress)
{
    engine->blockOperations();
    {
        Renderer renderer;
        renderer.setRenderMode(Renderer::MultiThreaded);
        renderer.setDocument(document.get());
        renderer.requestPage(0, QSize(30, 30), RenderOptions());
        renderer.requestPage(1, QSize(30, 30), RenderOptions());
        ASSERT_TRUE(engine->waitForBlockedOperation());
    }
    EXPECT_TRUE(engine->operationBlocked()) << "the renderer went while its render ran";
    engine->unblockOperations();
    // The render thread's share is the last one: the document goes when the render ends.
    document.reset();
    ASSERT_EQ_WITHIN(engine->handlersDeleted, 1, 5000);
    QTest::qWait(20);
    EXPECT_EQ(engine->renders, 1);
    EXPECT_EQ(engine->overlaps, 0);
}

}  // namespace

namespace {

// A render no longer wanted is aborted where it stands (the fake page would work on for a minute) and its
// answer never reaches a requester: its request withdrawn by id or as unwanted, the document unbound, or the
// renderer dropped.
TEST_F(RendererTest, ARenderNoLongerWantedIsAbortedAndItsAnswerDropped)
{
    engine->config.rendersUntilAborted = true;
    const std::vector<std::pair<const char *, std::function<void(Renderer &, quint64)>>> ways = {
        {"withdrawn by id", [](Renderer &renderer, quint64 id) { renderer.cancelRequests({id}); }},
        {"withdrawn as unwanted",
         [](Renderer &renderer, quint64) {
             EXPECT_EQ(renderer.dropPendingRequests([](const RenderRequest &r) { return r.page == 0; }), 1);
         }},
        {"document unbound", [](Renderer &renderer, quint64) { renderer.setDocument(nullptr); }},
    };
    int started = 0;
    for (const auto &[name, withdraw] : ways) {
        SCOPED_TRACE(name);
        const int aborted = engine->abortedRenders;
        ThreadedRenderer threaded(document.get());
        const quint64 id = threaded.renderer.requestPage(0, QSize(30, 30), RenderOptions());
        ASSERT_TRUE(engine->waitForRenderStarted(std::chrono::seconds(10), ++started));
        withdraw(threaded.renderer, id);
        ASSERT_EQ_WITHIN(engine->abortedRenders.load(), aborted + 1, 5000);
        QTest::qWait(20);
        EXPECT_EQ(threaded.rendered.count(), 0);
    }
    {
        Renderer renderer;
        renderer.setRenderMode(Renderer::MultiThreaded);
        renderer.setDocument(document.get());
        renderer.requestPage(0, QSize(30, 30), RenderOptions());
        ASSERT_TRUE(engine->waitForRenderStarted(std::chrono::seconds(10), ++started));
    }
    // The renderer's end stopped its render.
    ASSERT_EQ_WITHIN(engine->abortedRenders.load(), 4, 5000);
}

}  // namespace
