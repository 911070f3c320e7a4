// An operation's clock counts the processor time of a step it hands to another thread and waits for, also
// when it is looked at only on the thread that handed the step off; between readings of the processor clock
// it answers a bound that is never below the time used.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "Engine/OperationClock.h"
#include "Render/InlineFills.h"

namespace {

// What another thread used for this one is an entry in the books, not a measurement: the clock shows it whole.
TEST(OperationClock, CountsWhatAnotherThreadIsLentForIt)
{
    ofd::OperationClock clock;
    const double before = clock.used();
    ofd::OperationClock::lend(1000.0);
    EXPECT_GE(clock.used() - before, 1000.0);
    ofd::OperationClock::lend(-1000.0);  // leave this thread's books as they were
}

// A step handed to a pool thread is lent back to the thread that waited for it; a step that ran here is
// counted by this thread's own clock and lends nothing.
TEST(OperationClock, AStepHandedToAPoolThreadIsLentBackAndOneRunHereIsNot)
{
    const double lentBefore = ofd::OperationClock::threadSeconds() - ofd::OperationClock::ownSeconds();
    std::thread::id ranOn;
    ofd::InlineFills::run([&] {
        ranOn = std::this_thread::get_id();
        volatile unsigned sink = 0;
        for (unsigned i = 0; i < 20000000; ++i)
            sink = sink + i;
    });
    const double lentAfter = ofd::OperationClock::threadSeconds() - ofd::OperationClock::ownSeconds();
    if (ranOn == std::this_thread::get_id())
        EXPECT_NEAR(lentAfter, lentBefore, 1e-9);
    else
        EXPECT_GT(lentAfter, lentBefore);
}

// Between readings of the processor clock the clock answers from the steady time gone by: never less than
// the processor time used, a lent step included; a count begun from the thread's last reading holds at most
// a millisecond more than the operation used.
TEST(OperationClock, ItsBoundBetweenReadingsIsNeverBelowTheTimeUsed)
{
    const auto steadySeconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    ofd::OperationClock::ownSeconds();  // a reading of this thread to begin from
    ofd::OperationClock clock;
    clock.begin();
    const double begun = clock.used();
    EXPECT_GE(begun, 0.0);
    EXPECT_LT(begun, 0.0011);

    volatile unsigned sink = 0;
    for (int round = 0; round < 20; ++round) {
        for (unsigned i = 0; i < 300000; ++i)
            sink = sink + i;
        if (round == 10)
            ofd::OperationClock::lend(0.5);
        const double bound = clock.usedAtMost();
        const double boundAt = steadySeconds();
        const double used = clock.used();
        // What was used after the bound was taken is at most the steady time since.
        EXPECT_GE(bound, used - (steadySeconds() - boundAt)) << round;
        if (round == 10)
            EXPECT_GE(bound, 0.5);
    }
    ofd::OperationClock::lend(-0.5);  // leave this thread's books as they were
}

}  // namespace
