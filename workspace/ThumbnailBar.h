#pragma once
// The thumbnail side panel: one small picture per page with its page number; a click moves the canvas to
// that page. Pictures are rendered lazily: an entry asks for its picture the first time the list paints it,
// through the canvas's renderer with the thumbnail requester flag, and the picture comes back through the
// canvas's updatePageThumb. Entries are sized with the sizes the page-size reader has read (the page area
// until then); when it has read them all (Canvas::pageSizesArrived) they are sized again, and an entry whose
// page changed shape asks for its picture anew. Every item of the list has one size, the first page's
// picture with its caption, and every page's picture fits in it: a list of any length is laid out at once.

#include <QSet>

#include "PanelFrame.h"
#include "Thumbnail.h"
#include "ThumbnailRequest.h"

class Engineer;
class ThumbnailView;
class QModelIndex;

class ThumbnailBar : public PanelFrame, public ThumbnailHost {
    Q_OBJECT
public:
    explicit ThumbnailBar(QWidget *parent = nullptr);

    // Also follows the canvas: a new document (or none) empties the list, and the canvas's thumbnail
    // pictures land here.
    void setCanvas(Canvas *canvas) override;
    // Fills the list with one entry per page of the canvas's document; no picture is asked for here.
    void load() override;
    // Sizes the entry for the view and asks the canvas for its picture.
    void getThumbnailData(Thumbnail &thumbnail) override;
    QSize calculateThumbnailSize(const QSize &area, const QSize &page, const QSize &maximum) const;
    void setThumb(int pageIndex, const QImage &image);

    ThumbnailView *view() const { return _view; }

public slots:
    void onListViewClick(const QModelIndex &index);

protected:
    // The view's size is the area the pictures fit in: a resize sizes the items anew.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void documentChanged();
    void pageSizesArrived();
    // Highlights the page's picture (the canvas's current page).
    void showCurrentPage(int page);
    // The picture of a page as the list shows it: fitted into the view and the panel's box, and no higher
    // than the item's picture area.
    ThumbnailPlan plan(int page) const;
    // Sizes the items for the document's first page (the panel's box without one), and every entry sized
    // before anew (ThumbnailModel::resizeThumbnails).
    void replan();

    ThumbnailView *_view = nullptr;
    // Pages whose render gave no picture: not asked for again until the list is filled anew.
    QSet<int> _failedPages;
};
