#pragma once
// The local files of the start page: a search runner (LocalFileSearch) walks one folder tree on a thread of
// its own and hands the result back once; the process-wide collection keeps the found files per folder kind
// and announces each list that changed. Shut-down calls destory(), which stops and waits for running walks; the
// runners are the collection's children, so a collection released without it stops them as well.
#include <QList>
#include <QMap>
#include <QObject>

#include <thread>

#include "FileSearcher.h"
#include "Singleton.h"

class LocalFileSearch : public QObject
{
    Q_OBJECT
public:
    explicit LocalFileSearch(QObject *parent = nullptr);
    // Stops a walk in progress and waits for its thread before the searcher goes.
    ~LocalFileSearch() override;

    // Takes ownership of the searcher and starts its walk on the runner's thread.
    void startSearch(FileSearcher *searcher, const QList<QString> &patterns);

public slots:
    void performSearch();

signals:
    void searchInitialized();
    void searchCompleted(const FileSearcher::SearcherType &type, const QList<FileInfo> &files);

private:
    void endWalk();

    FileSearcher *m_searcher = nullptr;
    QList<QString> m_patterns;
    // A standard thread, joined before the searcher goes: the join is a hand-over the thread sanitizer sees,
    // where QThread::wait() is not.
    std::thread m_thread;
};

class FileCollection : public QObject, public Singleton<FileCollection>
{
    Q_OBJECT
public:
    FileCollection();

    // Starts the desktop search ("*.pdf", "*.ofd"); the lists held are kept until its result replaces them.
    void load();
    // A copy of the files found for a kind; empty when none was searched.
    QList<FileInfo> findData(const FileSearcher::SearcherType &type) const;
    // Deletes every runner (stopping its walk first).
    void destory();

signals:
    void updateListView(const FileSearcher::SearcherType &type);

public slots:
    void onSearchInitialized() {}
    void onSearchCompleted(const FileSearcher::SearcherType &type, const QList<FileInfo> &files);

private:
    QMap<FileSearcher::SearcherType, QList<FileInfo>> m_files;
    QList<LocalFileSearch *> m_runners;
};
