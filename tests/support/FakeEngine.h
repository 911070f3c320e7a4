#pragma once
// A fake document engine for the workspace's tests: a handler, document, pages and text pages that follow a
// small configuration (page count and size, failing opens, a password, slow, held or failing renders) and
// count what they were asked, from which threads, and whether two threads were ever inside at once.
//
//   auto engine = std::make_shared<FakeEngine>();
//   engine->config.pageCount = 5;
//   std::shared_ptr<Engineer> doc = openFakeDocument(engine);   // a Ready Engineer over the fake
//
// The state outlives the handler (the Engineer deletes its handler at close), so counters can be read after.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include "Engineer.h"
#include "IFileHandler.h"
#include "ILinkContainer.h"

namespace marvane::test {

// A link on a fake page: a rectangle in page units (origin top left, not turned) and where it leads.
struct FakeLink {
    int page = 0;
    QRectF rect;
    ofd::ILinkContainer::LinkTarget_s target;
};

// An outline entry of a fake document: its title (UTF-8), target page (-1 for none) and children.
struct FakeBookmark {
    std::string title;
    int page = 0;
    std::vector<FakeBookmark> children;
};

// What the fake document is, and how the fake behaves. The document's description (pages, sizes, texts,
// outline, attachments, links, metadata, permissions, password, seal records) is set before the document
// opens. The switches of behaviour are atomic: a test may flip them at any time, from any thread, while a
// render or another operation runs.
struct FakeEngineConfig {
    int pageCount = 3;
    QSize pageSize{210, 297};  // engine units; the size of every page not listed in pageSizes
    std::map<int, QSize> pageSizes;  // sizes of single pages, by zero-based page
    // The outline below the root; with noOutline the document reports none (a null root).
    std::vector<FakeBookmark> outline;
    std::atomic<bool> noOutline{false};
    // Names (UTF-8) of the attached files, in order.
    std::vector<std::string> attachments;
    std::atomic<bool> openFails{false};
    std::string password;  // non-empty: the open asks the callback once and needs this text
    std::atomic<bool> renderFails{false};  // render gives a null image
    std::atomic<std::chrono::milliseconds> renderDelay{std::chrono::milliseconds(0)};
    // A page that takes as long as a hostile one: a controlled render works on until its control is aborted
    // (a minute at most) and then gives a null image.
    std::atomic<bool> rendersUntilAborted{false};
    std::atomic<bool> rendersDrawnInPart{false};  // controlled renders mark their control incomplete
    // A slow page lookup (each findPageByNo waits this long).
    std::atomic<std::chrono::microseconds> pageLookupDelay{std::chrono::microseconds(0)};
    // Text of each page (UTF-8), one run per line ('\n' breaks lines); pages beyond the list have no text.
    std::vector<std::string> pageTexts;
    std::atomic<bool> signatures{false};  // the handler reports signatures
    // What the seal check returns when `signatures` is set (one default record unless a test sets them).
    std::vector<ofd::SignatureStatusInfo> signatureRecords = std::vector<ofd::SignatureStatusInfo>(1);
    std::atomic<std::chrono::milliseconds> validationDelay{std::chrono::milliseconds(0)};  // a slow seal check
    // A page whose text takes as long as a hostile one: reading its runs (getTextElements) works on until
    // the file's operation control is aborted (30 s at most).
    std::atomic<bool> textUntilAborted{false};
    // The engine has let go of every page's text to make room: getTextPageIfRead gives none, getTextPage reads
    // it again.
    std::atomic<bool> textsLetGo{false};
    std::vector<FakeLink> links;
    // The document's metadata and permissions as the engine reports them.
    ofd::MetaProperies meta = [] {
        ofd::MetaProperies m;
        m.title = "Fake document";
        return m;
    }();
    ofd::DocPermission permission = [] {
        ofd::DocPermission p;
        p.print = true;
        return p;
    }();
};

class FakeEngine : public std::enable_shared_from_this<FakeEngine> {
public:
    FakeEngineConfig config;

    // What was asked.
    std::atomic<int> handlersMade{0};
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    std::atomic<int> handlersDeleted{0};
    std::atomic<int> passwordRequests{0};
    std::atomic<int> renders{0};
    std::atomic<int> abortedRenders{0};  // controlled renders that ended because their control was aborted
    std::atomic<int> pageLookups{0};
    std::atomic<int> pageLookupsOnGuiThread{0};  // those made on the application's own thread
    // A page whose lookups off the application's thread wait while this names it (30 s at most): a test sets
    // it to see what shows before a background reader reaches that page, whatever the threads' speeds.
    std::atomic<int> heldLookupPage{-1};
    // Pages read, as an engine reads a page the first time its size, image, text or links are asked for, and
    // those of them read on the application's own thread.
    std::atomic<int> pageReads{0};
    std::atomic<int> pageReadsOnGuiThread{0};
    // Outline entries read (each request reads the whole outline again), and those read on the application's
    // own thread.
    std::atomic<int> outlineEntriesRead{0};
    std::atomic<int> outlineEntriesReadOnGuiThread{0};
    std::atomic<int> textPageRequests{0};
    std::atomic<int> validations{0};
    std::atomic<int> validationsFinished{0};
    std::atomic<int> textRunReads{0};      // getTextElements calls
    // Text page requests and seal checks that ran with the file's operation control set, and those of them
    // that found it aborted when they ended.
    std::atomic<int> operationsWithControl{0};
    std::atomic<int> operationsEndedAborted{0};
    std::atomic<int> abortedTextReads{0};  // those with textUntilAborted that ended on an aborted control
    // Handlers deleted on the application's own thread, and while a thread was inside the engine.
    std::atomic<int> handlersDeletedOnGuiThread{0};
    std::atomic<int> handlersDeletedWhileInside{0};
    // Blocked operations (see blockOperations) that have ended.
    std::atomic<int> blockedOperationsEnded{0};
    // The quarter turns the last render was asked for; -1 before any.
    std::atomic<int> lastRotation{-1};
    // Times two threads were inside the engine at once: the document's engine lock keeps this at 0.
    std::atomic<int> overlaps{0};
    // The password the last open was given (UTF-8).
    std::string lastPassword() const;
    // The threads renders ran on.
    std::set<std::thread::id> renderThreads() const;

    // Renders wait at their start while held; releasing lets every waiting and later render through.
    void holdRenders();
    void releaseRenders();
    // Waits (up to the timeout) until some render has started (at least `atLeast` since the state was made);
    // false when none did.
    bool waitForRenderStarted(std::chrono::milliseconds timeout = std::chrono::seconds(10), int atLeast = 1);
    int rendersStarted() const;

    // An engine operation that does not stop: while blocked, every controlled render, text read
    // (getTextPages) and seal check that starts waits inside the engine, whatever its control says, until
    // unblocked (30 s at most), then goes on as configured.
    void blockOperations();
    void unblockOperations();
    // Waits (up to the timeout) until an operation is blocked inside the engine; false when none is.
    bool waitForBlockedOperation(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool operationBlocked() const;
    int insideNow() const { return _inside.load(); }
    void waitWhileBlocked();

    // Waits (up to the timeout) until some seal check has started; false when none did.
    bool waitForValidationStarted(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void recordValidationStarted();

    // A new handler over this state; the caller owns it.
    ofd::IFileHandler *makeHandler();
    // A factory for Engineer::setHandlerFactory that makes handlers over this state (and keeps it alive;
    // the state must be held by a std::shared_ptr).
    Engineer::HandlerFactory factory();

    // Bookkeeping of the fake's objects (used by the fake itself).
    class Call {
    public:
        explicit Call(FakeEngine &engine);
        ~Call();

    private:
        FakeEngine &_engine;
    };
    void recordPassword(const std::string &password);
    void recordRender();
    void waitWhileHeld();

    // A file with the given suffix in a folder of this state, for Engineer::load (which needs a file).
    QString documentPath(const QString &suffix = QStringLiteral("pdf"));

private:
    std::atomic<int> _inside{0};
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _held = false;
    bool _blocked = false;
    int _blockedInside = 0;
    int _rendersStarted = 0;
    int _validationsStarted = 0;
    std::string _lastPassword;
    std::set<std::thread::id> _renderThreads;
    QTemporaryDir _folder;
};

// A render of the document's first page on a thread of its own that holds the document's engine lock (its
// engine's renders held) until released or destroyed: what the window must never wait for.
class HeldRender {
public:
    HeldRender(FakeEngine &engine, Engineer &document);
    ~HeldRender();
    HeldRender(const HeldRender &) = delete;
    HeldRender &operator=(const HeldRender &) = delete;
    void release();

private:
    FakeEngine &_engine;
    std::thread _thread;
};

// The plain colour a fake page renders in (page n: hue 40 n), telling pages apart on a grab.
QColor fakePageColour(int page);

// A Ready Engineer over the fake engine, loaded from documentPath(suffix) through the fake factory.
// Empty when the load fails (a config with openFails, a wrong password).
std::shared_ptr<Engineer> openFakeDocument(const std::shared_ptr<FakeEngine> &engine,
                                           const QString &suffix = QStringLiteral("pdf"));

}  // namespace marvane::test
