// An operation's clock counts the processor time of a step it hands to another thread and waits for, also
// when it is looked at only on the thread that handed the step off; between readings of the processor clock
// it answers a bound that is never below the time used.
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

// Between readings of the processor clock the clock answers from the steady time gone by, which the thread's
// processor time cannot outrun, and from what the thread was lent: thousands of looks at the bound make no
// reading of the processor clock, a lent step counts in it at once, and a full look reads the clock once.
TEST(OperationClock, ItsBoundBetweenReadingsReadsNoProcessorClock)
{
    ofd::OperationClock clock;
    clock.begin();
    const unsigned long long readings = ofd::OperationClock::processorReadings();
    double bound = 0;
    for (int look = 0; look < 10000; ++look)
        bound = clock.usedAtMost();
    EXPECT_EQ(ofd::OperationClock::processorReadings(), readings) << "the bound reads no processor clock";

    ofd::OperationClock::lend(0.5);
    EXPECT_GE(clock.usedAtMost(), bound + 0.5) << "a lent step counts before the next reading";
    EXPECT_EQ(ofd::OperationClock::processorReadings(), readings);
    clock.used();
    EXPECT_EQ(ofd::OperationClock::processorReadings(), readings + 1) << "a full look reads the clock once";
    ofd::OperationClock::lend(-0.5);  // leave this thread's books as they were
}

}  // namespace
