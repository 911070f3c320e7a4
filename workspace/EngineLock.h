#pragma once
// A document's open file and its engine lock. The file is shared: the document holds one share while the
// file is open, and a thread that takes the lock holds another until it lets go, so that whatever it reached
// in the engine stays valid for as long as it holds the lock. The last share closes and deletes the file on
// the thread that drops it: the closing thread at once when nobody is inside the engine, else the holder as
// it lets go (a render, search or seal thread). A window thus never waits behind an engine operation to
// close a document. The lock itself only serialises: one thread at a time inside the document's engine.
//
// Usable with QMutexLocker and the standard lockers.

#include <memory>
#include <mutex>

namespace ofd {
class IFileHandler;
}

class EngineLock {
public:
    EngineLock() = default;
    EngineLock(const EngineLock &) = delete;
    EngineLock &operator=(const EngineLock &) = delete;
    // Lets go of the document's share of a file not retired.
    ~EngineLock() = default;

    void lock();
    bool tryLock();
    bool try_lock() { return tryLock(); }
    void unlock();

    // Takes the handler over as the document's open file (null for none); a file open before is retired.
    // The caller holds the lock.
    void open(ofd::IFileHandler *handler);
    // The open file, null when none. The caller holds the lock or only compares the pointer.
    ofd::IFileHandler *file() const;
    // Takes the open file away (later holders see none) and drops the document's share: the file is closed
    // now when nobody holds the lock, else by the last holder as it lets go. Never waits.
    void retire();

    // Files retired in this process and not closed yet: an engine operation still runs on each.
    static int filesStillInUse();

private:
    struct OpenFile;

    std::recursive_mutex _mutex;
    int _depth = 0;                     // guarded by _mutex
    std::shared_ptr<OpenFile> _held;    // the holder's share, guarded by _mutex
    mutable std::mutex _fileMutex;
    std::shared_ptr<OpenFile> _file;    // the document's share, guarded by _fileMutex
};
