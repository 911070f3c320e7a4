#pragma once
// The start page's search worker: lives on a thread of its own, waits for the next keyword, searches the
// history by path and reports with searchFinished(). Only the newest keyword is searched; one handed over
// while a query runs is searched right after it.
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <mutex>

class StartupSearch : public QObject
{
    Q_OBJECT
public:
    explicit StartupSearch(QObject *parent = nullptr);

    void addSearchData(const QString &keyword);
    void cancel();
    bool isRunning() const { return m_running; }
    // A copy of the rows of the last finished search, taken under the worker's lock.
    QList<QVariantMap> result() const;

public slots:
    // The worker loop: occupies the thread until cancelled.
    void performSearch();

signals:
    void searchFinished();

private:
    // Standard primitives rather than Qt's: QWaitCondition releases the lock inside Qt Core, out of the
    // thread sanitizer's sight, so every hand-over through it would be reported.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QString m_keyword;
    bool m_pending = false;
    bool m_cancelled = false;
    std::atomic_bool m_running{false};
    QList<QVariantMap> m_result;
};
