#include "UserCentrerBase.h"

ClientActorThread::ClientActorThread(UserCentrerBase *queue) : queue_(queue) {}

void ClientActorThread::run()
{
    while (running_) {
        queue_->wakeEvent_.Wait();
        if (!running_)
            break;
        queue_->runQueuedJobs(*this);
    }
}

UserCentrerBase *UserCentrerBase::GetInstance()
{
    static UserCentrerBase instance;
    return &instance;
}

UserCentrerBase::UserCentrerBase() = default;

UserCentrerBase::~UserCentrerBase()
{
    Shutdown();
}

void UserCentrerBase::PushClientActor(ClientActor *job, bool toFront)
{
    if (!job)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (toFront)
        jobs_.push_front(job);
    else
        jobs_.push_back(job);
    if (workers_.empty()) {
        auto worker = std::make_unique<ClientActorThread>(this);
        worker->start(QThread::InheritPriority);
        workers_.push_back(std::move(worker));
    }
    wakeEvent_.Signal();
}

void UserCentrerBase::runQueuedJobs(const ClientActorThread &worker)
{
    // A job runs with the queue's lock held: a push waits until the running job has ended.
    std::lock_guard<std::mutex> lock(mutex_);
    while (!jobs_.empty() && worker.keepsRunning()) {
        ClientActor *job = jobs_.back();
        jobs_.pop_back();
        job->process();
        job->release();
    }
}

void UserCentrerBase::releaseQueuedLocked()
{
    for (ClientActor *job : jobs_) {
        try {
            job->release();
        } catch (...) {
            // One job failing to release itself must not keep the others.
        }
    }
    jobs_.clear();
}

void UserCentrerBase::cancelAllClientActor()
{
    std::lock_guard<std::mutex> lock(mutex_);
    releaseQueuedLocked();
}

void UserCentrerBase::Shutdown()
{
    std::list<std::unique_ptr<ClientActorThread>> stopping;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        releaseQueuedLocked();
        stopping.swap(workers_);
        for (auto &worker : stopping)
            worker->stop();
    }
    // Wake each worker outside the lock and wait until it has left its loop before its thread goes.
    for (auto &worker : stopping) {
        wakeEvent_.Signal();
        worker->wait();
    }
}

bool UserCentrerBase::hasWorker()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !workers_.empty();
}
