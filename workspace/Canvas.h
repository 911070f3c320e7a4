#pragma once
// The scrolling page view of one document tab. Lays the document's pages out in a virtual document area (one
// column or pairs, continuous or one page at a time, at a free zoom or fitted, turned by quarter turns), keeps
// the scroll bars and the page cursor in step with what is visible, paints the visible pages from a small
// image cache with a drop shadow and asks its renderer for missing images. Images that other views asked for
// through requestPage (thumbnails, page grid, print preview, full-screen view) come back through the
// update*Thumb signals, chosen by the requester flag of the request.
//
// Units: the document area and the page rectangles are device-independent pixels; page sizes come from the
// engine in millimetres (OFD) or points (PDF) and are converted by getScreenResolution().
//
// A long document at a high zoom is taller than the int range. The view's top is kept as a 64-bit place in
// the document, and the vertical scroll bar shows it: a bar unit a pixel while the document's range fits the
// bar, else the bar's range mapped onto the document's. The rectangles and points the canvas takes and gives
// (the view, the pages', a pointer's) are ints in a frame that follows the view down the document; it is the
// document itself while the view's top stays within 2^29 pixels of the start.

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMargins>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QSet>

#include "BackFrontLastCharPos.h"
#include "PageLayout.h"
#include "RenderOptions.h"
#include "ResizableRectBox.h"
#include "SelectedTextRange.h"

class Engineer;
class PageNavigation;
class Renderer;
class TextSelectionContextTools;

class Canvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum ReadMode : int { OnePage = 0, Continuous = 1 };
    enum ZoomMode : int { FreeZoom = 0, FitToWidth = 1, FitToPage = 2 };
    enum PageDisplayMode : int { OneColumn = 0, TwoColumns = 1 };
    using PageOrientation = int;  // quarter turns 0..3
    enum MouseShape : int { HandTool = 0, SelectTool = 1 };
    using BackgroundMode = int;  // 0..4 fixed colours, 5 the colour last given to setBackground
    Q_ENUM(ReadMode)
    Q_ENUM(ZoomMode)
    Q_ENUM(PageDisplayMode)
    Q_ENUM(MouseShape)

    // Free zoom is kept between these factors; larger ones overflow the layout or the image memory.
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 64.0;
    // Page images are never requested larger than this on a side; bigger pages draw the image scaled up.
    static constexpr int kMaxImageSide = 8192;
    // The cached images of pages out of view are let go of, first entered first, once all cached images hold
    // more bytes than this (and at most 21 are kept): at a high zoom one page image is up to kMaxImageSide on
    // a side, some 190 MB. The images of the pages in view are always kept.
    static constexpr qint64 kPageCacheBytes = qint64(256) << 20;
    using PageAtPoint = PageLayout::PageAtPoint;

    explicit Canvas(QWidget *parent = nullptr);
    ~Canvas() override;

    // Document and cursor.
    void setDocument(Engineer *document);
    Engineer *document() const { return _document.data(); }
    PageNavigation *pageNavigation() const { return _pageNavigation; }
    Renderer *renderer() const { return _renderer; }
    // Moves the cursor to the page, clamped into the document; emits pageGoto with the page as given.
    void gotoPage(int page);

    // View settings: each relays out, drops the cached images and repaints when the value changes.
    void setReadMode(ReadMode mode);
    void setZoomMode(ZoomMode mode);
    void setZoomFactor(double factor);  // clamped into kMinZoom..kMaxZoom
    void setPageSpacing(int spacing);
    void setDocumentMargins(const QMargins &margins);
    void setPageDisplayMode(PageDisplayMode mode);
    void setOrientation(PageOrientation orientation);  // always relays out
    void autoRotate();                                 // one quarter turn further
    void setMouseShape(MouseShape shape);
    // Applies the at-rest pointer of the current tool.
    void updateMouseShape();

    ReadMode readMode() const { return _readMode; }
    ZoomMode zoomMode() const { return _zoomMode; }
    double zoomFactor() const { return _zoomFactor; }
    int pageSpacing() const { return _pageSpacing; }
    QMargins documentMargins() const { return _documentMargins; }
    PageDisplayMode pageDisplayMode() const { return _pageDisplayMode; }
    PageOrientation getOrientation() const { return _orientation; }
    MouseShape getMouseShape() const { return _mouseShape; }
    int convert2Rotation() const { return _orientation >= 0 && _orientation <= 3 ? _orientation : 0; }

    // Background.
    void setBackgroundMode(BackgroundMode mode);
    // The colour of the paper: the pages are drawn on it and its tone is laid over their white (an eye-care
    // green, a parchment yellow); white (the start) leaves them as they are. An invalid colour means white.
    void setPageColor(const QColor &colour);
    QColor pageColor() const { return _pageColor; }
    void setBackground(const QColor &colour);
    QColor background() const { return _background; }
    static QMap<int, QColor> &backgroundColors();

    // Logical dots per inch the layout uses; read from the primary screen when the canvas is built. Tests
    // and print previews set it to lay pages out at a known resolution.
    void setScreenDpi(double dpi);
    double screenDpi() const { return _screenDpi; }

    // Geometry, in document-area coordinates.
    double getScreenResolution() const;
    // The size a page is laid out at, in its document's units (Engineer::DocumentFormat): its own when
    // positive and finite, else A4.
    static QSizeF usablePageSize(QSizeF size, int format);
    PageAtPoint getPagesByPoint(const QPoint &point) const;
    bool isPositionInPageGeometry(const QPoint &point) const;
    QRect getPageGeometries(int page) const;
    // Page rectangles looked at by the point, paint and current-page look-ups so far, for tests of their bounds.
    quint64 pagesLookedAt() const { return _layout.looked(); }
    // The page's top in the document (not the frame).
    double yPositionForPage(int page) const;
    // The document area's size, its height held at the int range; documentHeight() gives it whole.
    QSize documentSize() const { return _documentSize; }
    qint64 documentHeight() const { return _documentHeight; }
    // The view's top in the document, and the document's y at the frame's 0.
    qint64 viewTop() const { return _top; }
    qint64 frameOrigin() const { return _frameOrigin; }
    QRect viewportRect() const { return _viewport; }

    // Images.
    quint64 requestPage(int page, QSize size, RenderOptions options);
    void pageRendered(int page, QSize size, const QImage &image, RenderOptions options, quint64 requestId);
    bool hasCachedImage(int page) const { return _pageCache.contains(page); }
    QList<int> cachedPages() const { return _cachedPages; }
    qint64 cachedImageBytes() const;

    // Page painting, shared with the full-screen view. Each draws only what lies in `exposed` (the paint
    // event's rectangle in the painter's coordinates), taking from its source only the part that lands there:
    // a paint costs what the window shows, at any zoom. The shadow lies around the page, whose rectangle the
    // caller covers; the image is drawn scaled to the page rectangle; the selection highlight shows with the
    // selection tool only.
    void paintShadow(QPainter &painter, const QRect &pageRect, const QRect &exposed);
    static void paintPageImage(QPainter &painter, const QImage &image, const QRect &pageRect, const QRect &exposed);
    void paintSelectionText(QPainter &painter, int page, const QRect &pageRect, const QRect &exposed);

    // Text selection. The character under a document point, -1 when none, and -1 at once when a render holds
    // the document's engine or the page's text is not read yet. A press made then is not lost: the canvas
    // keeps it and the drag after it, and follows them once it can tell the characters (looking again every
    // kHeldSelectionRetryMs), the release's 复制 included. The selected text of all pages.
    int evaluateSelCharIndexByPoint(const QPoint &point);
    static constexpr int kHeldSelectionRetryMs = 15;
    QString getSelectText() const;
    SelectedTextRange &textRange() { return _textRange; }
    const BackFrontLastCharPos &lastCharPos() const { return _lastCharPos; }
    ResizableRectBox &areaBox() { return _resizableBox; }
    TextSelectionContextTools *contextTools() const { return _contextTools.get(); }

    // Links under the pointer (PDF pages only; OFD pages report none). 0 when a link is under the document
    // point (its tip is shown, and with click set its action runs), -1 otherwise, and -1 at once when a
    // render holds the document's engine: the GUI thread never waits for a render on a pointer move. A click
    // made while a render holds the engine is not lost: the canvas looks again once the render lets go (up to
    // kPendingLinkMs), and runs the link's action then, unless the pointer went on to drag.
    int pointIntersectsLink(const QPoint &point, bool click);
    static constexpr int kPendingLinkMs = 3000;
    bool hasPendingLinkClick() const { return _pendingLink.has_value(); }
    // Link actions. Addresses open only for web and mail links and only after the user agreed; links never
    // start programs or open other files.
    void clickntersectsUrlAsLink(const QString &url);
    void clickntersectsGotoPageAsLink(int page);
    void clickntersectsLanchAsLink(const QString &target);

    // The boxes link actions show: a Yes/No question before an address opens (true to open) and a notice
    // when a link is refused. The program's message boxes by default; tests install fakes.
    using LinkQuestion = std::function<bool(QWidget *parent, const QString &address)>;
    using LinkNotice = std::function<void(QWidget *parent, const QString &message)>;
    static void setLinkDialogs(LinkQuestion question, LinkNotice notice);

    // Layout helpers.
    void setViewport(QRect rect);
    void calculateViewport();
    void updateDocumentLayout();
    void updateScrollBars();
    void invalidatePageCache();
    void withdrawUnwantedRenders();
    // Lays the pages out anew (after any change of zoom, fit, turn, mode, spacing or margins), keeping the
    // view on the point it showed (see ViewAnchor), drops the cached images and repaints.
    void invalidateDocumentLayout();

signals:
    void documentInitialization(Engineer *document);
    void documentChanged(Engineer *document);
    void pageGoto(int pageIndex);
    void pageModeChanged(Canvas::ReadMode pageMode);
    void zoomModeChanged(Canvas::ZoomMode zoomMode);
    void zoomFactorChanged(double zoomFactor);
    void pageSpacingChanged(int pageSpacing);
    void documentMarginsChanged(QMargins documentMargins);
    void pageOrientation(int orientation);
    void updatePageThumb(int pageNo, const QImage &image);
    void updateGridThumb(int pageNo, const QImage &image);
    void updatePrintThumb(int pageNo, const QImage &image);
    void updateFullscreenThumb(int pageNo, const QImage &image);
    // Every page's size is read now (Engineer::pageSizesRead) and the canvas is laid out with them: views
    // that lay pages out with Engineer::layoutPageSize lay them out again.
    void pageSizesArrived();
    void updateContextMenu(const QPoint &pos);
    void updateFloatThirdpartyToolPosition();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // With Ctrl the wheel zooms a step in (away from the user) or out per notch; without it, it scrolls.
    void wheelEvent(QWheelEvent *event) override;

private:
    // What stays in place when the pages are laid out anew: the page under a spot of the view (the current
    // page when the spot is between pages) and the point of it there, as a share of the upright page's
    // width and height (its place in page units over the page's size), so that it holds at any zoom, fit
    // and turn, and on a page whose size was read since. The spot is a share of the view's width and height:
    // its centre for a zoom, the middle of its top edge when page sizes arrive (the reader's place on the
    // page stays where the eye is, the top of a document just opened included). No page: nothing to keep.
    struct ViewAnchor {
        int page = -1;
        QPointF share;
        QPointF spot{0.5, 0.5};
    };
    ViewAnchor viewAnchor(const QRect &view, QPointF spot = {0.5, 0.5}) const;
    // Scrolls so that the anchor's point is under its spot of the view again (as near as the scroll ranges let).
    void scrollToAnchor(const ViewAnchor &anchor);
    // Lays the pages out anew and scrolls back to the anchor. The current page stays current while any of it
    // shows: a zoom or a turn is not a page change. Drops the cached images when asked, else only the renders
    // the new layout no longer wants.
    void relayout(const ViewAnchor &anchor, bool dropImages);
    // Makes the page on the line at 40 % of the view's height current (continuous reading only).
    void syncCurrentPage();
    // The layout itself (updateDocumentLayout also tells a zoom a fit mode changed).
    void layOutPages();
    void documentStatusChanged();
    // Every page's size is known now: lays the pages out anew if any differs from the size assumed, keeping
    // the page in view where it was, then tells the other views (pageSizesArrived).
    void pageSizesRead();
    void currentPageChanged(int page);
    QRect visibleRect() const;
    // How far the view's top can go down the document.
    qint64 verticalRange() const;
    // The vertical bar's value for a top of the view.
    int barValueFor(qint64 top) const;
    // Puts the view's top there (clamped into the range), the bar and the frame with it.
    void scrollTo(qint64 top);
    // Takes the view's top from a move of the vertical bar by the user (dy as scrollContentsBy has it).
    void followVerticalBar(int dy);
    // Moves the frame when the view's top has left its reach.
    void placeFrame();
    // A pointer position on the viewport as a point of the document area.
    QPoint documentPoint(const QPointF &position) const;
    // The image size for a page rectangle at this widget's pixel ratio, capped at kMaxImageSide.
    QSize imageSizeFor(const QRect &pageRect) const;
    // Keeps the cache within kPageCacheBytes, letting go of images of pages out of view, first entered first.
    void trimPageCache();
    // The selection tool's part of the pointer events.
    // Press: true when it landed on a character (a character drag starts). Move: true when the ordinary
    // handling should follow (the pointer is not dragging).
    bool selectPress(QMouseEvent *event, const QPoint &point, int page);
    bool selectMove(QMouseEvent *event, const QPoint &point);
    void selectRelease(QMouseEvent *event);
    // The character under a document point, -1 when none; none when that cannot be told now (a render holds
    // the engine, or the page's text is not read yet).
    std::optional<int> charAtPoint(const QPoint &point);
    void startCharSelection(int charPos);
    void charDragTo(const QPoint &point, int charPos);
    void areaDragTo(const QPoint &point);
    // The release's part once the drag before it is followed: the 复制 window beside what is selected.
    void endSelection(const QPoint &globalPosition);
    // Follows what the selection holds, in order, as far as the engine can tell the characters now, and looks
    // again shortly for the rest.
    void followHeldSelection();
    void followHeldSelectionLater();
    // Drops a selection drag under way, and what it holds (a new press, another document).
    void forgetSelectionDrag();
    void hideContextTools();
    // The selection's highlight on the screen (global coordinates); null when it cannot be worked out now.
    QRect selectionBounds();
    // Looks again for the link of a click made while a render held the engine; retries until it can look.
    void resolvePendingLink();

    QPointer<Engineer> _document;
    PageNavigation *_pageNavigation = nullptr;
    Renderer *_renderer = nullptr;
    ReadMode _readMode = Continuous;
    ZoomMode _zoomMode = FreeZoom;
    double _zoomFactor = 1.0;
    int _pageSpacing = 3;
    QMargins _documentMargins{6, 6, 6, 6};
    bool _syncingCurrentPage = false;
    // Set while a relayout scrolls back to its anchor: the scrolling in between moves no page cursor.
    bool _keepingView = false;
    // Wheel turns with Ctrl not yet worth a zoom step (touch pads send fractions of a notch).
    int _wheelZoomDelta = 0;
    QMetaObject::Connection _documentConnection;
    QMetaObject::Connection _pageSizesConnection;
    QRect _viewport;
    QHash<int, QImage> _pageCache;
    QList<int> _cachedPages;
    int _pageCacheLimit = 20;
    QSize _documentSize{-1, -1};
    qint64 _documentHeight = -1;
    qint64 _top = 0;
    qint64 _frameOrigin = 0;
    // Set while the canvas moves the vertical bar itself: the bar follows the view, not the other way.
    bool _settingBar = false;
    PageLayout _layout;
    // Pages whose render gave no image: not asked again until the next relayout.
    QSet<int> _failedPages;
    double _screenDpi = 72.0;
    PageOrientation _orientation = 0;
    PageDisplayMode _pageDisplayMode = OneColumn;
    QColor _background{0xF3, 0xF5, 0xF8};
    QColor _pageColor{Qt::white};
    bool _handDragging = false;
    QPoint _dragPoint;
    QPoint _selectStartPoint;
    QRect _selectBox;
    MouseShape _mouseShape = SelectTool;
    bool _selecting = false;
    bool _charSelecting = false;
    int _selectPage = -1;
    // What a selection's press, drag and release left for the engine to tell: the press's character, the
    // drag's points not followed yet, and the release (its global position) made meanwhile.
    struct HeldSelection {
        bool press = false;
        std::deque<QPoint> drag;
        std::optional<QPoint> release;
        bool retryQueued = false;
    } _held;
    SelectedTextRange _textRange{this};
    ResizableRectBox _resizableBox{this};
    BackFrontLastCharPos _lastCharPos;
    std::unique_ptr<TextSelectionContextTools> _contextTools;
    // A highlight could not be built because a render held the engine: paint again shortly.
    bool _selectionRepaintQueued = false;
    // The last link lookup was skipped because a render held the engine or the page's size was not read yet.
    bool _linkLookupSkipped = false;
    // A press whose link lookup was skipped: its document point, kept until the click is resolved.
    std::optional<QPoint> _pendingLink;
    QPoint _pendingLinkPress;     // where that press was on the viewport
    bool _pendingLinkReleased = false;
    qint64 _pendingLinkDeadline = 0;  // ms since the epoch
};
