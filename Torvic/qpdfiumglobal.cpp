#include "qpdfiumglobal.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <limits>
#include <mutex>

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

// MuPDF grows some arrays a fixed step at a time (a text span by 36 glyphs). A block the C library cannot grow
// where it lies is moved, and a page of many glyphs would copy its span over and over: a block that must grow
// takes half as much again, and a block that already holds the size asked for stays as it is.
size_t grownSize(size_t before, size_t size)
{
    if (size <= before || before > std::numeric_limits<size_t>::max() / 3)
        return size;
    const size_t roomy = before + before / 2;
    return size < roomy && !overCap(roomy) ? roomy : size;
}

void *cappedRealloc(void *, void *old, size_t size)
{
    const size_t before = malloc_usable_size(old);
    if (old && size <= before && size > before / 2)
        return old;
    size = grownSize(before, size);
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
