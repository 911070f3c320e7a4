#include "AttachmentListModel.h"

AttachmentListModel::AttachmentListModel(QObject *parent) : QStandardItemModel(parent) {}

void AttachmentListModel::setNames(const QStringList &names)
{
    QList<QStandardItem *> items;
    for (const QString &name : names) {
        auto *item = new QStandardItem(name);
        item->setEditable(false);
        items.append(item);
    }
    // Rows of an earlier document never stay behind a shorter list.
    clear();
    for (QStandardItem *item : items)
        appendRow(item);
}
