#include "BackgroundReaders.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <QCoreApplication>

namespace {

std::mutex mutex;
std::condition_variable noneRuns;
int running = 0;  // guarded by mutex

// A reader stops within one page read, which its own budget bounds; the backstop only keeps a quit from
// hanging on a fault.
constexpr std::chrono::seconds kWaitAtApplicationEnd{30};

void waitAtApplicationEnd()
{
    BackgroundReaders::waitUntilNoneRun(kWaitAtApplicationEnd);
}

}  // namespace

namespace BackgroundReaders {

void start(std::function<void()> work)
{
    static std::once_flag registered;
    std::call_once(registered, [] { qAddPostRoutine(waitAtApplicationEnd); });
    {
        const std::lock_guard<std::mutex> locker(mutex);
        ++running;
    }
    std::thread([work = std::move(work)]() mutable {
        work();
        // What the work held (its document) goes before the reader counts as ended.
        work = nullptr;
        const std::lock_guard<std::mutex> locker(mutex);
        if (--running == 0)
            noneRuns.notify_all();
    }).detach();
}

bool waitUntilNoneRun(std::chrono::milliseconds backstop)
{
    std::unique_lock<std::mutex> locker(mutex);
    return noneRuns.wait_for(locker, backstop, [] { return running == 0; });
}

}  // namespace BackgroundReaders
