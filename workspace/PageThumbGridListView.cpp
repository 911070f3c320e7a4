#include "PageThumbGridListView.h"

#include "PageThumbGridHolderWidget.h"
#include "Thumbnail.h"

PageThumbGridListView::PageThumbGridListView(QWidget *parent)
    : ThumbnailListView(parent), _holder(dynamic_cast<PageThumbGridHolderWidget *>(parent))
{
    setFocusPolicy(Qt::NoFocus);
    setFlow(QListView::LeftToRight);
    setResizeMode(QListView::Adjust);
    setViewMode(QListView::IconMode);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSpacing(20);
    // One item size for all, the first page's (the holder fits every page's picture into it): a document of
    // 100,000 pages is laid out without asking 100,000 items their size.
    setUniformItemSizes(true);
    thumbnailDelegate()->setUniformItems(true);
    thumbnailDelegate()->setItemSize(kItemBox);
}

void PageThumbGridListView::addThumbnails(const QList<Thumbnail> &thumbnails)
{
    model()->addThumbnails(thumbnails);
}
