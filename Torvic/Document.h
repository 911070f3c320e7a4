#pragma once

#include <map>
#include <memory>
#include <vector>

#include "IDocument.h"

class QPdfium;

namespace ofd {
class IFileHandler;
class RenderControl;
}  // namespace ofd

namespace ofd::pdf {

class Page;

// An open PDF file as an engine document. Pages are made on first request and kept until the document goes.
// Work on the pages other than renders (their text) runs under the operation control of `file` (may be null),
// read when the work starts.
class Document : public IDocument {
public:
    explicit Document(QPdfium *pdfium, const IFileHandler *file = nullptr);

    int getPageCount() const override;
    IPage *findPageByNo(int pageNo) override;
    bool isEncrypted() const override;
    BookmarkNode *getBookmarkNode() override;
    std::vector<AttachmentNode *> &getAttachmentNodes() override;
    std::vector<std::shared_ptr<ITextContainer>> getTextPages() const override;
    // Makes the pages of the range and reads their text as needed, so every page can be searched; stops at the
    // page under way when the file's operation control asks to.
    std::vector<std::shared_ptr<ITextContainer>> getTextPages(int first, int count) const override;
    bool stampValidator(const std::string &, const std::string &) override { return false; }
    std::vector<SignatureStatusInfo> stampValidator() const override { return {}; }
    bool createSign() override { return false; }
    MetaProperies getMeta() const override;
    DocPermission getPermission() const override;
    void releaseCaches() override;
    virtual ~Document();

    // The page of that number when it was made already; never makes one.
    Page *findPage(int number) const;

private:
    Page *pageAt(int number) const;

    QPdfium *m_pdfium;
    const IFileHandler *m_file;
    mutable std::map<int, std::unique_ptr<Page>> m_pages;  // by page number: a search asks for every page
    std::vector<AttachmentNode *> m_noAttachments;
};

}  // namespace ofd::pdf
