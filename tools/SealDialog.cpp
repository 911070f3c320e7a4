/*
 * Provides the frame and the common pieces of the seal dialogs. The constructor fixes the size and
 * styles the bars and client area that DraggableWindow supplies; a derived class then adds its
 * title row and fills the client area. The sealtext helpers turn record fields into text, and
 * makeFieldTable lays a map of labels and values out as a read-only table.
 */
#include "SealDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "Comm.h"
#include "DialogTitleRow.h"
#include "SvgButton.h"

SealDialog::SealDialog(QSize size, QWidget *parent) : UiCtrl::DraggableWindow<QDialog>(10, parent, true)
{
    setFixedSize(size);
    // The styles select by object name, so the white background is not passed on to the controls
    // placed inside.
    m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
    m_titleBar->setStyleSheet("#titleBar { background-color: #FFFFFF; }");
    m_titleBar->setFixedHeight(30);
    m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
    installEventFilter(this);
}

void SealDialog::buildTitleRow(const QString &title)
{
    const DialogTitleRow row = buildDialogTitleRow(m_titleBar, title);
    m_titleLabel = row.title;
    m_closeButton = row.closeButton;
    connect(m_closeButton, &QPushButton::clicked, this, &SealDialog::onCancelClicked);
}

void SealDialog::onCancelClicked()
{
    reject();
}

QString sealtext::formatTime(qint64 seconds)
{
    // Records hold 0 for a time the signature does not carry: the epoch would be a made-up date.
    if (seconds == 0)
        return QString();
    return Comm::timestampToString(seconds, false, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString sealtext::propertyTitle(const ofd::SignatureStatusInfo &record)
{
    // Only the value 1 selects the signature wording; any other type reads as a seal.
    return record.sigType == 1 ? QStringLiteral("签名属性") : QStringLiteral("签章属性");
}

QTableWidget *makeFieldTable(const QMap<QString, QString> &rows, FieldTableStyle style, QWidget *parent)
{
    // The row count is fixed here from the map, so five entries give rows 0 to 4 and the loop
    // below fills every cell. Labels are the map's keys: two fields with the same label would end
    // up as one row.
    auto *table = new QTableWidget(int(rows.size()), 2, parent);
    table->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("值")});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (style.selectRows)
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The caller's border is a bare declaration without a semicolon, because the template adds one
    // after %1.
    table->setStyleSheet(QStringLiteral("QTableWidget { %1; font-family: Microsoft YaHei; font-size: 11px; "
                                        "color: #333333; }"
                                        "QHeaderView::section { background-color: #F5F5F5; border: 1px solid "
                                        "#DCDCDC; padding: 4px; font-weight: bold; }"
                                        "QTableWidget::item:selected { border: none; background-color: #EBEBEB; "
                                        "color: #333333; }")
                             .arg(QLatin1String(style.border)));
    int row = 0;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it, ++row) {
        auto *label = new QTableWidgetItem(it.key());
        label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *value = new QTableWidgetItem(it.value());
        value->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        value->setData(Qt::UserRole, it.value());
        // setItem hands the item to the table, which deletes it.
        table->setItem(row, 0, label);
        table->setItem(row, 1, value);
    }
    return table;
}
