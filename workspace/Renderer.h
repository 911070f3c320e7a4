#pragma once
// Numbers the page render requests of one canvas and hands them to a RenderWorker one at a time, on a
// render thread of its own in the threaded mode. A request equal to one still waiting or in flight (same
// page, size, render flags and requester) shares that request's id and its one image. Every request that is
// not withdrawn gets one answer from the worker; answers to requests made before a change of document are
// dropped, so no image of an earlier document reaches a requester. A render no longer wanted (its request
// withdrawn, the document changed or closed, the renderer going) is aborted where it stands.

#include <functional>

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include "RenderOptions.h"

class Engineer;
class QThread;
class RenderWorker;

struct RenderRequest {
    quint64 requestId = 0;
    int page = 0;
    QSize imageSize;
    RenderOptions options;
};

class Renderer : public QObject {
    Q_OBJECT
public:
    enum RenderMode : int { MultiThreaded = 0, SingleThreaded = 1 };
    Q_ENUM(RenderMode)

    explicit Renderer(QObject *parent = nullptr);
    ~Renderer() override;

    RenderMode renderMode() const { return _renderMode; }
    void setRenderMode(RenderMode mode);

    Engineer *document() const { return _document.data(); }
    void setDocument(Engineer *document);

    // The request's id, or 0 when no ready document is bound. An equal request still waiting or in flight
    // gives that request's id.
    quint64 requestPage(int page, QSize imageSize, RenderOptions options);
    // Withdraws requests (ids requestPage gave): their answers are dropped, those the worker has not
    // started yet are not rendered and the one it renders is aborted. For requesters that go away (a
    // thumbnail grid closing with pictures pending). An id is shared by equal requests of one requester kind,
    // so all of them are withdrawn.
    void cancelRequests(const QList<quint64> &requestIds);
    // Withdraws the requests for which `unwanted` is true, the one being rendered included (its render is
    // aborted); they get no answer. The number withdrawn.
    int dropPendingRequests(const std::function<bool(const RenderRequest &)> &unwanted);

signals:
    void documentChanged(Engineer *document);
    void renderModeChanged(Renderer::RenderMode renderMode);
    void pageRendered(int pageNumber, QSize imageSize, const QImage &image, RenderOptions options,
                      quint64 requestId);

private:
    void handleNextRequest();
    void requestFinished(int page, QSize imageSize, const QImage &image, RenderOptions options,
                         quint64 requestId);
    void stopThread();

    RenderMode _renderMode = SingleThreaded;
    QPointer<Engineer> _document;
    QList<RenderRequest> _pendingRequests;
    QList<RenderRequest> _requestsInFlight;
    quint64 _nextRequestId = 1;
    QThread *_renderThread = nullptr;
    RenderWorker *_worker = nullptr;  // owned
};
