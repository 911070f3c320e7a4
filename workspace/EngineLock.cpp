#include "EngineLock.h"

#include <atomic>

#include "IFileHandler.h"

namespace {

std::atomic<int> g_filesStillInUse{0};

}  // namespace

// One open engine file: closed and deleted with its last share.
struct EngineLock::OpenFile {
    explicit OpenFile(ofd::IFileHandler *handler) : handler(handler) {}
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile()
    {
        handler->closeFile();
        delete handler;
        if (retired.load())
            --g_filesStillInUse;
    }

    ofd::IFileHandler *const handler;
    std::atomic<bool> retired{false};
};

void EngineLock::lock()
{
    _mutex.lock();
    if (++_depth == 1) {
        const std::lock_guard<std::mutex> locker(_fileMutex);
        _held = _file;
    }
}

bool EngineLock::tryLock()
{
    if (!_mutex.try_lock())
        return false;
    if (++_depth == 1) {
        const std::lock_guard<std::mutex> locker(_fileMutex);
        _held = _file;
    }
    return true;
}

void EngineLock::unlock()
{
    std::shared_ptr<OpenFile> share;
    if (--_depth == 0)
        share.swap(_held);
    _mutex.unlock();
    // Dropped outside the lock: when it is the last share, the file closes on this thread while the next
    // holder may already work (on the document's next file, or on none).
}

void EngineLock::open(ofd::IFileHandler *handler)
{
    retire();
    std::shared_ptr<OpenFile> file = handler ? std::make_shared<OpenFile>(handler) : nullptr;
    const std::lock_guard<std::mutex> locker(_fileMutex);
    _file = std::move(file);
}

ofd::IFileHandler *EngineLock::file() const
{
    const std::lock_guard<std::mutex> locker(_fileMutex);
    return _file ? _file->handler : nullptr;
}

void EngineLock::retire()
{
    std::shared_ptr<OpenFile> share;
    {
        const std::lock_guard<std::mutex> locker(_fileMutex);
        share.swap(_file);
    }
    if (!share)
        return;
    ++g_filesStillInUse;
    share->retired.store(true);
}

int EngineLock::filesStillInUse()
{
    return g_filesStillInUse.load();
}
