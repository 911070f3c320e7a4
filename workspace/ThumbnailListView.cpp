#include "ThumbnailListView.h"

#include "Thumbnail.h"
#include "ThumbViewItemStyled.h"

ThumbnailListView::ThumbnailListView(QWidget *parent) : QListView(parent)
{
    setMovement(QListView::Snap);
    setWordWrap(true);
    _model = new ThumbnailModel(this);
    _model->setThumbnailHost(dynamic_cast<ThumbnailHost *>(parent));
    setModel(_model);
    _delegate = new ThumbViewItemStyled(this);
    setItemDelegate(_delegate);
}

ThumbnailListView::~ThumbnailListView() = default;

int ThumbnailListView::count() const
{
    return _model->rowCount();
}

QList<Thumbnail> &ThumbnailListView::getAllThumbnails()
{
    return _model->thumbnails();
}

void ThumbnailListView::updateThumbViewItemSize(const QSize &size)
{
    _delegate->setItemSize(size);
}

void ThumbnailListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    emit visibilityChanged(isVisible());
}

void ThumbnailListView::hideEvent(QHideEvent *event)
{
    QListView::hideEvent(event);
    emit visibilityChanged(isVisible());
}
