#include "FileCollection.h"

namespace {
void registerTypes()
{
    static const bool done = [] {
        qRegisterMetaType<FileInfo>();
        qRegisterMetaType<QList<FileInfo>>();
        qRegisterMetaType<FileSearcher::SearcherType>();
        return true;
    }();
    Q_UNUSED(done);
}
}  // namespace

LocalFileSearch::LocalFileSearch(QObject *parent) : QObject(parent)
{
    registerTypes();
}

LocalFileSearch::~LocalFileSearch()
{
    endWalk();
}

// The walk ends (early) and its thread is joined before the searcher's destruction begins: the walk runs the
// searcher's virtual searchFiles to its end.
void LocalFileSearch::endWalk()
{
    if (m_searcher != nullptr)
        m_searcher->requestStop();
    if (m_thread.joinable())
        m_thread.join();
    delete m_searcher;
    m_searcher = nullptr;
}

void LocalFileSearch::startSearch(FileSearcher *searcher, const QList<QString> &patterns)
{
    endWalk();  // a second search replaces the first
    m_searcher = searcher;
    m_patterns = patterns;
    emit searchInitialized();
    m_thread = std::thread([this] { performSearch(); });
}

void LocalFileSearch::performSearch()
{
    const QList<FileInfo> files = m_searcher->searchFiles(m_patterns);
    emit searchCompleted(m_searcher->type(), files);
}

FileCollection::FileCollection()
{
    registerTypes();
}

void FileCollection::load()
{
    destory();
    const QList<FileSearcher *> searchers{new DesktopFileSearcher};
    const QList<QString> patterns{QStringLiteral("*.pdf"), QStringLiteral("*.ofd")};
    for (FileSearcher *searcher : searchers) {
        // A child of the collection: a collection released without destory() (the process-wide one at exit)
        // still stops the walk and frees its thread.
        auto *runner = new LocalFileSearch(this);
        m_runners.append(runner);
        connect(runner, &LocalFileSearch::searchInitialized, this, &FileCollection::onSearchInitialized);
        connect(runner, &LocalFileSearch::searchCompleted, this, &FileCollection::onSearchCompleted);
        runner->startSearch(searcher, patterns);
    }
}

QList<FileInfo> FileCollection::findData(const FileSearcher::SearcherType &type) const
{
    return m_files.value(type);
}

void FileCollection::destory()
{
    qDeleteAll(m_runners);
    m_runners.clear();
}

void FileCollection::onSearchCompleted(const FileSearcher::SearcherType &type, const QList<FileInfo> &files)
{
    // A walk lists the whole folder tree, so its result replaces what an earlier walk found.
    m_files[type] = files;
    emit updateListView(type);
}
