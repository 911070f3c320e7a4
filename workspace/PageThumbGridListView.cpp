#include "PageThumbGridListView.h"

#include "PageThumbGridHolderWidget.h"
#include "Thumbnail.h"

PageContentsThumbGridDelegate::PageContentsThumbGridDelegate(QObject *parent) : ThumbViewItemStyled(parent) {}

PageThumbGridListView::PageThumbGridListView(QWidget *parent)
    : QListView(parent), _holder(dynamic_cast<PageThumbGridHolderWidget *>(parent))
{
    setMovement(QListView::Snap);
    setFocusPolicy(Qt::NoFocus);
    setFlow(QListView::LeftToRight);
    setResizeMode(QListView::Adjust);
    setViewMode(QListView::IconMode);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSpacing(20);
    setWordWrap(true);
    _model = new ThumbnailModel(this);
    _model->setThumbnailHost(_holder);
    setModel(_model);
    _delegate = new PageContentsThumbGridDelegate(this);
    _delegate->setItemSize(kItemBox);
    setItemDelegate(_delegate);
}

QList<Thumbnail> &PageThumbGridListView::getAllThumbnails()
{
    return _model->thumbnails();
}

void PageThumbGridListView::addThumbnails(const QList<Thumbnail> &thumbnails)
{
    _model->addThumbnails(thumbnails);
}

int PageThumbGridListView::count() const
{
    return _model->rowCount();
}

void PageThumbGridListView::updateThumbViewItemSize(const QSize &size)
{
    _delegate->setItemSize(size);
}

void PageThumbGridListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    emit visibilityChanged(isVisible());
}

void PageThumbGridListView::hideEvent(QHideEvent *event)
{
    QListView::hideEvent(event);
    emit visibilityChanged(isVisible());
}
