#pragma once
// What the thumbnail panel's list and the page grid share: a list view over a ThumbnailModel drawn by
// ThumbViewItemStyled. The model's host is the widget the view is built in when that widget is a
// ThumbnailHost, so the entries the view paints ask that widget for their pictures. The view says when it is
// shown or hidden, so its host renders pictures only while they can be seen.

#include <QList>
#include <QListView>

#include "ThumbViewItemStyled.h"

class Thumbnail;
class ThumbnailModel;

class ThumbnailListView : public QListView {
    Q_OBJECT
public:
    explicit ThumbnailListView(QWidget *parent = nullptr);
    ~ThumbnailListView() override;

    ThumbnailModel *model() const { return _model; }
    ThumbViewItemStyled *thumbnailDelegate() const { return _delegate; }
    int count() const;
    QList<Thumbnail> &getAllThumbnails();
    // Sets the delegate's item size; the list is laid out again soon when it changes.
    void updateThumbViewItemSize(const QSize &size);
    // Stores a rendered picture in its page's entry when it has the size the entry asks for now, at this
    // view's pixel ratio; a picture asked for before the entry was sized anew (its page's size arrived) is
    // dropped. Whether it was stored.
    bool showPicture(int pageIndex, const QImage &image);

signals:
    void visibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ThumbnailModel *_model = nullptr;
    ThumbViewItemStyled *_delegate = nullptr;
};
