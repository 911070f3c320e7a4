#pragma once
// The processor time one engine operation has used, counted on the threads it runs on. An operation may be
// set up on one thread and do its work on another (renders and text measuring run on a pool thread that keeps
// its processor time from one operation to the next), so each thread's clock counts only from the
// operation's first look on that thread. A thread that hands a step to another and waits for it is lent the
// time that step used (lend), so an operation looked at only where it started still counts the step.
//
// The thread's processor clock is a system call (a microsecond or more), the steady clock is not: a thread
// cannot use more processor time than the steady time gone by, so begin and usedAtMost answer from the
// thread's last reading while it is recent, and an operation of thousands of small steps (a page size each)
// reads the processor clock only every so often.

#include <chrono>
#include <ctime>
#include <thread>

#include "BuildSlowness.h"

namespace ofd {

class OperationClock {
public:
    // The seconds used so far; the first call starts the count.
    double used()
    {
        const Reading reading = read();
        const double now = reading.ownSeconds + lent();
        const std::thread::id thread = std::this_thread::get_id();
        if (thread != clockThread) {
            counted += last - start;  // what the previous thread used up to its last look
            clockThread = thread;
            start = now;
        }
        last = now;
        lastSteady = reading.steady;
        lentAtLast = lent();
        return counted + (now - start);
    }

    // Starts the count on the calling thread as used() does, from the thread's last reading of its processor
    // clock when that is at most kFreshReading old (the count then holds up to that much more than was used),
    // else from a new reading.
    void begin()
    {
        Reading from = lastReading();
        if (!from.taken() || steadyNow() - from.steady > kFreshReading)
            from = read();
        counted = 0;
        clockThread = std::this_thread::get_id();
        start = last = from.ownSeconds + lent();
        lastSteady = from.steady;
        lentAtLast = lent();
    }

    // At least what used() would answer now, without reading the processor clock: the last look's count and
    // all the steady time since. As used() on another thread than the last look's.
    double usedAtMost()
    {
        if (std::this_thread::get_id() != clockThread)
            return used();
        return counted + (last - start) + (steadyNow() - lastSteady) + (lent() - lentAtLast);
    }

    // The calling thread's processor time, with what other threads used for it while it waited.
    static double threadSeconds() { return ownSeconds() + lent(); }
    // The calling thread's own processor time.
    static double ownSeconds() { return read().ownSeconds; }
    // Counts seconds another thread used for the calling thread's work, which it waited for.
    static void lend(double seconds) { lent() += seconds; }
    // How many times the calling thread has read its processor clock (the system calls the bounds save).
    static unsigned long long processorReadings() { return readings(); }

private:
    // How old a reading of the thread's processor clock begin() may start from.
    static constexpr double kFreshReading = 0.001;

    // The thread's own processor time, and the steady time just before it was read.
    struct Reading {
        double ownSeconds = 0;
        double steady = -1;
        bool taken() const { return steady >= 0; }
    };

    static double steadyNow()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // Reads the processor clock, and keeps the reading as the thread's last.
    static Reading read()
    {
        // The steady time first: the bounds add the steady time since, which must not miss any of the
        // processor time after the reading.
        const double steady = steadyNow();
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        ++readings();
        Reading &kept = lastReading();
        kept = {double(now.tv_sec) + double(now.tv_nsec) * 1e-9, steady};
        return kept;
    }
    static unsigned long long &readings()
    {
        thread_local unsigned long long count = 0;
        return count;
    }
    // The thread's last reading of its own processor time.
    static Reading &lastReading()
    {
        thread_local Reading reading;
        return reading;
    }
    static double &lent()
    {
        thread_local double seconds = 0;
        return seconds;
    }

    std::thread::id clockThread;
    double start = 0;
    double last = 0;
    double lastSteady = 0;  // when `last` was read
    double lentAtLast = 0;  // what the thread had been lent then
    double counted = 0;
};

}  // namespace ofd
