#pragma once
// A named handle around one std::thread. Unnamed threads are called "Thread<n>", where n counts every
// Thread built in the process (the first is "Thread1"). The name is ours only: the system never sees it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace network {

class Thread {
public:
    Thread(const std::function<void()> &func, const std::string &name = std::string());
    Thread(std::function<void()> &&func, const std::string &name = std::string());
    ~Thread();
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    void start();
    void join();

    const std::string &name() const { return name_; }
    bool started() const { return started_; }
    // The name of the Thread running the caller; empty on a thread that no Thread started.
    static const std::string &currentName();

private:
    void setDefaultName();

    std::string name_;
    bool started_ = false;
    bool joined_ = false;
    std::function<void()> func_;
    std::shared_ptr<std::thread> thread_;

    static std::atomic<int> numCreated_;
};

}  // namespace network
