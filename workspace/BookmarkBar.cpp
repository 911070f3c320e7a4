/*
 * Shows the document's outline as a tree and takes the canvas to the page of an activated row.
 * load has a worker copy the engine's outline into an OutlineEntries, which comes back to the
 * window's side and goes into the BookmarkModel. A change of canvas or document, the closing of
 * the loaded document and a new load all run forgetOutline, which empties the tree and raises
 * _request so that a pending answer no longer counts.
 */
#include "BookmarkBar.h"

#include "BookmarkModel.h"
#include "Canvas.h"
#include "Engineer.h"
#include "IDocument.h"
#include "OutlineEntries.h"
#include "PromptViews.h"
#include "SvgButton.h"

namespace {

// A closed branch with children gets the expand icon and an open one the contract icon. Each rule
// names the branch both with and without further siblings, so that the last child of a parent gets
// its icon as well.
const char *const kTreeStyle =
    "QTreeView { background: #F4F6F7; font-family: Microsoft YaHei; font-size: 12px; color: #3D3D3D; border: none;"
    " outline: 0px; }"
    "QTreeView::item { height: 30px; background: #F4F6F7; }"
    "QTreeView::item:hover { background: #EEEEEE; }"
    "QTreeView::item:selected { background: #EEEEEE; color: #3D3D3D; font-size: 12px; }"
    "QTreeView::branch { background: #F4F6F7; }"
    "QTreeView::branch:has-children:!has-siblings:closed, QTreeView::branch:closed:has-children:has-siblings {"
    " border-image: none; image: url(:/Skin/themes/siderbar/bookmark/tree_icon_expand.svg); }"
    "QTreeView::branch:open:has-children:!has-siblings, QTreeView::branch:open:has-children:has-siblings {"
    " border-image: none; image: url(:/Skin/themes/siderbar/bookmark/tree_icon_contract.svg); }";

}  // namespace

SvgButton *BookmarkBar::topBarButton(const QString &normal, const QString &hover, const QString &pressed,
                                     const QString &disabled)
{
    auto *button = new SvgButton(normal, hover, pressed, disabled, this);
    button->setFixedSize(16, 16);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("margin: 11px 0;"));
    addTopBarButton(button);
    // Hiding comes last, after the button has joined the top bar, so all five start out of sight.
    button->hide();
    return button;
}

BookmarkBar::BookmarkBar(QWidget *parent) : PanelFrame(QStringLiteral("书签"), 0, parent)
{
    // Outline editing is not offered yet: its buttons exist, hidden and unconnected.
    _expandButton = topBarButton(QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_expand_normal.svg"),
                                 QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_expand_hover.svg"),
                                 QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_expand_pressed.svg"),
                                 QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_expand_disabled.svg"));
    _contractButton = topBarButton(QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_contract_normal.svg"),
                                   QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_contract_hover.svg"),
                                   QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_contract_pressed.svg"),
                                   QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_contract_disabled.svg"));
    _addButton = topBarButton(QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_add_normal.svg"),
                              QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_add_hover.svg"),
                              QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_add_pressed.svg"),
                              QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_add_disabled.svg"));
    _removeButton = topBarButton(QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_remove_normal.svg"),
                                 QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_remove_hover.svg"),
                                 QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_remove_pressed.svg"),
                                 QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_remove_disabled.svg"));
    _removeAllButton = topBarButton(QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_removeall_normal.svg"),
                                    QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_removeall_hover.svg"),
                                    QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_removeall_pressed.svg"),
                                    QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_removeall_disabled.svg"));

    _view = new PromptTreeview(this);
    setEmptyPrompt(_view, QStringLiteral(":/Skin/themes/siderbar/empty/icon_no_bookmark.svg"),
                   QStringLiteral("暂未书签"));
    _view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    _view->setHeaderHidden(true);
    // With no edit trigger a double-click is not taken by an item editor and is left to activate
    // the row.
    _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _view->setStyleSheet(QString::fromLatin1(kTreeStyle));
    _model = new BookmarkModel(this);
    _view->setModel(_model);
    addContentView(_view);
    // Activation is a double-click, a single click or Enter, depending on the platform, and leads
    // to the page jump. A plain click goes to the model's showMore as well, whichever row was hit.
    connect(_view, &QAbstractItemView::activated, this, &BookmarkBar::bookmarkSelected);
    connect(_view, &QAbstractItemView::clicked, _model, &BookmarkModel::showMore);
}

void BookmarkBar::setCanvas(Canvas *canvas)
{
    // This drops every connection from the old canvas to this panel. It comes before the base call
    // so that connections made from then on are kept, even when the same canvas is set again.
    if (Canvas *previous = m_canvas.data())
        disconnect(previous, nullptr, this, nullptr);
    ContBar::setCanvas(canvas);
    if (canvas)
        connect(canvas, &Canvas::documentChanged, this, &BookmarkBar::forgetOutline);
    forgetOutline();
}

void BookmarkBar::forgetOutline()
{
    // The watch on the previously loaded document ends here; otherwise its closing could wipe the
    // outline of a later one. Before the first load the connection is empty and disconnecting it
    // does nothing.
    QObject::disconnect(_closingConnection);
    ++_request;
    _loading = false;
    _model->clear();
}

void BookmarkBar::load()
{
    // Clearing comes before the document check, so a load without an open document leaves an empty
    // tree rather than the old rows. It also raises _request, which is why the answer below
    // captures the number as it stands.
    forgetOutline();
    Engineer *document = m_canvas ? m_canvas->document() : nullptr;
    if (!document || !document->isOpened())
        return;
    // The handle is kept because the connection belongs to this document alone and has to be cut
    // by itself at the next forgetOutline.
    _closingConnection = connect(document, &Engineer::closing, this, &BookmarkBar::forgetOutline);
    _loading = true;
    // The engine's tree is read and copied under the engine lock, on the worker: it may be built anew at the
    // next request, and goes with the document.
    document->readForWindow(
        this,
        [](ofd::IDocument &engine, const ofd::RenderControl &control) {
            // The result is a shared pointer to constant entries, so handing it from the worker to
            // the window passes a pointer and does not copy the tree again.
            return OutlineEntries::copyOf(engine.getBookmarkNode(), &control);
        },
        [this, request = _request](std::shared_ptr<const OutlineEntries> outline) {
            // If this load captured 7 and the document closed meanwhile, _request is 8 and the
            // outline is dropped. Without the test, the rows of a closed document would come back
            // into the cleared tree.
            if (request != _request)
                return;
            _loading = false;
            _model->setOutline(std::move(outline));
        });
}

void BookmarkBar::bookmarkSelected(const QModelIndex &index)
{
    if (!index.isValid() || !index.model())
        return;
    // A page of -1 marks a row that leads nowhere. The model has to give it explicitly: a role
    // without a value converts to 0, which would pass the test below and be used as a page.
    const int page = index.data(BookmarkModel::PageRole).toInt();
    if (page == -1 || !m_canvas)
        return;
    m_canvas->gotoPage(page);
}
