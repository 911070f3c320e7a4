#include "EngineLock.h"

#include <atomic>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include "FreeMemory.h"
#include "IFileHandler.h"

namespace {

std::atomic<int> g_filesStillInUse{0};
std::atomic<int> g_filesOpen{0};
// How long after the last document closes memory is given back once more: past the time the threads that drew
// for it take to end (ofd::start::kPoolThreadIdleMs).
constexpr int kIdleGiveBackMs = 5000;

// Trimming the allocator walks the free pages of its arena: some 20 ms after the 100,000-page document, too
// long for the window's thread, which often closes the last document. The engine's idle pool does it, unless a
// document opened meanwhile. A file let go of while the process ends finds the pool already gone; the system
// takes the memory back then.
void giveBackOnThePool()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool)
        return;
    pool->start([] {
        if (g_filesOpen.load() == 0)
            FreeMemory::giveBack();
    });
}

// Starts, or starts again, the one give-back due once the window has been idle a while; on the application's
// thread. Documents opened and closed one after another thus ask for one, after the last: a task put on the
// pool wakes the thread idle the longest, so one give-back for each close, due one after another, kept every
// pool thread from ending, and with them the fonts they drew with.
void giveBackWhenIdle()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(kIdleGiveBackMs);
        QObject::connect(timer, &QTimer::timeout, giveBackOnThePool);
    }
    timer->start();
}

}  // namespace

// One open engine file: closed and deleted with its last share.
struct EngineLock::OpenFile {
    explicit OpenFile(ofd::IFileHandler *handler) : handler(handler) { ++g_filesOpen; }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile()
    {
        handler->closeFile();
        delete handler;
        if (retired.load())
            --g_filesStillInUse;
        if (--g_filesOpen == 0)
            giveMemoryBack();
    }

    // With no document open the program holds what its window needs: what the documents freed in the
    // allocator's arena goes back to the system, as the engine's large blocks do; again once the threads that
    // drew for them have ended, idle a few seconds, if no document opened meanwhile.
    static void giveMemoryBack()
    {
        giveBackOnThePool();
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, giveBackWhenIdle, Qt::QueuedConnection);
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
