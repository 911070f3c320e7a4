#include "qpdfbookmark.h"

#include "qpdfium.h"
#include "qpdfmutexlocker.h"

QPdfBookmark::QPdfBookmark(QPdfium *pdfium) : m_pdfium(pdfium) {}

QPdfBookmark::~QPdfBookmark()
{
    m_root.clear();
}

void QPdfBookmark::load()
{
    QPdfMutexLocker locker("QPdfBookmark::load");
    m_root.clear();
    fz_document *doc = m_pdfium->docment();
    if (!doc)
        return;
    fz_context *ctx = PdfiumGlobal::context();
    // The outline is walked entry by entry rather than built by MuPDF in one piece: MuPDF's builder gives up
    // the whole tree (and leaks the entry in hand) when one entry's destination cannot be resolved, such as a
    // named destination that stands for a page number beyond the last page. MuPDF's iterator stops at
    // entries that lead back to an earlier one.
    fz_outline_iterator *iterator = nullptr;
    if (!muTry(ctx, [&] { iterator = fz_new_outline_iterator(ctx, doc); }) || !iterator) {
        qDebug("torvic: the outline cannot be read");
        return;
    }
    loadLevel(&m_root, iterator, 0);
    muTry(ctx, [&] { fz_drop_outline_iterator(ctx, iterator); });
}

void QPdfBookmark::loadLevel(ofd::BookmarkNode *parent, fz_outline_iterator *iterator, int level)
{
    fz_context *ctx = PdfiumGlobal::context();
    for (;;) {
        fz_outline_item *entry = nullptr;
        // An entry MuPDF cannot read (its destination names a page the document does not have) is left out
        // with the entries below it; its siblings still count.
        ofd::BookmarkNode *node = nullptr;
        if (muTry(ctx, [&] { entry = fz_outline_iterator_item(ctx, iterator); }) && entry)
            node = appendEntry(parent, entry, level);
        int down = -1;
        muTry(ctx, [&] { down = fz_outline_iterator_down(ctx, iterator); });
        if (down == 0 && node)
            loadLevel(node, iterator, level + 1);
        // Back at this entry after its children (or the empty place below it) to move on to its next sibling.
        if (down >= 0 && !muTry(ctx, [&] { fz_outline_iterator_up(ctx, iterator); }))
            return;
        int next = -1;
        if (!muTry(ctx, [&] { next = fz_outline_iterator_next(ctx, iterator); }) || next != 0)
            return;
    }
}

ofd::BookmarkNode *QPdfBookmark::appendEntry(ofd::BookmarkNode *parent, const fz_outline_item *entry, int level)
{
    fz_context *ctx = PdfiumGlobal::context();
    auto *node = new ofd::BookmarkNode;
    node->parent = parent;
    parent->appendChild(node);
    node->title = entry->title ? entry->title : "";
    node->level = level;
    // An entry without an action, with one that leaves the document, or whose destination does not resolve
    // leads to no page.
    node->pageIndex = -1;
    if (entry->uri && !fz_is_external_link(ctx, entry->uri)) {
        // The outline's own links name their page by number. They are read, not resolved: resolving looks the
        // page up, and a lookup through the page index hands out a reference MuPDF's resolver never releases.
        const char *uri = entry->uri;
        fz_link_dest destination = fz_make_link_dest_none();
        if (muTry(ctx, [&] { destination = pdf_parse_link_uri(ctx, uri); }) && destination.loc.page >= 0 &&
            destination.loc.page < m_pdfium->pageCount())
            node->pageIndex = destination.loc.page;
    }
    return node;
}
