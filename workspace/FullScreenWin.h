#pragma once
// The full-screen page view and slide show: one page at a time on the whole primary screen, centred and
// filling 95 % of the screen in its limiting direction, turned by keys or by the slide timer. The main window
// owns one for the whole run and gives it the current tab's canvas through the Delegate; page images come
// from that canvas's renderer (requests flagged isFullscreenThumb, answers through
// Canvas::updateFullscreenThumb).
//
// Only a few screen-sized images are kept (the current page and its neighbours, each about 3 MB for an A4
// page at 1920 x 1080): a long slide show holds no more memory than a short one. A page whose image was let go is
// asked for again when it is shown; the page after the current one is asked for ahead, so a turn forward
// usually finds it ready.
//
// Pages are laid out with the sizes the page-size reader has read (Engineer::layoutPageSize), the window's
// thread reads none; when it has read them all (Canvas::pageSizesArrived) the pages are laid out again.

#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QWidget>

class Canvas;
class QShortcut;
class QTimer;

class FullScreenWin : public QWidget
{
    Q_OBJECT
public:
    // Whoever knows the canvas of the current tab.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        // The current tab's canvas, null when the current tab shows no document view.
        virtual Canvas *getCavas() const = 0;
    };

    static constexpr int kSlideInterval = 5000;  // ms between slide-show turns
    // Share of the screen a page fills in its limiting direction.
    static constexpr double kPageFill = 0.95;
    // Pages on each side of the current one whose images are kept (and asked for ahead).
    static constexpr int kKeptNeighbours = 1;

    explicit FullScreenWin(QWidget *parent = nullptr);
    ~FullScreenWin() override;

    void setDelegate(const Delegate *delegate) { _delegate = delegate; }

    // Starts (at the first page, entering full screen when needed) or stops the slide show.
    void slideOpen(bool on);
    // Shows the window over the whole primary screen, or hides it (ending a slide show).
    void setFullScreen(bool on);
    // The rectangle of one page in a window of the given size; null without a canvas or a document.
    QRect calculatePageLayout(int page, const QSize &area) const;

    // State, for the main window and tests.
    Canvas *canvas() const;
    int currentPage() const { return _currentPage; }
    bool isFullScreenShown() const { return _fullScreen; }
    bool isSliding() const { return _slideShow; }
    bool isPaused() const { return _paused; }
    bool isSlideTimerActive() const;
    void setSlideInterval(int ms);
    QRect pageRect(int page) const { return _pageRects.value(page); }
    QList<int> keptImages() const { return _pageImages.keys(); }
    qint64 keptImageBytes() const;

public slots:
    // Enters full screen at the first page, or leaves it; nothing without a delegate, a canvas or a document.
    void toggleFullScreen();
    // Lays every page out for the window's size and repaints.
    void updateLayout();
    // Leaves full screen and stops the slide show.
    void exitFullScreen();
    // Turn one page, wrapping around at both ends.
    void showNextImage();
    void showPreviousImage();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool hasDocument() const;
    int pageCount() const;
    // Makes `page` current: relays out, keeps only the images near it, asks for what is missing, repaints.
    void showPage(int page);
    // Asks the canvas for the page's image at its laid-out size in device pixels, unless it is kept.
    void requestImage(int page);
    void requestNeighbours();
    void imageArrived(int page, const QImage &image);
    // The page-size reader has read every page: pages laid out with the page area until then take their own
    // sizes, and their images of the old size are asked for again.
    void pageSizesArrived();
    // The size an image is asked for at: the page's rectangle in device pixels.
    QSize imageSize(int page) const;
    bool isNearCurrent(int page) const;
    void dropImagesFarFromCurrent();
    void dropImages();
    void bindCanvas(Canvas *canvas);
    void togglePause();
    void stopSlideShow();

    QShortcut *_escape = nullptr;
    QShortcut *_f11 = nullptr;
    QShortcut *_left = nullptr;
    QShortcut *_right = nullptr;
    QShortcut *_up = nullptr;
    QShortcut *_down = nullptr;
    QShortcut *_space = nullptr;
    const Delegate *_delegate = nullptr;
    QTimer *_slideTimer = nullptr;
    // Held weakly: a closed tab's canvas goes away with its images, and a later canvas at the same address is
    // never taken for it.
    QPointer<Canvas> _canvas;
    QList<QMetaObject::Connection> _canvasConnections;
    int _currentPage = 0;
    bool _fullScreen = false;
    bool _slideShow = false;
    bool _paused = false;
    QHash<int, QRect> _pageRects;
    QHash<int, QImage> _pageImages;
    // Pages whose render gave no image: shown as blank paper and not asked again until the images are dropped
    // (asking at every paint would only fail again).
    QSet<int> _failedPages;
};
