// One thread at a time inside a document's engine: the render thread, a text reader and the GUI thread
// share one document. Meant to run under ThreadSanitizer and AddressSanitizer as well.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "FreeMemory.h"
#include "IDocument.h"
#include "IPage.h"
#include "ITextContainer.h"
#include "SearchBus.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "WorkspaceFixtures.h"

using marvane::test::FakeEngine;
using marvane::test::openFakeDocument;
using marvane::test::ThreadedRenderer;

namespace {

// Renders every page on the render thread while a second thread walks the text pages and the GUI thread
// reads page sizes and page objects.
int renderReadAndMeasure(const std::shared_ptr<Engineer> &document, int rounds)
{
    ThreadedRenderer threaded(document.get());
    Renderer &renderer = threaded.renderer;
    QSignalSpy &rendered = threaded.rendered;
    const int pages = document->pageCount();

    std::atomic<int> characters{0};
    std::thread reader([&] {
        for (int round = 0; round < rounds; ++round) {
            for (int page = 0; page < pages; ++page) {
                // Text pages are engine objects: used under the engine lock for as long as they are used.
                QMutexLocker locker(&document->engineLock());
                const auto texts = document->getTextPages(page, 1);
                if (texts && !texts->empty())
                    characters += texts->front()->getWords().size();
            }
        }
    });

    int requested = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int page = 0; page < pages; ++page) {
            if (renderer.requestPage(page, QSize(120 + round, 160), RenderOptions()) != 0)
                ++requested;
            EXPECT_GT(document->pageSize(page).width(), 0);
            if (document->engineLock().tryLock()) {
                if (ofd::IPage *engine = document->getPageByNo(page)) {
                    EXPECT_EQ(engine->getCurPageNo(), page);
                }
                document->engineLock().unlock();
            }
        }
    }
    reader.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rendered.count() == requested; }, 60000));
    for (int i = 0; i < rendered.count(); ++i)
        EXPECT_FALSE(rendered.at(i).at(2).value<QImage>().isNull());
    return characters;
}

TEST(EngineLockTest, RealDocumentIsSharedByRenderTextAndGuiThreads)
{
    std::shared_ptr<Engineer> document =
        Engineer::makeEngineer(marvane::test::corpusPath("ofd/eleven_pages_font.ofd"));
    ASSERT_NE(document, nullptr);
    EXPECT_GT(renderReadAndMeasure(document, 2), 0);
}

TEST(EngineLockTest, FakeEngineIsNeverEnteredByTwoThreadsAtOnce)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 6;
    engine->config.pageTexts = {"一二三", "four", "five", "six", "seven", "eight"};
    engine->config.renderDelay = std::chrono::milliseconds(2);
    std::shared_ptr<Engineer> document = openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    EXPECT_GT(renderReadAndMeasure(document, 3), 0);
    EXPECT_EQ(engine->overlaps, 0);
    EXPECT_GT(engine->renders, 0);
}

TEST(EngineLockTest, CloseStopsASlowRenderBeforeTheHandlerGoes)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.renderDelay = std::chrono::milliseconds(200);
    std::shared_ptr<Engineer> document = openFakeDocument(engine);
    ASSERT_NE(document, nullptr);

    ThreadedRenderer threaded(document.get());
    Renderer &renderer = threaded.renderer;
    QSignalSpy &rendered = threaded.rendered;
    ASSERT_EQ(renderer.requestPage(0, QSize(64, 64), RenderOptions()), 1u);
    ASSERT_TRUE(engine->waitForRenderStarted());

    // The render in progress is asked to stop and the close returns; the handler goes when the render
    // ends, on the render thread.
    document->close();
    ASSERT_EQ_WITHIN(engine->handlersDeleted, 1, 5000);
    EXPECT_EQ(engine->overlaps, 0);
    EXPECT_EQ(engine->handlersDeletedWhileInside, 0);
    EXPECT_EQ(engine->handlersDeletedOnGuiThread, 0);

    // The request in progress is answered without an image (the page is no longer wanted), and so is one
    // made after the close.
    ASSERT_EQ(renderer.requestPage(1, QSize(64, 64), RenderOptions()), 2u);
    ASSERT_EQ_WITHIN(rendered.count(), 2, 5000);
    EXPECT_TRUE(rendered.at(0).at(2).value<QImage>().isNull());
    EXPECT_TRUE(rendered.at(1).at(2).value<QImage>().isNull());
    EXPECT_EQ(engine->renders, 1);
}

// An engine operation that does not stop (held for up to 30 s by the fake, whatever its control says):
// close returns while it still runs, and the handler is released exactly once after it ends, by the thread
// that ran it. Each operation other than a render runs under the file's operation control, which the close
// aborts.
TEST(EngineLockTest, CloseReturnsWhileAnOperationThatDoesNotStopRuns)
{
    const struct {
        const char *name;
        std::function<void(const std::shared_ptr<Engineer> &)> run;
        bool underOperationControl;
    } cases[] = {
        {"render", [](const std::shared_ptr<Engineer> &d) { d->render(0, QSize(30, 30), RenderOptions()); },
         false},
        {"text",
         [](const std::shared_ptr<Engineer> &d) {
             QMutexLocker locker(&d->engineLock());
             d->getTextPages(0, 2);
         },
         true},
        {"seal check", [](const std::shared_ptr<Engineer> &d) { d->signValidator(); }, true},
        {"search step",
         [](const std::shared_ptr<Engineer> &d) {
             SearchBus bus;
             if (bus.start(d.get(), {"word"}, 0, {}, 0))
                 bus.processSearch();
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = std::make_shared<FakeEngine>();
        engine->config.pageTexts = {"word", "word"};
        std::shared_ptr<Engineer> document = openFakeDocument(engine);
        ASSERT_NE(document, nullptr);

        engine->blockOperations();
        std::thread worker([&c, share = document] { c.run(share); });
        ASSERT_TRUE(engine->waitForBlockedOperation());
        document->close();
        EXPECT_TRUE(engine->operationBlocked()) << "close returned while the operation ran";
        EXPECT_EQ(engine->handlersDeleted, 0);
        EXPECT_FALSE(document->isOpened());
        EXPECT_EQ(EngineLock::filesStillInUse(), 1);

        engine->unblockOperations();
        worker.join();
        EXPECT_EQ(engine->handlersDeleted, 1);
        EXPECT_EQ(engine->closes, 1);
        EXPECT_EQ(engine->handlersDeletedOnGuiThread, 0);
        EXPECT_EQ(engine->handlersDeletedWhileInside, 0);
        EXPECT_EQ(engine->overlaps, 0);
        EXPECT_EQ(EngineLock::filesStillInUse(), 0);
        if (c.underOperationControl)
            EXPECT_EQ(engine->operationsEndedAborted, 1) << "the close aborted the operation's control";
        else
            EXPECT_EQ(engine->operationsWithControl, 0) << "a render has a control of its own";
    }
}

// Nothing inside the engine: close releases the handler at once.
TEST(EngineLockTest, AnIdleDocumentIsReleasedByTheClose)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> document = openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getTextPages(0, 1)->size(), 1u);
    EXPECT_EQ(engine->operationsWithControl, 1);
    document->close();
    EXPECT_EQ(engine->handlersDeleted, 1);
    EXPECT_EQ(EngineLock::filesStillInUse(), 0);
    EXPECT_FALSE(document->getTextPages(0, 1).has_value());
}

// The memory the documents freed is given back when the last one closes, but not on the thread that closes
// it (the window's, in the program): trimming the allocator after a long document takes some tens of
// milliseconds.
TEST(EngineLockTest, TheLastCloseGivesMemoryBackOffTheClosingThread)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> document = openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    const unsigned long onThisThread = FreeMemory::givenBackOnThisThread(), inAll = FreeMemory::givenBack();
    document->close();
    ASSERT_EQ(engine->handlersDeleted, 1);
    EXPECT_EQ(FreeMemory::givenBackOnThisThread(), onThisThread);
    EXPECT_TRUE(marvane::test::waitFor([&] { return FreeMemory::givenBack() > inAll; })) << "given back elsewhere";
}

// Documents closed one after another ask for one more give-back once the window has been idle a while, after
// the last of them, not one each: every task put on the pool wakes the pool thread idle the longest, and a
// give-back due for each close kept all of them, and the fonts they drew with, from ending.
TEST(EngineLockTest, DocumentsClosedOneAfterAnotherAskForOneIdleGiveBack)
{
    constexpr int kDocuments = 6;
    auto engine = std::make_shared<FakeEngine>();
    const unsigned long before = FreeMemory::givenBack();
    for (int i = 0; i < kDocuments; ++i) {
        std::shared_ptr<Engineer> document = openFakeDocument(engine);
        ASSERT_NE(document, nullptr);
        document->close();
        QTest::qWait(400);
    }
    ASSERT_EQ_WITHIN(FreeMemory::givenBack(), before + kDocuments, 5000);
    ASSERT_EQ_WITHIN(FreeMemory::givenBack(), before + kDocuments + 1, 10000);
    QTest::qWait(1500);
    EXPECT_EQ(FreeMemory::givenBack(), before + kDocuments + 1);
}

// A file retired while holders take and let go of the lock is closed exactly once, by whichever side lets go
// last, and never while a holder is inside the engine: thousands of rounds in which two holders lock and
// unlock until they see the retire done, so that it meets them at every point of their lock and unlock.
TEST(EngineLockTest, ARetiredFileIsClosedExactlyOnceWhateverTheHoldersDo)
{
    constexpr int kRounds = 4000;
    constexpr int kHolders = 2;
    auto engine = std::make_shared<FakeEngine>();
    const std::string path = engine->documentPath().toStdString();
    EngineLock lock;
    std::atomic<int> round{-1};        // the round the holders are to take part in
    std::atomic<bool> retired{false};  // the round's retire has returned
    std::atomic<int> cycles{0};        // the holders' locks and unlocks in this round
    std::atomic<int> finished{0};      // holders done with the rounds so far
    std::vector<std::thread> holders;
    for (int holder = 0; holder < kHolders; ++holder) {
        holders.emplace_back([&] {
            for (int mine = 0; mine < kRounds; ++mine) {
                while (round.load() < mine)
                    std::this_thread::yield();
                while (!retired.load()) {
                    const std::lock_guard<EngineLock> hold(lock);
                    if (ofd::IFileHandler *file = lock.file())
                        file->getCurrDoc()->getPageCount();
                    ++cycles;
                }
                ++finished;
            }
        });
    }
    for (int current = 0; current < kRounds; ++current) {
        ofd::IFileHandler *handler = engine->makeHandler();
        ASSERT_TRUE(handler->openFile(path));
        {
            const std::lock_guard<EngineLock> opening(lock);
            lock.open(handler);
        }
        cycles = 0;
        retired = false;
        round = current;
        // The retire comes after a number of the holders' cycles that varies from round to round.
        while (cycles.load() < current % 7)
            std::this_thread::yield();
        lock.retire();
        retired = true;
        while (finished.load() < kHolders * (current + 1))
            std::this_thread::yield();
        EXPECT_EQ(engine->handlersDeleted.load(), current + 1) << "round " << current;
        EXPECT_EQ(engine->closes.load(), current + 1) << "round " << current;
        EXPECT_EQ(EngineLock::filesStillInUse(), 0) << "round " << current;
        if (engine->handlersDeleted.load() != current + 1)
            break;
    }
    round = kRounds;
    retired = true;
    for (std::thread &holder : holders)
        holder.join();
    EXPECT_EQ(engine->handlersDeletedWhileInside.load(), 0);
    EXPECT_EQ(engine->overlaps.load(), 0);
}

TEST(EngineLockTest, DroppedDocumentOutlivesTheRenderInProgress)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.renderDelay = std::chrono::milliseconds(100);
    std::shared_ptr<Engineer> document = openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    QPointer<Engineer> watched(document.get());

    ThreadedRenderer threaded(document.get());
    Renderer &renderer = threaded.renderer;
    QSignalSpy &rendered = threaded.rendered;
    renderer.requestPage(0, QSize(64, 64), RenderOptions());
    renderer.requestPage(1, QSize(64, 64), RenderOptions());
    ASSERT_TRUE(engine->waitForRenderStarted());

    // The owner lets go while the render thread still renders: the render thread's share keeps the
    // document until the render ends, and the GUI thread deletes it afterwards.
    document.reset();
    ASSERT_TRUE_WITHIN(watched.isNull(), 5000);
    EXPECT_EQ(engine->handlersDeleted, 1);
    EXPECT_EQ(engine->overlaps, 0);
    EXPECT_EQ(renderer.document(), nullptr);
    ASSERT_EQ_WITHIN(rendered.count(), 2, 5000);
    EXPECT_TRUE(rendered.at(1).at(2).value<QImage>().isNull());
}

}  // namespace
