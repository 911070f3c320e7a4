#pragma once
// The page grid's view: page thumbnails left to right in rows that wrap with the width, drawn as the
// thumbnail panel draws its entries, every item of one size. Its model's host is the grid holder it sits in.

#include "ThumbnailListView.h"

class PageThumbGridHolderWidget;

class PageThumbGridListView : public ThumbnailListView {
    Q_OBJECT
public:
    // The largest picture of an upright page; pages wider than high get it turned.
    static constexpr QSize kItemBox{180, 220};

    explicit PageThumbGridListView(QWidget *parent = nullptr);

    // The holder this view was built in; null when its parent was no grid holder.
    PageThumbGridHolderWidget *holder() const { return _holder; }
    void addThumbnails(const QList<Thumbnail> &thumbnails);

private:
    PageThumbGridHolderWidget *_holder = nullptr;
};
