#pragma once
// Process-wide periodic timers on one dedicated thread. A caller registers a period and a callback and gets
// a handle; the callback then runs on the timer thread every period until the handle is removed. The thread
// is stopped and joined at process exit (or earlier by stopTimerScheduler).

#include <chrono>
#include <functional>

class TimerScheduler {
public:
    // Starts the timer thread unless it already runs (also after a stop).
    static void createTimerScheduler();
    // Stops the timer thread and waits for it to end; registered timers stay registered.
    static void stopTimerScheduler();
    // Registers a periodic timer and answers its handle (handles count up from 1 and are never reused).
    static int addTimer(const std::chrono::milliseconds &period, std::function<void()> callback);
    // Unregisters the timer. Called off the timer thread, it also waits until a run of that timer's callback
    // that is under way has returned, so that what the callback uses may be released right after.
    static void removeTimer(int handle);
};
