/*
 * Builds two dialogs of the same fixed size, each holding its own copy of a signature record and
 * taking its title from the record's kind. One uses the title row shared through SealDialog, the
 * other fills the title bar itself, and in both the close button ends in onCancelClicked.
 */
#include "SealCertificateDlgs.h"

#include <QHBoxLayout>
#include <QLabel>

#include "DialogTitleRow.h"
#include "SvgButton.h"

SealSignCertificateDlg::SealSignCertificateDlg(const ofd::SignatureStatusInfo &record, QWidget *parent)
    : SealDialog(QSize(530, 420), parent), m_record(record)
{
    buildTitleRow(sealtext::propertyTitle(m_record));
}

SealMakerCertificateDlg::SealMakerCertificateDlg(const ofd::SignatureStatusInfo &record, QWidget *parent)
    : SealDialog(QSize(530, 420), parent), m_record(record)
{
    // This one lays out its title bar with the layout's own margins and a plainer title.
    auto *layout = new QHBoxLayout(m_titleBar);
    layout->addSpacing(2);
    m_titleLabel = new QLabel(sealtext::propertyTitle(m_record), m_titleBar);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setStyleSheet("font-family: Microsoft YaHei;font-size: 12px; color: #333333;");
    layout->addWidget(m_titleLabel);
    layout->addStretch();
    m_closeButton = makeDialogCloseButton(m_titleBar);
    // buildTitleRow is not used here, so the label, the button and this connection are set by
    // hand.
    connect(m_closeButton, &QPushButton::clicked, this, &SealDialog::onCancelClicked);
    layout->addWidget(m_closeButton);
    layout->addSpacing(5);
}
