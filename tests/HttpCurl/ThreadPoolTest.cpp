/*
 * Checks a worker pool together with the named threads, the manual-reset event and the result type
 * that go with it. Events and atomic counters bring workers to known points, so that the order of
 * steps between the test's thread and the workers does not hang on sleeps alone. A pool has to be
 * started before its tasks leave the caller's thread, and stop() ends its workers.
 */
#include "Event.h"
#include "ResultMessage.h"
#include "Thread.h"
#include "ThreadPool.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using network::Event;
using network::ResultMessage;
using network::Thread;
using network::ThreadPool;

namespace {

// The numbers come from a count kept for the whole process, so exact names can be expected only
// where no other test has built a Thread.
TEST(ThreadPool, FirstPoolOfTheProcessNamesItsWorkersThread1ToThread4)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no Thread was built before
    // The block runs in a child process and the pattern is matched against its stderr, which is
    // why the names are printed there.
    EXPECT_EXIT(
        {
            ThreadPool pool("HttpThreadPool");
            pool.start(4);
            for (const std::string &name : pool.threadNames())
                std::fprintf(stderr, "%s ", name.c_str());
            pool.stop();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^Thread1 Thread2 Thread3 Thread4 $");
}

TEST(Thread, NamesCountEveryThreadBuiltAndAGivenNameIsKept)
{
    Thread named([] {}, "worker");
    Thread first([] {});
    Thread second([] {});
    EXPECT_EQ(named.name(), "worker");
    // Earlier tests may have moved the count, so only the step is checked: substr(6) turns
    // "Thread7" into 7, and the next name must be "Thread8".
    const int n = std::stoi(first.name().substr(6));
    EXPECT_EQ(first.name(), "Thread" + std::to_string(n));
    EXPECT_EQ(second.name(), "Thread" + std::to_string(n + 1));

    std::string seen;
    Thread runner([&seen] { seen = Thread::currentName(); }, "runner");
    runner.start();
    // The join also orders the runner's write to the plain string before the read below.
    runner.join();
    EXPECT_EQ(seen, "runner");
}

TEST(ThreadPool, UnstartedPoolRunsTasksInline)
{
    ThreadPool pool("idle");
    std::thread::id ranOn;
    pool.run([&ranOn] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // As the task runs inside run() itself, the exception of calling an empty function reaches the
    // caller.
    EXPECT_THROW(pool.run(std::function<void()>()), std::bad_function_call);
}

TEST(ThreadPool, WorkersRunTasksConcurrently)
{
    ThreadPool pool("busy");
    pool.start(4);
    std::atomic<int> inside{0};
    std::atomic<int> peak{0};
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i) {
        pool.run([&] {
            int now = ++inside;
            int seen = peak;
            // Raises peak to now unless it is already as high. A failed exchange reloads seen:
            // with now 3 and another worker storing 4, the loop ends without lowering the peak.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(50ms);
            --inside;
            // Counted last, so once done reaches 8 no task touches the captured counters any more.
            ++done;
        });
    }
    while (done < 8)
        std::this_thread::sleep_for(5ms);
    // Eight tasks on four workers: at most four can overlap, and the 50 ms sleep gives all four
    // time to be inside together.
    EXPECT_EQ(peak.load(), 4);
    pool.stop();
}

TEST(ThreadPool, StopJoinsWorkersAndDropsQueuedTasks)
{
    ThreadPool pool("stopping");
    pool.start(1);
    Event started(false);
    Event release(false);
    std::atomic<int> ran{0};
    pool.run([&] {
        started.set();
        release.wait();
        ++ran;
    });
    // The only worker must be inside the first task before more are added, so that the next five
    // stay queued.
    ASSERT_TRUE(started.wait(5000));
    for (int i = 0; i < 5; ++i)
        pool.run([&ran] { ++ran; });
    // stop() blocks until the busy worker ends, and that worker waits for release, so stop() needs
    // a thread of its own; called here it would deadlock.
    std::thread stopper([&pool] { pool.stop(); });
    while (pool.isRunning())  // until stop() has begun and waits for the busy worker
        std::this_thread::sleep_for(1ms);
    release.set();
    stopper.join();
    // The busy task finished; the worker may have taken one more waiting task during the stop, no more.
    EXPECT_GE(ran.load(), 1);
    EXPECT_LE(ran.load(), 2);
    // Gives a wrongly kept task time to show itself after the stop.
    std::this_thread::sleep_for(50ms);
    EXPECT_LE(ran.load(), 2);
}

TEST(ThreadPool, ThrowingTaskIsReportedAndTheWorkerGoesOn)
{
    ThreadPool pool("faulty");
    pool.start(1);
    testing::internal::CaptureStderr();
    pool.run([] { throw std::runtime_error("broken task"); });
    // An int is no std::exception, so it has no reason text and takes the other message.
    pool.run([] { throw 42; });
    Event done(false);
    // With one worker, this event is set only if that worker survived both exceptions.
    pool.run([&done] { done.set(); });
    EXPECT_TRUE(done.wait(5000));
    pool.stop();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("exception caught in ThreadPool faulty\nreason: broken task\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Unknown exception caught in ThreadPool faulty\n"), std::string::npos) << err;
}

TEST(Event, ManualResetAndTimedWait)
{
    Event event(false);
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.wait(0));
    EXPECT_FALSE(event.wait(30));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 30ms);
    EXPECT_FALSE(event.isSetted());

    std::thread setter([&event] {
        std::this_thread::sleep_for(20ms);
        event.set();
    });
    EXPECT_TRUE(event.wait());
    setter.join();
    EXPECT_TRUE(event.wait(0));  // a wait does not clear the event
    EXPECT_TRUE(event.isSetted());
    event.unset();
    EXPECT_FALSE(event.wait(0));
    EXPECT_TRUE(Event(true).wait(0));
}

TEST(ResultMessage, EmptyTextIsSuccessAndFailureAlwaysHasAText)
{
    ResultMessage ok;
    EXPECT_TRUE(ok.wasOk());
    EXPECT_TRUE(static_cast<bool>(ok));
    EXPECT_FALSE(!ok);

    // Empty text means success, so a failure without a text gets a substitute; otherwise it would
    // read as a success.
    ResultMessage unknown = ResultMessage::fail("");
    EXPECT_TRUE(unknown.failed());
    EXPECT_EQ(unknown.getErrorMessage(), "Unknown Error");

    ResultMessage a = ResultMessage::fail("disk full");
    ResultMessage b("disk full");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != ok);
    ResultMessage moved = std::move(b);
    EXPECT_EQ(moved.getErrorMessage(), "disk full");
}

}  // namespace
