#include "qpdfiumglobal.h"

#include <QLoggingCategory>

#include "qpdfmutexlocker.h"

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
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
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

pdf_obj *keepPageObject(fz_context *ctx, pdf_document *pdf, int index)
{
    const bool cached = pdf->fwd_page_map != nullptr;
    pdf_obj *page = pdf_lookup_page_obj(ctx, pdf, index);
    return cached ? page : pdf_keep_obj(ctx, page);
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
        page = fz_load_page(ctx, doc, index);
        // A newly loaded page holds one reference of its own; any more were left by the lookup. A page that
        // was open already is handed out again without a lookup and adds none.
        for (int extra = pdf_obj_refs(ctx, object) - before - 1; extra > 0; --extra)
            pdf_drop_obj(ctx, object);
    }
    fz_always(ctx) pdf_drop_obj(ctx, object);
    fz_catch(ctx) fz_rethrow(ctx);
    return page;
}
