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
    fz_outline *outline = nullptr;
    // MuPDF builds the whole tree at once and stops at entries that lead back to an earlier one.
    if (!muTry(ctx, [&] { outline = fz_load_outline(ctx, doc); }))
        qDebug("torvic: the outline cannot be read");
    loadNode(&m_root, outline, 0);
    muTry(ctx, [&] { fz_drop_outline(ctx, outline); });
}

void QPdfBookmark::loadNode(ofd::BookmarkNode *parent, fz_outline *entry, int level)
{
    for (; entry; entry = entry->next) {
        auto *node = new ofd::BookmarkNode;
        node->parent = parent;
        parent->appendChild(node);
        node->title = entry->title ? entry->title : "";
        // An entry without an action, or with one that leaves the document, leads to no page.
        const bool internal = entry->uri && !fz_is_external_link(PdfiumGlobal::context(), entry->uri);
        node->pageIndex = internal && entry->page.page >= 0 ? entry->page.page : -1;
        node->level = level;
        loadNode(node, entry->down, level + 1);
    }
}
