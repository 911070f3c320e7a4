#pragma once
// The page grid of a document tab: every page of the tab's document as a thumbnail with its page number,
// in rows that wrap with the width, above a reduced status bar with the zoom controls. It is the second
// holder of the tab's workbench and shows the document of the canvas that the workbench's tool bar drives.
//
// Pictures are rendered lazily: an entry asks for its picture the first time the grid paints it, through the
// canvas's renderer with the grid requester flag, and the picture comes back through the canvas's
// updateGridThumb, never into the canvas's own page cache. Requests still pending are withdrawn when the
// grid hides, when the canvas gets another document and when the grid is destroyed (stopRequests), so a
// closing tab leaves no grid work on the render thread. The grid keeps the pictures of a bounded number of
// entries; one dropped is rendered again when it is shown again.
//
// Every item has the first page's size, and each page's picture is fitted into it. Entries are sized with the
// sizes the page-size reader has read (the page area until then); when it has read them all
// (Canvas::pageSizesArrived) they are sized again: an entry whose page changed shape drops its picture, its
// pending request is withdrawn, and it asks anew when painted.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include "Thumbnail.h"
#include "ThumbnailRequest.h"
#include "Workbench.h"

class Engineer;
class PageThumbGridListView;
class QModelIndex;

class PageThumbGridHolderWidget : public HolderWidget, public ThumbnailHost {
    Q_OBJECT
public:
    // Pictures kept at most; about 27 MB at the largest picture size and a pixel ratio of 1.
    static constexpr int kKeptPictures = 200;

    // The parent is the workbench, whose tool bar already knows the canvas; any other parent gives a grid
    // that never fills.
    PageThumbGridHolderWidget(WorkbenchHost *host, QWidget *parent);
    ~PageThumbGridHolderWidget() override;

    // The canvas of the workbench's tool bar, taken at construction; null without a workbench or once the
    // canvas is gone.
    Canvas *canvas() override;
    PageThumbGridListView *listView() const { return _listView; }
    StatusBar *statusbar() const { return _statusbar; }

    // Fills the grid with one entry per page of the canvas's document (entries of an earlier document are
    // dropped first) and lays it out; with the grid already filled for this document it only lays it out.
    // No pictures are asked for here. Nothing happens without a workbench or a document.
    void updateGrid();
    // Sizes the entry for the grid's area and asks the canvas for its picture.
    void getThumbnailData(Thumbnail &thumbnail) override;
    static QSize calculateThumbnailSize(const QSize &area, const QSize &page, const QSize &maximum);
    // Withdraws every picture request still pending; their entries ask again when they are painted.
    void stopRequests();
    // The ids of the requests still pending, for tests.
    QList<quint64> pendingRequests() const { return _pending.keys(); }

public slots:
    void onUpdateGridThumb(int pageNo, const QImage &image);
    // Only the selection follows a click; the canvas stays where it is.
    void onListViewClick(const QModelIndex &index);

private:
    void documentChanged();
    void pageSizesArrived();
    // The page's picture fitted into the grid's area and box, and a page after the first into the items' size.
    ThumbnailPlan plan(int page) const;
    // Sizes the items as the first page, and the entries sized before anew; the pages whose entries changed.
    QList<int> replan();
    void clearGrid();
    // Drops the pictures of the oldest pictured entries that are not shown, down to kKeptPictures.
    void dropOldPictures();

    PageThumbGridListView *_listView = nullptr;
    StatusBar *_statusbar = nullptr;
    QPointer<Canvas> _canvas;
    QPointer<Engineer> _filledFor;   // the document the entries belong to
    QHash<quint64, int> _pending;    // request id -> page
    QSet<int> _failedPages;          // rendered without a picture: not asked for again for this document
    QList<int> _picturedPages;       // pages holding a picture, oldest first
};
