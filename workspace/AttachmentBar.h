#pragma once
// The attachment and comment side panels. The attachment panel lists the names of the document's embedded
// files; the comment panel is a list that nothing fills and so always shows its prompt. Neither offers an
// action on its rows.

#include <QStandardItemModel>

#include "PanelFrame.h"

class AttachmentListModel;
class PromptListView;

class AttachmentBar : public PanelFrame {
    Q_OBJECT
public:
    explicit AttachmentBar(QWidget *parent = nullptr);

    // Also follows the canvas: a new document (or none) empties the list.
    void setCanvas(Canvas *canvas) override;
    // Lists the attachments of the canvas's document, replacing every row; nothing changes without one.
    void load() override;

    PromptListView *view() const { return _view; }
    QStandardItemModel *model() const;

private:
    PromptListView *_view = nullptr;
    AttachmentListModel *_model = nullptr;
};

class CommentBar : public PanelFrame {
    Q_OBJECT
public:
    explicit CommentBar(QWidget *parent = nullptr);

    PromptListView *view() const { return _view; }
    QStandardItemModel *model() const { return _model; }

private:
    PromptListView *_view = nullptr;
    QStandardItemModel *_model = nullptr;
};
