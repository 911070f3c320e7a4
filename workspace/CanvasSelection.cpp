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
    const PageAtPoint hit = getPagesByPoint(point);
    if (hit.page < 0 || !_document)
        return -1;
    // A page's text is read on a worker, never here: until it is, the page has no characters to hit.
    if (!_document->pageTextIsRead(hit.page)) {
        _document->requestPageText(hit.page);
        return -1;
    }
    const std::unique_lock<EngineLock> lock = tryEngineLock(_document);
    if (!lock.owns_lock())
        return -1;
    ofd::IPage *page = _document->getPageByNo(hit.page);
    const std::shared_ptr<ofd::ITextContainer> text = _document->readPageText(hit.page);
    if (!page || !text)
        return -1;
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
    const int charPos = evaluateSelCharIndexByPoint(point);
    if (charPos < 0)
        return false;
    _charSelecting = true;
    viewport()->setCursor(Qt::IBeamCursor);
    _textRange.setSelectStartCharpos(page, charPos);
    return true;
}

bool Canvas::selectMove(QMouseEvent *event, const QPoint &point)
{
    if (_resizableBox.isDragging()) {
        _resizableBox.setBoundingRect(getPagesByPoint(point).rect);
        _resizableBox.mouseMoveEvent(event);
        viewport()->update();
        return false;
    }
    if (_selecting && _charSelecting) {
        const std::unique_lock<EngineLock> lock = tryEngineLock(_document);
        const int charPos = lock.owns_lock() ? evaluateSelCharIndexByPoint(point) : -1;
        if (charPos < 0)
            return false;
        viewport()->setCursor(Qt::IBeamCursor);
        const PageAtPoint hit = getPagesByPoint(point);
        _textRange.dragStep(_selectPage, hit.page, hit.rect, point, charPos, _lastCharPos);
        viewport()->update();
        return false;
    }
    if (_selecting) {
        const QPoint delta = point - _selectStartPoint;
        _selectBox = QRect(QPoint(std::min(point.x(), _selectStartPoint.x()), std::min(point.y(), _selectStartPoint.y())),
                           QSize(std::abs(delta.x()), std::abs(delta.y())));
        if (_selectBox.width() >= kMinAreaSide && _selectBox.height() >= kMinAreaSide) {
            _resizableBox.setRect(_selectBox);
            viewport()->update();
        }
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

void Canvas::selectRelease(QMouseEvent *event)
{
    _lastCharPos.clearData();
    if (_resizableBox.isDragging()) {
        _resizableBox.mouseReleaseEvent(event);
    } else if (_selecting) {
        _selectStartPoint = QPoint();
        _selecting = false;
        _selectPage = -1;
        // Only a selection that holds characters offers 复制: a plain click on text selects nothing.
        if (_charSelecting && _textRange.hasSelectedChars())
            _contextTools->showBesideSelection(selectionBounds(), event->globalPosition().toPoint());
        _charSelecting = false;
    }
    updateMouseShape();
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
        const QRect pageRect = _pageGeometries.value(page);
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
