/*
 * Presents an opened PDF through the engine's document interface, fetching page count, bookmarks,
 * attachments, metadata and permissions from a QPdfium object it does not own and which must
 * outlive it. Page wrappers are built lazily by pageAt and cached in a map, which page lookup and
 * text extraction share. Access to that map runs under QPdfMutexLocker.
 */
#include "Document.h"

#include "IFileHandler.h"

#include "Page.h"
#include "TextPage.h"
#include "qpdfattachments.h"
#include "qpdfbookmark.h"
#include "qpdfium.h"
#include "qpdfiumglobal.h"
#include "qpdfmutexlocker.h"

namespace ofd::pdf {

Document::Document(QPdfium *pdfium, const IFileHandler *file) : m_pdfium(pdfium), m_file(file) {}

Document::~Document() = default;

int Document::getPageCount() const
{
    return m_pdfium->pageCount();
}

void Document::releaseCaches()
{
    // MuPDF keeps what it decoded in one store for all documents, up to its size limit, and lets go of it
    // only when something new does not fit: emptied, it fills again as pages are drawn.
    QPdfMutexLocker locker("Document::releaseCaches");
    // Without a context there is no store to empty, and the call does nothing.
    fz_context *ctx = PdfiumGlobal::context();
    if (ctx)
        muTry(ctx, [&] { fz_empty_store(ctx); });
}

Page *Document::findPage(int number) const
{
    QPdfMutexLocker locker("Document::findPage");
    const auto found = m_pages.find(number);
    return found == m_pages.end() ? nullptr : found->second.get();
}

// Returns null for a number outside 0 to page count - 1, or when the PDF yields no page. The
// locker is held across findPage, which takes it again, so the lock has to be re-entrant.
Page *Document::pageAt(int number) const
{
    QPdfMutexLocker locker("Document::pageAt");
    if (number < 0 || number >= getPageCount())
        return nullptr;
    if (Page *page = findPage(number))
        return page;
    QPdfiumPage *wrapper = m_pdfium->page(number);
    if (!wrapper)
        return nullptr;
    // The entry is inserted empty before the page is built. If building throws, findPage returns
    // null for that entry and the next request tries again. The returned pointer stays valid as
    // the map grows, because the map owns each page through a unique_ptr.
    auto &page = m_pages[number];
    page = std::make_unique<Page>(wrapper, m_file);
    return page.get();
}

IPage *Document::findPageByNo(int pageNo)
{
    return pageAt(pageNo);
}

bool Document::isEncrypted() const
{
    return m_pdfium->isEncrypted();
}

BookmarkNode *Document::getBookmarkNode()
{
    QPdfBookmark *bookmark = m_pdfium->bookmark();
    return bookmark ? bookmark->getBookmarks() : nullptr;
}

std::vector<AttachmentNode *> &Document::getAttachmentNodes()
{
    // The result is a reference, so the case without an attachment object needs a member to refer
    // to; a local empty vector would dangle.
    QPdfAttachment *attachment = m_pdfium->attachment();
    return attachment ? attachment->getAttachments() : m_noAttachments;
}

std::vector<std::shared_ptr<ITextContainer>> Document::getTextPages() const
{
    return getTextPages(0, getPageCount());
}

// Pages that cannot be made or whose text read reports failure are left out, so an index in the
// result is not a page number. An abort returns what was gathered so far.
std::vector<std::shared_ptr<ITextContainer>> Document::getTextPages(int first, int count) const
{
    QPdfMutexLocker locker("Document::getTextPages");
    std::vector<std::shared_ptr<ITextContainer>> containers;
    const int pages = getPageCount();
    if (first < 0 || first >= pages)
        return containers;
    // A count of zero or less means up to the last page. With 10 pages, first 8 and count 5, last
    // is min(9, 12) = 9, so pages 8 and 9 are read.
    const int last = count <= 0 ? pages - 1 : std::min(pages - 1, first + count - 1);
    const RenderControl *control = m_file ? m_file->operationControl() : nullptr;
    for (int i = first; i <= last && !(control && control->isAborted()); ++i) {
        Page *page = pageAt(i);
        if (!page)
            continue;
        // The static cast holds because Page creates its text container as a TextPage.
        auto text = std::static_pointer_cast<TextPage>(page->getTextPage());
        if (text->doGetTextsByMatrix(page->getPageCTM()))
            containers.push_back(text);
    }
    return containers;
}

MetaProperies Document::getMeta() const
{
    const QMap<QString, QVariant> properties = m_pdfium->proeries();
    // A missing key gives an invalid QVariant, which becomes an empty string.
    auto field = [&properties](const char *key) { return properties.value(key).toString().toStdString(); };
    MetaProperies meta;
    if (properties.isEmpty())
        return meta;
    meta.title = field("Title");
    meta.author = field("Author");
    meta.subject = field("Subject");
    meta.keywords = field("Keywords");
    meta.creator = field("Creator");
    meta.producer = field("Producer");
    meta.creationDate = field("CreationDate");
    meta.modDate = field("ModDate");
    return meta;
}

DocPermission Document::getPermission() const
{
    const QMap<QString, QVariant> flags = m_pdfium->permissions();
    DocPermission permission;
    // With no flags at all the DocPermission defaults stand; once there are some, a missing one
    // reads as false, or as 0 for the copies.
    if (flags.isEmpty())
        return permission;
    permission.edit = flags.value("Modify").toBool();
    permission.annot = flags.value("Annotate").toBool();
    // These four do not depend on the PDF's flags.
    permission.exportable = true;
    permission.signature = true;
    permission.watermark = true;
    permission.printScreen = true;
    permission.print = flags.value("Print").toBool();
    permission.copies = flags.value("Copies").toInt();
    return permission;
}

}  // namespace ofd::pdf
