#pragma once
// The bookmark side panel: the document's outline as a tree; activating an entry moves the canvas to its
// page. The tree is the engine's and is read in place, so the panel empties its model whenever the canvas
// changes document and whenever the document it shows is about to close.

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
    // Shows the outline of the canvas's document; a document without one shows the empty prompt.
    void load() override;

    PromptTreeview *view() const { return _view; }
    BookmarkModel *model() const { return _model; }

public slots:
    void bookmarkSelected(const QModelIndex &index);

private:
    // A hidden 16 x 16 button of the top bar, left of the close button.
    SvgButton *topBarButton(const QString &normal, const QString &hover, const QString &pressed,
                            const QString &disabled);
    // Drops the tree and stops following the document it came from.
    void forgetOutline();

    PromptTreeview *_view = nullptr;
    SvgButton *_expandButton = nullptr;
    SvgButton *_contractButton = nullptr;
    SvgButton *_addButton = nullptr;
    SvgButton *_removeButton = nullptr;
    SvgButton *_removeAllButton = nullptr;
    BookmarkModel *_model = nullptr;
    QMetaObject::Connection _closingConnection;
};
