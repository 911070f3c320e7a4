#pragma once
// A document's extension list part; every "ofd:Extension" element is appended to the list the reader was
// given (the document's).

#include <memory>
#include <vector>

#include "Attachment/CT_Extension.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class Extensions : public xmlObject {
public:
    using List = std::vector<std::shared_ptr<Extension>>;

    // target must outlive the reader's loads.
    explicit Extensions(List &target);

    // Reads the "ofd:Extensions" element: each extension's attributes and its "ofd:Property" children.
    // Always true.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    void destory() override {}

private:
    List &target;
};

}  // namespace ofd
