#include "Render/InlineFills.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include <QCoreApplication>

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

namespace ofd {

namespace {

// The pool thread one calling thread hands its renders to, one at a time.
struct Resident {
    QMutex mutex;
    QWaitCondition changed;
    bool alive = false;                           // a pool thread runs the loop
    bool stop = false;                            // the calling thread ends
    const std::function<void()> *work = nullptr;  // handed, not yet done
    std::exception_ptr failure;

    // The pool thread's side: runs what is handed until idle for a while or told to stop.
    void serve()
    {
        QMutexLocker locker(&mutex);
        for (;;) {
            while (!work && !stop) {
                if (!changed.wait(&mutex, QDeadlineTimer(InlineFills::kIdleMilliseconds)) && !work)
                    stop = true;
            }
            if (!work) {
                alive = false;
                return;
            }
            const std::function<void()> *job = work;
            locker.unlock();
            std::exception_ptr thrown;
            try {
                (*job)();
            } catch (...) {
                thrown = std::current_exception();
            }
            locker.relock();
            failure = thrown;
            work = nullptr;
            changed.wakeAll();
        }
    }
};

void stopServing(Resident &resident)
{
    QMutexLocker locker(&resident.mutex);
    resident.stop = true;
    resident.changed.wakeAll();
}

// Every calling thread's resident, so that all go back to the pool before the application object waits for
// the pool's threads to end. Never destroyed: threads may end during process exit.
struct Registry {
    QMutex mutex;
    std::vector<std::weak_ptr<Resident>> residents;
};

Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

void stopAllServing()
{
    QMutexLocker locker(&registry().mutex);
    for (const std::weak_ptr<Resident> &entry : registry().residents) {
        if (const std::shared_ptr<Resident> resident = entry.lock())
            stopServing(*resident);
    }
}

// Tells the calling thread's pool thread to go back when the calling thread ends.
struct ResidentHandle {
    std::shared_ptr<Resident> resident = std::make_shared<Resident>();
    ResidentHandle()
    {
        static const bool stopAtQuit = (qAddPostRoutine(stopAllServing), true);
        Q_UNUSED(stopAtQuit);
        QMutexLocker locker(&registry().mutex);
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

void InlineFills::run(const std::function<void()> &work)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    const std::shared_ptr<Resident> resident = residentOfThisThread.resident;
    QMutexLocker locker(&resident->mutex);
    if (!resident->alive) {
        if (pool->activeThreadCount() + 1 >= pool->maxThreadCount()) {
            locker.unlock();
            work();
            return;
        }
        // A reserved thread starts at once whatever the pool holds.
        resident->alive = true;
        resident->stop = false;
        pool->reserveThread();
        pool->startOnReservedThread([resident] { resident->serve(); });
    }
    resident->work = &work;
    resident->failure = nullptr;
    resident->changed.wakeAll();
    while (resident->work)
        resident->changed.wait(&resident->mutex);
    if (const std::exception_ptr failure = resident->failure) {
        resident->failure = nullptr;
        std::rethrow_exception(failure);
    }
}

}  // namespace ofd
