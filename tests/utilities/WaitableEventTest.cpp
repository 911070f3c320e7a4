/*
 * Checks a waitable event from one thread and from several. The first constructor flag chooses
 * manual reset, the second the initial state. With automatic reset a successful wait or an
 * IsSignaled call uses the signal up; with manual reset the signal stays until Reset. The threaded
 * tests count woken waiters in an atomic and poll it with a time limit.
 */
#include <atomic>
#include <memory>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "WaitableEvent.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits (up to a few seconds) until the counter reaches the value.
bool reaches(const std::atomic<int> &counter, int value)
{
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (counter.load() < value && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reads once more, so a value reached just as time ran out still counts.
    return counter.load() >= value;
}

TEST(WaitableEvent, AutoResetEventIsConsumedByOneWait)
{
    WaitableEvent event(false, true);
    event.Wait();
    EXPECT_FALSE(event.IsSignaled());
    event.Signal();
    // Asking is itself a wait of zero length here: it uses the signal up, so the next call gives
    // false.
    EXPECT_TRUE(event.IsSignaled());
    EXPECT_FALSE(event.IsSignaled());
    event.Signal();
    EXPECT_TRUE(event.TimedWait(0));
    EXPECT_FALSE(event.TimedWait(0));
}

TEST(WaitableEvent, ManualResetEventStaysSetUntilReset)
{
    WaitableEvent event(true, false);
    EXPECT_FALSE(event.IsSignaled());
    event.Signal();
    for (int i = 0; i < 3; ++i) {
        event.Wait();
        EXPECT_TRUE(event.TimedWait(0));
        EXPECT_TRUE(event.IsSignaled());
    }
    event.Reset();
    EXPECT_FALSE(event.IsSignaled());
    EXPECT_FALSE(event.TimedWait(0));
}

TEST(WaitableEvent, TimedWaitGivesUpAfterItsTime)
{
    WaitableEvent event(false, false);
    auto start = Clock::now();
    EXPECT_FALSE(event.TimedWait(1500));
    // Allows 10 ms of slack for clock granularity.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1490));
}

TEST(WaitableEvent, SignalFromAnotherThreadWakesTheWaiter)
{
    WaitableEvent event(false, false);
    std::thread signaller([&event] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.Signal();
    });
    EXPECT_TRUE(event.TimedWait(10000));
    signaller.join();
    // The successful wait has already consumed the signal.
    EXPECT_FALSE(event.IsSignaled());
}

TEST(WaitableEvent, AutoResetReleasesOneWaiterPerSignal)
{
    WaitableEvent event(false, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            event.Wait();
            ++woken;
        });
    for (int expected = 1; expected <= 3; ++expected) {
        // Sent only after the previous waiter had its time to wake, because an automatic event
        // does not count signals that nobody has taken.
        event.Signal();
        EXPECT_TRUE(reaches(woken, expected));
        // Gives a second waiter, released by mistake, time to show up in the counter.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(woken.load(), expected);
    }
    for (std::thread &waiter : waiters)
        waiter.join();
}

TEST(WaitableEvent, ManualResetReleasesEveryWaiter)
{
    WaitableEvent event(true, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            event.Wait();
            ++woken;
        });
    event.Signal();
    EXPECT_TRUE(reaches(woken, 4));
    for (std::thread &waiter : waiters)
        waiter.join();
    EXPECT_TRUE(event.IsSignaled());
}

TEST(WaitableEvent, ReleasedStateIsAdoptedByAnotherEvent)
{
    auto first = std::make_unique<WaitableEvent>(true, false);
    void *state = first->Release();
    ASSERT_NE(state, nullptr);
    // Ownership can be given away once; after that there is nothing left to release.
    EXPECT_EQ(first->Release(), nullptr);
    first.reset();  // frees nothing: the state is handed on

    WaitableEvent second(state);
    EXPECT_FALSE(second.IsSignaled());
    second.Signal();
    // The manual reset setting came with the state: the signal survives this wait.
    EXPECT_TRUE(second.TimedWait(0));
    EXPECT_TRUE(second.IsSignaled());
}

}  // namespace
