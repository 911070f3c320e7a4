#pragma once
// The names of a document's attachments, one row each, in the engine's order. Rows only show: no
// attachment is opened, saved or edited from the list.

#include <QStandardItemModel>
#include <QStringList>

class AttachmentListModel : public QStandardItemModel {
public:
    explicit AttachmentListModel(QObject *parent = nullptr);

    // Replaces every row with the names, in order.
    void setNames(const QStringList &names);
};
