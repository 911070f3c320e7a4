/*
 * Checks that the queue's worker thread runs and releases each pushed job once, that a shut-down
 * waits for the running job, and that a later push starts a worker again. The jobs count into
 * atomics owned by the test, because the worker changes them while the test polls.
 */
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "UserCentrerBase.h"

namespace {

// A job that counts its runs and releases, optionally waiting for a gate while it runs.
class CountingJob : public ClientActor {
public:
    CountingJob(std::atomic<int> &runs, std::atomic<int> &releases, std::atomic<bool> *gate = nullptr,
                std::atomic<bool> *started = nullptr)
        : runs_(runs), releases_(releases), gate_(gate), started_(started) {}
    void OnClientNotify(ResultCallback, ErrorCallback) override
    {
        if (started_)
            *started_ = true;
        while (gate_ && !*gate_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++runs_;
    }
    void release() override
    {
        ++releases_;
        // The job deletes itself, so it must be created with new, and no member may be used after
        // this.
        delete this;
    }

private:
    std::atomic<int> &runs_;
    std::atomic<int> &releases_;
    std::atomic<bool> *gate_;
    std::atomic<bool> *started_;
};

template <typename Predicate>
bool waitFor(Predicate done)
{
    // Polls for about ten seconds at least before giving up; the last call decides.
    for (int i = 0; i < 10000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

TEST(JobQueue, JobsPushedFromSeveralThreadsEachRunOnce)
{
    UserCentrerBase queue;
    std::atomic<int> runs{0}, releases{0};
    std::vector<std::thread> pushers;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, since the loop changes it while the threads run.
        pushers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                queue.PushClientActor(new CountingJob(runs, releases), (i + t) % 3 == 0);
        });
    }
    for (auto &pusher : pushers)
        pusher.join();
    // All 4 * 50 runs are awaited before the shut-down, so the result does not hang on what
    // happens to jobs still queued.
    ASSERT_TRUE(waitFor([&] { return runs == 200; }));
    queue.Shutdown();
    EXPECT_EQ(runs, 200);
    // Checked only after the shut-down, because a job is counted as run before it is released.
    EXPECT_EQ(releases, 200);
}

TEST(JobQueue, ANullJobStartsNoThread)
{
    UserCentrerBase queue;
    queue.PushClientActor(nullptr, false);
    queue.PushClientActor(nullptr, true);
    EXPECT_FALSE(queue.hasWorker());
}

TEST(JobQueue, ShutdownDuringAJobReturnsAfterIt)
{
    UserCentrerBase queue;
    std::atomic<int> runs{0}, releases{0};
    std::atomic<bool> gate{false}, started{false};
    queue.PushClientActor(new CountingJob(runs, releases, &gate, &started), false);
    // Without this wait the shut-down could come before the job has begun.
    ASSERT_TRUE(waitFor([&] { return started.load(); }));

    std::atomic<bool> shutDown{false};
    std::thread stopper([&] {
        queue.Shutdown();
        shutDown = true;
    });
    // Gives the stopper time to enter Shutdown; the job cannot end meanwhile, as its gate is
    // closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(shutDown);  // still waiting for the running job
    gate = true;
    stopper.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(queue.hasWorker());

    // A push after the shut-down starts a new worker.
    queue.PushClientActor(new CountingJob(runs, releases), false);
    ASSERT_TRUE(waitFor([&] { return runs == 2; }));
}

}  // namespace
