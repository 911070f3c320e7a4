#pragma once
// The workspace's handle on one document: chooses the engine by the file suffix, opens or creates the file,
// reports its progress as a status, enters an opened file into the history and is the one place the rest of
// the workspace reaches the document's pages, text, outline, attachments, metadata, permissions and seals.
//
// Threads: loading, generating and close run on the GUI thread. Render, search, print and seal threads use
// the same document; one thread at a time may be inside its engine. Every accessor below that reaches the
// engine takes the document's engine lock (`engineLock`), and a caller that keeps engine pointers across
// calls (pages, text pages, links) holds that lock for as long as it uses them. The GUI thread should not
// wait behind a render: page sizes and the page count are read once and kept, pointer lookups only try the
// lock, whatever else the window shows (outline, attachments, metadata, copied text) is read by a worker
// (readForWindow), and close never waits: whatever runs in the engine is asked to stop, and the file goes when
// it ends.
//
// Engines read a page when it is first needed (its size, its image, its text), on the thread that asks. The
// GUI thread therefore asks the engine for no page the open did not read: it lays pages out with the sizes
// kept so far (layoutPageSize), has the rest read by the page-size reader, and uses a page's text only once a
// worker has read it (pageTextIsRead, requestPageText).

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QImage>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "EngineLock.h"
#include "EngineRecords.h"
#include "ErrorHandler.h"
#include "IFileHandler.h"
#include "RenderOptions.h"
#include "SignatureStatusInfo.h"

namespace ofd {
class RenderControl;
class IDocument;
class IPage;
class ITextContainer;
}  // namespace ofd

// The quarter turns (0..3) with which a page is shown; used by the rectangle conversions.
struct Rotation {
    int quarterTurns = 0;
};

class Engineer : public QObject, public std::enable_shared_from_this<Engineer> {
    Q_OBJECT
public:
    enum Status : int { Loading = 1, Ready = 2, Error = 4 };
    Q_ENUM(Status)

    enum DocumentFormat : int { Pdf = 0, Ofd = 1 };
    Q_ENUM(DocumentFormat)

    // Program-wide hooks, installed once at start (tests install fakes).
    // Asks the user for the document password; true with the text when given, false when cancelled.
    // `lastWasWrong` is set when the document refused the password given before (the prompt says so).
    using PasswordPrompt = std::function<bool(QString &password, bool lastWasWrong)>;
    // Enters an opened file into the recent-file history: path, format text ("pdf"/"ofd"), favourite flag.
    using HistoryEntry = std::function<void(const QString &path, const QString &format, bool faved)>;
    // Makes the engine handler for a format; the caller owns the result, null when none can be made.
    using HandlerFactory = std::function<ofd::IFileHandler *(DocumentFormat format)>;

    static void setPasswordPrompt(PasswordPrompt prompt);
    static void setHistoryEntry(HistoryEntry entry);

    // The engine's password callback: asks through the installed prompt and remembers whether it was
    // asked and whether the user cancelled, since the engines ignore the callback's result.
    class PasswordController : public ofd::IFileHandler::IPassword {
    public:
        bool getPassword(std::string &password) override;
        bool asked() const { return _asked; }
        bool cancelled() const { return _cancelled; }
        // Before another open of the same file: the answer given last was refused.
        void askAgain()
        {
            _asked = false;
            _lastWasWrong = true;
        }

    private:
        bool _asked = false;
        bool _cancelled = false;
        bool _lastWasWrong = false;
    };

    // A new, unloaded document without a parent.
    static std::shared_ptr<Engineer> makeEngineer();
    // A new document loaded from the path; empty when the load fails.
    static std::shared_ptr<Engineer> makeEngineer(const QString &path);
    ~Engineer() override;

    // Replaces the real engines for this object (tests hand in fakes); an empty function restores them.
    void setHandlerFactory(HandlerFactory factory);

    ErrorHandler::DocumentError load(const QString &path);
    ErrorHandler::DocumentError generateDocument(const QString &path);
    ErrorHandler::DocumentError generateImageDocument(const QString &path, const QString &imagePath);
    // Returns at once: accessors see no document after, every render and operation under way is asked to
    // stop, and the engine's handler is released when the last of them lets go of the engine lock (on its
    // thread), or here when none runs.
    void close();

    bool isOpened() const { return _opened.load(); }
    Status status() const { return Status(_docStatus.load()); }
    ErrorHandler::DocumentError error() const { return _lastError; }
    // True when the last load failed because the password prompt was cancelled (error 4): callers that
    // report errors stay silent then.
    bool passwordCancelled() const { return _passwordCancelled; }
    QString getCurOpenFile() const { return _curOpenFile; }
    DocumentFormat getDocumentFormat() const { return _documentFormat; }
    QString getDocumentFormatExt() const;

    // The document's engine lock: one thread at a time inside this document's engine.
    EngineLock &engineLock() const { return _engineLock; }

private:
    // A render or other operation known to its document while it runs, so that close can ask it to stop.
    class ControlRegistration {
    public:
        ControlRegistration(const Engineer &engineer, ofd::RenderControl &control);
        ~ControlRegistration();
        ControlRegistration(const ControlRegistration &) = delete;
        ControlRegistration &operator=(const ControlRegistration &) = delete;

    private:
        const Engineer &_engineer;
        ofd::RenderControl &_control;
    };

public:
    // Work on the document other than a page render (text, a search step, the seal check, whatever else
    // reads the file) for as long as the object lives: it holds the engine lock and sets `control` as the
    // file's operation control, registered with the document so that close aborts it. The caller may abort
    // it too (from any thread) and checks it between its own steps. Scopes nest on one thread: the outermost
    // control stays the file's, so that aborting it reaches the work of the inner ones. Every accessor below
    // other than renders and page lookups runs in one.
    class OperationScope {
    public:
        OperationScope(const Engineer &engineer, ofd::RenderControl &control);
        ~OperationScope();
        OperationScope(const OperationScope &) = delete;
        OperationScope &operator=(const OperationScope &) = delete;

    private:
        ControlRegistration _registration;
        QMutexLocker<EngineLock> _locker;
        ofd::IFileHandler *_handler = nullptr;  // the file whose control this scope set
    };

    // Document accessors; without a document they give the empty value. Pointers stay the engine's until
    // close. Each takes the engine lock, waiting for it: the window's thread reads through readForWindow.
    int pageCount() const;
    QSizeF pageSize(int page) const;  // (-1, -1) for a missing page; kept after the first read
    // The page's size when it was read already; no value otherwise. Never reaches the engine, so the GUI
    // thread may ask for any number of pages.
    std::optional<QSizeF> keptPageSize(int page) const;
    // The size to lay the page out with: the size kept for it, else that of the first page once read, else
    // the size the document gives pages not read yet ((-1, -1) when it gives none). When it is not kept,
    // every size not read yet is read in the background (readPageSizesInBackground). Never reaches the
    // engine: for the GUI thread.
    QSizeF layoutPageSize(int page);
    // Whether a worker has read the page's text, so that the GUI thread may use it (getPageByNo,
    // getTextPageIfRead) without reading the page itself.
    bool pageTextIsRead(int page) const;
    // The page's text as a worker read it, taken under the engine lock the caller holds; null when no worker
    // has, or when the engine has let go of it since (it is then asked of a worker again). Never reads the
    // page: for the GUI thread.
    std::shared_ptr<ofd::ITextContainer> readPageText(int page);
    // Has the page's text read on a worker thread unless it is read or asked for already; pageTextRead
    // follows. Pages are read in the order asked, one at a time under the engine lock, each in an operation
    // scope that close aborts. Returns at once.
    void requestPageText(int page);
    // Reads the size of every page not read yet on a thread of its own, taking the engine lock for one page
    // at a time, and emits pageSizesRead from that thread when all are kept. Once per open; close, the next
    // load and the object's end stop it (at its next page; it is not waited for).
    void readPageSizesInBackground();
    ofd::IPage *getPageByNo(int page);
    // Reads the document for the window, whose thread never waits for the engine lock: `read(document,
    // control)` runs on a worker in an operation scope (close aborts `control`, which a long read checks), and
    // `show(result)` runs on the GUI thread once it is read, unless `receiver` is gone, the read was aborted,
    // or the document was closed or opened anew since: such an answer is no longer wanted and is dropped.
    // Reads run one at a time in the order asked and are shown in that order. Returns at once.
    template <typename Read, typename Show>
    void readForWindow(QObject *receiver, Read read, Show show);
    QImage render(int page, QSize size, RenderOptions options);
    // As render, under the caller's control (ofd::IPage::renderControlled): null once the control is aborted,
    // by the caller or by close, which aborts every render of the document and does not wait for it. A page the engine drew in part (its budget ran out) is shown as drawn and reported once per page
    // and open through pageDrawnInPart.
    QImage render(int page, QSize size, RenderOptions options, ofd::RenderControl &control);
    // The page drawn over `paper` as it is (RGB32 of the render size, laid white by the caller, who reuses
    // it from page to page), under the caller's control as render(): close aborts it, and a page the engine
    // drew in part marks the control incomplete (it is not reported through pageDrawnInPart: the printing
    // caller reports it). False when the engine cannot or the page fails (render() then), or once the control
    // is aborted.
    bool renderOnPaper(int page, QImage &paper, RenderOptions options, ofd::RenderControl &control);
    // Lets the engine go of what it keeps only to draw pages again sooner (ofd::IDocument::releaseCaches),
    // as after a print job; waits for the engine lock.
    void releaseCaches();
    std::optional<std::vector<std::shared_ptr<ofd::ITextContainer>>> getTextPages() const;
    std::optional<std::vector<std::shared_ptr<ofd::ITextContainer>>> getTextPages(int start, int count) const;
    ofd::MetaProperies getProperies() const;
    ofd::DocPermission getPermission() const;
    // The check of the document's seals and signatures, one record per signature in the list's order. It is
    // made ready under the engine lock and, where the engine can, runs without it (ofd::IDocument::stampCheck),
    // so that pages draw and searches run meanwhile; close, or the caller, aborting `control` ends it.
    std::vector<ofd::SignatureStatusInfo> signValidator(ofd::RenderControl &control) const;
    std::vector<ofd::SignatureStatusInfo> signValidator() const;
    // 0-based numbers of the pages the engine could not read whole (they show blank or cut short).
    std::vector<int> unreadablePages() const;
    bool createSign();
    bool hasSignature() const;

    void updateLastError();

    // Rectangles between the page as shown (origin top left, turned by the rotation) and page coordinates
    // (origin bottom left; the returned top is the larger y, so the height is negative). The null rectangle
    // without a document or for a page smaller than one unit. The two are each other's inverse.
    QRectF transViewToDocCoordinates(int page, const Rotation &rotation, const QRectF &viewRect) const;
    QRectF transDocCoordinatesToView(int page, const Rotation &rotation, const QRectF &docRect) const;

signals:
    void statusChanged(Engineer::Status status);
    void pageCountChanged(int pageCount);
    // Every page's size is kept now (see readPageSizesInBackground); emitted on the reading thread.
    void pageSizesRead();
    // The page's text is read (0-based; see requestPageText); emitted on the worker thread.
    void pageTextRead(int page);
    // The engine drew the page in part (0-based); emitted on the rendering thread, once per page and open.
    void pageDrawnInPart(int page);
    // The open document is about to be released (close, a new load, or the object's end): everything the
    // engine handed out (outline tree, attachment nodes, pages) is freed right after. Views that keep such
    // pointers drop them here.
    void closing();
    // A read for the window has left its answer (readForWindow); emitted on the reading thread and taken by this
    // object on the GUI thread, through a queued connection.
    void windowAnswersWaiting();

private:
    struct MakeKey {};

public:
    explicit Engineer(MakeKey);  // only makeEngineer makes one

private:
    enum class Operation { Open, GenerateEmpty, GenerateImage };
    ErrorHandler::DocumentError openWith(Operation operation, const QString &path, const QString &imagePath);
    void releaseHandler();
    // Runs `read` on the document in an operation scope of its own; `none` without a document.
    template <typename Result, typename Read>
    Result readDocument(Read read, Result none) const;
    void completeLoad();
    void setStatus(Status status);
    ofd::IDocument *currentDocument() const;  // caller holds the engine lock

    QString _curOpenFile;
    DocumentFormat _documentFormat = Pdf;
    std::atomic<int> _docStatus{0};             // read by the render thread
    std::atomic<int> _docPageCount{0};
    bool _completed = false;
    std::atomic<bool> _opened{false};
    ErrorHandler::DocumentError _lastError = ErrorHandler::NoError;
    bool _passwordCancelled = false;
    QMutex _mutex;  // held while the completion step reads the page count
    // The open file, shared by the document and the lock's holders (see EngineLock).
    mutable EngineLock _engineLock;
    HandlerFactory _handlerFactory;

    // The renders and operations under way, so that close can ask them to stop (one holds the engine lock
    // to its end). One that registers after close finds no document.
    mutable QMutex _controlsMutex;
    mutable std::set<ofd::RenderControl *> _controls;
    std::set<int> _pagesDrawnInPart;  // guarded by _controlsMutex
    void abortOperations();

    mutable QMutex _pageSizesMutex;
    mutable std::map<int, QSizeF> _pageSizes;
    QSizeF _unreadPageSize{-1, -1};  // the document's, for pages not read yet
    mutable quint64 _pageSizesGeneration = 0;  // counts closes: a size read before one is not kept after it
    std::shared_ptr<std::atomic<bool>> _pageSizeReaderStop;  // set while a reader of this open may run
    void stopPageSizeReader();

    // The pages whose text a worker has read, those asked for and not read yet (in order), and whether the
    // worker of this open runs; guarded by _pageTextsMutex.
    mutable QMutex _pageTextsMutex;
    std::set<int> _pageTextsRead;
    std::set<int> _pageTextsAsked;
    std::vector<int> _pageTextQueue;
    bool _pageTextReaderRunning = false;
    quint64 _pageTextsGeneration = 0;  // counts closes, as _pageSizesGeneration
    // Reads the next queued page's text; false when none is left or the open it was asked for is closed.
    bool readQueuedPageText(quint64 generation);
    // Runs `step` on a background reader until it returns false, holding this object for one step at a time.
    void startQueueReader(bool (Engineer::*step)(quint64), quint64 generation);

    // A read for the window (readForWindow): it gives the step that shows its result on the GUI thread.
    using WindowRead = std::function<std::function<void()>(ofd::IDocument &, const ofd::RenderControl &)>;
    struct QueuedWindowRead {
        QPointer<QObject> receiver;
        WindowRead read;
    };
    void queueWindowRead(QObject *receiver, WindowRead read);
    // Runs the next queued read and sends its result to the GUI thread; false when none is left or the open it
    // was asked for is closed.
    bool runQueuedWindowRead(quint64 generation);
    // No close came since a read of this generation was asked.
    bool isCurrentWindowRead(quint64 generation) const;
    // Shows, on the GUI thread, the answers the reads have left whose receiver lives and whose open is current.
    void showWindowAnswers();
    struct WindowAnswer {
        QPointer<QObject> receiver;
        quint64 generation = 0;
        std::function<void()> show;
    };
    // The reads asked and not run yet, whether the worker of this open runs, and the count of closes (as
    // _pageTextsGeneration); guarded by _windowReadsMutex.
    mutable QMutex _windowReadsMutex;
    std::deque<QueuedWindowRead> _windowReads;
    std::deque<WindowAnswer> _windowAnswers;  // left by the reader, taken on the GUI thread
    bool _windowReaderRunning = false;
    quint64 _windowReadsGeneration = 0;
};

template <typename Read, typename Show>
void Engineer::readForWindow(QObject *receiver, Read read, Show show)
{
    queueWindowRead(receiver, [read = std::move(read), show = std::move(show)](
                                  ofd::IDocument &document, const ofd::RenderControl &control) -> std::function<void()> {
        return [result = read(document, control), show]() mutable { show(std::move(result)); };
    });
}

Q_DECLARE_METATYPE(Engineer::Status)
