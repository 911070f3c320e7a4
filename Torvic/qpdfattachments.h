#pragma once

#include <vector>

#include "EngineRecords.h"

class QPdfium;

// The files embedded in an open document (its EmbeddedFiles name tree), with their names and sizes.
class QPdfAttachment {
public:
    explicit QPdfAttachment(QPdfium *pdfium);
    virtual ~QPdfAttachment();
    QPdfAttachment(const QPdfAttachment &) = delete;
    QPdfAttachment &operator=(const QPdfAttachment &) = delete;

    void load();
    std::vector<ofd::AttachmentNode *> &getAttachments() { return m_attachments; }
    // The embedded file's bytes; empty when there is no such attachment.
    std::vector<char> getAttachmentBuffer(const ofd::AttachmentNode *node) const;

    // The list is read-only here.
    void deleteAttachment() {}
    void clearAllAttachment() {}
    void createAttachment() {}

private:
    void clear();

    QPdfium *m_pdfium;
    std::vector<ofd::AttachmentNode *> m_attachments;
};
