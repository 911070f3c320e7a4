// What a document answers the workspace beyond its pages: the outline tree, the attachment list, the text
// of a range of pages, the metadata and the permissions. The outline and the attachment list are read on the
// first call and their nodes built anew on each call; the rest comes from what was read when the package
// opened.

#include <algorithm>
#include <cmath>
#include <limits>

#include <QTransform>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Engine/OperationBudget.h"
#include "NanoLog.h"
#include "RenderControl.h"
#include "Text/TextPage.h"
#include "PosixTime.h"
#include "StrC.h"
#include "basicStructure/OFDAction.h"
#include "package/DocBody.h"

namespace ofd {

namespace {

// The page an outline entry leads to: the destination of its first go-to action; 0 (none) without one.
ST_TID gotoPageOf(Outline &entry)
{
    for (const std::shared_ptr<Action> &action : entry.getActions()) {
        if (!action)
            continue;
        for (const std::shared_ptr<OFDAction> &concrete : action->getOFDAction()) {
            if (const auto *jump = dynamic_cast<const ActionGoto *>(concrete.get()))
                return jump->getDest().getPageID();
        }
    }
    return ST_TID(0);
}

// Attachment lists state sizes in kilobytes (fractions included); the workspace shows bytes. Rounded to the
// nearest byte, since a decimal text of kilobytes is rarely exact in binary.
std::uint64_t kilobytesToBytes(double kilobytes)
{
    const double bytes = std::round(kilobytes * 1024.0);
    if (!(bytes > 0))  // also NaN
        return 0;
    if (bytes >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(bytes);
}

std::string joinKeywords(const std::vector<std::string> &keywords)
{
    std::string joined;
    for (size_t index = 0; index < keywords.size(); ++index)
        joined += (index == 0 ? "" : ",") + keywords[index];
    return joined;
}

}  // namespace

BookmarkNode *Document::getBookmarkNode()
{
    const std::vector<std::shared_ptr<Outline>> &entries = getOutlines();
    if (entries.empty())
        return nullptr;
    bookmarkRoot.clear();
    outlineToBookmark(&bookmarkRoot, entries, 0);
    return &bookmarkRoot;
}

void Document::outlineToBookmark(BookmarkNode *parent, const std::vector<std::shared_ptr<Outline>> &entries,
                                 int level)
{
    if (pageNumbers.empty()) {
        // The first page with an ID is the one its destinations lead to.
        for (const std::shared_ptr<Page> &page : pages) {
            if (page)
                pageNumbers.emplace(page->getID().value, page->getCurPageNo());
        }
    }
    for (const std::shared_ptr<Outline> &entry : entries) {
        if (!entry)
            continue;
        auto *node = new BookmarkNode;
        node->parent = parent;
        node->title = entry->getTitle();
        node->level = level;
        parent->appendChild(node);

        // An entry without a go-to destination, or with one naming no page of this document, leads to page 0.
        const ST_TID target = gotoPageOf(*entry);
        if (target != ST_TID(0)) {
            if (const auto found = pageNumbers.find(target.value); found != pageNumbers.end())
                node->pageIndex = found->second;
        }
        outlineToBookmark(node, entry->getOutlineElems(), level + 1);
    }
}

std::vector<AttachmentNode *> &Document::getAttachmentNodes()
{
    for (AttachmentNode *node : attachmentNodes)
        delete node;
    attachmentNodes.clear();
    const std::vector<std::shared_ptr<Attachment>> &list = getAttachments();
    for (size_t index = 0; index < list.size(); ++index) {
        const std::shared_ptr<Attachment> &attachment = list[index];
        if (!attachment)
            continue;
        auto *node = new AttachmentNode;
        node->index = static_cast<int>(index);
        node->name = attachment->getAttachmentName();
        node->size = kilobytesToBytes(attachment->getSize());
        node->creationDate = attachment->getCreationDate();
        attachmentNodes.push_back(node);
    }
    return attachmentNodes;
}

std::vector<std::shared_ptr<ITextContainer>> Document::getTextPages() const
{
    return getTextPages(0, getPageCount());
}

std::vector<std::shared_ptr<ITextContainer>> Document::getTextPages(int start, int count) const
{
    std::vector<std::shared_ptr<ITextContainer>> containers;
    const int pageCount = getPageCount();
    if (pageCount == 0 || start < 0 || start >= pageCount)
        return containers;
    const int last = count < 1 ? pageCount - 1
                               : static_cast<int>(std::min<long long>(pageCount - 1, static_cast<long long>(start) + count - 1));
    // Each page's text is extracted when first asked for, and its runs read, within a budget of the page's
    // own: time spent on some pages never takes others away. The list ends early only when the caller aborts.
    RenderControl *control = fileHandler != nullptr ? fileHandler->operationControl() : nullptr;
    for (int index = start; index <= last; ++index) {
        if (control != nullptr && control->isAborted())
            break;
        Page &page = *pages[static_cast<size_t>(index)];
        // Not extracted only when the control was aborted first.
        const std::shared_ptr<TextPage> container = const_cast<Document *>(this)->holdText(page, control);
        if (!container->isExtracted())
            break;
        OperationBudget budget(OperationBudget::Kind::Text, control);
        // A page without text is left out: the list may be shorter than the range.
        if (container->readRuns(budget))
            containers.push_back(container);
        if (budget.timedOut())
            LOG_WARN << "reading the text runs of page " << index + 1 << " stopped after " << budget.usedSeconds()
                     << " s of processor time: its text is partial";
    }
    return containers;
}

MetaProperies Document::getMeta() const
{
    MetaProperies meta;
    if (docBody == nullptr)
        return meta;
    CT_DocInfo info = docBody->getDocInfo();
    meta.title = info.getTile();
    meta.author = info.getAuthor();
    meta.subject = info.getSubject();
    meta.keywords = joinKeywords(info.getKeywords());
    meta.creator = info.getCreator();
    // OFD has no producer of its own; the creating application stands for it.
    meta.producer = info.getCreator();
    meta.creationDate = PosixTime::int64_t2date(static_cast<long long>(info.getCreationDate()));
    meta.modDate = PosixTime::int64_t2date(static_cast<long long>(info.getModDate()));
    meta.docId = info.getDocID();
    meta.creatorVersion = info.getCreatorVersion();
    return meta;
}

DocPermission Document::getPermission() const
{
    DocPermission result;
    result.edit = permission.getEdit();
    result.annot = permission.getAnnot();
    result.exportable = permission.getExport();
    result.signature = permission.getSignature();
    result.watermark = permission.getWatermark();
    result.printScreen = permission.getPrintScreen();
    result.print = permission.getPrint().Printable;
    result.copies = permission.getPrint().Copies;
    result.validStart = permission.getValidPeriod().StartDate;
    result.validEnd = permission.getValidPeriod().EndDate;
    return result;
}

}  // namespace ofd
