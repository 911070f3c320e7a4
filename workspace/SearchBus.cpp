/*
 * Searches a document's text block by block, each block a queued call on the worker's own thread.
 * start checks its arguments, stores the search's state and queues processSearch, which takes a
 * block, searches it, emits its hits and queues itself again until the pages run out, the search
 * is cancelled or the document closes. The blocks use the stored state without a lock, so it may
 * change only while no search runs; the mutex covers just the cancel flag and the step pointer.
 * end comes before the final finished or canceled, so a listener finds the worker idle.
 */
#include "SearchBus.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QScopeGuard>

#include "Engineer.h"
#include "ITextContainer.h"
#include "RenderControl.h"

Q_LOGGING_CATEGORY(searchLog, "marvane.search")

void registerSearchResultsType()
{
    qRegisterMetaType<SearchResult>("SearchResult");
    qRegisterMetaType<OfdSearchResults>("OfdSearchResults");
}

SearchBus::SearchBus(QObject *parent) : QObject(parent)
{
    registerSearchResultsType();
}

SearchBus::~SearchBus() = default;

bool SearchBus::start(const Engineer *engineer, const QStringList &keywords, int startPage, Qt::MatchFlags flags,
                      int contextRadius, bool wholeWords)
{
    if (!engineer || _running.load())
        return false;
    const int pageCount = engineer->pageCount();
    if (pageCount < 1 || startPage < 0 || keywords.isEmpty() || contextRadius < 0 || startPage >= pageCount)
        return false;
    // Engineers are only ever made shared; hold this one while the search runs.
    std::shared_ptr<const Engineer> holder = engineer->weak_from_this().lock();
    if (!holder)
        return false;

    _engineer = engineer;
    _holder = std::move(holder);
    _keywords = keywords;
    _contextRadius = contextRadius;
    _caseSensitivity = flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    _wrap = flags.testFlag(Qt::MatchWrap);
    _cancelled = false;
    const SearchUtil::RunBoundary boundary = engineer->getDocumentFormat() == Engineer::Ofd
                                                 ? SearchUtil::SpaceOrNothingBoundary
                                                 : SearchUtil::SpaceBoundary;
    _pattern = SearchUtil::Pattern(keywords, Qt::CaseSensitivity(_caseSensitivity), boundary, wholeWords);

    _totalPages = _wrap ? pageCount : pageCount - startPage;
    _processedPages = 0;
    _lastPercent = -1;
    emit processed(0);
    _lastPercent = 0;

    initialize(startPage, pageCount);
    // Set before the block is queued: the search thread may run processSearch at once, and that
    // returns without effect while _running is false.
    _running = true;
    queueNextBlock();
    emit started();
    return true;
}

// Thirteen pages give two blocks of five and a remainder of three. The count of processed pages is
// left alone, so the percentage runs on across the second pass of a wrapped search.
void SearchBus::initialize(int first, int end)
{
    _startPage = first;
    _blockCount = (end - first) / kBlockPages;
    _remainCount = (end - first) % kBlockPages;
    _blocksDone = 0;
    _remainDone = 0;
    _nextPage = first;
}

void SearchBus::progressUpdate()
{
    const int percent = _totalPages > 0 ? qBound(0, _processedPages * 100 / _totalPages, 100) : 0;
    if (percent != _lastPercent)
        emit processed(percent);
    _lastPercent = percent;
}

// The control lives on processSearch's stack. Under the mutex _step is either null or points to a
// live control, because endStep takes the same mutex before that control goes away.
bool SearchBus::cancel()
{
    std::lock_guard<std::mutex> lock(_stepMutex);
    _cancelled = true;
    if (_step)
        _step->abort();
    return _step != nullptr;
}

void SearchBus::clear() {}

void SearchBus::queueNextBlock()
{
    QMetaObject::invokeMethod(this, "processSearch", Qt::QueuedConnection);
}

// _running goes last: once it is false, start may be called again from another thread and writes
// the same fields. Dropping the holder can destroy the document here, on the calling thread, if
// its other owners have let go.
void SearchBus::end()
{
    _holder.reset();
    _engineer = nullptr;
    _running = false;
}

// Test and store share one lock, so a cancel either comes first and no block starts, or comes
// later and finds the control to abort.
bool SearchBus::beginStep(ofd::RenderControl &control)
{
    std::lock_guard<std::mutex> lock(_stepMutex);
    if (_cancelled.load())
        return false;
    _step = &control;
    return true;
}

void SearchBus::endStep()
{
    std::lock_guard<std::mutex> lock(_stepMutex);
    _step = nullptr;
}

// For thirteen pages the calls give 5, 5, 3 and then 0; the remainder is taken in one go.
int SearchBus::takeBlock()
{
    if (_blocksDone < _blockCount) {
        ++_blocksDone;
        return kBlockPages;
    }
    if (_remainDone != _remainCount) {
        _remainDone += _remainCount;
        return _remainCount;
    }
    return 0;
}

std::optional<QList<SearchResult>> SearchBus::searchBlock(ofd::RenderControl &control, int count)
{
    const Engineer::OperationScope operation(*_engineer, control);
    const std::optional<std::vector<std::shared_ptr<ofd::ITextContainer>>> pages = _engineer->getTextPages(_nextPage, count);
    if (!pages)
        return std::nullopt;
    return searchPages(*pages, _pattern, _contextRadius, &control);
}

void SearchBus::processSearch()
{
    if (!_running.load())
        return;
    ofd::RenderControl control;
    if (!beginStep(control)) {
        end();
        emit canceled();
        return;
    }
    const int count = takeBlock();
    std::optional<QList<SearchResult>> hits;
    {
        // The step is over once the document has been read, before anything is told: whoever hears of the
        // block's end (or the search's) never finds it still under way.
        const auto stepEnded = qScopeGuard([this] { endStep(); });
        if (count > 0)
            hits = searchBlock(control, count);
    }

    // Cancelled, or the document closed under the block: what the block read is dropped.
    if (control.isAborted()) {
        // Read before end: once the search counts as over, a new start may reset the flag.
        const bool cancelled = _cancelled.load();
        end();
        if (cancelled)
            emit canceled();
        else
            emit finished();
        return;
    }
    // No value means that no text was handed out; an empty list is a block searched without a hit,
    // which still counts towards the progress.
    if (hits) {
        if (!hits->isEmpty()) {
            // One line a block, whatever it found: a page may hold a hundred thousand hits, and a line for each
            // would keep this thread and the log's writer busy for seconds that no stop reaches. The hits'
            // words are the document's content and never go into the log.
            qCDebug(searchLog) << "Search Results:" << hits->size() << "items found on pages" << _nextPage + 1
                               << "to" << _nextPage + count;
            emit found(*hits);
        }
        _nextPage += count;
        _processedPages += count;
        progressUpdate();
    }

    if (isFinished()) {
        // Starting at index 7 of 20 pages, the first pass covers 7 to 19 and the second 0 to 6.
        // initialize sets _startPage to 0, so this branch is taken only once in a search.
        if (_wrap && _startPage != 0) {
            initialize(0, _startPage);
            queueNextBlock();
            return;
        }
        end();
        emit finished();
        return;
    }
    queueNextBlock();
}

QList<SearchResult> SearchBus::searchPages(const std::vector<std::shared_ptr<ofd::ITextContainer>> &pages,
                                           const QStringList &keywords, Qt::CaseSensitivity cs,
                                           int contextRadius) const
{
    return searchPages(pages, SearchUtil::Pattern(keywords, cs, SearchUtil::SpaceBoundary), contextRadius);
}

QList<SearchResult> SearchBus::searchPages(const std::vector<std::shared_ptr<ofd::ITextContainer>> &pages,
                                           const SearchUtil::Pattern &pattern, int contextRadius,
                                           const ofd::RenderControl *stop) const
{
    QList<SearchResult> results;
    for (const std::shared_ptr<ofd::ITextContainer> &page : pages) {
        if (stop && stop->isAborted())
            break;
        if (!page)
            continue;
        const QStringList texts = SearchUtil::runTexts(page->getTextElements());
        // Where each run starts in the runs read as one text, one character between runs: the same as in
        // a context shown with single blanks between its runs.
        std::vector<int> starts;
        starts.reserve(size_t(texts.size()));
        // Runs "ab", "cde" and "f" start at 0, 3 and 7.
        int position = 0;
        for (const QString &text : texts) {
            starts.push_back(position);
            position += int(text.size()) + 1;
        }
        const SearchUtil::Stop stopped = [stop] { return stop && stop->isAborted(); };
        for (const SearchUtil::RunSpan &span : SearchUtil::findInRuns(texts, pattern, stopped)) {
            const int first = qMax(span.first - contextRadius, 0);
            const int last = qMin(span.last + contextRadius, int(texts.size()) - 1);
            SearchResult hit{page->pageNo(), span.first, texts.mid(first, last - first + 1)};
            // With those runs and radius 1, a hit on "f" at 7 has a context beginning at run 1, so
            // hitStart is 7 - 3 = 4 within "cde f".
            hit.hitStart = span.start - starts[size_t(first)];
            hit.hitLength = span.end - span.start;
            results.append(hit);
        }
    }
    return results;
}
