/*
 * Builds an event from a flag guarded by a mutex and a condition variable that waiters sleep on.
 * Signal sets the flag and wakes waiters; a wait that finds it set clears it again unless the
 * event is manual-reset. After Release the object has no state, and its calls return at once.
 */
#include "WaitableEvent.h"

#include <ctime>

#include <pthread.h>

struct WaitableEvent::State {
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    bool manualReset;
    bool signaled;
};

namespace {

// Holds a state block's mutex for a scope.
class StateLock {
public:
    explicit StateLock(pthread_mutex_t &mutex) : mutex_(mutex) { pthread_mutex_lock(&mutex_); }
    ~StateLock() { pthread_mutex_unlock(&mutex_); }
    StateLock(const StateLock &) = delete;
    StateLock &operator=(const StateLock &) = delete;

private:
    pthread_mutex_t &mutex_;
};

}  // namespace

// The mutex and condition live in the heap block, so Release can pass them on without moving them.
WaitableEvent::WaitableEvent(bool manualReset, bool initiallySignaled) : state_(new State)
{
    pthread_mutex_init(&state_->mutex, nullptr);
    pthread_cond_init(&state_->condition, nullptr);
    state_->manualReset = manualReset;
    state_->signaled = initiallySignaled;
}

WaitableEvent::WaitableEvent(void *releasedState) : state_(static_cast<State *>(releasedState))
{
}

WaitableEvent::~WaitableEvent()
{
    if (state_ != nullptr) {
        pthread_cond_destroy(&state_->condition);
        pthread_mutex_destroy(&state_->mutex);
        delete state_;
    }
}

void *WaitableEvent::Release()
{
    State *state = state_;
    state_ = nullptr;
    return state;
}

void WaitableEvent::Signal()
{
    if (state_ == nullptr)
        return;
    StateLock lock(state_->mutex);
    state_->signaled = true;
    // A manual-reset event lets every waiter through; an auto-reset one can satisfy a single
    // waiter, so waking more would be wasted.
    if (state_->manualReset)
        pthread_cond_broadcast(&state_->condition);
    else
        pthread_cond_signal(&state_->condition);
}

void WaitableEvent::Reset()
{
    if (state_ == nullptr)
        return;
    StateLock lock(state_->mutex);
    state_->signaled = false;
}

bool WaitableEvent::IsSignaled()
{
    if (state_ == nullptr)
        return false;
    StateLock lock(state_->mutex);
    bool signaled = state_->signaled;
    if (signaled && !state_->manualReset)
        state_->signaled = false;
    return signaled;
}

void WaitableEvent::Wait()
{
    if (state_ == nullptr)
        return;
    StateLock lock(state_->mutex);
    // Looping on the flag covers spurious wakeups and a flag that another thread consumed first.
    while (!state_->signaled)
        pthread_cond_wait(&state_->condition, &state_->mutex);
    if (!state_->manualReset)
        state_->signaled = false;
}

bool WaitableEvent::TimedWait(int milliseconds)
{
    if (state_ == nullptr)
        return false;
    StateLock lock(state_->mutex);
    if (!state_->signaled) {
        timespec deadline{};
        // The deadline is absolute and computed once, so repeated wakeups do not lengthen the
        // wait. The condition's default clock is this same one.
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += milliseconds / 1000;
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
        // Carries into the seconds: 1500 ms from a fraction of 700,000,000 ns gives 1,200,000,000
        // ns, which becomes 2 s more and 200,000,000 ns.
        if (deadline.tv_nsec > 999999999L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        int result = 0;
        while (!state_->signaled && result == 0)
            result = pthread_cond_timedwait(&state_->condition, &state_->mutex, &deadline);
        if (result != 0)
            return false;
    }
    if (!state_->manualReset)
        state_->signaled = false;
    return true;
}
