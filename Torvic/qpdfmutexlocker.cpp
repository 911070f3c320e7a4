/*
 * Holds the process-wide recursive mutex for an object's lifetime, with m_locked making repeated
 * lock() or unlock() calls on it harmless.
 */
#include "qpdfmutexlocker.h"

QRecursiveMutex QPdfMutexLocker::m_locker;

QPdfMutexLocker::QPdfMutexLocker(const char *label) : m_label(label)
{
    lock();
}

QPdfMutexLocker::~QPdfMutexLocker()
{
    unlock();
}

void QPdfMutexLocker::lock()
{
    if (!m_locked) {
        m_locker.lock();
        m_locked = true;
    }
}

void QPdfMutexLocker::unlock()
{
    if (m_locked) {
        m_locked = false;
        m_locker.unlock();
    }
}
