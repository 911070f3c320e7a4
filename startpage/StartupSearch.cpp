#include "StartupSearch.h"

#include "HistoryDB.h"

StartupSearch::StartupSearch(QObject *parent) : QObject(parent) {}

void StartupSearch::addSearchData(const QString &keyword)
{
    QMutexLocker lock(&m_mutex);
    m_keyword = keyword;
    m_pending = true;
    m_wake.wakeOne();
}

void StartupSearch::cancel()
{
    QMutexLocker lock(&m_mutex);
    m_cancelled = true;
    m_wake.wakeOne();
}

QList<QVariantMap> StartupSearch::result() const
{
    QMutexLocker lock(&m_mutex);
    return m_result;
}

void StartupSearch::performSearch()
{
    m_running = true;
    for (;;) {
        QString keyword;
        {
            QMutexLocker lock(&m_mutex);
            while (!m_pending && !m_cancelled)
                m_wake.wait(&m_mutex);
            if (m_cancelled)
                break;
            m_pending = false;
            keyword = m_keyword;
        }
        // The query runs without the lock, so a new keyword can be handed over meanwhile.
        const QList<QVariantMap> rows = HistoryDB::getInstance()->searchByFilePath(keyword);
        {
            QMutexLocker lock(&m_mutex);
            if (m_cancelled)
                break;
            m_result = rows;
        }
        emit searchFinished();
    }
    m_running = false;
}
