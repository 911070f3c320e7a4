#include "FullScreenWin.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "Canvas.h"
#include "Engineer.h"
#include "PageNavigation.h"

namespace {

// Round half away from zero, kept inside the int range so a huge or degenerate page cannot overflow.
int roundToInt(double value)
{
    constexpr double kLimit = 1 << 30;
    if (!std::isfinite(value))
        return 0;
    return int(std::lround(std::clamp(value, -kLimit, kLimit)));
}

QSize devicePixels(const QSize &size, double ratio)
{
    return QSize(roundToInt(size.width() * ratio), roundToInt(size.height() * ratio));
}

}  // namespace

FullScreenWin::FullScreenWin(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("MarvaneFS"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setLayout(new QVBoxLayout);
    setFocusPolicy(Qt::StrongFocus);

    auto shortcut = [this](QKeySequence key, void (FullScreenWin::*slot)()) {
        return new QShortcut(key, this, this, slot, Qt::WindowShortcut);
    };
    _escape = shortcut(Qt::Key_Escape, &FullScreenWin::exitFullScreen);
    _f11 = shortcut(Qt::Key_F11, &FullScreenWin::toggleFullScreen);
    _left = shortcut(Qt::Key_Left, &FullScreenWin::showPreviousImage);
    _up = shortcut(Qt::Key_Up, &FullScreenWin::showPreviousImage);
    _right = shortcut(Qt::Key_Right, &FullScreenWin::showNextImage);
    _down = shortcut(Qt::Key_Down, &FullScreenWin::showNextImage);
    _space = shortcut(Qt::Key_Space, &FullScreenWin::togglePause);

    _slideTimer = new QTimer(this);
    _slideTimer->setInterval(kSlideInterval);
    connect(_slideTimer, &QTimer::timeout, this, &FullScreenWin::showNextImage);
}

FullScreenWin::~FullScreenWin() = default;

Canvas *FullScreenWin::canvas() const
{
    return _canvas.data();
}

qint64 FullScreenWin::keptImageBytes() const
{
    qint64 bytes = 0;
    for (const QImage &image : _pageImages)
        bytes += image.sizeInBytes();
    return bytes;
}

bool FullScreenWin::isSlideTimerActive() const
{
    return _slideTimer->isActive();
}

void FullScreenWin::setSlideInterval(int ms)
{
    _slideTimer->setInterval(ms);
}

bool FullScreenWin::hasDocument() const
{
    return _canvas && _canvas->document();
}

int FullScreenWin::pageCount() const
{
    return hasDocument() ? _canvas->document()->pageCount() : 0;
}

void FullScreenWin::toggleFullScreen()
{
    Canvas *canvas = _delegate ? _delegate->getCavas() : nullptr;
    if (!canvas || !canvas->document())
        return;
    if (canvas != _canvas)
        bindCanvas(canvas);
    if (!_fullScreen) {
        // Full screen opens at the page being read.
        _currentPage = std::max(0, canvas->pageNavigation()->currentPage());
        _failedPages.clear();  // a new visit tries pages that failed before once more
    }
    _fullScreen = !_fullScreen;
    setFullScreen(_fullScreen);
}

void FullScreenWin::bindCanvas(Canvas *canvas)
{
    for (const QMetaObject::Connection &connection : std::as_const(_canvasConnections))
        disconnect(connection);
    _canvasConnections.clear();
    dropImages();
    _pageRects.clear();
    _canvas = canvas;
    _canvasConnections << connect(canvas, &Canvas::updateFullscreenThumb, this, &FullScreenWin::imageArrived);
    _canvasConnections << connect(canvas, &Canvas::pageSizesArrived, this, &FullScreenWin::pageSizesArrived);
    // Another document in the same canvas: its pages are not the ones kept.
    _canvasConnections << connect(canvas, &Canvas::documentChanged, this, [this] {
        dropImages();
        if (!hasDocument())
            exitFullScreen();
        else
            updateLayout();
    });
    // The tab closed: its images go with it, and there is nothing left to show. The canvas is let go first: the
    // widget announces its end from its base class's destructor, when the canvas part is already gone, and the
    // guard still points at it until the object's last destructor runs, so leaving full screen must not reach it
    // (nor move it to the page shown last).
    _canvasConnections << connect(canvas, &QObject::destroyed, this, [this] {
        _canvasConnections.clear();
        _canvas.clear();
        dropImages();
        _pageRects.clear();
        exitFullScreen();
    });
}

void FullScreenWin::setFullScreen(bool on)
{
    if (!on) {
        stopSlideShow();
        hide();
        // Back in the window, the reader is at the page full screen showed last.
        if (_canvas && hasDocument() && _canvas->pageNavigation()->currentPage() != _currentPage)
            _canvas->gotoPage(_currentPage);
        return;
    }
    show();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    raise();
    activateWindow();
    showPage(_currentPage);
}

void FullScreenWin::exitFullScreen()
{
    _fullScreen = false;
    setFullScreen(false);
}

void FullScreenWin::slideOpen(bool on)
{
    if (!on) {
        stopSlideShow();
        return;
    }
    if (!_fullScreen)
        toggleFullScreen();
    // Without a document to show there is no slide show either.
    if (!_fullScreen)
        return;
    _slideShow = true;
    _paused = false;
    // The slide show starts at the page being read: the canvas's on entering full screen, else the one shown.
    showPage(_currentPage);
    _slideTimer->start();
}

void FullScreenWin::stopSlideShow()
{
    _slideShow = false;
    _paused = false;
    _slideTimer->stop();
}

void FullScreenWin::togglePause()
{
    if (!_slideShow)
        return;
    _paused = !_paused;
    if (_paused)
        _slideTimer->stop();
    else
        _slideTimer->start();
}

void FullScreenWin::showNextImage()
{
    const int count = pageCount();
    if (count <= 0)
        return;
    showPage((_currentPage + 1) % count);
}

void FullScreenWin::showPreviousImage()
{
    const int count = pageCount();
    if (count <= 0)
        return;
    showPage((_currentPage + count - 1) % count);
}

void FullScreenWin::showPage(int page)
{
    _currentPage = page;
    updateLayout();
    dropImagesFarFromCurrent();
    requestImage(_currentPage);
    requestNeighbours();
}

void FullScreenWin::updateLayout()
{
    if (!hasDocument())
        return;
    _pageRects.clear();
    const int count = pageCount();
    if (count <= 0)
        return;
    _currentPage = std::clamp(_currentPage, 0, count - 1);
    _pageRects.reserve(count);
    for (int page = 0; page < count; ++page)
        _pageRects.insert(page, calculatePageLayout(page, size()));
    update();
}

QRect FullScreenWin::calculatePageLayout(int page, const QSize &area) const
{
    if (!hasDocument())
        return QRect();
    Engineer *document = _canvas->document();
    // A page without a usable size is laid out as A4, the way the canvas shows it; all in doubles, so no size
    // divides by zero.
    const QSizeF units = Canvas::usablePageSize(document->layoutPageSize(page), document->getDocumentFormat());
    const double g = _canvas->getScreenResolution() * devicePixelRatioF();
    const double w = std::max(1, roundToInt(units.width() * g));
    const double h = std::max(1, roundToInt(units.height() * g));
    const double s = std::min(area.width() / w, area.height() / h) * kPageFill;
    const int width = roundToInt(s * w);
    const int height = roundToInt(s * h);
    return QRect((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

QSize FullScreenWin::imageSize(int page) const
{
    return devicePixels(_pageRects.value(page).size(), devicePixelRatioF());
}

void FullScreenWin::requestImage(int page)
{
    if (!hasDocument() || _pageImages.contains(page) || _failedPages.contains(page))
        return;
    RenderOptions options;
    options.renderFlags = RenderOptions::DrawAnnotations;
    options.rotation = 0;
    options.isFullscreenThumb = true;
    _canvas->requestPage(page, imageSize(page), options);
}

void FullScreenWin::pageSizesArrived()
{
    const QHash<int, QRect> before = _pageRects;
    updateLayout();
    for (auto it = _pageImages.begin(); it != _pageImages.end();) {
        if (_pageRects.value(it.key()).size() != before.value(it.key()).size())
            it = _pageImages.erase(it);
        else
            ++it;
    }
    if (_fullScreen) {
        requestImage(_currentPage);
        requestNeighbours();
    }
}

void FullScreenWin::requestNeighbours()
{
    const int count = pageCount();
    // The page a turn forward shows first: the slide show and the usual reading direction go that way.
    for (int step = 1; step <= kKeptNeighbours && count > 1; ++step) {
        requestImage((_currentPage + step) % count);
        requestImage(((_currentPage - step) % count + count) % count);
    }
}

bool FullScreenWin::isNearCurrent(int page) const
{
    const int count = pageCount();
    if (count <= 0)
        return false;
    const int forward = ((page - _currentPage) % count + count) % count;
    return std::min(forward, count - forward) <= kKeptNeighbours;
}

void FullScreenWin::dropImagesFarFromCurrent()
{
    for (auto it = _pageImages.begin(); it != _pageImages.end();) {
        if (isNearCurrent(it.key()))
            ++it;
        else
            it = _pageImages.erase(it);
    }
}

void FullScreenWin::dropImages()
{
    _pageImages.clear();
    _pageImages.squeeze();
    _failedPages.clear();
}

void FullScreenWin::imageArrived(int page, const QImage &image)
{
    // A page turned away from while it rendered is not kept, nor an image asked for before the page was laid
    // out at another size (it would show stretched); either is asked for again when shown.
    if (!isNearCurrent(page) || (!image.isNull() && image.size() != imageSize(page)))
        return;
    if (image.isNull())
        _failedPages.insert(page);
    else
        _pageImages.insert(page, image);
    if (page == _currentPage)
        update();
}

void FullScreenWin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayout();
}

void FullScreenWin::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const int count = pageCount();
    int page = -1;
    if (key == Qt::Key_Home)
        page = 0;
    else if (key == Qt::Key_End)
        page = std::max(0, count - 1);
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        page = key - Qt::Key_0 < count ? key - Qt::Key_0 : -2;  // -2: a digit past the last page does nothing
    if (page == -1) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (page < 0 || !hasDocument())
        return;
    showPage(page);
}

void FullScreenWin::paintEvent(QPaintEvent *event)
{
    if (!_canvas || _pageRects.isEmpty() || _currentPage < 0 || _currentPage >= _pageRects.size()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0xF3, 0xF5, 0xF8));
    const QRect rect = _pageRects.value(_currentPage);
    if (!rect.isValid())
        return;
    const QImage image = _pageImages.value(_currentPage);
    const QRect exposed = event->rect();
    // The shadow lies under the page; images with a transparent ground (OFD pages) show white paper.
    if (!image.isNull())
        _canvas->paintShadow(painter, rect, exposed);
    painter.fillRect(rect & exposed, Qt::white);
    if (!image.isNull()) {
        const QSize logical = devicePixels(image.size(), 1.0 / image.devicePixelRatio());
        QSize target = logical.scaled(rect.size(), Qt::KeepAspectRatio);
        if (target.isEmpty())
            target = rect.size();
        const QRect targetRect(rect.x() + (rect.width() - target.width()) / 2,
                               rect.y() + (rect.height() - target.height()) / 2, target.width(), target.height());
        Canvas::paintPageImage(painter, image, targetRect, exposed);
        _canvas->paintSelectionText(painter, _currentPage, rect, exposed);
        painter.setPen(Qt::darkGray);
        QFont font(QStringLiteral("Arial"), 12);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.drawText(rect.adjusted(10, 10, -10, -10), Qt::AlignRight | Qt::AlignBottom,
                         tr("Page %1/%2").arg(_currentPage + 1).arg(_pageRects.size()));
        return;
    }
    if (_failedPages.contains(_currentPage))
        return;
    painter.setPen(Qt::gray);
    QFont font(QStringLiteral("Arial"), 16);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, tr("Loading page %1...").arg(_currentPage + 1));
    // Asked again at every paint while it loads; the renderer merges it with the request in flight.
    requestImage(_currentPage);
}
