// The canvas's selection tool: characters under the pointer, the press / move / release of a text or area
// selection, and the highlight of what is selected.
#include <cstdlib>
#include <mutex>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "Canvas.h"
#include "Engineer.h"
#include "IPage.h"
#include "TextSelectionContextTools.h"

namespace {

// Pointer moves never wait for a render: they only try the document's engine lock (held while a render
// runs). The lock is recursive, so the engine calls below take it again on this thread at once.
std::unique_lock<EngineLock> tryEngineLock(Engineer *document)
{
    if (!document)
        return {};
    return std::unique_lock<EngineLock>(document->engineLock(), std::try_to_lock);
}

// Page text is hit within this many page units of a character.
constexpr double kCharTolerance = 10.0;
// An area drag shorter than this on either side sets no area box.
constexpr int kMinAreaSide = 6;

}  // namespace

int Canvas::evaluateSelCharIndexByPoint(const QPoint &point)
{
    return charAtPoint(point).value_or(-1);
}

std::optional<int> Canvas::charAtPoint(const QPoint &point)
{
    const PageAtPoint hit = getPagesByPoint(point);
    if (hit.page < 0 || !_document || !_document->isOpened())
        return -1;
    // A page's text is read on a worker, never here: until it is, whether a character is here is not known.
    if (!_document->pageTextIsRead(hit.page)) {
        _document->requestPageText(hit.page);
        return std::nullopt;
    }
    const std::unique_lock<EngineLock> lock = tryEngineLock(_document);
    if (!lock.owns_lock())
        return std::nullopt;
    ofd::IPage *page = _document->getPageByNo(hit.page);
    const std::shared_ptr<ofd::ITextContainer> text = _document->readPageText(hit.page);
    if (!page)
        return -1;
    if (!text)  // let go of by the engine, and asked of a worker again
        return _document->pageTextIsRead(hit.page) ? std::optional<int>(-1) : std::nullopt;
    const QRect &r = hit.rect;
    const QPointF pagePoint =
        page->deviceToPage(r.x(), r.y(), r.width(), r.height(), convert2Rotation(), point.x(), point.y());
    const int index = text->getCharIndexAtPos(pagePoint.x(), pagePoint.y(), kCharTolerance, kCharTolerance);
    return index < 0 ? -1 : index;
}

QString Canvas::getSelectText() const
{
    return _textRange.getAllSelectText();
}

void Canvas::hideContextTools()
{
    if (_contextTools && _contextTools->isContextToolsVisible())
        _contextTools->hideContextTools();
}

bool Canvas::selectPress(QMouseEvent *event, const QPoint &point, int page)
{
    _resizableBox.mousePressEvent(event);
    if (_resizableBox.isDragging())
        return false;
    _selectPage = page;
    _selecting = true;
    _selectStartPoint = point;
    const std::optional<int> charPos = charAtPoint(point);
    if (!charPos) {
        // A render holds the engine, or the page's text is on its way: the press, and the drag after it, are
        // followed once the character under it is known.
        _held.press = true;
        followHeldSelectionLater();
        return true;
    }
    if (*charPos < 0)
        return false;
    startCharSelection(*charPos);
    return true;
}

void Canvas::startCharSelection(int charPos)
{
    _charSelecting = true;
    viewport()->setCursor(Qt::IBeamCursor);
    _textRange.setSelectStartCharpos(_selectPage, charPos);
}

bool Canvas::selectMove(QMouseEvent *event, const QPoint &point)
{
    if (_resizableBox.isDragging()) {
        _resizableBox.setBoundingRect(getPagesByPoint(point).rect);
        _resizableBox.mouseMoveEvent(event);
        viewport()->update();
        return false;
    }
    if (_selecting && (_charSelecting || _held.press)) {
        // Every point of the drag is followed in order, now or, while the engine cannot tell the characters,
        // once it can: where the drag entered a page decides where the page's range starts.
        _held.drag.push_back(point);
        followHeldSelection();
        return false;
    }
    if (_selecting) {
        areaDragTo(point);
        return false;
    }
    // At rest: an I-beam over characters, the tool's pointer elsewhere and over the area box. While a
    // render holds the engine this move is skipped and the pointer stays as it is.
    const std::unique_lock<EngineLock> lock = tryEngineLock(_document);
    if (!lock.owns_lock())
        return true;
    if (_resizableBox.isContainsBox(point) || evaluateSelCharIndexByPoint(point) < 0)
        updateMouseShape();
    else
        viewport()->setCursor(Qt::IBeamCursor);
    return true;
}

void Canvas::charDragTo(const QPoint &point, int charPos)
{
    viewport()->setCursor(Qt::IBeamCursor);
    const PageAtPoint hit = getPagesByPoint(point);
    _textRange.dragStep(_selectPage, hit.page, hit.rect, point, charPos, _lastCharPos);
    viewport()->update();
}

void Canvas::areaDragTo(const QPoint &point)
{
    const QPoint delta = point - _selectStartPoint;
    _selectBox = QRect(QPoint(std::min(point.x(), _selectStartPoint.x()), std::min(point.y(), _selectStartPoint.y())),
                       QSize(std::abs(delta.x()), std::abs(delta.y())));
    if (_selectBox.width() >= kMinAreaSide && _selectBox.height() >= kMinAreaSide) {
        _resizableBox.setRect(_selectBox);
        viewport()->update();
    }
}

void Canvas::selectRelease(QMouseEvent *event)
{
    if (_resizableBox.isDragging()) {
        _lastCharPos.clearData();
        _resizableBox.mouseReleaseEvent(event);
    } else if (_selecting) {
        // The selection ends now, or once the drag before the release is followed.
        _selecting = false;
        _held.release = event->globalPosition().toPoint();
        followHeldSelection();
    }
    updateMouseShape();
}

void Canvas::endSelection(const QPoint &globalPosition)
{
    _lastCharPos.clearData();
    _selectStartPoint = QPoint();
    _selectPage = -1;
    // Only a selection that holds characters offers 复制: a plain click on text selects nothing.
    if (_charSelecting && _textRange.hasSelectedChars())
        _contextTools->showBesideSelection(selectionBounds(), globalPosition);
    _charSelecting = false;
}

void Canvas::followHeldSelection()
{
    if (!_held.press && _held.drag.empty() && !_held.release)
        return;
    // The whole of what waits is followed under one try of the lock.
    const std::unique_lock<EngineLock> lock = tryEngineLock(_document);
    if (_document && !lock.owns_lock()) {
        followHeldSelectionLater();
        return;
    }
    if (_held.press) {
        const std::optional<int> charPos = charAtPoint(_selectStartPoint);
        if (!charPos) {
            followHeldSelectionLater();
            return;
        }
        _held.press = false;
        if (*charPos >= 0) {
            startCharSelection(*charPos);
        } else {
            // Pressed beside the text: the drag so far draws an area.
            if (!_held.drag.empty())
                areaDragTo(_held.drag.back());
            _held.drag.clear();
        }
    }
    while (!_held.drag.empty()) {
        const std::optional<int> charPos = charAtPoint(_held.drag.front());
        if (!charPos) {
            followHeldSelectionLater();
            return;
        }
        if (*charPos >= 0)
            charDragTo(_held.drag.front(), *charPos);
        _held.drag.pop_front();
    }
    if (_held.release) {
        const QPoint at = *_held.release;
        _held.release.reset();
        endSelection(at);
    }
}

void Canvas::followHeldSelectionLater()
{
    if (_held.retryQueued)
        return;
    _held.retryQueued = true;
    QTimer::singleShot(kHeldSelectionRetryMs, this, [this] {
        _held.retryQueued = false;
        followHeldSelection();
    });
}

void Canvas::forgetSelectionDrag()
{
    _held.press = false;
    _held.drag.clear();
    _held.release.reset();
    _lastCharPos.clearData();
    _selecting = _charSelecting = false;
    _selectPage = -1;
    _selectStartPoint = QPoint();
}

void Canvas::paintSelectionText(QPainter &painter, int page, const QRect &pageRect, const QRect &exposed)
{
    if (_mouseShape != SelectTool)
        return;
    // The rectangles are built under this one try of the lock: a render that takes the engine meanwhile
    // cannot make the paint wait.
    const bool build = _textRange.needsSelRects(page, pageRect);
    const std::unique_lock<EngineLock> lock = build ? tryEngineLock(_document) : std::unique_lock<EngineLock>();
    if (build && !lock.owns_lock()) {
        // A render holds the engine: the highlight is built at a paint shortly after.
        if (!_selectionRepaintQueued) {
            _selectionRepaintQueued = true;
            QTimer::singleShot(50, this, [this] {
                _selectionRepaintQueued = false;
                viewport()->update();
            });
        }
        return;
    }
    const QList<QRectF> rects = _textRange.getSelRects(page, pageRect);
    if (rects.isEmpty())
        return;
    painter.save();
    painter.setBrush(QColor(100, 149, 237, 80));
    painter.setPen(Qt::NoPen);
    for (const QRectF &rect : rects) {
        const QRectF shown = rect.translated(pageRect.topLeft()) & QRectF(exposed);
        if (!shown.isEmpty())
            painter.drawRect(shown);
    }
    painter.restore();
}

QRect Canvas::selectionBounds()
{
    QRect bounds;
    const std::unique_lock<EngineLock> lock = tryEngineLock(_document);
    for (int page : _textRange.selectedPages()) {
        const QRect pageRect = _layout.rect(page);
        if (pageRect.isNull() || (_textRange.needsSelRects(page, pageRect) && !lock.owns_lock()))
            continue;
        for (const QRectF &rect : _textRange.getSelRects(page, pageRect))
            bounds |= rect.translated(pageRect.topLeft()).toAlignedRect();
    }
    if (bounds.isNull())
        return QRect();
    // Document area -> viewport -> screen.
    return QRect(viewport()->mapToGlobal(bounds.topLeft() - _viewport.topLeft()), bounds.size());
}
