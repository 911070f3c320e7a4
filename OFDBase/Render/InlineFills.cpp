#include "Render/InlineFills.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include "Engine/OperationClock.h"

namespace ofd {

namespace {

// The hand-overs between a calling thread and its pool thread go through standard mutexes and condition
// variables: the thread sanitizer sees the lock given up while waiting and every hand-over (Qt's wait
// conditions and its pool's queue lock inside Qt's library, where it sees neither).

// The pool thread one calling thread hands its renders to, one at a time.
struct Resident {
    std::mutex mutex;
    std::condition_variable changed;
    bool alive = false;                           // a pool thread runs the loop
    bool stop = false;                            // the calling thread ends
    const std::function<void()> *work = nullptr;  // handed, not yet done
    std::exception_ptr failure;
    double seconds = 0;                           // the processor time the last work took

    // The pool thread's side: runs what is handed until idle for a while or told to stop.
    void serve()
    {
        std::unique_lock<std::mutex> locker(mutex);
        for (;;) {
            while (!work && !stop) {
                if (changed.wait_for(locker, std::chrono::milliseconds(InlineFills::kIdleMilliseconds))
                        == std::cv_status::timeout
                    && !work)
                    stop = true;
            }
            if (!work) {
                alive = false;
                return;
            }
            const std::function<void()> *job = work;
            locker.unlock();
            std::exception_ptr thrown;
            const double start = OperationClock::ownSeconds();
            try {
                (*job)();
            } catch (...) {
                thrown = std::current_exception();
            }
            const double used = OperationClock::ownSeconds() - start;
            locker.lock();
            failure = thrown;
            seconds = used;
            work = nullptr;
            changed.notify_all();
        }
    }
};

void stopServing(Resident &resident)
{
    const std::lock_guard<std::mutex> locker(resident.mutex);
    resident.stop = true;
    resident.changed.notify_all();
}

// Every calling thread's resident, so that all go back to the pool before the application object waits for
// the pool's threads to end. Never destroyed: threads may end during process exit.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<Resident>> residents;
    // Residents whose pool thread is asked for and has not taken them yet. The pool's task carries nothing
    // and takes its resident here, so that it is handed over under a mutex (taken inside a resident's).
    std::mutex startingMutex;
    std::vector<std::shared_ptr<Resident>> starting;
};

Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

void stopAllServing()
{
    const std::lock_guard<std::mutex> locker(registry().mutex);
    for (const std::weak_ptr<Resident> &entry : registry().residents) {
        if (const std::shared_ptr<Resident> resident = entry.lock())
            stopServing(*resident);
    }
}

// A pool thread's task: serves one resident that waits to be taken.
void serveNextStarting()
{
    std::shared_ptr<Resident> resident;
    {
        const std::lock_guard<std::mutex> locker(registry().startingMutex);
        resident = std::move(registry().starting.back());
        registry().starting.pop_back();
    }
    resident->serve();
}

// Tells the calling thread's pool thread to go back when the calling thread ends.
struct ResidentHandle {
    std::shared_ptr<Resident> resident = std::make_shared<Resident>();
    ResidentHandle()
    {
        static const bool stopAtQuit = (qAddPostRoutine(stopAllServing), true);
        Q_UNUSED(stopAtQuit);
        const std::lock_guard<std::mutex> locker(registry().mutex);
        auto &residents = registry().residents;
        residents.erase(std::remove_if(residents.begin(), residents.end(),
                                       [](const std::weak_ptr<Resident> &entry) { return entry.expired(); }),
                        residents.end());
        residents.push_back(resident);
    }
    ~ResidentHandle() { stopServing(*resident); }
};

thread_local ResidentHandle residentOfThisThread;

}  // namespace

void InlineFills::stopServing()
{
    stopAllServing();
}

void InlineFills::run(const std::function<void()> &work)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    const std::shared_ptr<Resident> resident = residentOfThisThread.resident;
    std::unique_lock<std::mutex> locker(resident->mutex);
    if (!resident->alive) {
        if (pool->activeThreadCount() + 1 >= pool->maxThreadCount()) {
            locker.unlock();
            work();
            return;
        }
        resident->alive = true;
        resident->stop = false;
        {
            const std::lock_guard<std::mutex> startingLocker(registry().startingMutex);
            registry().starting.push_back(resident);
        }
        // A reserved thread starts at once whatever the pool holds.
        pool->reserveThread();
        pool->startOnReservedThread(serveNextStarting);
    }
    resident->work = &work;
    resident->failure = nullptr;
    resident->changed.notify_all();
    resident->changed.wait(locker, [&] { return !resident->work; });
    // The calling thread's clocks count what its pool thread did for it.
    OperationClock::lend(resident->seconds);
    if (const std::exception_ptr failure = resident->failure) {
        resident->failure = nullptr;
        std::rethrow_exception(failure);
    }
}

}  // namespace ofd
