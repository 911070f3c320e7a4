#pragma once

#include "SealDialog.h"

class QTableWidget;
class QTableWidgetItem;
class QTextEdit;

// "签章属性" (a seal) or "签名属性" (a signature): the signature data of one record, one row per field in
// ascending order of the labels. Clicking either cell of a row shows the row's whole value in the text view
// below the table.
class SealSignaturePropertyDlg : public SealDialog {
    Q_OBJECT
public:
    explicit SealSignaturePropertyDlg(const ofd::SignatureStatusInfo &record, QWidget *parent = nullptr);

    const ofd::SignatureStatusInfo &record() const { return m_record; }
    QTableWidget *table() const { return m_table; }
    QTextEdit *valueView() const { return m_valueView; }

private:
    void setupContent();
    void showValueOf(QTableWidgetItem *item);

    ofd::SignatureStatusInfo m_record;
    QTableWidget *m_table = nullptr;
    QTextEdit *m_valueView = nullptr;
};
