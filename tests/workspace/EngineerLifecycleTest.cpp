// The facade's own bookkeeping over the fake engine: who releases the handler, repeated loads, the
// rectangle conversions, the reads for the window.
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "BackgroundReaders.h"
#include "FakeEngine.h"
#include "IDocument.h"
#include "WaitFor.h"

using marvane::test::FakeEngine;
using marvane::test::HeldRender;
using marvane::test::openFakeDocument;

namespace {

TEST(EngineerLifecycleTest, HandlerIsReleasedOnceByCloseTheNextLoadOrTheDestructor)
{
    auto engine = std::make_shared<FakeEngine>();
    {
        std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
        ASSERT_NE(engineer, nullptr);
        engineer->close();
        EXPECT_EQ(engine->closes, 1);
        EXPECT_EQ(engine->handlersDeleted, 1);
        engineer->close();
        EXPECT_EQ(engine->closes, 1);
    }
    EXPECT_EQ(engine->handlersDeleted, 1);

    {
        std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
        ASSERT_NE(engineer, nullptr);
        // A load that fails at once still releases the handler held so far.
        EXPECT_EQ(engineer->load(QStringLiteral("/no/such/folder/file.pdf")), ErrorHandler::FileNotFound);
        EXPECT_EQ(engine->closes, 2);
        EXPECT_EQ(engine->handlersDeleted, 2);
    }

    {
        std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
        ASSERT_NE(engineer, nullptr);
    }
    // Dropped without close: the destructor releases it.
    EXPECT_EQ(engine->handlersMade, 3);
    EXPECT_EQ(engine->closes, 3);
    EXPECT_EQ(engine->handlersDeleted, 3);
}

TEST(EngineerLifecycleTest, ClosingIsAnnouncedWhileTheEngineObjectsStillLive)
{
    // Views holding the engine's outline or attachment pointers drop them on closing: it must come before
    // the handler goes, once per release, and never when nothing is open.
    auto engine = std::make_shared<FakeEngine>();
    engine->config.outline = {{"A", 0, {}}};
    std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
    ASSERT_NE(engineer, nullptr);
    // The engine's outline tree as a view keeps it: read for the window, and dropped at closing.
    QObject view;
    ofd::BookmarkNode *held = nullptr;
    const auto holdOutline = [&] {
        engineer->readForWindow(
            &view, [](ofd::IDocument &document, const ofd::RenderControl &) { return document.getBookmarkNode(); },
            [&held](ofd::BookmarkNode *outline) { held = outline; });
        return marvane::test::waitFor([&held] { return held != nullptr; }, 10000);
    };
    int handlersLeftAtClosing = -1;
    int closings = 0;
    QObject::connect(engineer.get(), &Engineer::closing, [&] {
        ++closings;
        handlersLeftAtClosing = engine->handlersMade - engine->handlersDeleted;
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->children.at(0)->title, "A");
        held = nullptr;
    });

    ASSERT_TRUE(holdOutline());
    engineer->close();
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(handlersLeftAtClosing, 1);
    engineer->close();
    EXPECT_EQ(closings, 1) << "nothing open, nothing announced";

    ASSERT_EQ(engineer->load(engine->documentPath("ofd")), ErrorHandler::NoError);
    ASSERT_TRUE(holdOutline());
    ASSERT_EQ(engineer->load(engine->documentPath("ofd")), ErrorHandler::NoError);
    EXPECT_EQ(closings, 2) << "a new load releases the document before it";
    ASSERT_TRUE(holdOutline());
    // The window read's worker may still hold its share for a moment after the answer came: the last share then
    // goes on the worker, and the object ends on the window's thread at its next turn.
    engineer.reset();
    EXPECT_TRUE(marvane::test::waitFor([&] { return closings == 3; })) << "so does the end of the object";
    EXPECT_EQ(closings, 3);
}

// Reads for the window run on the document's worker, one at a time in the order asked, and their answers come
// on the window's thread; a read asked while a render holds the engine returns at once. An answer no longer
// wanted (its receiver gone, its document closed or opened anew since it was asked) is dropped.
TEST(EngineerLifecycleTest, ReadsForTheWindowRunOnAWorkerAndAnswersNoLongerWantedAreDropped)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
    ASSERT_NE(engineer, nullptr);
    const std::thread::id window = std::this_thread::get_id();
    std::atomic<int> readsOnTheWindowsThread{0};
    std::vector<int> shown;
    QObject receiver;
    auto ask = [&](QObject *to, int value) {
        engineer->readForWindow(
            to,
            [&, value](ofd::IDocument &document, const ofd::RenderControl &) {
                if (std::this_thread::get_id() == window)
                    ++readsOnTheWindowsThread;
                return document.getPageCount() * 100 + value;
            },
            [&, window](int answer) {
                EXPECT_EQ(std::this_thread::get_id(), window);
                shown.push_back(answer);
            });
    };
    for (int value = 0; value < 5; ++value)
        ask(&receiver, value);
    ASSERT_EQ_WITHIN(shown.size(), 5u, 10000);
    EXPECT_EQ(shown, std::vector<int>({300, 301, 302, 303, 304}));

    // Each case asks while a render holds the engine, ends the wish for the answer, then asks once more: only
    // that last answer comes.
    struct Case {
        const char *what;
        std::function<void(HeldRender &)> endTheWish;
    };
    const Case cases[] = {
        {"the receiver is gone",
         [&](HeldRender &) {
             auto gone = std::make_unique<QObject>();
             ask(gone.get(), 1);
         }},
        {"the document closed and opened anew",
         [&](HeldRender &render) {
             ask(&receiver, 1);
             engineer->close();
             render.release();
             ASSERT_EQ(engineer->load(engine->documentPath()), ErrorHandler::NoError);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        {
            HeldRender render(*engine, *engineer);
            c.endTheWish(render);
        }
        ask(&receiver, 9);
        ASSERT_EQ_WITHIN(shown.size(), 1u, 10000);
        QTest::qWait(20);
        EXPECT_EQ(shown, std::vector<int>({309}));
    }
    EXPECT_EQ(readsOnTheWindowsThread, 0);
}

TEST(EngineerLifecycleTest, EverySuccessfulLoadCompletesAnew)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 4;
    std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
    ASSERT_NE(engineer, nullptr);
    QSignalSpy status(engineer.get(), &Engineer::statusChanged);

    engine->config.pageCount = 7;
    EXPECT_EQ(engineer->load(engine->documentPath("ofd")), ErrorHandler::NoError);
    EXPECT_EQ(engineer->status(), Engineer::Ready);
    EXPECT_TRUE(engineer->isOpened());
    EXPECT_EQ(engineer->pageCount(), 7);
    EXPECT_EQ(engineer->getDocumentFormatExt(), "ofd");
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(0).at(0).value<Engineer::Status>(), Engineer::Loading);
    EXPECT_EQ(status.at(1).at(0).value<Engineer::Status>(), Engineer::Ready);
}

TEST(EngineerLifecycleTest, PasswordIsAskedOnceAndGoesToTheEngineAsUtf8)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.password = "口令 ü";
    int asked = 0;
    Engineer::setPasswordPrompt([&asked](QString &password, bool) {
        ++asked;
        password = QStringLiteral("口令 ü");
        return true;
    });
    std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
    Engineer::setPasswordPrompt({});
    ASSERT_NE(engineer, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(engine->lastPassword(), "口令 ü");
    EXPECT_EQ(engineer->error(), ErrorHandler::NoError);
}

TEST(EngineerLifecycleTest, FactoryWithoutAHandlerIsInvalidFormat)
{
    std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
    auto engine = std::make_shared<FakeEngine>();
    engineer->setHandlerFactory([](Engineer::DocumentFormat) { return nullptr; });
    QSignalSpy status(engineer.get(), &Engineer::statusChanged);
    EXPECT_EQ(engineer->load(engine->documentPath()), ErrorHandler::InvalidFileFormat);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).value<Engineer::Status>(), Engineer::Error);
}

// A view rectangle through the forward conversion and back must give itself; the forward results are
// checked against hand-worked values on a 200 x 300 page.
TEST(EngineerLifecycleTest, RectangleConversionsAreEachOthersInverse)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageSize = QSize(200, 300);
    std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
    ASSERT_NE(engineer, nullptr);

    const QRectF view(10, 20, 30, 40);
    struct Case {
        int turns;
        QRectF doc;
    };
    for (const Case &c : {Case{0, QRectF(10, 280, 30, -40)}, Case{1, QRectF(20, 40, 40, -30)},
                          Case{2, QRectF(160, 60, 30, -40)}, Case{3, QRectF(140, 290, 40, -30)},
                          Case{4, QRectF(10, 280, 30, -40)}}) {
        SCOPED_TRACE(c.turns);
        const Rotation rotation{c.turns};
        const QRectF doc = engineer->transViewToDocCoordinates(0, rotation, view);
        EXPECT_EQ(doc, c.doc);
        EXPECT_EQ(engineer->transDocCoordinatesToView(0, rotation, doc), view);
    }
    // Fractions go through single precision and come back within its error.
    const QRectF fine(12.3456789, 98.7654321, 0.123456, 45.6789);
    for (int turns = 0; turns < 4; ++turns) {
        const QRectF back =
            engineer->transDocCoordinatesToView(0, Rotation{turns}, engineer->transViewToDocCoordinates(0, Rotation{turns}, fine));
        EXPECT_NEAR(back.x(), fine.x(), 1e-4);
        EXPECT_NEAR(back.y(), fine.y(), 1e-4);
        EXPECT_NEAR(back.width(), fine.width(), 1e-4);
        EXPECT_NEAR(back.height(), fine.height(), 1e-4);
    }
    EXPECT_EQ(engineer->transViewToDocCoordinates(5, Rotation{0}, view), QRectF(0, 0, 0, 0));

    engine->config.pageSize = QSize(0, 300);
    std::shared_ptr<Engineer> flat = openFakeDocument(engine);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->transViewToDocCoordinates(0, Rotation{1}, view), QRectF(0, 0, 0, 0));
    EXPECT_EQ(flat->transDocCoordinatesToView(0, Rotation{1}, view), QRectF(0, 0, 0, 0));
    EXPECT_EQ(Engineer::makeEngineer()->transViewToDocCoordinates(0, Rotation{0}, view), QRectF(0, 0, 0, 0));
}

TEST(EngineerLifecycleTest, PageSizesAreReadOnceAndForgottenAtClose)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
    ASSERT_NE(engineer, nullptr);
    const int before = engine->pageLookups;
    EXPECT_EQ(before, 0) << "the open looks no page up";
    for (int round = 0; round < 3; ++round)
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(engineer->pageSize(page), QSizeF(210, 297));
    EXPECT_EQ(engine->pageLookups - before, 3) << "the open reads no page's size";
    engineer->close();
    EXPECT_EQ(engineer->pageSize(0), QSizeF(-1, -1));
}

}  // namespace

namespace {

// Close does not wait for a slow render to its end: the render holds the engine lock, and close aborts it
// before it waits for the lock. A render that starts while close runs is stopped too.
TEST(EngineerLifecycleTest, CloseStopsARenderUnderWayInsteadOfWaitingForIt)
{
    auto engine = std::make_shared<marvane::test::FakeEngine>();
    engine->config.rendersUntilAborted = true;
    std::shared_ptr<Engineer> document = marvane::test::openFakeDocument(engine);
    ASSERT_NE(document, nullptr);
    QImage image(1, 1, QImage::Format_ARGB32);
    std::thread renderThread([&] { image = document->render(0, QSize(30, 30), RenderOptions()); });
    ASSERT_TRUE(engine->waitForRenderStarted());
    document->close();
    renderThread.join();
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(engine->abortedRenders, 1);
    EXPECT_EQ(engine->handlersDeleted, 1);
}

}  // namespace

// A page-size reader holds its document for one page at a time: the document's last owner does not wait for it,
// and the program's end does (the application object waits for every reader as it goes), until the reader has
// let go of the document too.
TEST(EngineerLifecycleTest, ThePageSizeReaderIsWaitedForAtTheEndAndLetsGoOfItsDocumentFirst)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 3;
    engine->heldLookupPage = 1;
    std::shared_ptr<Engineer> engineer = openFakeDocument(engine);
    ASSERT_NE(engineer, nullptr);
    const int before = engine->pageLookups;
    engineer->layoutPageSize(2);
    // The reader has passed page 1 to the engine, where it waits.
    for (int waited = 0; engine->pageLookups - before < 2 && waited < 30000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(engine->pageLookups - before, 2);
    const std::weak_ptr<Engineer> document = engineer;
    engineer.reset();
    EXPECT_FALSE(BackgroundReaders::waitUntilNoneRun(std::chrono::milliseconds(50))) << "held on page 2";
    engine->heldLookupPage = -1;
    EXPECT_TRUE(BackgroundReaders::waitUntilNoneRun(std::chrono::seconds(30)));
    EXPECT_TRUE(document.expired());
}
