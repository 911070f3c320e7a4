#include "AttachmentListModel.h"

AttachmentListModel::AttachmentListModel(QObject *parent) : QStandardItemModel(parent) {}

void AttachmentListModel::setAttachments(const std::vector<ofd::AttachmentNode *> &attachments)
{
    QList<QStandardItem *> items;
    for (const ofd::AttachmentNode *attachment : attachments) {
        if (!attachment)
            continue;
        auto *item = new QStandardItem(QString::fromStdString(attachment->name));
        item->setEditable(false);
        items.append(item);
    }
    // Rows of an earlier document never stay behind a shorter list.
    clear();
    for (QStandardItem *item : items)
        appendRow(item);
}
