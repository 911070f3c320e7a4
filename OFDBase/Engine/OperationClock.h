#pragma once
// The processor time one engine operation has used, counted on the threads it runs on. An operation may be
// set up on one thread and do its work on another (renders and text measuring run on a pool thread that keeps
// its processor time from one operation to the next), so each thread's clock counts only from the
// operation's first look on that thread. A thread that hands a step to another and waits for it is lent the
// time that step used (lend), so an operation looked at only where it started still counts the step.

#include <ctime>
#include <thread>

#include "BuildSlowness.h"

namespace ofd {

class OperationClock {
public:
    // The seconds used so far; the first call starts the count.
    double used()
    {
        const double now = threadSeconds();
        const std::thread::id thread = std::this_thread::get_id();
        if (thread != clockThread) {
            counted += last - start;  // what the previous thread used up to its last look
            clockThread = thread;
            start = now;
        }
        last = now;
        return counted + (now - start);
    }

    // The calling thread's processor time, with what other threads used for it while it waited.
    static double threadSeconds() { return ownSeconds() + lent(); }
    // The calling thread's own processor time.
    static double ownSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
    // Counts seconds another thread used for the calling thread's work, which it waited for.
    static void lend(double seconds) { lent() += seconds; }

private:
    static double &lent()
    {
        thread_local double seconds = 0;
        return seconds;
    }

    std::thread::id clockThread;
    double start = 0;
    double last = 0;
    double counted = 0;
};

}  // namespace ofd
