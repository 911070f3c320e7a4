#pragma once
// A document's custom tag list part; every "ofd:CustomTag" element is appended to the list the reader was
// given (the document's).

#include <memory>
#include <vector>

#include "Attachment/CustomTag.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class CustomTags : public xmlObject {
public:
    using List = std::vector<std::shared_ptr<CustomTag>>;

    // target must outlive the reader's loads.
    explicit CustomTags(List &target);

    // Reads the "ofd:CustomTags" element. The schema and tag-file locations are the texts of the
    // "ofd:SchemaLoc" and "ofd:FileLoc" children (or of attributes of those names when a writer put them
    // there). Always true.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    void destory() override {}

private:
    List &target;
};

}  // namespace ofd
