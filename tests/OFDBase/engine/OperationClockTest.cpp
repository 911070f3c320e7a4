// An operation's clock counts the processor time of a step it hands to another thread and waits for, also
// when it is looked at only on the thread that handed the step off.
#include <thread>

#include <gtest/gtest.h>

#include "Engine/OperationClock.h"
#include "Render/InlineFills.h"

namespace {

TEST(OperationClock, CountsAStepHandedToAPoolThread)
{
    ofd::OperationClock clock;
    const double before = clock.used();
    double stepSeconds = 0;
    std::thread::id ranOn;
    ofd::InlineFills::run([&] {
        ranOn = std::this_thread::get_id();
        const double start = ofd::OperationClock::ownSeconds();
        volatile unsigned sink = 0;
        while (ofd::OperationClock::ownSeconds() - start < 0.02) {
            for (unsigned i = 0; i < 10000; ++i)
                sink = sink + i;
        }
        stepSeconds = ofd::OperationClock::ownSeconds() - start;
    });
    if (ranOn == std::this_thread::get_id())
        GTEST_SKIP() << "the pool had no thread to spare: the step ran here";
    EXPECT_GE(clock.used() - before, stepSeconds);
}

}  // namespace
