/*
 * Decides when a long operation must stop. The limit and the starting reading are taken once, at
 * construction, while the overrides of limit and clock sit in process-wide atomics. The first look
 * that finds a cause stores it, and later looks answer from that stored cause.
 */
#include "SigVerify/OperationLimit.h"

#include <algorithm>

#include "BuildSlowness.h"
#include "NanoLog.h"
#include "RenderControl.h"

namespace ofd {

namespace {

// Negative: none set, each operation has its own.
std::atomic<double> limitOfNewOperations{-1};
std::atomic<OperationLimit::Clock> clockOfOperations{nullptr};

}  // namespace

void OperationLimit::setSeconds(std::optional<double> seconds)
{
    // Clamped so that a negative limit is not taken for the mark of none: -5 is stored as 0, which
    // ends an operation at its first look.
    limitOfNewOperations.store(seconds ? std::max(*seconds, 0.0) : -1);
}

std::optional<double> OperationLimit::seconds()
{
    const double seconds = limitOfNewOperations.load();
    return seconds < 0 ? std::nullopt : std::optional<double>(seconds);
}

void OperationLimit::setClock(Clock clock)
{
    clockOfOperations.store(clock);
}

OperationLimit::OperationLimit(std::string what, RenderControl *control, double limit)
    : what(std::move(what)), control(control), limitSeconds(kBuildSlowness * seconds().value_or(limit))
{
    if (const Clock testClock = clockOfOperations.load())
        startSeconds = testClock();
    else
        clock.begin();
}

bool OperationLimit::timeSpent()
{
    if (const Clock testClock = clockOfOperations.load())
        return testClock() - startSeconds >= limitSeconds;
    return clock.usedAtMost() >= limitSeconds && clock.used() >= limitSeconds;
}

bool OperationLimit::reached()
{
    if (reason != Reason::None)
        return true;
    // The abort is tested first, so when the time is spent as well the end counts as the caller's
    // and the control is not marked incomplete.
    if (control != nullptr && control->isAborted())
        reason = Reason::Aborted;
    // A limit of 0 or less ends the operation at its first look, whatever the clock's resolution.
    else if (limitSeconds <= 0 || timeSpent())
        reason = Reason::TimeSpent;
    else
        return false;
    if (timedOut() && control != nullptr)
        control->markIncomplete();
    LOG_WARN << what << " stopped: " << why() << "; what is left of it is not done";
    return true;
}

const char *OperationLimit::why() const
{
    switch (reason) {
    case Reason::TimeSpent:
        return "its processor time is spent";
    case Reason::Aborted:
        return "it is no longer wanted";
    case Reason::None:
        break;
    }
    return "";
}

}  // namespace ofd
