#pragma once
// The account services' background job queue: jobs pushed from any thread run one at a time on a single
// worker thread, started by the first push.
#include <QThread>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "WaitableEvent.h"

// A job. It is destroyed only by its own release(), never through a pointer to this class.
class ClientActor {
public:
    using ResultCallback = std::function<void(std::shared_ptr<void>)>;
    using ErrorCallback = std::function<void(long, const std::string &)>;

    virtual void OnClientNotify(ResultCallback result, ErrorCallback error) = 0;
    virtual void release() = 0;

    // Runs the job with copies of its callbacks.
    void process() { OnClientNotify(resultCallback, errorCallback); }

    ResultCallback resultCallback;
    ErrorCallback errorCallback;

protected:
    ~ClientActor() = default;
};

class UserCentrerBase;

class ClientActorThread : public QThread {
    Q_OBJECT
public:
    explicit ClientActorThread(UserCentrerBase *queue);
    void stop() { running_ = false; }
    bool keepsRunning() const { return running_; }

protected:
    void run() override;

private:
    UserCentrerBase *queue_;
    std::atomic<bool> running_{true};
};

class UserCentrerBase {
public:
    static UserCentrerBase *GetInstance();

    UserCentrerBase();
    ~UserCentrerBase();

    // Queues a job (a null job is ignored). The worker takes jobs from the back: a job pushed with toFront
    // runs after every other queued one.
    void PushClientActor(ClientActor *job, bool toFront);
    // Releases every queued job that has not run.
    void cancelAllClientActor();
    // Releases the queued jobs, stops the worker after the job it runs and waits for it.
    void Shutdown();
    // Whether a worker thread has been started and not shut down.
    bool hasWorker();

private:
    friend class ClientActorThread;
    // Worker side: runs queued jobs until the queue is empty (one wake-up may stand for several pushes).
    void runQueuedJobs(const ClientActorThread &worker);
    void releaseQueuedLocked();

    std::mutex mutex_;
    WaitableEvent wakeEvent_{false, false};
    std::list<ClientActor *> jobs_;
    std::list<std::unique_ptr<ClientActorThread>> workers_;
};
