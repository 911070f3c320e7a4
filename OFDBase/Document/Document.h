#pragma once
// One document of a package: its root part (Document.xml), the common data with the loaded resource
// files and template pages, and every page, read eagerly when the root part is parsed. It answers IDocument
// for the workspace; outline, attachments, text pages, metadata, permissions and seal checks come with
// later readers and answer empty results until then.

#include <memory>
#include <string>
#include <vector>

#include "IDocument.h"
#include "basicStructure/CT_CommonData.h"
#include "basicStructure/ST_Loc.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class DocBody;
class OFDFileHandler;
class Page;

class Document : public xmlObject, public IDocument {
public:
    explicit Document(OFDFileHandler *handler);
    ~Document() override;

    // The body of the package root that names this document; not owned. Set before parsing.
    void setDocBody(DocBody *body) { docBody = body; }
    DocBody *getDocBody() const { return docBody; }

    // Reads the root part: false when it has no "ofd:Document" element.
    bool xmlAnalyzer(const pugi::xml_node &documentNode) override;
    void destory() override {}
    bool fromCommonData(const pugi::xml_node &root);
    bool fromPages(const pugi::xml_node &root);

    CommonData *getCommonData() { return &commonData; }
    OFDFileHandler *getFileHandler() const { return fileHandler; }
    const std::vector<std::shared_ptr<Page>> &getPages() const { return pages; }
    // The folder holding the root part ("Doc_0" for "Doc_0/Document.xml"); "" at the package's top.
    std::string getRootPagePath() const;
    // The content location of the template page with that ID; false for ID 0 or an unknown ID.
    bool getPageTemplateLocByCommonData(const ST_TID &id, ST_Loc &loc);
    // Extracts the text of every page; always true.
    bool initializeAllObjects();

    // The package entry a location in one of this document's parts means: the entry of that name, else the
    // first entry containing it, else the location inside the document's folder.
    std::string resolvePartPath(const ST_Loc &location) const;
    // The text of the part a location means; empty when it is missing. resolvedPath receives the entry name.
    std::string fetchPart(const ST_Loc &location, std::string *resolvedPath = nullptr) const;

    // IDocument
    int getPageCount() const override;
    IPage *findPageByNo(int pageNo) override;
    bool isEncrypted() const override { return false; }
    BookmarkNode *getBookmarkNode() override;
    std::vector<AttachmentNode *> &getAttachmentNodes() override;
    std::vector<ITextContainer *> getTextPages() const override;
    std::vector<ITextContainer *> getTextPages(int start, int count) const override;
    bool stampValidator(const std::string &, const std::string &) override { return false; }
    std::vector<SignatureStatusInfo> stampValidator() const override;
    bool createSign() override { return false; }
    MetaProperies getMeta() const override;
    DocPermission getPermission() const override;

private:
    void readTemplatePages(const pugi::xml_node &commonDataElement);
    void loadPageContent(Page &page);

    OFDFileHandler *fileHandler;  // not owned
    DocBody *docBody = nullptr;   // not owned
    CommonData commonData;
    std::vector<std::shared_ptr<Page>> pages;
    BookmarkNode bookmarkRoot;
    std::vector<AttachmentNode *> attachmentNodes;
};

}  // namespace ofd
