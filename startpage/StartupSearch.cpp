/*
 * Hands keywords from callers to the loop through one slot guarded by m_mutex. A new keyword
 * overwrites an unread one. The loop empties the slot, queries, and stores the rows before it
 * signals.
 */
#include "StartupSearch.h"

#include "HistoryDB.h"

StartupSearch::StartupSearch(QObject *parent) : QObject(parent) {}

void StartupSearch::addSearchData(const QString &keyword)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keyword = keyword;
    m_pending = true;
    m_wake.notify_one();
}

void StartupSearch::cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    m_wake.notify_one();
}

QList<QVariantMap> StartupSearch::result() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void StartupSearch::performSearch()
{
    m_running = true;
    for (;;) {
        QString keyword;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_pending || m_cancelled; });
            // Cancelling wins over a waiting keyword, and m_cancelled is never reset, so a later
            // run ends at once.
            if (m_cancelled)
                break;
            m_pending = false;
            keyword = m_keyword;
        }
        // The query runs without the lock, so a new keyword can be handed over meanwhile.
        const QList<QVariantMap> rows = HistoryDB::getInstance()->searchByFilePath(keyword);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_cancelled)
                break;
            m_result = rows;
        }
        // Emitted without the lock: a directly connected slot may call result(), which takes the
        // same non-recursive mutex.
        emit searchFinished();
    }
    m_running = false;
}
