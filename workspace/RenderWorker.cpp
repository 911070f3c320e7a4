#include "RenderWorker.h"

#include <algorithm>

#include <QMutexLocker>

#include "Engineer.h"
#include "RenderControl.h"

RenderWorker::RenderWorker()
{
    registerRenderOptionsMetaType();
}

void RenderWorker::setDocument(Engineer *document)
{
    QMutexLocker locker(&_mutex);
    if (document == _documentKey && !_document.expired())
        return;
    // A render of the earlier document is not wanted any more.
    if (_renderControl)
        _renderControl->abort();
    _documentKey = document;
    _document = document ? document->weak_from_this() : std::weak_ptr<Engineer>();
}

void RenderWorker::skipRequests(const QList<quint64> &requestIds)
{
    QMutexLocker locker(&_mutex);
    for (quint64 id : requestIds) {
        if (id > _lastReached)
            _skipped.insert(id);
        else if (id == _renderingId && _renderControl)
            _renderControl->abort();
    }
}

void RenderWorker::abortRender()
{
    QMutexLocker locker(&_mutex);
    if (_renderControl)
        _renderControl->abort();
}

bool RenderWorker::isRendering()
{
    QMutexLocker locker(&_mutex);
    return _renderControl != nullptr;
}

void RenderWorker::requestPage(quint64 requestId, int page, QSize imageSize, RenderOptions options)
{
    std::shared_ptr<Engineer> document;
    ofd::RenderControl control;
    {
        QMutexLocker locker(&_mutex);
        // A withdrawn request still gets its (empty) answer, so every id is answered once.
        _lastReached = std::max(_lastReached, requestId);
        if (!_skipped.remove(requestId))
            document = _document.lock();
        _renderControl = &control;
        _renderingId = requestId;
    }
    // The document's own engine lock serialises the render against every other user of the document; a
    // change of document meanwhile does not wait for it: it aborts it (the renderer drops this answer).
    QImage image;
    if (document && document->status() == Engineer::Ready)
        image = document->render(page, imageSize, options, control);
    {
        QMutexLocker locker(&_mutex);
        _renderControl = nullptr;
        _renderingId = 0;
    }
    emit pageRendered(page, imageSize, image, options, requestId);
}
