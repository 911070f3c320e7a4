#pragma once
// The names of a document's attachments, one row each, in the engine's order. Rows only show: no
// attachment is opened, saved or edited from the list.

#include <vector>

#include <QStandardItemModel>

#include "EngineRecords.h"

class AttachmentListModel : public QStandardItemModel {
public:
    explicit AttachmentListModel(QObject *parent = nullptr);

    // Replaces every row with the attachments' names (UTF-8), in order; entries without a node are skipped.
    void setAttachments(const std::vector<ofd::AttachmentNode *> &attachments);
};
