#pragma once
// A document's attachment list part. Every "ofd:Attachment" element becomes an Attachment appended to the
// list the reader was given (the document's), whether or not its file is in the package.
//
// Given the package, the reader also looks for each attached file: a missing file is logged. Only a file
// that is an XML part is read (and parsed, to log a damaged one); pictures, archives and other binary files
// stay unread in the package until someone asks for them.

#include <memory>
#include <string>
#include <vector>

#include "Attachment/CT_Attachment.h"
#include "basicStructure/xmlObject.h"
#include "package/ZipArchive.h"

namespace ofd {

class Attachments : public xmlObject {
public:
    using List = std::vector<std::shared_ptr<Attachment>>;

    // target must outlive the reader's loads. Without a package no file is looked for; rootFolder is the
    // folder of the document's root part ("Doc_0"). A file's search inside the entry names goes on while
    // `gate` lets it (see ZipArchive::SearchGate).
    explicit Attachments(List &target, ZipArchive *package = nullptr, const std::string &rootFolder = std::string(),
                         ZipArchive::SearchGate gate = {});

    // Reads the "ofd:Attachments" element. Always true.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    void destory() override {}

    // Looks for the attachment's file: the entry of that name, else the first entry containing it, else the
    // name under the document's "Attachs" folder. True when the file is there (and, for an XML part, not
    // empty); false for a null attachment, without a package, when it is missing, or when the gate stopped the
    // search for it (said in the log as such).
    bool xmlAttachmentByFileLoc(Attachment *attachment);

private:
    List &target;
    ZipArchive *package;  // not owned
    std::string rootFolder;
    ZipArchive::SearchGate gate;
};

}  // namespace ofd
