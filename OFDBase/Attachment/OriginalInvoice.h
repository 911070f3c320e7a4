#pragma once
// An attached file that is itself an XML part of the package (an original invoice, for example), parsed once
// while the attachment list is read so that a damaged part shows in the log. Nothing of it is kept.

#include "Attachment/CT_Attachment.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class OriginalInvoice : public xmlObject {
public:
    // Not owned.
    explicit OriginalInvoice(Attachment *attachment) : attachment(attachment) {}

    bool xmlAnalyzer(const pugi::xml_node &) override { return true; }
    void destory() override {}
    Attachment *getAttachment() const { return attachment; }

private:
    Attachment *attachment;
};

}  // namespace ofd
