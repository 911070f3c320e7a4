#pragma once
// How long one seal operation over a package's bytes may go on: the check of one signature, or reading the
// seal pictures a render draws. It ends when its thread has spent a limit of processor time, or when its
// caller no longer wants it (the control aborted). The bytes such an operation inflates are bounded too
// (CheckReads), yet parsing and checking what was read costs time no byte count foresees; the limit is the
// backstop, far above what a real package needs. The end is logged once, and an end by the limit marks the
// caller's control incomplete.

#include <atomic>
#include <string>

namespace ofd {

class RenderControl;

class OperationLimit {
public:
    // The processor time one operation may take, unless set otherwise (seconds of its thread; kBuildSlowness
    // times that in a sanitizer build).
    static constexpr double kDefaultSeconds = 1.0;
    // The limit of operations started from now on (tests lower it); any thread may set it.
    static void setSeconds(double seconds);
    static double seconds();
    // Where operations read the seconds they have spent: the thread's processor time, unless a test hands in
    // a clock of its own (null restores the thread's); any thread may set it.
    using Clock = double (*)();
    static void setClock(Clock clock);

    // Starts the operation's clock. `what` names the operation in the log; `control` (may be null, not
    // owned) is the caller's.
    OperationLimit(std::string what, RenderControl *control);

    // True once the operation is to end: its time is spent or its caller aborted. Stays true.
    bool reached();
    // True when the time limit, not the caller, ended it.
    bool timedOut() const { return reason == Reason::TimeSpent; }
    // True when the caller ended it.
    bool aborted() const { return reason == Reason::Aborted; }
    // What ended the operation ("" while it goes on).
    const char *why() const;

private:
    enum class Reason { None, TimeSpent, Aborted };

    std::string what;
    RenderControl *control;
    double limitSeconds;
    double startSeconds;
    Reason reason = Reason::None;
};

}  // namespace ofd
