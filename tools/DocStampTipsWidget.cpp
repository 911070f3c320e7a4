#include "DocStampTipsWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "EventClickLabel.h"
#include "SealVerdictLook.h"
#include "StampVerifyDetailsDlg.h"
#include "SvgButton.h"
#include "SvgLabel.h"

DocStampTipsWidget::DocStampTipsWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocStampTipsWidget"));
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(25);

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

    m_message = new QLabel(this);
    m_message->setWordWrap(false);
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
