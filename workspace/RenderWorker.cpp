#include "RenderWorker.h"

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

void RenderWorker::requestPage(quint64 requestId, int page, QSize imageSize, RenderOptions options)
{
    std::shared_ptr<Engineer> document;
    {
        QMutexLocker locker(&_mutex);
        document = _document.lock();
    }
    // The document's own engine lock serialises the render against every other user of the document; a
    // change of document meanwhile does not wait for it (the renderer drops this answer then).
    QImage image;
    if (document && document->status() == Engineer::Ready)
        image = document->render(page, imageSize, options);
    emit pageRendered(page, imageSize, image, options, requestId);
}
