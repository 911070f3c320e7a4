#pragma once
// The attachment and comment side panels. The attachment panel lists the names of the document's embedded
// files, read by a worker (the window's thread never waits for the engine); the comment panel is a list that nothing fills and so always shows its prompt. Neither offers an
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
    // Has the names of the canvas's document's attachments read and lists them when they come, replacing every
    // row; nothing changes without a document. Returns at once.
    void load() override;
    // Names asked for by load have not come yet.
    bool loading() const { return _loading; }

    PromptListView *view() const { return _view; }
    QStandardItemModel *model() const;

private:
    PromptListView *_view = nullptr;
    AttachmentListModel *_model = nullptr;
    quint64 _request = 0;  // the load whose names are wanted
    bool _loading = false;
    void forgetList();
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
