#pragma once
// The page grid's view: page thumbnails left to right in rows that wrap with the width, over a
// ThumbnailModel whose host is the grid holder it sits in (so the entries it paints ask that holder for
// their pictures), drawn by the thumbnail delegate.

#include <QList>
#include <QListView>

#include "ThumbViewItemStyled.h"

class PageThumbGridHolderWidget;
class Thumbnail;
class ThumbnailModel;

// Draws a grid entry exactly as the thumbnail panel draws its entries.
class PageContentsThumbGridDelegate : public ThumbViewItemStyled {
    Q_OBJECT
public:
    explicit PageContentsThumbGridDelegate(QObject *parent = nullptr);
};

class PageThumbGridListView : public QListView {
    Q_OBJECT
public:
    // The largest picture of an upright page; pages wider than high get it turned.
    static constexpr QSize kItemBox{180, 220};

    explicit PageThumbGridListView(QWidget *parent = nullptr);

    ThumbnailModel *model() const { return _model; }
    PageContentsThumbGridDelegate *gridDelegate() const { return _delegate; }
    // The holder this view was built in; null when its parent was no grid holder.
    PageThumbGridHolderWidget *holder() const { return _holder; }
    QList<Thumbnail> &getAllThumbnails();
    void addThumbnails(const QList<Thumbnail> &thumbnails);
    int count() const;
    void updateThumbViewItemSize(const QSize &size);

signals:
    void visibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ThumbnailModel *_model = nullptr;
    PageContentsThumbGridDelegate *_delegate = nullptr;
    PageThumbGridHolderWidget *_holder = nullptr;
};
