#pragma once
// Renders page images for a Renderer, on the renderer's render thread. It answers every request exactly
// once: with the page image, or with a null image when the document is gone or not ready or the request was
// withdrawn (a render under way is then aborted through its control).

#include <memory>

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>

#include "RenderOptions.h"

class Engineer;
namespace ofd {
class RenderControl;
}

class RenderWorker : public QObject {
    Q_OBJECT
public:
    RenderWorker();

    // Called on the renderer's thread; a render in progress keeps its document until it ends.
    void setDocument(Engineer *document);
    // Callable from any thread: requests with these ids that have not started are answered with a null
    // image without rendering; the one being rendered is aborted and answered with a null image.
    void skipRequests(const QList<quint64> &requestIds);
    // Callable from any thread: aborts the render under way, whichever request it serves.
    void abortRender();
    // Callable from any thread: whether a request is being served (its render may still be in the engine).
    bool isRendering();

public slots:
    void requestPage(quint64 requestId, int page, QSize imageSize, RenderOptions options);

signals:
    void pageRendered(int page, QSize imageSize, const QImage &image, RenderOptions options, quint64 requestId);

private:
    QMutex _mutex;  // guards the document fields
    // The render thread shares ownership while it renders, so the document outlives a render in progress.
    std::weak_ptr<Engineer> _document;
    Engineer *_documentKey = nullptr;  // for comparison only, never used to reach the document
    // Withdrawn ids not reached yet. Requests arrive in the order of their ids, so ids up to the last one
    // reached are never kept.
    QSet<quint64> _skipped;
    quint64 _lastReached = 0;
    // The render under way (its control lives on the render thread's stack while it runs).
    ofd::RenderControl *_renderControl = nullptr;
    quint64 _renderingId = 0;
};
