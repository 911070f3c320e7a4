#pragma once
// A binary event on POSIX threads: one thread sets it, others wait for it. A manual-reset event stays set
// until Reset and releases every waiter; an auto-reset event is consumed by the one wait (or true
// IsSignaled) that sees it set.
// The state lives in a block of its own, which Release can hand to another WaitableEvent.

class WaitableEvent {
public:
    WaitableEvent(bool manualReset, bool initiallySignaled);
    // Adopts a block obtained from Release (null gives an event without state, on which calls do nothing).
    explicit WaitableEvent(void *releasedState);
    WaitableEvent(const WaitableEvent &) = delete;
    WaitableEvent &operator=(const WaitableEvent &) = delete;
    virtual ~WaitableEvent();

    // Detaches the state block and hands it to the caller, who gives it to a new WaitableEvent.
    void *Release();

    void Signal();
    void Reset();
    bool IsSignaled();
    void Wait();
    // False when the event was not set within the given number of milliseconds.
    bool TimedWait(int milliseconds);

private:
    struct State;
    State *state_ = nullptr;
};
