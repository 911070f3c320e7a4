#include "Attachment/Attachments.h"

#include "basicStructure/DateText.h"

namespace ofd {

Attachments::Attachments(List &target) : target(target) {}

bool Attachments::xmlAnalyzer(const pugi::xml_node &root)
{
    const pugi::xml_node list = root.child(element::Name("Attachments").c_str());
    const element::Name attachmentName("Attachment");
    for (const pugi::xml_node &node : list.children(attachmentName.c_str())) {
        auto attachment = std::make_shared<Attachment>();
        attachment->setID(node.attribute("ID").value());
        attachment->setAttachmentName(node.attribute("Name").value());
        attachment->setFormat(node.attribute("Format").value());
        attachment->setCreationDate(DateText::toSeconds(node.attribute("CreationDate").value()));
        attachment->setModDate(DateText::toSeconds(node.attribute("ModDate").value()));
        attachment->setSize(node.attribute("Size").as_double(0));
        attachment->setVisible(node.attribute("Visible").as_bool(true));
        if (const pugi::xml_attribute usage = node.attribute("Usage"))
            attachment->setUsage(usage.value());
        if (const pugi::xml_node fileLoc = node.child(element::Name("FileLoc").c_str())) {
            const ST_Loc loc(fileLoc.child_value());
            if (loc.isValid())
                attachment->setFileLoc(loc);
        }
        target.push_back(std::move(attachment));
    }
    return true;
}

}  // namespace ofd
