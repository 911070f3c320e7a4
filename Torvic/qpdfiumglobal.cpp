#include "qpdfiumglobal.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <limits>
#include <mutex>
#include <unordered_set>

#include <QLoggingCategory>

#include "qpdfmutexlocker.h"
#include "renderbudget.h"

namespace {

Q_LOGGING_CATEGORY(mupdfLog, "torvic.mupdf")

void logWarning(void *, const char *message)
{
    qCDebug(mupdfLog, "warning: %s", message);
}

void logError(void *, const char *message)
{
    qCDebug(mupdfLog, "error: %s", message);
}

// MuPDF's own locks, which let clones of the library context share its caches across threads. MuPDF takes
// them for every reference it counts, so they are plain globals (constant-initialised, with nothing to
// destroy: a thread's context may be dropped after the static objects are gone) without a guard to check.
std::mutex mupdfLocks[FZ_LOCK_MAX];

void lockMuPdf(void *, int lock)
{
    mupdfLocks[lock].lock();
}

void unlockMuPdf(void *, int lock)
{
    mupdfLocks[lock].unlock();
}

// The largest single allocation MuPDF may make on this thread (0: any size), set by AllocationCap.
thread_local size_t allocationLimit = 0;

bool overCap(size_t size)
{
    return allocationLimit != 0 && size > allocationLimit;
}

// Every allocation also counts against the budget of a page render this thread is making (RenderBudget),
// by the bytes the C library really holds for it.
void *cappedMalloc(void *, size_t size)
{
    if (overCap(size) || !RenderBudget::admit(size))
        return nullptr;
    void *memory = std::malloc(size);
    if (memory)
        RenderBudget::held(std::ptrdiff_t(malloc_usable_size(memory)));
    return memory;
}

void *cappedRealloc(void *, void *old, size_t size)
{
    const size_t before = malloc_usable_size(old);
    if (overCap(size) || !RenderBudget::admit(size > before ? size - before : 0))
        return nullptr;
    void *memory = std::realloc(old, size);
    if (memory)
        RenderBudget::held(std::ptrdiff_t(malloc_usable_size(memory)) - std::ptrdiff_t(before));
    return memory;
}

void cappedFree(void *, void *memory)
{
    RenderBudget::held(-std::ptrdiff_t(malloc_usable_size(memory)));
    std::free(memory);
}

fz_alloc_context cappedAllocator = {nullptr, cappedMalloc, cappedRealloc, cappedFree};

// This thread's clone of the library context.
struct ThreadContext {
    fz_context *ctx = nullptr;
    ~ThreadContext()
    {
        if (ctx)
            fz_drop_context(ctx);
    }
};
thread_local ThreadContext threadClone;

// Constructed while the library is loaded, destroyed by the process's exit handlers.
PdfiumGlobal startAtLoad;

}  // namespace

bool PdfiumGlobal::initialized = false;
fz_context *PdfiumGlobal::s_context = nullptr;

PdfiumGlobal::PdfiumGlobal()
{
    initPdfium();
}

PdfiumGlobal::~PdfiumGlobal()
{
    shutdownPdfium();
}

void PdfiumGlobal::initPdfium()
{
    QPdfMutexLocker locker("PdfiumGlobal::initPdfium");
    if (initialized)
        return;
    const fz_locks_context locks = {nullptr, lockMuPdf, unlockMuPdf};
    fz_context *ctx = fz_new_context(&cappedAllocator, &locks, FZ_STORE_DEFAULT);
    if (!ctx) {
        qWarning("torvic: cannot create the MuPDF context");
        return;
    }
    fz_set_warning_callback(ctx, logWarning, nullptr);
    fz_set_error_callback(ctx, logError, nullptr);
    if (!muTry(ctx, [&] { fz_register_document_handlers(ctx); })) {
        fz_drop_context(ctx);
        qWarning("torvic: cannot register the MuPDF document handlers");
        return;
    }
    s_context = ctx;
    initialized = true;
}

void PdfiumGlobal::shutdownPdfium()
{
    QPdfMutexLocker locker("PdfiumGlobal::shutdownPdfium");
    if (!initialized)
        return;
    fz_drop_context(s_context);
    s_context = nullptr;
    initialized = false;
}

fz_context *PdfiumGlobal::context()
{
    if (!initialized)
        initPdfium();
    return s_context;
}

AllocationCap::AllocationCap(size_t limit) : m_previous(allocationLimit)
{
    allocationLimit = limit;
}

AllocationCap::~AllocationCap()
{
    allocationLimit = m_previous;
}

size_t AllocationCap::forOpening(unsigned long long fileSize)
{
    constexpr size_t floor = size_t(64) << 20;
    constexpr size_t perByte = 256;
    if (fileSize > std::numeric_limits<size_t>::max() / perByte)
        return 0;
    return std::max(floor, size_t(fileSize) * perByte);
}

fz_context *PdfiumGlobal::threadContext()
{
    if (threadClone.ctx)
        return threadClone.ctx;
    fz_context *base = context();
    if (!base)
        return nullptr;
    QPdfMutexLocker locker("PdfiumGlobal::threadContext");  // cloning reads the library context
    fz_context *clone = fz_clone_context(base);
    if (!clone)
        return nullptr;
    fz_set_warning_callback(clone, logWarning, nullptr);
    fz_set_error_callback(clone, logError, nullptr);
    threadClone.ctx = clone;
    return clone;
}

pdf_obj *keepPageObject(fz_context *ctx, pdf_document *pdf, int index)
{
    const bool cached = pdf->fwd_page_map != nullptr;
    pdf_obj *page = pdf_lookup_page_obj(ctx, pdf, index);
    return cached ? page : pdf_keep_obj(ctx, page);
}

namespace {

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

constexpr int kMaxPageTreeDepth = 256;

struct PageTreeWalk {
    std::unordered_set<pdf_obj *> seen;  // every node reached so far
    int count = 0;
    bool repeated = false;
};

// Counts the pages below `node`, as MuPDF tells pages from page-tree nodes when it looks a page up. Every
// node is visited once: one reached again (a loop back up, or a node listed twice, which would double the
// walk at each level of a chain) is skipped, so the walk takes at most one step per object of the file and
// the count never exceeds their number.
void countLeavesBelow(fz_context *ctx, pdf_obj *node, int depth, PageTreeWalk &walk)
{
    if (depth > kMaxPageTreeDepth)
        return;
    pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    const int n = pdf_array_len(ctx, kids);
    for (int i = 0; i < n; ++i) {
        pdf_obj *kid = pdf_resolve_indirect(ctx, pdf_array_get(ctx, kids, i));
        if (!pdf_is_dict(ctx, kid))
            continue;
        if (!walk.seen.insert(kid).second) {
            walk.repeated = true;
            continue;
        }
        pdf_obj *type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
        const bool inner = type ? pdf_name_eq(ctx, type, PDF_NAME(Pages))
                                : pdf_dict_get(ctx, kid, PDF_NAME(Kids)) && !pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
        if (inner)
            countLeavesBelow(ctx, kid, depth + 1, walk);
        else
            ++walk.count;
    }
}

}  // namespace

int countPageLeaves(fz_context *ctx, pdf_document *pdf, bool *nodeRepeated)
{
    // The walk's record lives outside MuPDF's error frame, so that an error in a damaged tree cannot skip its
    // release; inside, the walk only adds to it.
    PageTreeWalk walk;
    const bool walked = muTry(ctx, [&] {
        pdf_obj *root = pdf_resolve_indirect(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Pages"));
        if (pdf_is_dict(ctx, root)) {
            walk.seen.insert(root);
            countLeavesBelow(ctx, root, 0, walk);
        }
    });
    *nodeRepeated = walk.repeated;
    return walked ? walk.count : 0;
}

fz_page *loadPageBalanced(fz_context *ctx, fz_document *doc, int index)
{
    pdf_document *pdf = pdf_document_from_fz_document(ctx, doc);
    if (!pdf || !pdf->fwd_page_map)
        return fz_load_page(ctx, doc, index);
    pdf_obj *object = keepPageObject(ctx, pdf, index);
    fz_page *page = nullptr;
    fz_try(ctx)
    {
        const int before = pdf_obj_refs(ctx, object);
        const int heldBefore = tablesHolding(ctx, pdf, object);
        page = fz_load_page(ctx, doc, index);
        // A newly loaded page holds one reference of its own; any more were left by the lookup, once the
        // references tables dropped during the load (a repair) are counted back in. A page that was open
        // already is handed out again without a lookup and adds none.
        const int droppedByTables = heldBefore - tablesHolding(ctx, pdf, object);
        for (int extra = pdf_obj_refs(ctx, object) - before - 1 + droppedByTables; extra > 0; --extra)
            pdf_drop_obj(ctx, object);
    }
    fz_always(ctx) pdf_drop_obj(ctx, object);
    fz_catch(ctx) fz_rethrow(ctx);
    return page;
}
