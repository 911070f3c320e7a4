#include "EngineLock.h"

#include <mutex>

#include "IFileHandler.h"

namespace {

std::atomic<int> g_filesStillInUse{0};

}  // namespace

EngineLock::~EngineLock()
{
    lock();
    unlock();
}

void EngineLock::lock()
{
    _mutex.lock();
    ++_depth;
}

bool EngineLock::tryLock()
{
    if (!_mutex.try_lock())
        return false;
    ++_depth;
    return true;
}

void EngineLock::unlock()
{
    const bool last = --_depth == 0;
    _mutex.unlock();
    if (last)
        releaseRetired();
}

void EngineLock::retire(ofd::IFileHandler *handler)
{
    if (!handler)
        return;
    {
        const std::lock_guard<std::mutex> locker(_retiredMutex);
        _retired.push_back(handler);
    }
    ++g_filesStillInUse;
    // Added before the try: a holder that makes the try fail lets go after it, and releases the file then.
    releaseRetired();
}

int EngineLock::filesStillInUse()
{
    return g_filesStillInUse.load();
}

void EngineLock::releaseRetired()
{
    std::vector<ofd::IFileHandler *> handlers;
    {
        std::unique_lock<std::recursive_mutex> hold(_mutex, std::try_to_lock);
        // Held by another thread, which releases them when it lets go; or by this one in an outer locker,
        // which lets go last.
        if (!hold.owns_lock() || _depth > 0)
            return;
        const std::lock_guard<std::mutex> locker(_retiredMutex);
        handlers.swap(_retired);
    }
    // Nobody reaches a retired file any more: it goes outside the lock.
    for (ofd::IFileHandler *handler : handlers) {
        handler->closeFile();
        delete handler;
        --g_filesStillInUse;
    }
}
