#include "qpdfpagetree.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <unordered_set>
#include <vector>

#include <QDebug>

namespace {

std::atomic<long long> nodesReached{0};

constexpr int kMaxPageTreeDepth = 256;

struct PageTreeWalk {
    std::unordered_set<pdf_obj *> seen;  // every node reached so far
    std::vector<int> pages;              // the pages' object numbers, in page order
    bool repeated = false;
};

// Records a node reached; false when it was reached before. An allocation that fails becomes MuPDF's
// out-of-memory error, since a C++ exception must not cross MuPDF's error frame.
bool firstVisit(fz_context *ctx, PageTreeWalk &walk, pdf_obj *node)
{
    bool first = false;
    bool stored = true;
    try {
        first = walk.seen.insert(node).second;
    } catch (const std::bad_alloc &) {
        stored = false;
    }
    if (!stored)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory while reading the page tree");
    nodesReached.fetch_add(1, std::memory_order_relaxed);
    if (!first)
        walk.repeated = true;
    return first;
}

void addPage(fz_context *ctx, PageTreeWalk &walk, int objectNumber)
{
    bool stored = true;
    try {
        walk.pages.push_back(objectNumber);
    } catch (const std::bad_alloc &) {
        stored = false;
    }
    if (!stored)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory while reading the page tree");
}

// Collects the pages below `node`, telling pages from page-tree nodes as MuPDF does when it looks a page up.
// Every node is visited once: one reached again (a loop back up, or a node listed twice, which would double
// the walk at each level of a chain) is skipped, so the walk takes at most one step per object of the file
// and no /Count is consulted.
void collectPagesBelow(fz_context *ctx, pdf_obj *node, int depth, PageTreeWalk &walk)
{
    if (depth > kMaxPageTreeDepth)
        return;
    pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    const int n = pdf_array_len(ctx, kids);
    for (int i = 0; i < n; ++i) {
        pdf_obj *reference = pdf_array_get(ctx, kids, i);
        pdf_obj *kid = pdf_resolve_indirect(ctx, reference);
        if (!pdf_is_dict(ctx, kid) || !firstVisit(ctx, walk, kid))
            continue;
        pdf_obj *type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
        const bool inner = type ? pdf_name_eq(ctx, type, PDF_NAME(Pages))
                                : pdf_dict_get(ctx, kid, PDF_NAME(Kids)) && !pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
        if (inner)
            collectPagesBelow(ctx, kid, depth + 1, walk);
        else if (pdf_is_indirect(ctx, reference))
            addPage(ctx, walk, pdf_to_num(ctx, reference));
    }
}

// Hands the pages to the document as MuPDF's page map, as pdf_load_page_tree would (and pdf_drop_page_tree
// releases it): the forward map by page number, the reverse one sorted by object number. False when the
// document holds a map already or the memory cannot be had.
bool installPageMap(fz_context *ctx, pdf_document *pdf, const std::vector<int> &pages)
{
    if (pages.empty() || pdf->page_map_nesting != 0)
        return false;
    const size_t n = pages.size();
    auto *forward = static_cast<int *>(fz_malloc_no_throw(ctx, n * sizeof(int)));
    auto *reverse = static_cast<pdf_rev_page_map *>(fz_malloc_no_throw(ctx, n * sizeof(pdf_rev_page_map)));
    if (!forward || !reverse) {
        fz_free(ctx, forward);
        fz_free(ctx, reverse);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        forward[i] = pages[i];
        reverse[i] = pdf_rev_page_map{int(i), pages[i]};
    }
    std::sort(reverse, reverse + n,
              [](const pdf_rev_page_map &a, const pdf_rev_page_map &b) { return a.object < b.object; });
    pdf->fwd_page_map = forward;
    pdf->rev_page_map = reverse;
    pdf->map_page_count = int(n);
    pdf->page_map_nesting = 1;
    return true;
}

// How many of the document's cross-reference tables hold this very object: the current ones, those a repair
// set aside, and the local one annotation appearances are made in. A repair of a damaged file while a page
// loads (an annotation's appearance needs a damaged object) rebuilds the tables and lets go of the objects
// the old ones held, which changes an object's reference count without anything of ours being involved.
int tablesHolding(fz_context *ctx, pdf_document *pdf, pdf_obj *object)
{
    const int number = pdf_obj_parent_num(ctx, object);
    if (number <= 0)
        return 0;
    const auto holds = [number, object](const pdf_xref &table) {
        for (const pdf_xref_subsec *sub = table.subsec; sub; sub = sub->next) {
            if (number >= sub->start && number - sub->start < sub->len && sub->table[number - sub->start].obj == object)
                return 1;
        }
        return 0;
    };
    int count = 0;
    for (int i = 0; i < pdf->num_xref_sections; ++i)
        count += holds(pdf->xref_sections[i]);
    for (int i = 0; i < pdf->saved_num_xref_sections; ++i)
        count += holds(pdf->saved_xref_sections[i]);
    if (pdf->local_xref)
        count += holds(*pdf->local_xref);
    return count;
}

}  // namespace

int indexPageTree(fz_context *ctx, pdf_document *pdf)
{
    // The walk's record lives outside MuPDF's error frame, so that an error in a damaged tree cannot skip its
    // release; inside, the walk only adds to it.
    PageTreeWalk walk;
    int declared = 0;
    const bool walked = muTry(ctx, [&] {
        pdf_obj *root = pdf_resolve_indirect(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Pages"));
        if (pdf_is_dict(ctx, root) && firstVisit(ctx, walk, root))
            collectPagesBelow(ctx, root, 0, walk);
        declared = pdf_count_pages(ctx, pdf);
    });
    if (!walked)
        return 0;
    const int count = int(walk.pages.size());
    if (count != declared || walk.repeated)
        qDebug() << "the page tree declares" << declared << "pages and leads to" << count;
    return installPageMap(ctx, pdf, walk.pages) ? count : 0;
}

pdf_obj *keepPageObject(fz_context *ctx, pdf_document *pdf, int index)
{
    if (!pdf->fwd_page_map)
        return nullptr;
    // Through the map MuPDF loads the object for its caller: a new reference.
    return pdf_lookup_page_obj(ctx, pdf, index);
}

fz_page *loadPageBalanced(fz_context *ctx, fz_document *doc, int index)
{
    pdf_document *pdf = pdf_document_from_fz_document(ctx, doc);
    pdf_obj *object = pdf ? keepPageObject(ctx, pdf, index) : nullptr;
    if (!object)
        fz_throw(ctx, FZ_ERROR_GENERIC, "page %d is not in the page index", index + 1);
    const int before = pdf_obj_refs(ctx, object);
    const int heldBefore = tablesHolding(ctx, pdf, object);
    fz_page *page = nullptr;
    fz_try(ctx)
    {
        // Not fz_load_page, which refuses pages beyond the count the file declares.
        page = fz_load_chapter_page(ctx, doc, 0, index);
    }
    fz_always(ctx)
    {
        // A newly loaded page holds one reference of its own; any more were left by the lookup, once the
        // references tables dropped during the load (a repair) are counted back in. A page that was open
        // already is handed out again without a lookup and adds none. A load that failed part way (a render
        // stopped by its budget refuses every allocation) holds none but may have left the lookup's.
        const int droppedByTables = heldBefore - tablesHolding(ctx, pdf, object);
        const int heldByPage = page ? 1 : 0;
        for (int extra = pdf_obj_refs(ctx, object) - before - heldByPage + droppedByTables; extra > 0; --extra)
            pdf_drop_obj(ctx, object);
        pdf_drop_obj(ctx, object);
    }
    fz_catch(ctx) fz_rethrow(ctx);
    return page;
}

long long pageTreeNodesReached()
{
    return nodesReached.load(std::memory_order_relaxed);
}
