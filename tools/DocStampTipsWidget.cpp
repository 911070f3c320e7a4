#include "DocStampTipsWidget.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

#include "EventClickLabel.h"
#include "SealVerdictLook.h"
#include "StampVerifyDetailsDlg.h"
#include "SvgButton.h"
#include "SvgLabel.h"

namespace {

// The bar's message: one line while the bar has room for it, wrapped onto more lines when it has not. A
// plain word-wrapped label would ask for a narrow, folded shape even beside free room; an unwrapped one makes
// its whole sentence the least width of the bar, and through it of the window.
class MessageLabel : public QLabel {
public:
    explicit MessageLabel(QWidget *parent) : QLabel(parent)
    {
        setWordWrap(true);
        // A little air above and below the text once it takes two lines.
        setContentsMargins(0, 4, 0, 4);
    }

    QSize sizeHint() const override
    {
        const int oneLine = oneLineWidth();
        return {oneLine, heightForWidth(oneLine)};
    }

private:
    // The width of the whole text on one line, with the label's margins: what it takes not to wrap.
    int oneLineWidth() const
    {
        QTextDocument document;
        document.setDefaultFont(font());
        document.setDocumentMargin(0);
        document.setHtml(text());
        const QMargins margins = contentsMargins();
        return int(std::ceil(document.idealWidth())) + margins.left() + margins.right();
    }
};

}  // namespace

DocStampTipsWidget::DocStampTipsWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocStampTipsWidget"));
    setAttribute(Qt::WA_StyledBackground);
    // One line makes the bar 25 pixels high; a message that wraps makes it taller (the row's height follows
    // the message's height for the bar's width), so the bar never widens its window. A fixed vertical policy
    // would cap the bar at one line's height; beside the page area, which takes every spare pixel, the
    // preferred one keeps it at exactly the height its message needs.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumHeight(25);
    resize(width(), 25);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_row = new QHBoxLayout();
    m_row->setContentsMargins(10, 0, 5, 0);
    m_row->setSpacing(8);
    m_layout->addLayout(m_row);

    m_icon = new SvgLabel(this);
    m_icon->setFixedSize(16, 16);
    m_row->addWidget(m_icon, 0, Qt::AlignVCenter);

    m_message = new MessageLabel(this);
    m_message->setTextFormat(Qt::RichText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                       Qt::LinksAccessibleByKeyboard);
    m_message->setOpenExternalLinks(false);
    m_message->setMouseTracking(true);
    m_row->addWidget(m_message, 0, Qt::AlignVCenter);

    m_details = new EventClickLabel(this);
    m_details->setText(QStringLiteral("详情"));
    m_details->setStyleSheet("font-family: 'Microsoft YaHei'; font-size: 11px;color: #1E88E5; "
                             "text-decoration: underline;");
    m_details->setCursor(Qt::PointingHandCursor);
    connect(m_details, &EventClickLabel::clicked, this, &DocStampTipsWidget::onDetailsLinkClicked);
    m_row->addWidget(m_details, 0, Qt::AlignVCenter);
    m_row->addStretch();

    m_close = new SvgButton(":/Skin/themes/comm/btn_close_normal.svg", ":/Skin/themes/comm/btn_close_normal.svg",
                            ":/Skin/themes/comm/btn_close_normal.svg", ":/Skin/themes/comm/btn_close_disabled.svg",
                            this);
    m_close->setFixedSize(20, 20);
    m_close->setStyleSheet("border: none; background: transparent;");
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QPushButton::clicked, this, &DocStampTipsWidget::onCloseButtonClicked);
    m_row->addWidget(m_close, 0, Qt::AlignRight | Qt::AlignVCenter);

    setMessage(QStringLiteral("受签章保护的文档内容<b>未被修改</b>。签章者身份有效性未知。"));
    setStatus(m_status);
    m_constructing = false;
}

void DocStampTipsWidget::setMessage(const QString &message)
{
    m_message->setText(QStringLiteral("<span style=\"font-family: 'Microsoft YaHei'; font-size: 11px; "
                                      "user-select: none;\">%1</span>")
                           .arg(message));
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DocStampTipsWidget::onCloseButtonClicked()
{
    hide();
}

void DocStampTipsWidget::onDetailsLinkClicked()
{
    StampVerifyDetailsDlg dialog(m_records, this);
    dialog.exec();
}

void DocStampTipsWidget::setSignatureAttributesResult(const std::vector<ofd::SignatureStatusInfo> &records)
{
    m_records = records;
}

void DocStampTipsWidget::setStatus(Status status)
{
    m_status = status;
    const SealLook look = sealLook(status);
    // Every outcome from "verified" on has records to show; only "no signature" has none.
    m_details->setVisible(status != Status::NoSignature);
    setStyleSheet(QStringLiteral("#DocStampTipsWidget { background-color: %1; border-right: 1px solid #DDDDDD; }"
                                 "QLabel { background-color: transparent; }")
                      .arg(look.colour));
    m_icon->setSvgFilePath(look.icon);
    // An outcome shows the bar. The constructor's own call does not: the bar waits for its owner.
    if (!m_constructing && !isVisible())
        show();
    update();
}
