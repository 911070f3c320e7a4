/*
 * Turns the attachment list's XML into Attachment records in the caller's list and looks up each
 * attached file in the package. xmlAnalyzer fills a record, then hands it to
 * xmlAttachmentByFileLoc and ignores the result, so a missing file or a stopped search costs a log
 * line, not the record.
 */
#include "Attachment/Attachments.h"

#include "Attachment/OriginalInvoice.h"
#include "CNumeric.h"
#include "package/PackageLocator.h"
#include "NanoLog.h"
#include "StrC.h"
#include "basicStructure/DateText.h"
#include "package/ZipArchive.h"

namespace ofd {
namespace {

bool isXmlPart(const std::string &entryName)
{
    static const std::string suffix = ".xml";
    // The size test must come first: for a shorter name the unsigned subtraction would wrap and
    // substr would throw. For "a.xml", 5 - 4 = 1, so ".xml" is compared.
    return entryName.size() >= suffix.size() &&
           StrC::Equal(entryName.substr(entryName.size() - suffix.size()), suffix, true);
}

}  // namespace

Attachments::Attachments(List &target, ZipArchive *package, const std::string &rootFolder, ZipArchive::SearchGate gate)
    : target(target), package(package), rootFolder(rootFolder), gate(std::move(gate))
{
}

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
        attachment->setSize(cnumeric::readDouble(node.attribute("Size").value()));
        attachment->setVisible(node.attribute("Visible").as_bool(true));
        // Set only when present, so an absent attribute leaves the Attachment's own default in
        // place.
        if (const pugi::xml_attribute usage = node.attribute("Usage"))
            attachment->setUsage(usage.value());
        if (const pugi::xml_node fileLoc = node.child(element::Name("FileLoc").c_str())) {
            const ST_Loc loc(fileLoc.child_value());
            if (loc.isValid()) {
                // Must precede the lookup, which reads the location back from the attachment.
                attachment->setFileLoc(loc);
                xmlAttachmentByFileLoc(attachment.get());
            }
        }
        target.push_back(std::move(attachment));
    }
    return true;
}

bool Attachments::xmlAttachmentByFileLoc(Attachment *attachment)
{
    if (attachment == nullptr || package == nullptr)
        return false;
    const std::string written = attachment->getFileLoc().getOriginalLocPath();
    std::string path;
    if (PackageLocator::resolveInFolder(package, written, rootFolder, "Attachs", false, gate, path) ==
        PackageLocator::SearchResult::Stopped) {
        LOG_WARN << "attached file " << written << " is not looked at: the search for its entry was stopped";
        return false;
    }
    // The resolved path may be just a fallback name with no entry behind it, so the package is
    // asked again.
    bool found = package->hasFiles(path);
    if (found && isXmlPart(path)) {
        const std::string text = package->fetchString(path);
        found = !text.empty();
        // A failed parse only loses the success line: found stays true, since the file is there
        // and has text.
        if (found && std::make_shared<OriginalInvoice>(attachment)->loadStream(text))
            LOG_INFO << "parser xmlAttachmentByFileLoc succ " << path;
    }
    if (!found)
        LOG_WARN << "parser xmlAttachmentByFileLoc  " << path << " faild, is empty";
    return found;
}

}  // namespace ofd
