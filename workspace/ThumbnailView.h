#pragma once
// The list of page thumbnails: a prompt list view over a ThumbnailModel drawn by ThumbViewItemStyled. The
// model's host is the widget that holds the view when it is a ThumbnailHost (the thumbnail panel), so the
// entries the view paints ask that panel for their pictures.

#include <QList>

#include "PromptViews.h"

class ThumbViewItemStyled;
class ThumbnailHost;
class ThumbnailModel;
class Thumbnail;

class ThumbnailView : public PromptListView {
    Q_OBJECT
public:
    explicit ThumbnailView(QWidget *parent = nullptr);
    ~ThumbnailView() override;

    ThumbnailModel *model() const { return _model; }
    ThumbViewItemStyled *thumbnailDelegate() const { return _delegate; }
    int count() const;
    QList<Thumbnail> &getAllThumbnails();
    void updateThumbViewItemSize(const QSize &size);

    // Row of the current index, -1 without one.
    int currentHighlightIndex() const;
    // Text of the model's data in that role for the current index's sibling at that row, in the column of
    // the role's number; empty without a current index.
    QString item(int &&row, int &&role) const;
    QString item(const int &row, const int &role) const;

    void removeThumbnails();
    void hideThumbnails();
    void showFilesInExplorer();
    void showContextMenu(const QPoint &position);
    void showProperties();
    // Marks the row as the current one (the highlighted picture) and scrolls it into view; other rows
    // are left unmarked. Rows outside the list change nothing.
    void setCurrentThumbnail(const int &row);

signals:
    void visibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ThumbnailModel *_model = nullptr;
    ThumbViewItemStyled *_delegate = nullptr;
};
