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
    thumbnailDelegate()->setItemSize(kItemBox);
}

void PageThumbGridListView::addThumbnails(const QList<Thumbnail> &thumbnails)
{
    model()->addThumbnails(thumbnails);
}
