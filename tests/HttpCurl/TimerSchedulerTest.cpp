/*
 * Checks a process-wide scheduler that calls timer callbacks periodically on a thread of its own.
 * The fixture starts the scheduler before each test and afterwards removes the timers whose
 * handles add recorded. The scheduler is static state, so its handle count carries over from test
 * to test. Lower time bounds follow from the periods, while upper bounds are wide because a loaded
 * machine may delay a thread.
 */
#include "TimerScheduler.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Event.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

class TimerSchedulerTest : public testing::Test {
protected:
    // Runs before each fixture test in the same process, so starting a scheduler that already runs
    // has to be harmless.
    void SetUp() override { TimerScheduler::createTimerScheduler(); }
    void TearDown() override
    {
        // Some tests have already removed a handle that is still listed here, so removing it twice
        // has to be harmless too.
        for (int handle : handles)
            TimerScheduler::removeTimer(handle);
    }

    // Records the handle for TearDown; a timer added directly through addTimer would go on firing
    // into later tests.
    int add(std::chrono::milliseconds period, std::function<void()> callback)
    {
        handles.push_back(TimerScheduler::addTimer(period, std::move(callback)));
        return handles.back();
    }

    std::vector<int> handles;
};

TEST_F(TimerSchedulerTest, TimersFireAtTheirPeriods)
{
    std::mutex mutex;
    std::vector<double> fast, slow;
    const Clock::time_point start = Clock::now();
    auto since = [start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    add(100ms, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        fast.push_back(since());
    });
    add(150ms, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        slow.push_back(since());
    });
    // Wait for the fires rather than a fixed time: on a loaded machine a timer may be late, never early.
    const Clock::time_point deadline = start + 5s;
    // Three fast and two slow fires are due after about 300 ms. After 5 s the loop gives up and
    // leaves the failure to the assertions below.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if ((fast.size() >= 3 && slow.size() >= 2) || Clock::now() > deadline)
                break;
        }
        std::this_thread::sleep_for(10ms);
    }
    // The timers are still active, so the lock is held while the vectors are examined.
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_GE(fast.size(), 3u);
    ASSERT_GE(slow.size(), 2u);
    // Each fire comes one period after the one before (within scheduling slack), not all at once.
    for (size_t i = 0; i < 3; ++i) {
        // The first fire is measured from the start. For 100 ms fires at 100, 200 and 300 every
        // gap is 100, above the limit of 80, and the third may come as late as 700.
        const double previous = i == 0 ? 0.0 : fast[i - 1];
        EXPECT_GE(fast[i] - previous, 100.0 - 20.0) << i;
        EXPECT_LE(fast[i], 100.0 * (i + 1) + 400.0) << i;
    }
    for (size_t i = 0; i < 2; ++i) {
        const double previous = i == 0 ? 0.0 : slow[i - 1];
        EXPECT_GE(slow[i] - previous, 150.0 - 20.0) << i;
        EXPECT_LE(slow[i], 150.0 * (i + 1) + 400.0) << i;
    }
}

TEST_F(TimerSchedulerTest, HandlesCountUpAndAreNotReused)
{
    int a = add(10s, [] {});
    int b = add(10s, [] {});
    TimerScheduler::removeTimer(b);
    // The number freed by removing b is not given out again: if a is 1, b is 2 and c is 3. The 10
    // s periods keep these callbacks from firing meanwhile.
    int c = add(10s, [] {});
    EXPECT_GE(a, 1);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
}

TEST_F(TimerSchedulerTest, CallbackThatRemovesItsOwnTimerRunsOnce)
{
    std::atomic<int> runs{0};
    // The callback needs its own handle, which is known only after add returns, so both sides
    // share an atomic that is filled in afterwards.
    auto handle = std::make_shared<std::atomic<int>>(0);
    *handle = add(10ms, [&runs, handle] {
        ++runs;
        // Removal from inside the callback must not wait for that callback to end, as removal from
        // another thread does, or the timer thread would wait for itself.
        TimerScheduler::removeTimer(handle->load());
    });
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(runs.load(), 1);
}

TEST_F(TimerSchedulerTest, NewShortTimerWakesAnIdleThread)
{
    add(5s, [] {});  // the thread now sleeps towards this one
    std::this_thread::sleep_for(20ms);
    network::Event fired(false);
    const Clock::time_point start = Clock::now();
    add(50ms, [&fired] { fired.set(); });
    // Had the thread slept on towards the 5 s timer, this wait of 2 s would run out.
    ASSERT_TRUE(fired.wait(2000));
    EXPECT_LT(Clock::now() - start, 500ms);
}

TEST_F(TimerSchedulerTest, ThrowingCallbackIsReportedAndTimersGoOn)
{
    testing::internal::CaptureStderr();
    std::atomic<int> throws{0};
    add(20ms, [&throws] {
        ++throws;
        throw std::runtime_error("timer failed");
    });
    network::Event later(false);
    add(60ms, [&later] { later.set(); });
    EXPECT_TRUE(later.wait(2000));
    // Called by hand so that the throwing timer is gone before the captured text is read. The
    // handles are then cleared, leaving the later automatic call nothing to remove.
    TearDown();
    handles.clear();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GE(throws.load(), 2);
    EXPECT_NE(err.find("timer failed"), std::string::npos) << err;
}

TEST_F(TimerSchedulerTest, RemoveWaitsForARunningCallback)
{
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    int handle = add(10ms, [&] {
        inside = true;
        std::this_thread::sleep_for(100ms);
        finished = true;
    });
    // Ensures that the removal below falls into the callback's 100 ms sleep.
    while (!inside)
        std::this_thread::sleep_for(1ms);
    TimerScheduler::removeTimer(handle);
    EXPECT_TRUE(finished.load()) << "what the callback uses may be released once removeTimer returns";
}

TEST_F(TimerSchedulerTest, StopJoinsTheThreadAndStartResumesTimers)
{
    std::atomic<int> runs{0};
    add(20ms, [&runs] { ++runs; });
    std::this_thread::sleep_for(100ms);
    TimerScheduler::stopTimerScheduler();
    const int stoppedAt = runs;
    EXPECT_GT(stoppedAt, 0);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(runs.load(), stoppedAt);
    // The timer was added before the stop and is not added again, so a stop has to keep the
    // registered timers.
    TimerScheduler::createTimerScheduler();
    std::this_thread::sleep_for(100ms);
    EXPECT_GT(runs.load(), stoppedAt);
}

// Global because atexit takes a plain function, which cannot capture a counter.
std::atomic<int> exitTicks{0};

void checkNoTickAfterStop()
{
    const int ticks = exitTicks;
    std::this_thread::sleep_for(30ms);
    std::fprintf(stderr, exitTicks == ticks ? "timer thread stopped" : "timer thread still running");
}

TEST(TimerScheduler, RunningThreadIsStoppedAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(checkNoTickAfterStop);  // registered first, so it runs after the scheduler's stop
            TimerScheduler::createTimerScheduler();
            TimerScheduler::addTimer(1ms, [] { ++exitTicks; });
            std::this_thread::sleep_for(20ms);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "^timer thread stopped$");
}

}  // namespace
