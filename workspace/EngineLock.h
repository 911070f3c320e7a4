#pragma once
// A document's engine lock: one thread at a time inside the document's engine. A recursive mutex that also
// lets a closed file go without anyone waiting for it: the file close retires is closed and deleted by
// whichever side finishes last, the closing thread at once when nobody holds the lock, else the holder as it
// lets go for the last time (a render thread, a search or seal thread), so a window never waits behind an
// engine operation to close a document.
//
// Usable with QMutexLocker and the standard lockers. A thread that takes it keeps the document alive for as
// long as it holds it (the workers hold a share of the document).

#include <atomic>
#include <mutex>
#include <vector>

namespace ofd {
class IFileHandler;
}

class EngineLock {
public:
    EngineLock() = default;
    EngineLock(const EngineLock &) = delete;
    EngineLock &operator=(const EngineLock &) = delete;
    // Waits for the files still retired (the owner is going, so nobody holds the lock any more).
    ~EngineLock();

    void lock();
    bool tryLock();
    bool try_lock() { return tryLock(); }
    void unlock();

    // Takes the handler over (the caller has made sure no new user reaches it): it is closed and deleted now
    // when the lock is free, else by the holder when it lets go. Never waits.
    void retire(ofd::IFileHandler *handler);

    // Files retired in this process and not released yet: an engine operation still runs on each.
    static int filesStillInUse();

private:
    // Releases the retired files when the lock is free (or held only by this thread's last lock).
    void releaseRetired();

    // Standard mutexes: the depth and the retired files cross threads under them, and the thread sanitizer
    // sees a standard mutex taken and given up (not the recursive one of Qt, locked inside Qt's library).
    std::recursive_mutex _mutex;
    int _depth = 0;  // guarded by _mutex
    std::mutex _retiredMutex;
    std::vector<ofd::IFileHandler *> _retired;
};
