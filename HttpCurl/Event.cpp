/*
 * Lets threads block on a flag that other threads switch on and off. A mutex guards the flag and a
 * condition variable wakes the waiters when it is written.
 */
#include "Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace network {

struct Event::EventImpl {
    bool signaled_ = false;
    std::mutex mutex_;
    std::condition_variable cond_;
};

Event::Event(bool signaled) : impl_(std::make_unique<EventImpl>())
{
    impl_->signaled_ = signaled;
}

// Defined here, where EventImpl is complete, because unique_ptr needs the full type to delete it.
Event::~Event() = default;

void Event::set()
{
    std::lock_guard<std::mutex> lock(impl_->mutex_);
    impl_->signaled_ = true;
    impl_->cond_.notify_all();
}

void Event::unset()
{
    std::lock_guard<std::mutex> lock(impl_->mutex_);
    impl_->signaled_ = false;
    impl_->cond_.notify_all();
}

bool Event::isSetted()
{
    std::lock_guard<std::mutex> lock(impl_->mutex_);
    return impl_->signaled_;
}

bool Event::wait(int milliseconds)
{
    std::unique_lock<std::mutex> lock(impl_->mutex_);
    // The predicate returns at once when the event is already set and ignores spurious wake-ups.
    impl_->cond_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return impl_->signaled_; });
    return impl_->signaled_;
}

bool Event::wait()
{
    std::unique_lock<std::mutex> lock(impl_->mutex_);
    impl_->cond_.wait(lock, [this] { return impl_->signaled_; });
    return true;
}

}  // namespace network
