/*
 * Runs a function on its own std::thread under a name that code on that thread can ask for. The
 * constructors settle the name, start launches the thread and join waits for it.
 */
#include "Thread.h"

#include <cstdio>

namespace network {

std::atomic<int> Thread::numCreated_{0};

namespace {
thread_local std::string currentThreadName;
}

Thread::Thread(const std::function<void()> &func, const std::string &name) : name_(name), func_(func)
{
    setDefaultName();
}

Thread::Thread(std::function<void()> &&func, const std::string &name) : name_(name), func_(std::move(func))
{
    setDefaultName();
}

Thread::~Thread()
{
    // Destroying a joinable std::thread would terminate the process, so a running thread is let go
    // instead.
    if (started_ && !joined_ && thread_ && thread_->joinable())
        thread_->detach();
}

void Thread::setDefaultName()
{
    ++numCreated_;
    if (name_.empty()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "Thread%d", numCreated_.load());
        name_ = buffer;
    }
}

void Thread::start()
{
    started_ = true;
    // func and name are copied into the thread, which may outlive this object after a detach.
    thread_ = std::make_shared<std::thread>([func = func_, name = name_] {
        currentThreadName = name;
        func();
    });
}

void Thread::join()
{
    joined_ = true;
    if (thread_ && thread_->joinable())
        thread_->join();
}

const std::string &Thread::currentName()
{
    return currentThreadName;
}

}  // namespace network
