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
