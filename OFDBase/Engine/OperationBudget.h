#pragma once
// A processor-time backstop on one engine operation over a document's bytes (the open, a text read), beside
// the caller's control. Work meters and element bounds estimate what a step costs; this bounds what it
// actually costs, whatever step was priced wrong: past its limit the operation ends with what it has.

#include <atomic>

#include "Engine/OperationClock.h"

namespace ofd {

class RenderControl;

class OperationBudget {
public:
    enum class Kind {
        Open,  // reading the package's frame when it opens
        Page,  // reading one page's content part, its templates and annotations, when it is first needed
        Text,  // extracting one page's text, or reading the text runs of pages for a search or a copy
    };

    // The limits every budget made from now on gets, in seconds of the thread's processor time (tests lower
    // them).
    static void setLimit(Kind kind, double seconds);
    static double limit(Kind kind);

    // Starts counting the calling thread's processor time. control may be null; it is not owned and must
    // outlive the budget.
    explicit OperationBudget(Kind kind, RenderControl *control = nullptr);

    // True when the operation must end: its control was aborted, or its time is spent (the control is then
    // marked incomplete). Reads the steady clock, and the thread's processor clock once the time could be
    // spent: call it between steps, not for every small one.
    bool exhausted() { return spent(1.0); }
    // The same for a share of the time, so that a first step leaves the rest to the steps after it.
    bool spent(double share);
    // The caller asked the operation to stop.
    bool aborted() const;
    // The limit cut the operation (not an abort).
    bool timedOut() const { return timeout; }
    double usedSeconds();

private:
    static std::atomic<double> &limitOf(Kind kind);

    RenderControl *control;
    OperationClock clock;
    double seconds;
    bool timeout = false;
};

}  // namespace ofd
