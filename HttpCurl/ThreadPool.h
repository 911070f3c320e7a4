#pragma once
// A fixed set of worker threads draining one FIFO queue of tasks. A pool that was never started runs each
// task at once in the caller's thread. Stopping joins the workers; tasks still queued are dropped.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Thread.h"

namespace network {

class ThreadPool {
public:
    explicit ThreadPool(const std::string &name = std::string());
    ~ThreadPool();
    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    void start(int numThreads);
    void stop();

    void run(const std::function<void()> &task);
    void run(std::function<void()> &&task);

    // A hint only: read without the lock.
    bool isFull() const;
    // False before start() and from the moment stop() begins.
    bool isRunning() const { return running_; }

    const std::string &name() const { return name_; }
    std::vector<std::string> threadNames() const;

private:
    std::function<void()> take();
    void runInThread();

    std::string name_;
    std::atomic<bool> running_{false};
    std::vector<std::shared_ptr<Thread>> threads_;
    std::deque<std::function<void()>> queue_;
    std::mutex mutex_;
    std::condition_variable spaceAvailable_;
    std::condition_variable taskAvailable_;
    size_t queueLimit_ = 0;
};

}  // namespace network
