#pragma once
// The text search worker. The search panel moves it to its search thread, calls `start` and `cancel`
// directly from the GUI thread, and receives its signals queued. A search runs in blocks of five pages, one
// queued call each, so the thread's event loop runs between blocks and a cancellation waits for one block
// at most. With wrap-around, a search from page p searches p .. end, then 0 .. p - 1.
//
// While a search runs the worker shares ownership of its document, so closing the document's tab cannot
// free it under the search; a document closed meanwhile hands out no text and the search simply ends. Each
// block's text is read and searched in one operation of the document (Engineer::OperationScope: the engine
// lock, and a control the engine reads; both engines rebuild a page's runs whenever its text is asked for).
// Cancelling or closing the document aborts that control: the block stops before its next page, and the
// engine stops within the page it reads.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QObject>
#include <QStringList>

#include "SearchResult.h"
#include "SearchUtil.h"

class Engineer;
namespace ofd {
class ITextContainer;
class RenderControl;
}

class SearchBus : public QObject {
    Q_OBJECT
public:
    static constexpr int kBlockPages = 5;

    explicit SearchBus(QObject *parent = nullptr);
    ~SearchBus() override;

    // Sets a search up and queues its first block. Refused (false, nothing emitted) without a document,
    // while a search runs, for a document without pages, a start page outside it, no keywords or a
    // negative context radius. `wholeWords` drops hits that have a letter or digit right before or after.
    bool start(const Engineer *engineer, const QStringList &keywords, int startPage, Qt::MatchFlags flags,
               int contextRadius, bool wholeWords = false);

    // The hits of the given pages (the caller holds the document's engine lock).
    QList<SearchResult> searchPages(const std::vector<std::shared_ptr<ofd::ITextContainer>> &pages, const QStringList &keywords,
                                    Qt::CaseSensitivity cs, int contextRadius) const;
    // Pages after `stop` is aborted are not read.
    QList<SearchResult> searchPages(const std::vector<std::shared_ptr<ofd::ITextContainer>> &pages,
                                    const SearchUtil::Pattern &pattern, int contextRadius,
                                    const ofd::RenderControl *stop = nullptr) const;

    bool isRunning() const { return _running.load(); }
    bool isBlocksFinished() const { return _blocksDone == _blockCount; }
    bool isRemainFinished() const { return _remainDone == _remainCount; }
    bool isFinished() const { return isBlocksFinished() && isRemainFinished(); }

    // Prepares a pass over the pages first .. end - 1.
    void initialize(int first, int end);
    // Emits the percentage of pages searched when it changed.
    void progressUpdate();

public slots:
    // Callable from any thread: the search ends at its next block, and a block under way is aborted. True
    // when a block was under way (it may still be inside the engine); no block starts after this.
    bool cancel();
    void clear();
    void processSearch();

signals:
    void started();
    void processed(int value);
    void found(const OfdSearchResults &results);
    void finished();
    void canceled();

private:
    void queueNextBlock();
    void end();
    // A block is under way from beginStep (false when cancelled: none starts) to endStep; cancel() aborts it.
    bool beginStep(ofd::RenderControl &control);
    void endStep();
    // The number of pages of the next block (0 when the pass has none left), counted as taken.
    int takeBlock();
    // Reads the block's pages in one operation of the document and searches them; nothing when the document
    // hands out no text.
    std::optional<QList<SearchResult>> searchBlock(ofd::RenderControl &control, int count);

    const Engineer *_engineer = nullptr;
    std::shared_ptr<const Engineer> _holder;  // shared while a search runs
    QStringList _keywords;
    int _caseSensitivity = Qt::CaseInsensitive;
    bool _wrap = false;
    int _contextRadius = 0;
    std::mutex _stepMutex;  // guards _cancelled's test with the step's start, and _step
    std::atomic<bool> _cancelled{false};
    ofd::RenderControl *_step = nullptr;  // the block under way (its control lives on the search thread)
    std::atomic<bool> _running{false};
    int _startPage = 0;
    int _blockCount = 0;
    int _remainCount = 0;
    int _blocksDone = 0;
    int _remainDone = 0;
    int _nextPage = 0;
    int _totalPages = 0;
    int _processedPages = 0;
    int _lastPercent = 0;
    SearchUtil::Pattern _pattern;
};
