#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include "DraggableWindow.h"
#include "SignatureStatusInfo.h"

class QLabel;
class QTableWidget;
class SvgButton;

// What the seal dialogs share: the white frame with a 30-pixel title bar, the title row, and the close
// button and "关闭" buttons that reject the dialog.
class SealDialog : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    QLabel *titleLabel() const { return m_titleLabel; }
    SvgButton *closeButton() const { return m_closeButton; }

public slots:
    void onCancelClicked();

protected:
    // The frame (shadow margin 10, a title bar), its white styles and the given fixed size.
    SealDialog(QSize size, QWidget *parent);
    // The title row of the seal dialogs on the title bar; its close button calls onCancelClicked.
    void buildTitleRow(const QString &title);

    QLabel *m_titleLabel = nullptr;
    SvgButton *m_closeButton = nullptr;
};

namespace sealtext {

// Engine text (UTF-8) as a QString.
inline QString utf8(const std::string &text) { return QString::fromUtf8(text.data(), int(text.size())); }
// Seconds since the epoch in local time, "yyyy-MM-dd hh:mm:ss"; 0 (no time given) is the empty text.
QString formatTime(qint64 seconds);
// An integer field of a record as a signed decimal number.
inline QString number(std::uint32_t value) { return QString::number(std::int32_t(value)); }
// "签名属性" for a signature record, "签章属性" for anything else.
QString propertyTitle(const ofd::SignatureStatusInfo &record);

}  // namespace sealtext

// A two-column table "字段"/"值" with one row per entry, in the map's order (ascending label). Cells hold
// plain text; values also carry their text as user data.
struct FieldTableStyle {
    const char *border;  // the table's border rule
    bool selectRows;
};
QTableWidget *makeFieldTable(const QMap<QString, QString> &rows, FieldTableStyle style, QWidget *parent);
