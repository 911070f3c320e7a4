#include "Renderer.h"

#include <QThread>

#include "Engineer.h"
#include "RenderWorker.h"
#include "WorkerThreadEnd.h"

namespace {

// The same request: page, size, render flags and rotation, and the same requester, so that a thumbnail
// never takes the canvas's image or the other way round.
bool sameRequest(const RenderRequest &request, int page, QSize imageSize, const RenderOptions &options)
{
    const RenderOptions &o = request.options;
    return request.page == page && request.imageSize == imageSize && o == options &&
           o.bitmapFlag == options.bitmapFlag && o.isPageThumb == options.isPageThumb &&
           o.isGridThumb == options.isGridThumb && o.isPrintThumb == options.isPrintThumb &&
           o.isFullscreenThumb == options.isFullscreenThumb;
}

}  // namespace

Renderer::Renderer(QObject *parent) : QObject(parent), _worker(new RenderWorker)
{
    registerRenderOptionsMetaType();
    connect(_worker, &RenderWorker::pageRendered, this, &Renderer::requestFinished);
}

Renderer::~Renderer()
{
    // The render under way is aborted, and requests still queued find no document.
    _worker->setDocument(nullptr);
    if (_renderThread && _worker->isRendering()) {
        // An engine may take its time to stop: the thread is not waited for. It ends on its own after the
        // render, and the answer goes nowhere.
        disconnect(_worker, nullptr, this, nullptr);
        endWorkerThreadLater(_renderThread, _worker);
        return;
    }
    stopThread();
    delete _worker;
}

void Renderer::stopThread()
{
    if (!_renderThread)
        return;
    _renderThread->quit();
    _renderThread->wait();
    delete _renderThread;
    _renderThread = nullptr;
}

void Renderer::setRenderMode(RenderMode mode)
{
    if (mode == _renderMode)
        return;
    _renderMode = mode;
    emit renderModeChanged(mode);
    if (mode == MultiThreaded) {
        _renderThread = new QThread;
        _worker->moveToThread(_renderThread);
        _renderThread->start(QThread::InheritPriority);
    } else {
        // The worker can only be pushed from its own thread: it moves itself back before the thread stops.
        QThread *home = thread();
        QMetaObject::invokeMethod(_worker, [worker = _worker, home] { worker->moveToThread(home); },
                                  Qt::BlockingQueuedConnection);
        stopThread();
    }
}

void Renderer::setDocument(Engineer *document)
{
    if (document == _document.data())
        return;
    _document = document;
    // Requests of the earlier document are still answered by the worker; with their ids gone from the
    // lists those answers are dropped.
    _pendingRequests.clear();
    _requestsInFlight.clear();
    emit documentChanged(document);
    _worker->setDocument(document);
}

quint64 Renderer::requestPage(int page, QSize imageSize, RenderOptions options)
{
    if (!_document || _document->status() != Engineer::Ready)
        return 0;
    for (const QList<RenderRequest> *list : {&_requestsInFlight, &_pendingRequests}) {
        for (const RenderRequest &request : *list) {
            if (sameRequest(request, page, imageSize, options))
                return request.requestId;
        }
    }
    RenderRequest request;
    request.requestId = _nextRequestId++;
    request.page = page;
    request.imageSize = imageSize;
    request.options = options;
    _pendingRequests.append(request);
    handleNextRequest();
    return request.requestId;
}

void Renderer::cancelRequests(const QList<quint64> &requestIds)
{
    if (requestIds.isEmpty())
        return;
    const auto withdrawn = [&requestIds](const RenderRequest &request) {
        return requestIds.contains(request.requestId);
    };
    _pendingRequests.removeIf(withdrawn);
    _requestsInFlight.removeIf(withdrawn);
    _worker->skipRequests(requestIds);
}

int Renderer::dropPendingRequests(const std::function<bool(const RenderRequest &)> &unwanted)
{
    QList<quint64> aborted;
    for (const RenderRequest &request : std::as_const(_requestsInFlight)) {
        if (unwanted(request))
            aborted << request.requestId;
    }
    const qsizetype before = _pendingRequests.size() + _requestsInFlight.size();
    _pendingRequests.removeIf(unwanted);
    if (!aborted.isEmpty()) {
        cancelRequests(aborted);
        // The next wanted page waits behind the aborted render only, not for its answer to come back.
        handleNextRequest();
    }
    return int(before - _pendingRequests.size() - _requestsInFlight.size());
}

void Renderer::handleNextRequest()
{
    // One request at a time goes to the worker; the others wait here, where a view can still withdraw those
    // it no longer needs (pages scrolled away) before they are rendered.
    if (_pendingRequests.isEmpty() || !_requestsInFlight.isEmpty())
        return;
    const RenderRequest request = _pendingRequests.takeFirst();
    _requestsInFlight.append(request);
    QMetaObject::invokeMethod(_worker, "requestPage", Qt::QueuedConnection, Q_ARG(quint64, request.requestId),
                              Q_ARG(int, request.page), Q_ARG(QSize, request.imageSize),
                              Q_ARG(RenderOptions, request.options));
}

void Renderer::requestFinished(int page, QSize imageSize, const QImage &image, RenderOptions options,
                               quint64 requestId)
{
    for (int i = 0; i < _requestsInFlight.size(); ++i) {
        if (_requestsInFlight.at(i).requestId != requestId)
            continue;
        _requestsInFlight.removeAt(i);
        emit pageRendered(page, imageSize, image, options, requestId);
        break;
    }
    handleNextRequest();
}
