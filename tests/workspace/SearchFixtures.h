#pragma once
// Fixtures of the text search tests: a page of given runs, a search worker on its own thread with spies on
// its signals, and a listener to the search's log lines.

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QMessageLogContext>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include "ITextContainer.h"
#include "SearchBus.h"

namespace marvane::test {

// The runs of one page, given as texts; only the run list is used by the search.
class RunsPage : public ofd::ITextContainer {
public:
    RunsPage(int pageNo, const std::vector<std::string> &texts) : ITextContainer(pageNo)
    {
        for (const std::string &text : texts)
            _runs.emplace_back(int(_runs.size()), QRectF(), text);
    }
    bool isEmpty() const override { return _runs.empty(); }
    int pageNo() const override { return PageObjectContainer::pageNo; }
    const std::vector<ofd::TextElement> &getTextElements() const override { return _runs; }
    bool doGetTextsByMatrix(const QTransform &) const override { return true; }
    std::vector<QChar> getWords() const override { return {}; }
    int getCharIndexAtPos(double, double, double, double) const override { return -1; }
    int getCharIndexAtPos(double, double) const override { return -1; }
    QChar getUnicode(int) override { return QChar(); }
    QList<QRectF> getTextRects(int, int) const override { return {}; }
    int countChars() const override { return 0; }
    QRectF getCharBox(int) override { return QRectF(); }
    QRectF getLooseCharBox(int) override { return QRectF(); }
    QString getStringAtPos(int, int) override { return QString(); }

    const std::vector<ofd::TextElement> &runs() const { return _runs; }

private:
    std::vector<ofd::TextElement> _runs;
};

inline std::vector<ofd::TextElement> runsOf(const std::vector<std::string> &texts)
{
    return RunsPage(0, texts).runs();
}

// A search worker living on its own thread, as the search panel keeps it. Its signals are recorded on the
// test's thread (queued, as the panel receives them).
struct ThreadedSearch {
    ThreadedSearch()
    {
        bus->moveToThread(&thread);
        QObject::connect(bus, &SearchBus::processed, &receiver, [this](int value) { progress.append(value); });
        QObject::connect(bus, &SearchBus::found, &receiver, [this](const OfdSearchResults &results) {
            batches.append(results);
            events.append(QStringLiteral("found"));
        });
        QObject::connect(bus, &SearchBus::finished, &receiver, [this] { events.append(QStringLiteral("finished")); });
        QObject::connect(bus, &SearchBus::canceled, &receiver, [this] { events.append(QStringLiteral("canceled")); });
        // As the search panel does, the end of a search is answered at once with a cancel (on the worker's
        // thread here, before the worker goes on): a block still under way then would be taken for one inside
        // the engine.
        const auto answerEnd = [this] {
            if (bus->cancel())
                ++blocksUnderWayAtEnd;
        };
        QObject::connect(bus, &SearchBus::finished, bus, answerEnd, Qt::DirectConnection);
        QObject::connect(bus, &SearchBus::canceled, bus, answerEnd, Qt::DirectConnection);
        thread.start();
    }
    ~ThreadedSearch()
    {
        bus->cancel();
        while (bus->isRunning())
            QThread::msleep(1);
        thread.quit();
        thread.wait();
        delete bus;
    }
    // Makes the worker wait inside its first batch (on its own thread) until releaseHold.
    void holdAtFirstBatch()
    {
        QObject::connect(bus, &SearchBus::found, bus, [this] {
            if (!heldOnce.exchange(true)) {
                inBatch.release();
                mayGoOn.acquire();
            }
        }, Qt::DirectConnection);
    }
    bool waitUntilHeld() { return inBatch.tryAcquire(1, 10000); }
    void releaseHold() { mayGoOn.release(); }

    // Waits until the search finished or was cancelled.
    bool waitForEnd(int timeoutMs = 30000)
    {
        return QTest::qWaitFor([this] { return events.contains(QStringLiteral("finished")) ||
                                               events.contains(QStringLiteral("canceled")); },
                               timeoutMs);
    }
    // Every hit of every batch so far, in arrival order.
    OfdSearchResults hits() const
    {
        OfdSearchResults all;
        for (const OfdSearchResults &batch : batches)
            all += batch;
        return all;
    }

    QThread thread;
    SearchBus *bus = new SearchBus();
    QObject receiver;
    QList<int> progress;
    QList<OfdSearchResults> batches;
    QStringList events;  // "found", "finished", "canceled" in arrival order
    std::atomic<bool> heldOnce{false};
    std::atomic<int> blocksUnderWayAtEnd{0};  // ends answered by a cancel that found a block under way
    QSemaphore inBatch, mayGoOn;
};

// While it lives, counts the search's log lines (category "marvane.search") and calls `onLine` for each, on the
// thread that logs it; every message goes on to the handler installed before. One at a time.
class SearchLogLines {
public:
    explicit SearchLogLines(std::function<void()> onLine = {}) : _onLine(std::move(onLine))
    {
        current() = this;
        _previous = qInstallMessageHandler(&SearchLogLines::handle);
    }
    ~SearchLogLines()
    {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    SearchLogLines(const SearchLogLines &) = delete;
    SearchLogLines &operator=(const SearchLogLines &) = delete;

    int count() const { return _count.load(); }

private:
    static SearchLogLines *&current()
    {
        static SearchLogLines *listener = nullptr;
        return listener;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        SearchLogLines *self = current();
        if (!self)
            return;
        if (context.category && std::strcmp(context.category, "marvane.search") == 0) {
            ++self->_count;
            if (self->_onLine)
                self->_onLine();
        }
        if (self->_previous)
            self->_previous(type, context, message);
    }

    std::function<void()> _onLine;
    QtMessageHandler _previous = nullptr;
    std::atomic<int> _count{0};
};

}  // namespace marvane::test
