/*
 * Owns one document at a time: opens or generates it through an engine handler, answers page,
 * text, render and signature queries, and closes it. Engine access is serialised by _engineLock,
 * while the caches and queues have small mutexes of their own, so they can be looked up without
 * waiting for a render. Slow reads go to background readers that hold the engineer only for one
 * item at a time. Closing withdraws the file, aborts the registered controls and raises generation
 * counters; work begun for an earlier document compares its generation and drops its result.
 */
#include "Engineer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include "BackgroundReaders.h"
#include "IDocument.h"
#include "IPage.h"
#include "ITextContainer.h"
#include "RenderControl.h"
#include "InstalledHook.h"

namespace {

using InstalledPrompt = InstalledHook<struct PasswordPromptTag, Engineer::PasswordPrompt>;
using InstalledHistoryEntry = InstalledHook<struct HistoryEntryTag, Engineer::HistoryEntry>;

// Each DocumentFormat needs an entry here: getDocumentFormatExt looks it up with at(), which
// throws when it is missing.
const std::map<Engineer::DocumentFormat, QString> &formatExtensions()
{
    static const std::map<Engineer::DocumentFormat, QString> extensions{{Engineer::Ofd, QStringLiteral("ofd")},
                                                                        {Engineer::Pdf, QStringLiteral("pdf")}};
    return extensions;
}

// The engines take UTF-8 paths that end at the first NUL.
std::string engineText(const QString &text)
{
    return std::string(text.toUtf8().constData());
}

ofd::IFileHandler *realHandler(Engineer::DocumentFormat format)
{
    return format == Engineer::Pdf ? ofd::GetPDFObject() : ofd::GetOFDObject();
}

// The last owner may be a worker thread; the object itself belongs to the GUI thread and goes there.
void deleteEngineer(Engineer *engineer)
{
    // Without an application object no event loop would carry out deleteLater, so the object is
    // deleted directly then.
    if (QThread::currentThread() == engineer->thread() || !QCoreApplication::instance())
        delete engineer;
    else
        engineer->deleteLater();
}

int registerTypes()
{
    qRegisterMetaType<Engineer::Status>("Engineer::Status");
    return registerRenderOptionsMetaType();
}

}  // namespace

void Engineer::setPasswordPrompt(PasswordPrompt prompt)
{
    InstalledPrompt::install(std::move(prompt));
}

void Engineer::setHistoryEntry(HistoryEntry entry)
{
    InstalledHistoryEntry::install(std::move(entry));
}

// Called by the engine during openFile. It returns true even when the user cancels, leaving the
// password as it was; openWith learns of the cancel from the controller's own flags. With no
// prompt installed the call counts as cancelled.
bool Engineer::PasswordController::getPassword(std::string &password)
{
    _asked = true;
    QString text;
    const PasswordPrompt &prompt = InstalledPrompt::get();
    if (prompt && prompt(text, _lastWasWrong)) {
        password = engineText(text);
    } else {
        _cancelled = true;
        qDebug("cancel");
    }
    return true;
}

Engineer::Engineer(MakeKey)
{
    static const int registered = registerTypes();
    Q_UNUSED(registered);
    // Queued because the signal is emitted by a worker: the answers must be shown on the thread
    // this object lives on.
    connect(this, &Engineer::windowAnswersWaiting, this, &Engineer::showWindowAnswers, Qt::QueuedConnection);
}

Engineer::~Engineer()
{
    close();
}

// The engineer has to live in a shared_ptr: the background readers reach it through
// weak_from_this, which stays empty for an object owned in another way.
std::shared_ptr<Engineer> Engineer::makeEngineer()
{
    return std::shared_ptr<Engineer>(new Engineer(MakeKey{}), deleteEngineer);
}

std::shared_ptr<Engineer> Engineer::makeEngineer(const QString &path)
{
    std::shared_ptr<Engineer> engineer = makeEngineer();
    // The error goes with the engineer here; a caller that needs the reason makes an empty
    // engineer and calls load itself.
    if (engineer->load(path) != ErrorHandler::NoError)
        return {};
    return engineer;
}

void Engineer::setHandlerFactory(HandlerFactory factory)
{
    _handlerFactory = std::move(factory);
}

QString Engineer::getDocumentFormatExt() const
{
    return formatExtensions().at(_documentFormat);
}

void Engineer::setStatus(Status status)
{
    // An unchanged status is not signalled: a second load that fails on a missing file, right
    // after a first one, emits nothing.
    if (_docStatus.load() == status)
        return;
    _docStatus.store(status);
    emit statusChanged(status);
}

// Makes a control reachable for abortOperations while it is in scope. The destructor takes the
// same mutex, so abortOperations never calls a control that has already gone.
Engineer::ControlRegistration::ControlRegistration(const Engineer &engineer, ofd::RenderControl &control)
    : _engineer(engineer), _control(control)
{
    QMutexLocker locker(&_engineer._controlsMutex);
    _engineer._controls.insert(&_control);
}

Engineer::ControlRegistration::~ControlRegistration()
{
    QMutexLocker locker(&_engineer._controlsMutex);
    _engineer._controls.erase(&_control);
}

Engineer::OperationScope::OperationScope(const Engineer &engineer, ofd::RenderControl &control)
    : _registration(engineer, control), _locker(&engineer._engineLock)
{
    ofd::IFileHandler *handler = engineer._engineLock.file();
    // Scopes can nest, since the engine lock is recursive. The outermost one installs its control;
    // an inner one finds it there, leaves _handler null and so does not remove the outer control
    // when it ends.
    if (handler && !handler->operationControl()) {
        handler->setOperationControl(&control);
        _handler = handler;
    }
}

Engineer::OperationScope::~OperationScope()
{
    // Still under the lock, whose share keeps a file that close retired meanwhile.
    if (_handler)
        _handler->setOperationControl(nullptr);
}

void Engineer::abortOperations()
{
    QMutexLocker locker(&_controlsMutex);
    for (ofd::RenderControl *control : _controls)
        control->abort();
    // Guarded by the same mutex as the controls. Once cleared, a page drawn in part is reported
    // again, as it must be for the next document.
    _pagesDrawnInPart.clear();
}

void Engineer::releaseHandler()
{
    stopPageSizeReader();
    // Emitted while the file is still in place and _opened still true, so a directly connected
    // receiver can still query the document.
    if (_engineLock.file())
        emit closing();
    _opened.store(false);
    // Taken away first, so that whatever registers after the aborts below finds no document. A render or
    // operation holds a share of the file until it ends: the file goes when it lets go, on its thread, and
    // this one does not wait for it.
    _engineLock.retire();
    // Reaches both the operations inside the engine and those still waiting for its lock, as they
    // register before they wait.
    abortOperations();
    {
        QMutexLocker sizes(&_pageSizesMutex);
        _pageSizes.clear();
        _unreadPageSize = QSizeF(-1, -1);
        // A pageSize call that took its generation before this point finds another number
        // afterwards and does not put the old document's size into the new cache.
        ++_pageSizesGeneration;
    }
    {
        QMutexLocker texts(&_pageTextsMutex);
        _pageTextsRead.clear();
        _pageTextsAsked.clear();
        _pageTextQueue.clear();
        _pageTextReaderRunning = false;  // a reader of the closed open ends at its next page
        ++_pageTextsGeneration;
    }
    {
        QMutexLocker reads(&_windowReadsMutex);
        // Answers already waiting in _windowAnswers may stay: they carry the old generation, and
        // showWindowAnswers discards them.
        _windowReads.clear();
        _windowReaderRunning = false;  // as the page-text reader
        ++_windowReadsGeneration;
    }
}

void Engineer::close()
{
    releaseHandler();
}

ErrorHandler::DocumentError Engineer::load(const QString &path)
{
    return openWith(Operation::Open, path, QString());
}

ErrorHandler::DocumentError Engineer::generateDocument(const QString &path)
{
    return openWith(Operation::GenerateEmpty, path, QString());
}

ErrorHandler::DocumentError Engineer::generateImageDocument(const QString &path, const QString &imagePath)
{
    if (imagePath.isEmpty())
        return ErrorHandler::UnknownError;
    return openWith(Operation::GenerateImage, path, imagePath);
}

// The common path of load and both generate calls. The previous document is let go of first, even
// when the new one then fails. A handler passed to _engineLock belongs to it from then on, also
// after a refused open: _opened, not the presence of a handler, tells that a load completed.
ErrorHandler::DocumentError Engineer::openWith(Operation operation, const QString &path, const QString &imagePath)
{
    releaseHandler();
    // Every load completes anew, so one object can open a second file.
    _completed = false;
    _passwordCancelled = false;

    const QFileInfo file(path);
    // Only opening needs the file to exist; the generate operations create it at this path.
    if (operation == Operation::Open && !file.exists()) {
        _lastError = ErrorHandler::FileNotFound;
        setStatus(Error);
        return _lastError;
    }

    _curOpenFile = path;
    _lastError = ErrorHandler::NoError;

    // The suffix alone picks the engine, in any letter case: "a.PDF" is taken as pdf, while
    // "a.pdf.txt" has the suffix "txt", gets no handler and ends as InvalidFileFormat.
    const QString suffix = file.suffix().trimmed();
    std::optional<DocumentFormat> format;
    if (suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        format = Pdf;
    else if (suffix.compare(QLatin1String("ofd"), Qt::CaseInsensitive) == 0)
        format = Ofd;

    ofd::IFileHandler *handler = nullptr;
    if (format) {
        _documentFormat = *format;
        handler = _handlerFactory ? _handlerFactory(*format) : realHandler(*format);
    }
    if (!handler) {
        _lastError = ErrorHandler::InvalidFileFormat;
        setStatus(Error);
        return _lastError;
    }

    bool done = false;
    PasswordController controller;
    {
        QMutexLocker locker(&_engineLock);
        _engineLock.open(handler);
        // Emitted under the engine lock. A receiver on this thread may enter the engine again, as
        // the lock is recursive; other threads wait until the open has ended.
        setStatus(Loading);
        const std::string enginePath = engineText(path);
        switch (operation) {
        case Operation::Open:
            // A password the document refuses is asked for again, saying so, until the user gives the right
            // one or cancels. An engine handler opens once: every try gets a fresh one.
            for (;;) {
                handler->setPassword(&controller);
                done = handler->openFile(enginePath);
                // The handler keeps the callback: it must not outlive this call.
                handler->setPassword(nullptr);
                // Another try makes sense only after a password was given and refused. A damaged
                // file that never asked for one leaves the loop at once.
                if (done || !controller.asked() || controller.cancelled())
                    break;
                ofd::IFileHandler *retry = _handlerFactory ? _handlerFactory(*format) : realHandler(*format);
                if (!retry)
                    break;
                handler = retry;
                // Retires the refused handler, which is closed and deleted in this call: the lock
                // was taken before it was opened and so holds no share of it. The old pointer must
                // not be used after this.
                _engineLock.open(handler);
                controller.askAgain();
            }
            break;
        case Operation::GenerateEmpty:
            done = handler->generateEmptyFile(enginePath);
            break;
        case Operation::GenerateImage:
            done = handler->generateImageFile(enginePath, {engineText(imagePath)});
            break;
        }
    }

    if (done) {
        completeLoad();
        return _lastError;
    }

    // A file that cannot be read at all is "not found"; one the engine refused is a bad format, unless the
    // engine asked for a password during this open, when the password was wrong or withheld.
    if (controller.asked() || controller.cancelled()) {
        _lastError = ErrorHandler::IncorrectPassword;
        _passwordCancelled = controller.cancelled();
    } else if (!QFileInfo::exists(path) || !QFileInfo(path).isReadable()) {
        _lastError = ErrorHandler::FileNotFound;
    } else {
        _lastError = ErrorHandler::InvalidFileFormat;
    }
    setStatus(Error);
    return _lastError;
}

// Runs after openWith has released the engine lock, so that the signals and the history entry do
// not hold up other threads. The _completed flag keeps it to one run for each load.
void Engineer::completeLoad()
{
    if (_completed || !_engineLock.file())
        return;
    _completed = true;

    int count = 0;
    QSizeF unreadPageSize(-1, -1);
    {
        QMutexLocker locker(&_mutex);
        QMutexLocker engine(&_engineLock);
        if (ofd::IDocument *document = currentDocument()) {
            count = document->getPageCount();
            // An empty size is not taken over; the invalid (-1, -1) then stays and tells
            // layoutPageSize's caller that nothing is known yet.
            if (const QSizeF size = document->unreadPageSize(); !size.isEmpty())
                unreadPageSize = size;
        }
    }
    {
        QMutexLocker sizes(&_pageSizesMutex);
        _unreadPageSize = unreadPageSize;
    }
    // The old count survives a close, so going from one 12-page document to another emits nothing.
    // The signal also comes before _opened is set: a directly connected receiver takes the count
    // from the argument, because pageCount() still answers 0.
    if (count != _docPageCount.load()) {
        _docPageCount.store(count);
        emit pageCountChanged(count);
    }
    _opened.store(true);

    if (const HistoryEntry &entry = InstalledHistoryEntry::get())
        entry(_curOpenFile, getDocumentFormatExt(), false);

    setStatus(Ready);
}

void Engineer::updateLastError()
{
    if (_engineLock.file())
        _lastError = ErrorHandler::NoError;
}

ofd::IDocument *Engineer::currentDocument() const
{
    ofd::IFileHandler *handler = _engineLock.file();
    return handler ? handler->getCurrDoc() : nullptr;
}

int Engineer::pageCount() const
{
    // Read once when the load completed; the engine's count does not change while the file is open.
    return _opened.load() ? _docPageCount.load() : 0;
}

// Answers from the cache or waits for the engine lock. With a document open, a page the engine
// does not find is cached as (-1, -1) too; without a document nothing is kept.
QSizeF Engineer::pageSize(int page) const
{
    if (const std::optional<QSizeF> kept = keptPageSize(page))
        return *kept;
    quint64 generation = 0;
    {
        QMutexLocker sizes(&_pageSizesMutex);
        // Taken before the wait for the engine: if a close raises it from 3 to 4 meanwhile, the
        // size read is still returned but not cached.
        generation = _pageSizesGeneration;
    }
    QSizeF size(-1, -1);
    bool known = false;
    {
        QMutexLocker locker(&_engineLock);
        if (ofd::IDocument *document = currentDocument()) {
            known = true;
            if (ofd::IPage *enginePage = document->findPageByNo(page))
                size = QSizeF(enginePage->getPageSize());
        }
    }
    if (known) {
        QMutexLocker sizes(&_pageSizesMutex);
        if (generation == _pageSizesGeneration)
            _pageSizes.emplace(page, size);
    }
    return size;
}

std::optional<QSizeF> Engineer::keptPageSize(int page) const
{
    QMutexLocker sizes(&_pageSizesMutex);
    const auto kept = _pageSizes.find(page);
    if (kept == _pageSizes.end())
        return std::nullopt;
    return kept->second;
}

// Never waits for the engine. An unread page gets the size of page 0 if that is known, else the
// size the document gave at load, and the background reader is started to find the real ones.
QSizeF Engineer::layoutPageSize(int page)
{
    if (const std::optional<QSizeF> kept = keptPageSize(page))
        return *kept;
    readPageSizesInBackground();
    QMutexLocker sizes(&_pageSizesMutex);
    const auto first = _pageSizes.find(0);
    return first != _pageSizes.end() ? first->second : _unreadPageSize;
}

bool Engineer::pageTextIsRead(int page) const
{
    QMutexLocker texts(&_pageTextsMutex);
    return _pageTextsRead.count(page) > 0;
}

// Returns null while the text is not read. The first check touches only the text mutex, so a page
// still being read does not make the caller wait behind the engine.
std::shared_ptr<ofd::ITextContainer> Engineer::readPageText(int page)
{
    if (!pageTextIsRead(page))
        return nullptr;
    ofd::IPage *enginePage = getPageByNo(page);
    std::shared_ptr<ofd::ITextContainer> text = enginePage ? enginePage->getTextPageIfRead() : nullptr;
    if (!text && enginePage) {
        // Let go of to make room for other pages: a worker reads it again.
        {
            QMutexLocker texts(&_pageTextsMutex);
            _pageTextsRead.erase(page);
        }
        requestPageText(page);
    }
    return text;
}

void Engineer::requestPageText(int page)
{
    if (!_opened.load() || page < 0 || page >= pageCount())
        return;
    quint64 generation = 0;
    {
        QMutexLocker texts(&_pageTextsMutex);
        // A page already read, or asked for and not finished, is not queued again: two requests
        // for page 3 in a row make one entry.
        if (_pageTextsRead.count(page) > 0 || !_pageTextsAsked.insert(page).second)
            return;
        _pageTextQueue.push_back(page);
        // The running reader will reach the new entry, because it finds the queue empty and clears
        // this flag under the same mutex. Were these separate steps, a page could be queued just
        // as the reader ends and never be read.
        if (_pageTextReaderRunning)
            return;
        _pageTextReaderRunning = true;
        generation = _pageTextsGeneration;
    }
    // Like the page-size reader, it holds the document for one page at a time and nothing waits for it but the
    // program's end.
    startQueueReader(&Engineer::readQueuedPageText, generation);
}

// Repeats the step on a worker until it returns false. The engineer is locked anew for each turn
// and let go of in between, so a long queue does not keep a document alive that its owners have
// dropped.
void Engineer::startQueueReader(bool (Engineer::*step)(quint64), quint64 generation)
{
    BackgroundReaders::start([weak = weak_from_this(), step, generation] {
        while (const std::shared_ptr<Engineer> self = weak.lock()) {
            if (!(self.get()->*step)(generation))
                return;
        }
    });
}

bool Engineer::readQueuedPageText(quint64 generation)
{
    int page = -1;
    {
        QMutexLocker texts(&_pageTextsMutex);
        // After a close the flag may already belong to a newer reader, so a reader of an older
        // generation leaves without touching it.
        if (generation != _pageTextsGeneration)
            return false;
        if (_pageTextQueue.empty()) {
            _pageTextReaderRunning = false;
            return false;
        }
        page = _pageTextQueue.front();
        _pageTextQueue.erase(_pageTextQueue.begin());
    }
    bool read = false;
    {
        ofd::RenderControl control;
        const OperationScope scope(*this, control);
        ofd::IDocument *document = currentDocument();
        ofd::IPage *enginePage = document && !control.isAborted() ? document->findPageByNo(page) : nullptr;
        const std::shared_ptr<ofd::ITextContainer> text = enginePage ? enginePage->getTextPage() : nullptr;
        if (text)
            text->countChars();
        // An aborted read leaves the page in neither set once _pageTextsAsked is cleared of it
        // below, so a later request can queue it again.
        read = !control.isAborted();
    }
    {
        QMutexLocker texts(&_pageTextsMutex);
        if (generation != _pageTextsGeneration)
            return false;
        _pageTextsAsked.erase(page);
        if (read)
            _pageTextsRead.insert(page);
    }
    if (read)
        emit pageTextRead(page);
    return true;
}

// Runs the read on a worker under the engine lock, in the order queued and without merging
// duplicates. The function it returns runs later on this object's thread, without that lock, so it
// should carry the values it shows instead of pointers into the document.
void Engineer::queueWindowRead(QObject *receiver, WindowRead read)
{
    if (!_opened.load())
        return;
    quint64 generation = 0;
    {
        QMutexLocker reads(&_windowReadsMutex);
        _windowReads.push_back({QPointer<QObject>(receiver), std::move(read)});
        if (_windowReaderRunning)
            return;
        _windowReaderRunning = true;
        generation = _windowReadsGeneration;
    }
    // As the page-text reader: one read at a time under the engine lock, nothing but the program's end waits.
    startQueueReader(&Engineer::runQueuedWindowRead, generation);
}

bool Engineer::isCurrentWindowRead(quint64 generation) const
{
    QMutexLocker reads(&_windowReadsMutex);
    return generation == _windowReadsGeneration;
}

bool Engineer::runQueuedWindowRead(quint64 generation)
{
    QueuedWindowRead queued;
    {
        QMutexLocker reads(&_windowReadsMutex);
        if (generation != _windowReadsGeneration)
            return false;
        if (_windowReads.empty()) {
            _windowReaderRunning = false;
            return false;
        }
        queued = std::move(_windowReads.front());
        _windowReads.pop_front();
    }
    std::function<void()> show;
    {
        ofd::RenderControl control;
        const OperationScope scope(*this, control);
        // The document may have been closed, and another opened, while this waited for the engine.
        if (!isCurrentWindowRead(generation))
            return false;
        if (ofd::IDocument *document = control.isAborted() ? nullptr : currentDocument())
            show = queued.read(*document, control);
        // An abort during the read may have cut it short, so its answer is dropped even though one
        // was returned.
        if (control.isAborted())
            show = nullptr;
    }
    if (!show)
        return true;
    // Left under the lock for this object, which lives on the GUI thread and is alive while this worker holds
    // it: the answer crosses threads through the lock, not through the event that announces it.
    {
        QMutexLocker reads(&_windowReadsMutex);
        _windowAnswers.push_back({std::move(queued.receiver), generation, std::move(show)});
    }
    emit windowAnswersWaiting();
    return true;
}

// Empties the whole queue in one call. When several signals are pending, the first call can show
// all the answers and the later ones find nothing.
void Engineer::showWindowAnswers()
{
    for (;;) {
        WindowAnswer answer;
        {
            QMutexLocker reads(&_windowReadsMutex);
            if (_windowAnswers.empty())
                return;
            answer = std::move(_windowAnswers.front());
            _windowAnswers.pop_front();
        }
        // Checked and shown with the mutex released: isCurrentWindowRead takes it again, and
        // show() may itself queue another read. An answer is dropped when its receiver is gone or
        // its document was closed.
        if (answer.receiver && isCurrentWindowRead(answer.generation))
            answer.show();
    }
}

void Engineer::readPageSizesInBackground()
{
    // The stop flag stays set after the reader has finished, so the sizes are read through once
    // for each open, however often layoutPageSize asks.
    if (_pageSizeReaderStop || !_opened.load())
        return;
    // Each reader shares a flag of its own. A reader of the closed document thus sees its stop
    // even after the next document has started another.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    _pageSizeReaderStop = stop;
    const int count = pageCount();
    // It waits for the engine lock page by page, behind any render, and holds the document for one page at a
    // time: close does not wait for it, nor does the document's end; the program's end does.
    BackgroundReaders::start([weak = weak_from_this(), stop, count] {
        for (int page = 0; page < count; ++page) {
            const std::shared_ptr<Engineer> self = weak.lock();
            if (!self || stop->load())
                return;
            // Called for its effect on the cache; the result is not needed here.
            self->pageSize(page);
            // Inside the loop because the engineer is held only here. With 3 pages it is emitted
            // after page 2, from the worker's thread; a stopped reader emits nothing.
            if (page + 1 == count && !stop->load())
                emit self->pageSizesRead();
        }
    });
}

void Engineer::stopPageSizeReader()
{
    if (!_pageSizeReaderStop)
        return;
    _pageSizeReaderStop->store(true);
    _pageSizeReaderStop.reset();
}

ofd::IPage *Engineer::getPageByNo(int page)
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    return document ? document->findPageByNo(page) : nullptr;
}

QImage Engineer::render(int page, QSize size, RenderOptions options)
{
    ofd::RenderControl control;
    return render(page, size, options, control);
}

// Returns a null image when there is no document or no such page, or when the control is aborted.
// The control goes straight to the page, so it is not installed on the handler as OperationScope
// does.
QImage Engineer::render(int page, QSize size, RenderOptions options, ofd::RenderControl &control)
{
    // Registered before the lock is taken, so that a close can abort a render still waiting for
    // its turn; the test after the wait then keeps it from drawing.
    const ControlRegistration registration(*this, control);
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    ofd::IPage *enginePage = document && !control.isAborted() ? document->findPageByNo(page) : nullptr;
    if (!enginePage)
        return QImage();
    QImage image = enginePage->renderControlled(size, options, control);
    if (control.isAborted())
        return QImage();
    if (control.isIncomplete()) {
        bool first = false;
        {
            QMutexLocker renders(&_controlsMutex);
            // insert() tells whether the page is new to the set: each page is reported once, not
            // on every repaint, until abortOperations clears the set.
            first = _pagesDrawnInPart.insert(page).second;
        }
        if (first)
            emit pageDrawnInPart(page);
    }
    // The canvas places images by their size: anything else than what was asked is scaled to it.
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Draws into the caller's image. After an abort it returns false, and the paper may already carry
// part of the page, so the caller must not use it as a finished one. Unlike render, it does not
// report pages drawn in part.
bool Engineer::renderOnPaper(int page, QImage &paper, RenderOptions options, ofd::RenderControl &control)
{
    const ControlRegistration registration(*this, control);
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    ofd::IPage *enginePage = document && !control.isAborted() ? document->findPageByNo(page) : nullptr;
    return enginePage && enginePage->renderOnPaper(paper, options, control) && !control.isAborted();
}

// Waits for the engine lock, so nothing is being drawn from the caches while they go. A page text
// released here is noticed by readPageText, which queues it again.
void Engineer::releaseCaches()
{
    QMutexLocker locker(&_engineLock);
    if (ofd::IDocument *document = currentDocument())
        document->releaseCaches();
}

// Runs a query under the engine lock with a control that close can abort, and returns the given
// fallback when no document is open. The result is built before the lock is released.
template <typename Result, typename Read>
Result Engineer::readDocument(Read read, Result none) const
{
    ofd::RenderControl control;
    const OperationScope scope(*this, control);
    ofd::IDocument *document = currentDocument();
    return document ? read(*document) : none;
}

std::optional<std::vector<std::shared_ptr<ofd::ITextContainer>>> Engineer::getTextPages() const
{
    using Pages = std::optional<std::vector<std::shared_ptr<ofd::ITextContainer>>>;
    // The empty optional means that no document was open, which a caller can tell apart from a
    // document that returned an empty list.
    return readDocument([](ofd::IDocument &document) -> Pages { return document.getTextPages(); }, Pages());
}

std::optional<std::vector<std::shared_ptr<ofd::ITextContainer>>> Engineer::getTextPages(int start, int count) const
{
    using Pages = std::optional<std::vector<std::shared_ptr<ofd::ITextContainer>>>;
    return readDocument(
        [start, count](ofd::IDocument &document) -> Pages { return document.getTextPages(start, count); },
        Pages());
}

ofd::MetaProperies Engineer::getProperies() const
{
    return readDocument([](ofd::IDocument &document) { return document.getMeta(); }, ofd::MetaProperies());
}

ofd::DocPermission Engineer::getPermission() const
{
    return readDocument([](ofd::IDocument &document) { return document.getPermission(); }, ofd::DocPermission());
}

// Works in two phases: the check is fetched under the engine lock and then run without it, so
// rendering can go on during a long validation. A document that offers no such check is validated
// entirely under the lock.
std::vector<ofd::SignatureStatusInfo> Engineer::signValidator(ofd::RenderControl &control) const
{
    ofd::IDocument::StampCheck check;
    ofd::IFileHandler *file = nullptr;
    {
        const OperationScope scope(*this, control);
        ofd::IDocument *document = currentDocument();
        if (!document)
            return {};
        check = document->stampCheck();
        if (!check)
            return document->stampValidator();
        file = _engineLock.file();
    }
    // Known to the document while it runs without the lock, so that close aborts it; a close that came
    // before this found nothing to abort, and took the file away.
    const ControlRegistration registration(*this, control);
    // The pointer is only compared, never followed, since the file may be deleted by now. The
    // check runs without a share of the file and so must own whatever it reads.
    if (_engineLock.file() != file || control.isAborted())
        return {};
    return check(control);
}

std::vector<ofd::SignatureStatusInfo> Engineer::signValidator() const
{
    ofd::RenderControl control;
    return signValidator(control);
}

std::vector<int> Engineer::unreadablePages() const
{
    return readDocument([](ofd::IDocument &document) { return document.unreadablePages(); }, std::vector<int>());
}

bool Engineer::createSign()
{
    return readDocument([](ofd::IDocument &document) { return document.createSign(); }, false);
}

// Asks the handler and not the document, which is why it sets up its own scope instead of using
// readDocument.
bool Engineer::hasSignature() const
{
    ofd::RenderControl control;
    const OperationScope scope(*this, control);
    ofd::IFileHandler *handler = _engineLock.file();
    return handler && handler->hasSignature();
}
