/*
 * Hands tasks from callers to worker threads through a deque guarded by mutex_. run() appends a
 * task and signals taskAvailable_; each worker loops in runInThread(), sleeping inside take()
 * until a task or a stop arrives. running_ ends both that loop and that wait, so stop() clears it
 * before joining.
 */
#include "ThreadPool.h"

#include <cstdio>
#include <exception>

namespace network {

ThreadPool::ThreadPool(const std::string &name) : name_(name) {}

ThreadPool::~ThreadPool()
{
    if (running_)
        stop();
}

void ThreadPool::start(int numThreads)
{
    // Set before any worker exists: runInThread() tests it first and would return at once on
    // false.
    running_ = true;
    threads_.reserve(static_cast<size_t>(numThreads > 0 ? numThreads : 0));
    for (int i = 0; i < numThreads; ++i) {
        auto thread = std::make_shared<Thread>([this] { runInThread(); });
        thread->start();
        threads_.push_back(thread);
    }
}

void ThreadPool::stop()
{
    {
        // Changing the flag under the lock keeps a worker from missing the wake-up between its
        // test of running_ and its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        taskAvailable_.notify_all();
    }
    // Joined without the lock, because workers need mutex_ to get out of take().
    for (auto &thread : threads_)
        thread->join();
}

void ThreadPool::run(const std::function<void()> &task)
{
    run(std::function<void()>(task));
}

void ThreadPool::run(std::function<void()> &&task)
{
    if (threads_.empty()) {
        task();  // never started: run inline (an empty function throws std::bad_function_call)
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // A limit of 0 means unbounded, so the wait passes at once.
    spaceAvailable_.wait(lock, [this] { return queueLimit_ == 0 || queue_.size() < queueLimit_; });
    queue_.push_back(std::move(task));
    taskAvailable_.notify_one();
}

bool ThreadPool::isFull() const
{
    return queueLimit_ > 0 && queue_.size() >= queueLimit_;
}

std::vector<std::string> ThreadPool::threadNames() const
{
    std::vector<std::string> names;
    for (const auto &thread : threads_)
        names.push_back(thread->name());
    return names;
}

std::function<void()> ThreadPool::take()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The queue comes first: a worker woken by stop() may still take one waiting task.
        if (!queue_.empty()) {
            std::function<void()> task = std::move(queue_.front());
            queue_.pop_front();
            if (queueLimit_ > 0)
                spaceAvailable_.notify_one();
            // The lock is released on return, so the task runs without blocking the queue.
            return task;
        }
        if (!running_)
            return {};
        taskAvailable_.wait(lock);
    }
}

void ThreadPool::runInThread()
{
    while (running_) {
        // A failing task must not take the worker (or the process) down with it: report it and go on.
        try {
            std::function<void()> task = take();
            if (task)
                task();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "exception caught in ThreadPool %s\n", name_.c_str());
            std::fprintf(stderr, "reason: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "Unknown exception caught in ThreadPool %s\n", name_.c_str());
        }
    }
}

}  // namespace network
