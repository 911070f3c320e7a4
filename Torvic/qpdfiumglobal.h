#pragma once

extern "C" {
#include <mupdf/fitz.h>
}

// Starts the PDF library once for the process (its one MuPDF context, with MuPDF's messages routed to Qt's
// logging) and stops it when the process exits. A static instance starts it when the library is loaded;
// context() also starts it on first use, so nothing depends on the order of static construction.
// The context is used only inside sections guarded by QPdfMutexLocker.
class PdfiumGlobal {
public:
    PdfiumGlobal();
    ~PdfiumGlobal();

    static void initPdfium();
    static void shutdownPdfium();
    static fz_context *context();

private:
    static bool initialized;
    static fz_context *s_context;
};

// Runs `body` inside MuPDF's error frame and reports whether it finished. An error jumps straight out of
// `body` without running destructors, so `body` makes C calls on plain values only and leaves its results in
// variables of the caller; C++ objects are made before and after. The error text, when asked for, is copied
// into `message` (a buffer of `messageSize` bytes).
template <typename Body>
bool muTry(fz_context *ctx, Body &&body, char *message = nullptr, int messageSize = 0)
{
    fz_try(ctx) { body(); }
    fz_catch(ctx)
    {
        if (message && messageSize > 0)
            fz_strlcpy(message, fz_caught_message(ctx), size_t(messageSize));
        return false;
    }
    return true;
}
