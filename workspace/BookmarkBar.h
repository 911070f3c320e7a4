#pragma once
// The bookmark side panel: the document's outline as a tree; activating an entry moves the canvas to its
// page, and a click on the row that offers more entries of a long level shows the next batch of them. A
// worker reads the outline and copies it (the window's thread never reads it nor waits for the
// engine), and the tree shows when the copy comes. The panel empties whenever the canvas changes document and
// whenever the document it shows closes; a copy asked for before either is dropped.

#include <QMetaObject>
#include <QPointer>

#include "PanelFrame.h"

class BookmarkModel;
class Engineer;
class PromptTreeview;
class QModelIndex;
class SvgButton;

class BookmarkBar : public PanelFrame {
    Q_OBJECT
public:
    explicit BookmarkBar(QWidget *parent = nullptr);

    void setCanvas(Canvas *canvas) override;
    // Has the outline of the canvas's document read and shows it when it comes; a document without one shows
    // the empty prompt. Returns at once.
    void load() override;
    // An outline asked for by load has not come yet.
    bool loading() const { return _loading; }

    PromptTreeview *view() const { return _view; }
    BookmarkModel *model() const { return _model; }

public slots:
    void bookmarkSelected(const QModelIndex &index);

private:
    // A hidden 16 x 16 button of the top bar, left of the close button.
    SvgButton *topBarButton(const QString &normal, const QString &hover, const QString &pressed,
                            const QString &disabled);
    // Drops the tree and any copy still to come, and stops following the document it came from.
    void forgetOutline();

    PromptTreeview *_view = nullptr;
    SvgButton *_expandButton = nullptr;
    SvgButton *_contractButton = nullptr;
    SvgButton *_addButton = nullptr;
    SvgButton *_removeButton = nullptr;
    SvgButton *_removeAllButton = nullptr;
    BookmarkModel *_model = nullptr;
    QMetaObject::Connection _closingConnection;
    quint64 _request = 0;  // the load whose copy is wanted
    bool _loading = false;
};
