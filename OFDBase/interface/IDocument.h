#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QSizeF>

#include "EngineRecords.h"
#include "IPage.h"
#include "ITextContainer.h"
#include "SignatureStatusInfo.h"

namespace ofd {

class RenderControl;

// One document of an opened file. Everything it hands out belongs to the engine until the file is closed; text
// containers are shared with their callers, but none is used after the file is closed either.
class IDocument {
public:
    virtual int getPageCount() const = 0;
    virtual IPage *findPageByNo(int pageNo) = 0;  // 0-based; null outside the document
    virtual bool isEncrypted() const = 0;
    virtual BookmarkNode *getBookmarkNode() = 0;
    virtual std::vector<AttachmentNode *> &getAttachmentNodes() = 0;
    // The text of every page: each container is the caller's to hold for as long as it uses it (an engine
    // may let go of a page's text to make room for others, and reads it again when next asked).
    virtual std::vector<std::shared_ptr<ITextContainer>> getTextPages() const = 0;
    // Pages start .. start + count - 1, clamped to the last page; count < 1 means up to the last page.
    virtual std::vector<std::shared_ptr<ITextContainer>> getTextPages(int start, int count) const = 0;
    virtual bool stampValidator(const std::string &first, const std::string &second) = 0;
    virtual std::vector<SignatureStatusInfo> stampValidator() const = 0;
    // The seal check of stampValidator() made ready, under the engine lock, to run without it: it reads the
    // package through a reader of its own, so that pages are drawn and searched while it works, and ends
    // what is left of it when the control it is given is aborted. Empty when the engine offers none: the
    // caller then checks with stampValidator() under the lock.
    using StampCheck = std::function<std::vector<SignatureStatusInfo>(RenderControl &control)>;
    virtual StampCheck stampCheck() const { return {}; }
    virtual bool createSign() = 0;
    virtual MetaProperies getMeta() const = 0;
    virtual DocPermission getPermission() const = 0;
    // 0-based numbers of the pages whose content could not be read (a missing part, or XML that does not
    // parse): they show blank or cut short. Engines that always read their pages whole report none.
    virtual std::vector<int> unreadablePages() const { return {}; }
    // The size, in the engine's units, to lay out a page whose own size is not read yet: the size the document
    // gives all its pages, without reading any. Empty when the document gives none.
    virtual QSizeF unreadPageSize() const { return {}; }
    // Lets go of what the engine keeps only to draw pages again sooner (decoded pictures, fonts, glyphs), as
    // after a print job that drew many pages at a high resolution; later renders make it anew. Engines
    // that keep nothing between renders do nothing.
    virtual void releaseCaches() {}

protected:
    // Documents belong to their file handler, never deleted through this interface.
    ~IDocument() = default;
};

}  // namespace ofd
