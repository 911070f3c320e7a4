// Linked into every test program of a MARVANE_SANITIZE=thread build only.
//
// QMutex tells ThreadSanitizer about its locking from inline code compiled into our objects, but
// QRecursiveMutex locks and unlocks inside the (uninstrumented) Qt Core library, so the sanitizer never sees
// it taken: every access guarded by a document's engine lock, or by the PDF engine's global lock, would be
// reported as a race. These two definitions take the place of Qt's, tell the sanitizer about the lock and
// hand over to Qt's own functions. They hide nothing: a value touched outside the lock is still reported.
#include <QRecursiveMutex>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function>
Function qtFunction(const char *mangledName)
{
    void *found = dlsym(RTLD_NEXT, mangledName);
    if (!found) {
        std::fprintf(stderr, "TsanQtLocks: %s not found in Qt Core\n", mangledName);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

using TryLockFunction = bool (*)(QRecursiveMutex *, int);
using UnlockFunction = void (*)(QRecursiveMutex *);

} // namespace

__attribute__((visibility("default"))) bool QRecursiveMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qtTryLock = qtFunction<TryLockFunction>("_ZN15QRecursiveMutex7tryLockEi");
    // A negative timeout waits for ever and cannot fail; any other call is a try.
    unsigned flags = __tsan_mutex_write_reentrant | (timeout < 0 ? 0u : unsigned(__tsan_mutex_try_lock));
    __tsan_mutex_pre_lock(this, flags);
    const bool locked = qtTryLock(this, timeout);
    if (!locked)
        flags |= __tsan_mutex_try_lock_failed;
    __tsan_mutex_post_lock(this, flags, 0);
    return locked;
}

__attribute__((visibility("default"))) void QRecursiveMutex::unlock() noexcept
{
    static const auto qtUnlock = qtFunction<UnlockFunction>("_ZN15QRecursiveMutex6unlockEv");
    __tsan_mutex_pre_unlock(this, 0);
    qtUnlock(this);
    __tsan_mutex_post_unlock(this, 0);
}
