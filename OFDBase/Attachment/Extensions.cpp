/*
 * Turns each extension element under the root, with its properties, into a shared Extension at the
 * end of the caller's list; entries already there stay in front.
 */
#include "Attachment/Extensions.h"

#include "basicStructure/DateText.h"

namespace ofd {

Extensions::Extensions(List &target) : target(target) {}

bool Extensions::xmlAnalyzer(const pugi::xml_node &root)
{
    // Without this element the node is null and its range empty, so nothing is appended.
    const pugi::xml_node list = root.child(element::Name("Extensions").c_str());
    const element::Name extensionName("Extension");
    // Made once for all extensions, and it must outlive the inner ranges, which keep only its
    // pointer.
    const element::Name propertyName("Property");
    for (const pugi::xml_node &node : list.children(extensionName.c_str())) {
        auto extension = std::make_shared<Extension>();
        extension->setAppName(node.attribute("AppName").value());
        extension->setCompany(node.attribute("Company").value());
        extension->setAppVersion(node.attribute("AppVersion").value());
        extension->setDate(DateText::toSeconds(node.attribute("Date").value()));
        extension->setRefId(ST_TID(std::string(node.attribute("RefId").value())));
        // The value is the property's first text node, empty if it has none.
        for (const pugi::xml_node &property : node.children(propertyName.c_str()))
            extension->addProperty(Property(property.attribute("Name").value(), property.child_value(),
                                            property.attribute("Type").value()));
        target.push_back(std::move(extension));
    }
    return true;
}

}  // namespace ofd
