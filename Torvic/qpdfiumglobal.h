#pragma once

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

// Starts the PDF library once for the process (its MuPDF context, with MuPDF's messages routed to Qt's
// logging) and stops it when the process exits. A static instance starts it when the library is loaded;
// context() also starts it on first use, so nothing depends on the order of static construction.
// The library context is used only inside sections guarded by QPdfMutexLocker. Work that needs no document
// (drawing a page's recorded display list into pixels) runs outside those sections, on threadContext():
// each thread's own clone of the library context, sharing its caches behind MuPDF's own locks.
class PdfiumGlobal {
public:
    PdfiumGlobal();
    ~PdfiumGlobal();

    static void initPdfium();
    static void shutdownPdfium();
    static fz_context *context();
    // This thread's clone of the library context, made on first use and dropped when the thread ends; null
    // when the library could not start.
    static fz_context *threadContext();

private:
    static bool initialized;
    static fz_context *s_context;
};

// While one lives on a thread, no single allocation MuPDF makes on that thread may be larger than its limit:
// a larger one fails, which MuPDF reports as its out-of-memory error. Opening a document runs under one. A
// damaged file of a few hundred bytes can name an object number in the millions, and MuPDF's repair sizes the
// cross-reference table by it: hundreds of megabytes, and seconds spent clearing them, before anything shows.
class AllocationCap {
public:
    explicit AllocationCap(size_t limit);
    ~AllocationCap();
    AllocationCap(const AllocationCap &) = delete;
    AllocationCap &operator=(const AllocationCap &) = delete;

    // The limit for opening a file of `fileSize` bytes: 64 MiB, or 256 bytes for each byte of the file when
    // that is more (a table entry takes 40 bytes: that allows over six object numbers for each byte of the
    // file, more than any real file holds).
    static size_t forOpening(unsigned long long fileSize);

private:
    size_t m_previous;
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
