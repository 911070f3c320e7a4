#pragma once
// A manual-reset event: once set it stays set for every waiter until unset() is called.

#include <memory>

namespace network {

class Event {
public:
    explicit Event(bool signaled = false);
    ~Event();
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

    void set();
    void unset();
    bool isSetted();
    // Waits until the event is set or the milliseconds (steady clock) have passed; answers the state then.
    bool wait(int milliseconds);
    // Waits until the event is set.
    bool wait();

private:
    struct EventImpl;
    std::unique_ptr<EventImpl> impl_;
};

}  // namespace network
