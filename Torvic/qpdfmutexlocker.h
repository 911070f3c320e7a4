#pragma once

#include <QRecursiveMutex>

// Guards every section that calls into the PDF library. MuPDF's context, documents and the stores they
// share may be used by one thread at a time, while render, search, print and GUI threads all call in, so
// every guarded section of every document takes the one process-wide recursive mutex.
class QPdfMutexLocker {
public:
    explicit QPdfMutexLocker(const char *label);
    ~QPdfMutexLocker();
    QPdfMutexLocker(const QPdfMutexLocker &) = delete;
    QPdfMutexLocker &operator=(const QPdfMutexLocker &) = delete;

    void lock();
    void unlock();
    const char *label() const { return m_label; }

    static QRecursiveMutex m_locker;

private:
    const char *m_label;
    bool m_locked = false;
};
