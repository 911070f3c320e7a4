/*
 * Lists attachment names read off the window's thread, and builds a comment panel over an empty
 * model. load hands readForWindow two functions: the first copies the names from the engine, the
 * second puts them in the model. _request numbers the loads, and forgetList or a later load raises
 * it, which outdates an answer still on its way.
 */
#include "AttachmentBar.h"

#include "AttachmentListModel.h"
#include "Canvas.h"
#include "Engineer.h"
#include "IDocument.h"
#include "PromptViews.h"

namespace {

// The panel's one list: read-only, over the panel's model.
PromptListView *addListView(PanelFrame *panel, const QString &promptImage, const QString &promptText,
                            const QString &style, QStandardItemModel *model)
{
    auto *view = new PromptListView(panel);
    PanelFrame::setEmptyPrompt(view, promptImage, promptText);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setStyleSheet(style);
    // A view does not own its model; both panels create theirs with themselves as parent.
    view->setModel(model);
    panel->addContentView(view);
    return view;
}

}  // namespace

AttachmentBar::AttachmentBar(QWidget *parent) : PanelFrame(QStringLiteral("附件"), 40, parent)
{
    _model = new AttachmentListModel(this);
    _view = addListView(this, QStringLiteral(":/Skin/themes/siderbar/empty/icon_no_attachment.svg"),
                        QStringLiteral("暂未附件"),
                        QStringLiteral("QListView { background: #F4F6F7;font-family:Microsoft YaHei;"
                                       "font-size: 12px; color: #666666;border: none; }"),
                        _model);
}

QStandardItemModel *AttachmentBar::model() const
{
    return _model;
}

void AttachmentBar::setCanvas(Canvas *canvas)
{
    // The old canvas is cut off first, or its document changes would go on emptying this list. It
    // also means that giving the same canvas twice leaves one connection to forgetList, not two.
    if (Canvas *previous = m_canvas.data())
        disconnect(previous, nullptr, this, nullptr);
    ContBar::setCanvas(canvas);
    if (canvas)
        connect(canvas, &Canvas::documentChanged, this, &AttachmentBar::forgetList);
    forgetList();
}

void AttachmentBar::forgetList()
{
    ++_request;
    _loading = false;
    _model->clear();
}

void AttachmentBar::load()
{
    Engineer *document = m_canvas ? m_canvas->document() : nullptr;
    if (!document || !document->isOpened())
        return;
    _loading = true;
    // Names only are copied: the engine's records go with the document.
    document->readForWindow(
        this,
        [](ofd::IDocument &engine, const ofd::RenderControl &) {
            QStringList names;
            for (const ofd::AttachmentNode *attachment : engine.getAttachmentNodes()) {
                if (attachment)
                    names << QString::fromStdString(attachment->name);
            }
            return names;
        },
        [this, request = ++_request](const QStringList &names) {
            // If load took number 5 and the document then changed, _request is 6 and the names for
            // 5 are dropped. _loading is left alone too, as it may by then describe a newer load.
            if (request != _request)
                return;
            _loading = false;
            _model->setNames(names);
        });
}

CommentBar::CommentBar(QWidget *parent) : PanelFrame(QStringLiteral("注释"), 40, parent)
{
    _model = new QStandardItemModel(this);
    _view = addListView(this, QStringLiteral(":/Skin/themes/siderbar/empty/icon_no_annot.svg"),
                        QStringLiteral("暂未注释"), QStringLiteral("background: #F4F6F7;border: none;"), _model);
}
