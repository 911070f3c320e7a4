#pragma once
// A document's attachment list part. Every "ofd:Attachment" element becomes an Attachment appended to the
// list the reader was given (the document's), whether or not its file is in the package.

#include <memory>
#include <vector>

#include "Attachment/CT_Attachment.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class Attachments : public xmlObject {
public:
    using List = std::vector<std::shared_ptr<Attachment>>;

    // target must outlive the reader's loads.
    explicit Attachments(List &target);

    // Reads the "ofd:Attachments" element. Always true.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    void destory() override {}

private:
    List &target;
};

}  // namespace ofd
