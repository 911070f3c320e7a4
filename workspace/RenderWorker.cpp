#include "RenderWorker.h"

#include <algorithm>

#include <QMutexLocker>

#include "Engineer.h"

RenderWorker::RenderWorker()
{
    registerRenderOptionsMetaType();
}

void RenderWorker::setDocument(Engineer *document)
{
    QMutexLocker locker(&_mutex);
    if (document == _documentKey && !_document.expired())
        return;
    _documentKey = document;
    _document = document ? document->weak_from_this() : std::weak_ptr<Engineer>();
}

void RenderWorker::skipRequests(const QList<quint64> &requestIds)
{
    QMutexLocker locker(&_mutex);
    for (quint64 id : requestIds) {
        if (id > _lastReached)
            _skipped.insert(id);
    }
}

void RenderWorker::requestPage(quint64 requestId, int page, QSize imageSize, RenderOptions options)
{
    std::shared_ptr<Engineer> document;
    {
        QMutexLocker locker(&_mutex);
        // A withdrawn request still gets its (empty) answer, so every id is answered once.
        _lastReached = std::max(_lastReached, requestId);
        if (!_skipped.remove(requestId))
            document = _document.lock();
    }
    // The document's own engine lock serialises the render against every other user of the document; a
    // change of document meanwhile does not wait for it (the renderer drops this answer then).
    QImage image;
    if (document && document->status() == Engineer::Ready)
        image = document->render(page, imageSize, options);
    emit pageRendered(page, imageSize, image, options, requestId);
}
