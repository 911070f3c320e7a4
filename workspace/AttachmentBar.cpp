#include "AttachmentBar.h"

#include "AttachmentListModel.h"
#include "Canvas.h"
#include "Engineer.h"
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
    if (Canvas *previous = m_canvas.data())
        disconnect(previous, nullptr, this, nullptr);
    ContBar::setCanvas(canvas);
    if (canvas)
        connect(canvas, &Canvas::documentChanged, this, [this] { _model->clear(); });
    _model->clear();
}

void AttachmentBar::load()
{
    Engineer *document = m_canvas ? m_canvas->document() : nullptr;
    if (!document)
        return;
    const auto attachments = document->attachmentNodes();
    if (!attachments)
        return;
    _model->setAttachments(*attachments);
}

CommentBar::CommentBar(QWidget *parent) : PanelFrame(QStringLiteral("注释"), 40, parent)
{
    _model = new QStandardItemModel(this);
    _view = addListView(this, QStringLiteral(":/Skin/themes/siderbar/empty/icon_no_annot.svg"),
                        QStringLiteral("暂未注释"), QStringLiteral("background: #F4F6F7;border: none;"), _model);
}
