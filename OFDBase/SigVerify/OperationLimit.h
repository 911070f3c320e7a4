#pragma once
// How long one seal operation over a package's bytes may go on: the check of one signature, or reading the
// seal pictures a render draws. It ends when its thread has spent a limit of processor time, or when its
// caller no longer wants it (the control aborted). What such an operation does is bounded by counted work
// (CheckReads), which decides; the limit is a backstop for work priced wrong, given by the operation's owner
// far above what its work budget admits. The end is logged once, and an end by the limit marks the caller's
// control incomplete.

#include <atomic>
#include <optional>
#include <string>

#include "Engine/OperationClock.h"

namespace ofd {

class RenderControl;

class OperationLimit {
public:
    // The processor time one operation may take when its owner gives none (seconds of its thread;
    // kBuildSlowness times any limit in a sanitizer build).
    static constexpr double kDefaultSeconds = 1.0;
    // The limit of every operation started from now on, in place of what its owner gives (tests lower or raise
    // it); none: each operation's own. Any thread may set it.
    static void setSeconds(std::optional<double> seconds);
    static std::optional<double> seconds();
    // Where operations read the seconds they have spent: the thread's processor time, unless a test hands in
    // a clock of its own (null restores the thread's); any thread may set it.
    using Clock = double (*)();
    static void setClock(Clock clock);

    // Starts the operation's clock. `what` names the operation in the log; `control` (may be null, not
    // owned) is the caller's; `limit` the seconds of processor time it may take.
    OperationLimit(std::string what, RenderControl *control, double limit = kDefaultSeconds);

    // True once the operation is to end: its time is spent or its caller aborted. Stays true.
    bool reached();
    // True once reached() has said so, without a look at the clock or the caller.
    bool ended() const { return reason != Reason::None; }
    // True when the time limit, not the caller, ended it.
    bool timedOut() const { return reason == Reason::TimeSpent; }
    // True when the caller ended it.
    bool aborted() const { return reason == Reason::Aborted; }
    // The processor time it may take, in seconds.
    double allowance() const { return limitSeconds; }
    // What ended the operation ("" while it goes on).
    const char *why() const;

private:
    enum class Reason { None, TimeSpent, Aborted };

    // Whether the operation has spent its limit. The thread's processor clock is read only when the steady
    // time since its last reading could have spent what is left: a check looks at it every few kilobytes.
    bool timeSpent();

    std::string what;
    RenderControl *control;
    double limitSeconds;
    double startSeconds = 0;  // by a test's clock
    OperationClock clock;     // by the thread's
    Reason reason = Reason::None;
};

}  // namespace ofd
