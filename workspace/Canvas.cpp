#include "Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QScroller>
#include <QWheelEvent>

#include "Engineer.h"
#include "LinkTips.h"
#include "PageNavigation.h"
#include "Renderer.h"
#include "Skin9Draw.h"
#include "TextSelectionContextTools.h"
#include "ZoomScaleInfo.h"

namespace {

// Pixels between the two pages of a pair in two-column display.
constexpr int kPairGap = 10;

// The vertical scroll bar's largest range: a document taller than that maps the bar onto it (see
// followVerticalBar); a shorter one is scrolled a bar unit a pixel.
constexpr qint64 kBarRange = qint64(1) << 30;
// How far below the frame's 0 the view's top may go before the frame moves with it (see placeFrame): the
// pages near the view keep int rectangles in the frame.
constexpr qint64 kFrameReach = qint64(1) << 29;

// Round half away from zero, kept inside the int range so huge pages cannot overflow the layout.
int roundToInt(double value)
{
    constexpr double kLimit = 1 << 30;
    return int(std::lround(std::clamp(value, -kLimit, kLimit)));
}

// A point of a page as a share of its width and height, on the page turned that many quarters clockwise.
QPointF turnedShare(QPointF share, int quarterTurns)
{
    for (int turn = 0; turn < quarterTurns % 4; ++turn)
        share = QPointF(1 - share.y(), share.x());
    return share;
}

}  // namespace

QSizeF Canvas::usablePageSize(QSizeF size, int format)
{
    if (size.width() > 0 && size.height() > 0 && std::isfinite(size.width()) && std::isfinite(size.height()))
        return size;
    return format == Engineer::Ofd ? QSizeF(210, 297) : QSizeF(595, 842);
}

QMap<int, QColor> &Canvas::backgroundColors()
{
    static QMap<int, QColor> colours{{0, QColor(0xF3, 0xF5, 0xF8)},
                                     {1, QColor(0xEC, 0xED, 0xEF)},
                                     {2, QColor(0xF5, 0xF7, 0xF9)},
                                     {3, QColor(0xED, 0xF2, 0xED)},
                                     {4, QColor(0xF1, 0xF0, 0xEC)}};
    return colours;
}

Canvas::Canvas(QWidget *parent) : QAbstractScrollArea(parent)
{
    setStyleSheet(QStringLiteral("border: 0px;"));
    _textRange.reset();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        _screenDpi = screen->logicalDotsPerInch();
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    _pageNavigation = new PageNavigation(this);
    _renderer = new Renderer(this);
    _renderer->setRenderMode(Renderer::MultiThreaded);
    updateMouseShape();
    _contextTools = std::make_unique<TextSelectionContextTools>(this);
    _contextTools->hide();
    connect(_pageNavigation, &PageNavigation::currentPageChanged, this, &Canvas::currentPageChanged);
    connect(_renderer, &Renderer::pageRendered, this, &Canvas::pageRendered);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    setViewport(visibleRect());
}

Canvas::~Canvas() = default;

void Canvas::setDocument(Engineer *document)
{
    if (document == _document.data())
        return;
    if (_document) {
        disconnect(_documentConnection);
        disconnect(_pageSizesConnection);
    }
    _document = document;
    // A selection belongs to the pages it was made on.
    _textRange.reset();
    forgetSelectionDrag();
    hideContextTools();
    emit documentChanged(document);
    if (document) {
        _documentConnection =
            connect(document, &Engineer::statusChanged, this, &Canvas::documentStatusChanged);
        _pageSizesConnection =
            connect(document, &Engineer::pageSizesRead, this, &Canvas::pageSizesRead, Qt::QueuedConnection);
    }
    _pageNavigation->setDocument(document);
    _renderer->setDocument(document);
    emit documentInitialization(document);
    // Nothing of the earlier document's view carries over to this one.
    relayout({}, true);
}

void Canvas::gotoPage(int page)
{
    if (page == _pageNavigation->currentPage())
        return;
    const int count = _pageNavigation->pageCount();
    _pageNavigation->setCurrentPage(count <= 0 ? 0 : std::clamp(page, 0, count - 1));
    emit pageGoto(page);
}

void Canvas::setReadMode(ReadMode mode)
{
    if (mode == _readMode)
        return;
    _readMode = mode;
    invalidateDocumentLayout();
    emit pageModeChanged(mode);
}

void Canvas::setZoomMode(ZoomMode mode)
{
    if (mode == _zoomMode)
        return;
    _zoomMode = mode;
    invalidateDocumentLayout();
    emit zoomModeChanged(mode);
}

void Canvas::setZoomFactor(double factor)
{
    if (!std::isfinite(factor))
        return;
    factor = std::clamp(factor, kMinZoom, kMaxZoom);
    if (factor == _zoomFactor)
        return;
    _zoomFactor = factor;
    _textRange.clearAllSelRects();
    invalidateDocumentLayout();
    emit zoomFactorChanged(factor);
}

void Canvas::setPageSpacing(int spacing)
{
    if (spacing == _pageSpacing)
        return;
    _pageSpacing = spacing;
    invalidateDocumentLayout();
    emit pageSpacingChanged(spacing);
}

void Canvas::setDocumentMargins(const QMargins &margins)
{
    if (margins == _documentMargins)
        return;
    _documentMargins = margins;
    invalidateDocumentLayout();
    emit documentMarginsChanged(margins);
}

void Canvas::setPageDisplayMode(PageDisplayMode mode)
{
    if (mode == _pageDisplayMode)
        return;
    _pageDisplayMode = mode;
    invalidateDocumentLayout();
}

void Canvas::setOrientation(PageOrientation orientation)
{
    // The point in view is taken on the pages as they are shown, before they turn.
    const ViewAnchor anchor = viewAnchor(_viewport);
    _orientation = orientation;
    _textRange.clearAllSelRects();
    relayout(anchor, true);
    emit pageOrientation(orientation);
}

void Canvas::autoRotate()
{
    setOrientation(_orientation >= 0 && _orientation < 3 ? _orientation + 1 : 0);
}

void Canvas::setMouseShape(MouseShape shape)
{
    if (shape == _mouseShape)
        return;
    _mouseShape = shape;
    _handDragging = false;
    updateMouseShape();
    viewport()->update();
}

void Canvas::updateMouseShape()
{
    switch (_mouseShape) {
    case HandTool:
        viewport()->setCursor(Qt::OpenHandCursor);
        break;
    case SelectTool:
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    default:
        viewport()->unsetCursor();
    }
}

void Canvas::setBackgroundMode(BackgroundMode mode)
{
    const QMap<int, QColor> &colours = backgroundColors();
    if (colours.isEmpty())
        return;
    _background = colours.value(mode, QColor(0xF3, 0xF5, 0xF8));
    viewport()->update();
}

void Canvas::setBackground(const QColor &colour)
{
    backgroundColors()[5] = colour;
    _background = colour;
    viewport()->update();
}

void Canvas::setScreenDpi(double dpi)
{
    if (!(dpi > 0) || dpi == _screenDpi)
        return;
    _screenDpi = dpi;
    invalidateDocumentLayout();
}

double Canvas::getScreenResolution() const
{
    if (!_document)
        return 72.0;
    return _screenDpi / (_document->getDocumentFormat() == Engineer::Ofd ? 25.4 : 72.0);
}

Canvas::PageAtPoint Canvas::getPagesByPoint(const QPoint &point) const
{
    return _layout.pageAt(point);
}

bool Canvas::isPositionInPageGeometry(const QPoint &point) const
{
    return getPagesByPoint(point).page >= 0;
}

QRect Canvas::getPageGeometries(int page) const
{
    return _layout.rect(page);
}

double Canvas::yPositionForPage(int page) const
{
    return _layout.contains(page) ? double(_layout.place(page).y) : 0.0;
}

void Canvas::updateDocumentLayout()
{
    const double zoomBefore = _zoomFactor;
    layOutPages();
    // A fit mode works the zoom out anew at every layout: tell it like any other change of the zoom.
    if (_zoomFactor != zoomBefore)
        emit zoomFactorChanged(_zoomFactor);
}

void Canvas::layOutPages()
{
    _layout.clear();
    _documentSize = QSize(-1, -1);
    _documentHeight = -1;
    if (!_document || _document->status() != Engineer::Ready)
        return;

    const int count = _document->pageCount();
    const bool twoColumns = _pageDisplayMode == TwoColumns;
    const int perRow = twoColumns ? 2 : 1;
    int first = 0;
    int last = count - 1;
    if (_readMode == OnePage) {
        first = std::max(0, _pageNavigation->currentPage());
        last = std::min(count - 1, first + (twoColumns ? 1 : 0));
    }

    const double g = getScreenResolution();
    const QMargins &m = _documentMargins;
    // A fit sizes each page to its share of the width: in two columns half of it beside the gap, so that the
    // pair fits whole.
    const double availableWidth = twoColumns ? (_viewport.width() - m.left() - m.right() - kPairGap) / 2.0
                                             : _viewport.width() - m.left() - m.right();
    const double availableHeight = _viewport.height() - _pageSpacing;
    const bool turned = _orientation == 1 || _orientation == 3;
    int widest = 0;
    QVector<QRect> rects(std::max(0, last - first + 1));
    // The engine reads a page when first asked for it: the GUI thread lays pages out with the sizes kept so
    // far and has the others read elsewhere, laying out again when they are (pageSizesRead).
    for (int page = first; page <= last; ++page) {
        const QSizeF engineSize = _document->layoutPageSize(page);
        const QSizeF units = usablePageSize(engineSize, _document->getDocumentFormat());
        const double baseWidth = std::max(1, roundToInt(units.width() * g));
        const double baseHeight = std::max(1, roundToInt(units.height() * g));
        QSize size;
        switch (_zoomMode) {
        case FreeZoom:
            size = QSize(roundToInt(units.width() * g * _zoomFactor), roundToInt(units.height() * g * _zoomFactor));
            break;
        case FitToWidth: {
            const double f = std::max(availableWidth, 1.0) / baseWidth;
            size = QSize(roundToInt(baseWidth * f), roundToInt(baseHeight * f));
            _zoomFactor = f;
            break;
        }
        case FitToPage: {
            const double f = std::min(std::max(availableWidth, 1.0) / baseWidth,
                                      std::max(availableHeight, 1.0) / baseHeight);
            size = QSize(roundToInt(baseWidth * f), roundToInt(baseHeight * f));
            _zoomFactor = (size.width() / baseWidth + size.height() / baseHeight) / 2;
            break;
        }
        default:
            size = QSize(-1, -1);
        }
        if (turned)
            size.transpose();
        rects[page - first] = QRect(QPoint(0, 0), size);
    }
    // The widest row: a pair of pages counts whole (both pages and the gap between them), so that a pair
    // wider than the view can be scrolled to from edge to edge.
    for (int i = 0; i < rects.size(); i += perRow) {
        int row = rects[i].width();
        if (twoColumns && i + 1 < rects.size())
            row += kPairGap + rects[i + 1].width();
        widest = std::max(widest, row);
    }

    const int documentWidth = m.left() + widest + m.right();
    const int spread = std::max(documentWidth, _viewport.width());
    qint64 y = m.top();
    QVector<qint64> rowTops;
    rowTops.reserve((rects.size() + perRow - 1) / perRow);
    for (int i = 0; i < rects.size(); i += perRow) {
        QRect &rectP = rects[i];
        int rowHeight = rectP.height();
        if (!twoColumns || i + 1 >= rects.size()) {
            rectP.moveLeft((spread - rectP.width()) / 2);
        } else {
            QRect &rectQ = rects[i + 1];
            const int middle = (spread - rectQ.width()) / 2;
            rectP.moveLeft(middle - rectP.width() / 2);
            rectQ.moveLeft(middle + rectP.width() / 2 + kPairGap);
            rowHeight = std::max(rowHeight, rectQ.height());
        }
        rowTops.append(y);
        // Rows only go down (the page layout's search relies on it).
        y += std::max(0, rowHeight + _pageSpacing);
    }
    _documentHeight = y + m.bottom();
    _documentSize = QSize(documentWidth, int(std::min<qint64>(_documentHeight, INT_MAX)));
    _layout.set(first, std::move(rects), std::move(rowTops), perRow);
    _layout.setOrigin(_frameOrigin);
}

void Canvas::updateScrollBars()
{
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, _documentSize.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    QScrollBar *bar = verticalScrollBar();
    {
        const QScopedValueRollback<bool> setting(_settingBar, true);
        bar->setRange(0, int(std::min(verticalRange(), kBarRange)));
        bar->setPageStep(view.height());
    }
    scrollTo(_top);
}

qint64 Canvas::verticalRange() const
{
    return std::max<qint64>(0, _documentHeight - viewport()->height());
}

int Canvas::barValueFor(qint64 top) const
{
    const qint64 range = verticalRange();
    if (range <= kBarRange)
        return int(top);
    return int(std::llround(double(top) / double(range) * double(kBarRange)));
}

void Canvas::scrollTo(qint64 top)
{
    _top = std::clamp<qint64>(top, 0, verticalRange());
    placeFrame();
    {
        const QScopedValueRollback<bool> setting(_settingBar, true);
        verticalScrollBar()->setValue(barValueFor(_top));
    }
    setViewport(visibleRect());
}

void Canvas::followVerticalBar(int dy)
{
    const QScrollBar *bar = verticalScrollBar();
    const qint64 range = verticalRange();
    const int value = bar->value();
    // A step of the wheel, the arrows or the page keys moves the view by its pixels, however tall the document;
    // a drag of the slider, a click beside it and the bar's ends take the place the bar shows.
    const bool step = range > kBarRange && !bar->isSliderDown() && std::abs(dy) <= bar->pageStep() &&
                      value > bar->minimum() && value < bar->maximum();
    const qint64 top = !step ? (range <= kBarRange ? qint64(value)
                                                   : std::llround(double(value) / double(kBarRange) * double(range)))
                             : _top - dy;
    _top = std::clamp<qint64>(top, 0, range);
    placeFrame();
    if (barValueFor(_top) != value) {
        const QScopedValueRollback<bool> setting(_settingBar, true);
        verticalScrollBar()->setValue(barValueFor(_top));
    }
}

void Canvas::placeFrame()
{
    if (_top >= _frameOrigin && _top - _frameOrigin <= kFrameReach)
        return;
    _frameOrigin = std::max<qint64>(0, _top - kFrameReach / 2);
    _layout.setOrigin(_frameOrigin);
    // What was held in the old frame's points (a selection drag, a pending link) does not carry over.
    forgetSelectionDrag();
    _resizableBox.resetBox();
    _pendingLink.reset();
}

void Canvas::invalidatePageCache()
{
    _pageCache.clear();
    _failedPages.clear();
    withdrawUnwantedRenders();
    viewport()->update();
}

void Canvas::withdrawUnwantedRenders()
{
    // Pages scrolled out of view, and images of a size or turn the layout no longer has (the zoom changed),
    // are not rendered for this view any more, a render under way included; pages are asked for again when
    // they show. Without this a fast scroll queues renders of every page passed ahead of the pages in view,
    // and a slow page holds the render thread after it has left.
    _renderer->dropPendingRequests([this](const RenderRequest &request) {
        const RenderOptions &o = request.options;
        if (o.isPageThumb || o.isGridThumb || o.isPrintThumb || o.isFullscreenThumb)
            return false;
        const QRect rect = _layout.rect(request.page);
        return !rect.intersects(_viewport) || request.imageSize != imageSizeFor(rect) ||
               int(o.rotation) != convert2Rotation();
    });
}

void Canvas::invalidateDocumentLayout()
{
    relayout(viewAnchor(_viewport), true);
}

Canvas::ViewAnchor Canvas::viewAnchor(const QRect &view, QPointF spot) const
{
    const QPointF point(view.x() + spot.x() * view.width(), view.y() + spot.y() * view.height());
    int page = getPagesByPoint(QPoint(int(std::floor(point.x())), int(std::floor(point.y())))).page;
    if (page < 0)
        page = _pageNavigation->currentPage();
    const PageLayout::Place place = _layout.place(page);
    if (view.isEmpty() || place.width <= 0 || place.height <= 0)
        return {};
    // In the document, not the frame: the current page may lie far from what the view shows.
    const double y = double(_frameOrigin) + point.y();
    const QPointF share((point.x() - place.x) / place.width, (y - double(place.y)) / place.height);
    return {page, turnedShare(share, 4 - convert2Rotation()), spot};
}

void Canvas::scrollToAnchor(const ViewAnchor &anchor)
{
    const QPointF share = turnedShare(anchor.share, convert2Rotation());
    // Read afresh for each bar: a scroll bar shown or hidden by the first move resizes the view, which may lay
    // the pages out anew.
    const auto target = [&](Qt::Orientation orientation) -> std::optional<qint64> {
        const PageLayout::Place place = _layout.place(anchor.page);
        if (anchor.page < 0 || place.width <= 0 || place.height <= 0)
            return std::nullopt;
        const QSize view = viewport()->size();
        return orientation == Qt::Horizontal
                   ? roundToInt(place.x + share.x() * place.width - anchor.spot.x() * view.width())
                   : std::llround(double(place.y) + share.y() * place.height - anchor.spot.y() * view.height());
    };
    if (const auto x = target(Qt::Horizontal))
        horizontalScrollBar()->setValue(int(*x));
    if (const auto y = target(Qt::Vertical))
        scrollTo(*y);
}

void Canvas::relayout(const ViewAnchor &anchor, bool dropImages)
{
    {
        const QScopedValueRollback<bool> keeping(_keepingView, true);
        updateDocumentLayout();
        updateScrollBars();
        scrollToAnchor(anchor);
        calculateViewport();
    }
    if (dropImages) {
        invalidatePageCache();
    } else {
        withdrawUnwantedRenders();
        viewport()->update();
    }
    const int current = _pageNavigation->currentPage();
    if (current >= 0 && !_layout.rect(current).intersects(_viewport))
        syncCurrentPage();
}

void Canvas::documentStatusChanged()
{
    invalidateDocumentLayout();
}

void Canvas::pageSizesRead()
{
    const PageLayout before = _layout;
    relayout(viewAnchor(_viewport, {0.5, 0.0}), false);
    if (_layout != before)
        invalidatePageCache();
    emit pageSizesArrived();
}

QRect Canvas::visibleRect() const
{
    return QRect(QPoint(horizontalScrollBar()->value(), int(_top - _frameOrigin)), viewport()->size());
}

void Canvas::calculateViewport()
{
    setViewport(visibleRect());
}

void Canvas::setViewport(QRect rect)
{
    if (rect == _viewport)
        return;
    const QRect before = _viewport;
    _viewport = rect;
    if (rect.size() != before.size()) {
        if (_zoomMode != FreeZoom) {
            // A fit zooms with the view's size: the view stays on what it showed.
            relayout(viewAnchor(before), true);
            return;
        }
        updateDocumentLayout();
        updateScrollBars();
    }
    withdrawUnwantedRenders();
    if (!_keepingView)
        syncCurrentPage();
}

void Canvas::syncCurrentPage()
{
    if (_readMode != Continuous)
        return;
    const QRect &rect = _viewport;
    const QRect line(rect.x(), rect.y() + int(0.4 * rect.height()), rect.width(), 2);
    // Pages are visited in layout order, so of a pair on the line the left page becomes current.
    _layout.forEachIn(line, [this](int page, const QRect &) {
        _syncingCurrentPage = true;
        _pageNavigation->setCurrentPage(page);
        _syncingCurrentPage = false;
        return false;
    });
}

void Canvas::currentPageChanged(int page)
{
    if (_syncingCurrentPage)
        return;
    // A page change goes to the page's top, not to a point kept in view; in one-page reading the new page
    // (pair) is laid out then.
    scrollTo(_layout.place(page).y);
    if (_readMode == OnePage)
        relayout({}, true);
}

void Canvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    setViewport(visibleRect());
    emit updateFloatThirdpartyToolPosition();
}

void Canvas::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    hideContextTools();
    if (dy != 0 && !_settingBar)
        followVerticalBar(dy);
    setViewport(visibleRect());
}

QPoint Canvas::documentPoint(const QPointF &position) const
{
    return QPoint(roundToInt(position.x()), roundToInt(position.y())) + _viewport.topLeft();
}

QSize Canvas::imageSizeFor(const QRect &pageRect) const
{
    const double ratio = devicePixelRatioF();
    double width = pageRect.width() * ratio;
    double height = pageRect.height() * ratio;
    const double longest = std::max(width, height);
    if (longest > kMaxImageSide) {
        width = width * kMaxImageSide / longest;
        height = height * kMaxImageSide / longest;
    }
    return QSize(std::max(1, roundToInt(width)), std::max(1, roundToInt(height)));
}

void Canvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), _background);
    painter.translate(-_viewport.topLeft());
    const QRect exposed = event->rect().translated(_viewport.topLeft());
    _layout.forEachIn(_viewport, [&](int page, const QRect &rect) {
        const auto cached = _pageCache.constFind(page);
        // The shadow lies under the page: images with a transparent ground (OFD pages) show white paper.
        if (cached != _pageCache.cend())
            paintShadow(painter, rect, exposed);
        const QRect shown = rect & exposed;
        if (!shown.isEmpty())
            painter.fillRect(shown, _pageColor);
        if (cached != _pageCache.cend()) {
            // Multiplied onto the paper: white takes the paper's colour, ink stays ink.
            if (_pageColor != Qt::white)
                painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            paintPageImage(painter, *cached, rect, exposed);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            paintSelectionText(painter, page, rect, exposed);
        } else if (!_failedPages.contains(page)) {
            RenderOptions options;
            options.renderFlags = RenderOptions::DrawAnnotations;
            options.rotation = convert2Rotation();
            _renderer->requestPage(page, imageSizeFor(rect), options);
        }
        return true;
    });
    if (_mouseShape == SelectTool)
        _resizableBox.paintEvent(painter);
}

void Canvas::paintPageImage(QPainter &painter, const QImage &image, const QRect &pageRect, const QRect &exposed)
{
    const QRect shown = pageRect & exposed;
    if (image.isNull() || shown.isEmpty())
        return;
    // The whole image pixels under the part shown, and where they land: placed as a draw of the whole image
    // places them, so parts painted apart meet without a seam.
    const double sx = double(image.width()) / pageRect.width();
    const double sy = double(image.height()) / pageRect.height();
    const int left = std::max(0, int(std::floor((shown.left() - pageRect.left()) * sx)));
    const int top = std::max(0, int(std::floor((shown.top() - pageRect.top()) * sy)));
    const int right = std::min(image.width(), int(std::ceil((shown.right() + 1 - pageRect.left()) * sx)));
    const int bottom = std::min(image.height(), int(std::ceil((shown.bottom() + 1 - pageRect.top()) * sy)));
    if (right <= left || bottom <= top)
        return;
    const QRect source(left, top, right - left, bottom - top);
    const QRectF target(pageRect.left() + left / sx, pageRect.top() + top / sy, source.width() / sx,
                        source.height() / sy);
    painter.drawImage(target, image, source);
}

void Canvas::setPageColor(const QColor &colour)
{
    const QColor paper = colour.isValid() ? colour.toRgb() : QColor(Qt::white);
    if (paper == _pageColor)
        return;
    _pageColor = paper;
    viewport()->update();
}

void Canvas::paintShadow(QPainter &painter, const QRect &pageRect, const QRect &exposed)
{
    static const Skin9Draw shadow(QPixmap(QStringLiteral(":/Skin/shadow")), 5, 5, 5, 5, true, true);
    // Only its rim shows: the page covers the centre.
    shadow.paint(&painter, pageRect.adjusted(-5, -5, 5, 5), exposed, Skin9Draw::Centre::Covered);
}

quint64 Canvas::requestPage(int page, QSize size, RenderOptions options)
{
    return _renderer->requestPage(page, size, options);
}

void Canvas::pageRendered(int page, QSize size, const QImage &image, RenderOptions options, quint64 requestId)
{
    Q_UNUSED(requestId)
    if (options.isPageThumb) {
        emit updatePageThumb(page, image);
        return;
    }
    if (options.isGridThumb) {
        emit updateGridThumb(page, image);
        return;
    }
    if (options.isPrintThumb) {
        emit updatePrintThumb(page, image);
        return;
    }
    if (options.isFullscreenThumb) {
        emit updateFullscreenThumb(page, image);
        return;
    }
    if (image.isNull()) {
        // A failed render stays white; asking again at every paint would only fail again.
        _failedPages.insert(page);
        return;
    }
    // An image asked for before a zoom or a turn would be drawn stretched or sideways: keep only images that
    // fit the page as it is laid out now (its own repaint has asked for the right one).
    if (!_layout.contains(page) || size != imageSizeFor(_layout.rect(page)) || int(options.rotation) != convert2Rotation())
        return;
    if (!_cachedPages.contains(page)) {
        if (_cachedPages.size() > _pageCacheLimit)
            _pageCache.remove(_cachedPages.takeFirst());
        _cachedPages.append(page);
    }
    _pageCache.insert(page, image);
    trimPageCache();
    viewport()->update();
    // A page shown has its text read behind it, for selection and copying: the GUI thread never reads it.
    if (_document)
        _document->requestPageText(page);
}

qint64 Canvas::cachedImageBytes() const
{
    qint64 bytes = 0;
    for (const QImage &image : _pageCache)
        bytes += image.sizeInBytes();
    return bytes;
}

void Canvas::trimPageCache()
{
    qint64 bytes = cachedImageBytes();
    for (int i = 0; i < _cachedPages.size() && bytes > kPageCacheBytes;) {
        const int page = _cachedPages.at(i);
        if (_layout.rect(page).intersects(_viewport)) {
            ++i;
            continue;
        }
        bytes -= _pageCache.take(page).sizeInBytes();
        _cachedPages.removeAt(i);
    }
}

void Canvas::contextMenuEvent(QContextMenuEvent *event)
{
    QAbstractScrollArea::contextMenuEvent(event);
    if (_document && _document->isOpened())
        emit updateContextMenu(event->globalPos());
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    // Only the left button acts; a right press leaves everything as it is (the context menu follows).
    if (event->button() != Qt::LeftButton)
        return;
    forgetSelectionDrag();
    _textRange.reset();
    _resizableBox.resetBox();
    hideContextTools();
    viewport()->update();  // the old highlight goes
    const QPoint point = documentPoint(event->position());
    _pendingLink.reset();
    if (pointIntersectsLink(point, true) == 0)
        return;
    if (_linkLookupSkipped) {
        // A render holds the engine, or the page is not read yet: whether a link is here is known only once
        // it is (at the release).
        _pendingLink = point;
        _pendingLinkPress = event->position().toPoint();
        _pendingLinkReleased = false;
        _pendingLinkDeadline = QDateTime::currentMSecsSinceEpoch() + kPendingLinkMs;
    }
    const int page = getPagesByPoint(point).page;
    if (page < 0)
        return;
    if (_mouseShape == SelectTool) {
        if (selectPress(event, point, page))
            return;
    } else if (_mouseShape == HandTool) {
        _handDragging = true;
        _dragPoint = event->position().toPoint();
    }
    updateMouseShape();
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = documentPoint(event->position());
    if (_pendingLink && !_pendingLinkReleased &&
        (event->position().toPoint() - _pendingLinkPress).manhattanLength() >= QApplication::startDragDistance())
        _pendingLink.reset();  // a drag, not a click
    if (!isPositionInPageGeometry(point)) {
        LinkTips::instance().showTip(point, this, std::nullopt);
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    if (pointIntersectsLink(point, false) == 0)
        return;
    LinkTips::instance().showTip(point, this, std::nullopt);
    if (_mouseShape == HandTool) {
        // The hand follows the pointer vertically only: the content moves with it, sideways drags do nothing.
        if (_handDragging) {
            const QPoint now = event->position().toPoint();
            const int moved = _dragPoint.y() - now.y();
            _dragPoint = now;
            scrollTo(_top + moved);
        }
        updateMouseShape();  // also when the pointer has just left a link
        return;
    }
    if (_mouseShape == SelectTool && selectMove(event, point))
        QAbstractScrollArea::mouseMoveEvent(event);
}

void Canvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        _wheelZoomDelta = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    constexpr int kNotch = 120;
    _wheelZoomDelta += event->angleDelta().y();
    const ZoomScaleInfo &steps = *ZoomScaleInfo::getInstance();
    for (; std::abs(_wheelZoomDelta) >= kNotch; _wheelZoomDelta -= _wheelZoomDelta > 0 ? kNotch : -kNotch) {
        // A fit gives way to the zoom it worked out, stepped from there.
        setZoomMode(FreeZoom);
        setZoomFactor(_wheelZoomDelta > 0 ? steps.zoominScale(_zoomFactor) : steps.zoomoutScale(_zoomFactor));
    }
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _dragPoint = QPoint();
    LinkTips::instance().showTip(QPoint(), this, std::nullopt);
    if (_mouseShape == HandTool) {
        _handDragging = false;
        updateMouseShape();
    } else if (_mouseShape == SelectTool) {
        selectRelease(event);
    }
    if (_pendingLink) {
        _pendingLinkReleased = true;
        resolvePendingLink();
    }
    viewport()->update();
}
