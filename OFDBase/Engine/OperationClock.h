#pragma once
// The processor time one engine operation has used, counted on the threads it runs on. An operation may be
// set up on one thread and do its work on another (renders and text measuring run on a pool thread that keeps
// its processor time from one operation to the next), so each thread's clock counts only from the
// operation's first look on that thread.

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

    static double threadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

private:
    std::thread::id clockThread;
    double start = 0;
    double last = 0;
    double counted = 0;
};

}  // namespace ofd
