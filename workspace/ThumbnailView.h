#pragma once
// The thumbnail panel's list of page thumbnails, with the prompt list views' picture and text while it is
// empty. Its model's host is the panel it sits in.

#include "PromptViews.h"
#include "ThumbnailListView.h"

class ThumbnailView : public WithPrompt<ThumbnailListView> {
    Q_OBJECT
public:
    explicit ThumbnailView(QWidget *parent = nullptr);
    ~ThumbnailView() override;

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
};
