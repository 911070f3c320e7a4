/*
 * Ties a list view to its own model and delegate, and lets in only pictures that still fit their
 * entry. Painting an entry makes the model ask its host for the picture, which returns through
 * showPicture. Both helpers are children of the view, so Qt deletes them with it.
 */
#include "ThumbnailListView.h"

#include "Thumbnail.h"
#include "ThumbViewItemStyled.h"
#include "ThumbnailRequest.h"

ThumbnailListView::ThumbnailListView(QWidget *parent) : QListView(parent)
{
    setMovement(QListView::Snap);
    setWordWrap(true);
    _model = new ThumbnailModel(this);
    // A parent of another kind, or none, casts to null: the model then has no host to ask.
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
    if (size == _delegate->itemSize())
        return;
    _delegate->setItemSize(size);
    // Items of the item size take the new one when the list is laid out, with the other changes of the moment.
    scheduleDelayedItemsLayout();
}

bool ThumbnailListView::showPicture(int pageIndex, const QImage &image)
{
    const Thumbnail *entry = _model->findThumbnail(pageIndex);
    const double ratio = devicePixelRatioF();
    // At ratio 2 an entry of 99 x 132 takes only an image of 198 x 264 pixels.
    if (!entry || image.size() != thumbnailImageSize(entry->size(), ratio))
        return false;
    // The ratio is set on a copy, leaving the caller's image as it was.
    QImage picture = image;
    picture.setDevicePixelRatio(ratio);
    _model->updateThumbnail(pageIndex, picture);
    return true;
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
