/*
 * Shows the signature data of one record as a table with a read-only text view beneath it. The
 * constructor copies the record, builds the title row and fills the client area, turning the
 * fields into text once. After that the dialog works from the table's cells: a click hands the
 * item to showValueOf, which copies the value's text into the view.
 */
#include "SealSignaturePropertyDlg.h"

#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

SealSignaturePropertyDlg::SealSignaturePropertyDlg(const ofd::SignatureStatusInfo &record, QWidget *parent)
    : SealDialog(QSize(530, 420), parent), m_record(record)
{
    buildTitleRow(sealtext::propertyTitle(m_record));
    setupContent();
}

void SealSignaturePropertyDlg::setupContent()
{
    using namespace sealtext;
    auto *content = new QVBoxLayout();
    content->setContentsMargins(10, 10, 10, 10);
    content->setSpacing(10);
    m_clientLayout->addLayout(content);

    // The labels say 签章 for signatures too.
    const QMap<QString, QString> rows{
        {QStringLiteral("签章人:"), utf8(m_record.signer)},
        {QStringLiteral("签章提供者:"), utf8(m_record.provider)},
        {QStringLiteral("签章时间:"), formatTime(m_record.signTime)},
        {QStringLiteral("原文摘要:"), utf8(m_record.dataHash)},
        {QStringLiteral("原文属性:"), utf8(m_record.propertyInfo)},
        {QStringLiteral("签名值:"), utf8(m_record.signatureValue)},
        {QStringLiteral("签名算法:"), utf8(m_record.signatureAlgorithm)},
        {QStringLiteral("版本号:"), number(m_record.version)},
    };
    // Row selection is on, so a click on either cell highlights the label together with its value.
    m_table = makeFieldTable(rows, FieldTableStyle{"border: 1px  #DCDCDC", true}, m_clientWidget);
    content->addWidget(m_table);

    // The view starts empty and is filled by the first click. Its height is fixed, so a long value
    // scrolls instead of taking room from the table.
    m_valueView = new QTextEdit(m_clientWidget);
    m_valueView->setReadOnly(true);
    m_valueView->setAcceptRichText(false);
    m_valueView->setFixedHeight(100);
    m_valueView->setStyleSheet("QTextEdit {    border: 1px solid #DCDCDC;    font-family: Microsoft YaHei; "
                               "font-size: 12px; color: #333333;}");
    content->addWidget(m_valueView);

    connect(m_table, &QTableWidget::itemClicked, this, &SealSignaturePropertyDlg::showValueOf,
            Qt::DirectConnection);
}

void SealSignaturePropertyDlg::showValueOf(QTableWidgetItem *item)
{
    if (!item)
        return;
    // A click on a label, say row 2 column 0, is redirected to the value at row 2 column 1. The
    // table returns null for a cell without an item, hence the test that follows.
    QTableWidgetItem *value = item->column() == 1 ? item : m_table->item(item->row(), 1);
    if (value)
        m_valueView->setPlainText(value->text());  // document text, never markup
}
