#include "Engineer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>

#include "IDocument.h"
#include "IPage.h"
#include "RenderControl.h"
#include "InstalledHook.h"

namespace {

using InstalledPrompt = InstalledHook<struct PasswordPromptTag, Engineer::PasswordPrompt>;
using InstalledHistoryEntry = InstalledHook<struct HistoryEntryTag, Engineer::HistoryEntry>;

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
}

Engineer::~Engineer()
{
    close();
}

std::shared_ptr<Engineer> Engineer::makeEngineer()
{
    return std::shared_ptr<Engineer>(new Engineer(MakeKey{}), deleteEngineer);
}

std::shared_ptr<Engineer> Engineer::makeEngineer(const QString &path)
{
    std::shared_ptr<Engineer> engineer = makeEngineer();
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
    if (_docStatus.load() == status)
        return;
    _docStatus.store(status);
    emit statusChanged(status);
}

// A render known to its document while it runs.
class Engineer::RenderRegistration {
public:
    RenderRegistration(Engineer &engineer, ofd::RenderControl &control) : _engineer(engineer), _control(control)
    {
        QMutexLocker locker(&_engineer._rendersMutex);
        _engineer._renders.insert(&_control);
        if (_engineer._stoppingRenders)
            _control.abort();
    }
    ~RenderRegistration()
    {
        QMutexLocker locker(&_engineer._rendersMutex);
        _engineer._renders.erase(&_control);
    }

private:
    Engineer &_engineer;
    ofd::RenderControl &_control;
};

void Engineer::stopRenders(bool stopping)
{
    QMutexLocker locker(&_rendersMutex);
    _stoppingRenders = stopping;
    if (!stopping)
        return;
    for (ofd::RenderControl *control : _renders)
        control->abort();
    _pagesDrawnInPart.clear();
}

void Engineer::releaseHandler()
{
    stopPageSizeReader();
    if (_fileHandler)
        emit closing();
    // A render holds the engine lock until it ends: it is asked to stop first, so that the lock comes soon.
    stopRenders(true);
    const auto renderAgain = qScopeGuard([this] { stopRenders(false); });
    QMutexLocker locker(&_engineLock);
    _opened.store(false);
    if (_fileHandler) {
        _fileHandler->closeFile();
        delete _fileHandler;
        _fileHandler = nullptr;
    }
    QMutexLocker sizes(&_pageSizesMutex);
    _pageSizes.clear();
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

ErrorHandler::DocumentError Engineer::openWith(Operation operation, const QString &path, const QString &imagePath)
{
    releaseHandler();
    // Every load completes anew, so one object can open a second file.
    _completed = false;
    _passwordCancelled = false;

    const QFileInfo file(path);
    if (operation == Operation::Open && !file.exists()) {
        _lastError = ErrorHandler::FileNotFound;
        setStatus(Error);
        return _lastError;
    }

    _curOpenFile = path;
    _lastError = ErrorHandler::NoError;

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
        _fileHandler = handler;
        setStatus(Loading);
        const std::string enginePath = engineText(path);
        switch (operation) {
        case Operation::Open:
            // A password the document refuses is asked for again, saying so, until the user gives the right
            // one or cancels. An engine handler opens once: every try gets a fresh one.
            for (;;) {
                _fileHandler->setPassword(&controller);
                done = _fileHandler->openFile(enginePath);
                // The handler keeps the callback: it must not outlive this call.
                _fileHandler->setPassword(nullptr);
                if (done || !controller.asked() || controller.cancelled())
                    break;
                ofd::IFileHandler *retry = _handlerFactory ? _handlerFactory(*format) : realHandler(*format);
                if (!retry)
                    break;
                _fileHandler->closeFile();
                delete _fileHandler;
                _fileHandler = retry;
                controller.askAgain();
            }
            break;
        case Operation::GenerateEmpty:
            done = _fileHandler->generateEmptyFile(enginePath);
            break;
        case Operation::GenerateImage:
            done = _fileHandler->generateImageFile(enginePath, {engineText(imagePath)});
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

void Engineer::completeLoad()
{
    if (_completed || !_fileHandler)
        return;
    _completed = true;

    int count = 0;
    {
        QMutexLocker locker(&_mutex);
        QMutexLocker engine(&_engineLock);
        if (ofd::IDocument *document = currentDocument())
            count = document->getPageCount();
    }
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
    if (_fileHandler)
        _lastError = ErrorHandler::NoError;
}

ofd::IDocument *Engineer::currentDocument() const
{
    return _fileHandler ? _fileHandler->getCurrDoc() : nullptr;
}

int Engineer::pageCount() const
{
    // Read once when the load completed; the engine's count does not change while the file is open.
    return _opened.load() ? _docPageCount.load() : 0;
}

QSizeF Engineer::pageSize(int page) const
{
    if (const std::optional<QSizeF> kept = keptPageSize(page))
        return *kept;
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

void Engineer::readPageSizesInBackground()
{
    if (_pageSizeReader.joinable() || !_opened.load())
        return;
    _stopPageSizeReader.store(false);
    const int count = pageCount();
    _pageSizeReader = std::thread([this, count] {
        for (int page = 0; page < count; ++page) {
            if (_stopPageSizeReader.load())
                return;
            pageSize(page);
        }
        emit pageSizesRead();
    });
}

void Engineer::stopPageSizeReader()
{
    if (!_pageSizeReader.joinable())
        return;
    _stopPageSizeReader.store(true);
    _pageSizeReader.join();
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

QImage Engineer::render(int page, QSize size, RenderOptions options, ofd::RenderControl &control)
{
    const RenderRegistration registration(*this, control);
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
            QMutexLocker renders(&_rendersMutex);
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

bool Engineer::renderOnPaper(int page, QImage &paper, RenderOptions options, ofd::RenderControl &control)
{
    const RenderRegistration registration(*this, control);
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    ofd::IPage *enginePage = document && !control.isAborted() ? document->findPageByNo(page) : nullptr;
    return enginePage && enginePage->renderOnPaper(paper, options, control) && !control.isAborted();
}

void Engineer::releaseCaches()
{
    QMutexLocker locker(&_engineLock);
    if (ofd::IDocument *document = currentDocument())
        document->releaseCaches();
}

ofd::BookmarkNode *Engineer::bookmarks()
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    return document ? document->getBookmarkNode() : nullptr;
}

std::optional<std::vector<ofd::AttachmentNode *>> Engineer::attachmentNodes()
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    if (!document)
        return std::nullopt;
    return document->getAttachmentNodes();
}

std::optional<std::vector<ofd::ITextContainer *>> Engineer::getTextPages() const
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    if (!document)
        return std::nullopt;
    return document->getTextPages();
}

std::optional<std::vector<ofd::ITextContainer *>> Engineer::getTextPages(int start, int count) const
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    if (!document)
        return std::nullopt;
    return document->getTextPages(start, count);
}

ofd::MetaProperies Engineer::getProperies() const
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    return document ? document->getMeta() : ofd::MetaProperies();
}

ofd::DocPermission Engineer::getPermission() const
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    return document ? document->getPermission() : ofd::DocPermission();
}

std::vector<ofd::SignatureStatusInfo> Engineer::signValidator() const
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    return document ? document->stampValidator() : std::vector<ofd::SignatureStatusInfo>();
}

std::vector<int> Engineer::unreadablePages() const
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    return document ? document->unreadablePages() : std::vector<int>();
}

bool Engineer::createSign()
{
    QMutexLocker locker(&_engineLock);
    ofd::IDocument *document = currentDocument();
    return document && document->createSign();
}

bool Engineer::hasSignature() const
{
    QMutexLocker locker(&_engineLock);
    return _fileHandler && _fileHandler->hasSignature();
}
