#include "TimerScheduler.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class TimerSchedulerImpl {
public:
    struct MapValue {
        int handle;
        std::function<void()> callback;
        std::chrono::milliseconds period;
    };

    static TimerSchedulerImpl &instance()
    {
        // Never destroyed: timers may still be added or removed while other static objects go away at exit.
        static TimerSchedulerImpl *const impl = new TimerSchedulerImpl;
        return *impl;
    }

    void start()
    {
        std::lock_guard<std::mutex> threadLock(mThreadMutex);
        if (mThread.joinable())
            return;
        static std::once_flag stopAtExit;
        std::call_once(stopAtExit, [] { std::atexit(&TimerScheduler::stopTimerScheduler); });
        isStop = false;
        mThread = std::thread([this] { timerThreadLoop(); });
    }

    void stop()
    {
        std::lock_guard<std::mutex> threadLock(mThreadMutex);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            isStop = true;
            mCondVar.notify_all();
        }
        if (!mThread.joinable())
            return;
        if (mThread.get_id() == std::this_thread::get_id())
            mThread.detach();  // stopped from one of its own callbacks: it ends when that callback returns
        else
            mThread.join();
    }

    int add(const std::chrono::milliseconds &period, std::function<void()> callback)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        int handle = mNextAvailableHandle++;
        auto entry = mTimers.emplace(Clock::now() + period, MapValue{handle, std::move(callback), period});
        if (entry == mTimers.begin())
            mCondVar.notify_one();
        return handle;
    }

    void remove(int handle)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (auto it = mTimers.begin(); it != mTimers.end(); ++it) {
            if (it->second.handle == handle) {
                mTimers.erase(it);
                break;
            }
        }
        mCondVar.notify_one();
        if (!onTimerThread)
            mCallbackDone.wait(lock, [&] { return mRunningHandle != handle; });
    }

private:
    bool isRegistered(int handle) const
    {
        for (const auto &entry : mTimers) {
            if (entry.second.handle == handle)
                return true;
        }
        return false;
    }

    // Runs every due timer once and puts it back one period after now (a late turn fires it once, not once
    // per missed period). Called and returns with mMutex held; callbacks run without it.
    void checkForTimeouts(std::unique_lock<std::mutex> &lock)
    {
        const Clock::time_point now = Clock::now();
        std::vector<MapValue> due;
        while (!mTimers.empty() && mTimers.begin()->first <= now) {
            due.push_back(std::move(mTimers.begin()->second));
            mTimers.erase(mTimers.begin());
        }
        for (const MapValue &value : due)
            mTimers.emplace(now + value.period, value);
        for (const MapValue &value : due) {
            if (isStop)
                return;
            if (!isRegistered(value.handle))
                continue;  // removed by an earlier callback of this turn
            mRunningHandle = value.handle;
            lock.unlock();
            runCallback(value.callback);
            lock.lock();
            mRunningHandle = 0;
            mCallbackDone.notify_all();
        }
    }

    static void runCallback(const std::function<void()> &callback)
    {
        // A failing callback must not end the process: report it and keep the timer thread alive.
        try {
            callback();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "exception caught in TimerScheduler\nreason: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "Unknown exception caught in TimerScheduler\n");
        }
    }

    void timerThreadLoop()
    {
        onTimerThread = true;
        std::unique_lock<std::mutex> lock(mMutex);
        while (!isStop) {
            checkForTimeouts(lock);
            if (isStop)
                break;
            // Waiting with mMutex released atomically: an add or a stop made meanwhile cannot be missed.
            const Clock::time_point deadline =
                mTimers.empty() ? Clock::now() + std::chrono::seconds(10) : mTimers.begin()->first;
            mCondVar.wait_until(lock, deadline);
        }
    }

    std::multimap<Clock::time_point, MapValue> mTimers;
    std::atomic<bool> isStop{false};
    std::thread mThread;
    std::mutex mThreadMutex;  // serialises starting and stopping mThread
    std::mutex mMutex;        // guards the timers, the handle counter and the running handle
    std::condition_variable mCondVar;
    std::condition_variable mCallbackDone;
    int mNextAvailableHandle = 1;
    int mRunningHandle = 0;  // the timer whose callback runs now; 0 for none

    static thread_local bool onTimerThread;
};

thread_local bool TimerSchedulerImpl::onTimerThread = false;

}  // namespace

void TimerScheduler::createTimerScheduler()
{
    TimerSchedulerImpl::instance().start();
}

void TimerScheduler::stopTimerScheduler()
{
    TimerSchedulerImpl::instance().stop();
}

int TimerScheduler::addTimer(const std::chrono::milliseconds &period, std::function<void()> callback)
{
    return TimerSchedulerImpl::instance().add(period, std::move(callback));
}

void TimerScheduler::removeTimer(int handle)
{
    TimerSchedulerImpl::instance().remove(handle);
}
