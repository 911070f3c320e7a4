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

// Page lookups that keep MuPDF's reference counts right whether or not the document's page tree is cached
// (QPdfium caches it: a walk of a flat tree of n pages takes up to n steps per lookup). Once the tree is
// cached, MuPDF 1.21 hands out the page's dictionary from each lookup as a new reference that nobody
// releases, its page loader included, so page dictionaries outlived their document. Both may throw: call
// them inside muTry.
//
// The dictionary of page `index` as a reference the caller owns (release it with pdf_drop_obj); null when
// the tree does not lead to it.
pdf_obj *keepPageObject(fz_context *ctx, pdf_document *pdf, int index);
// The number of pages the page tree of `pdf` leads to; 0 when the tree cannot be read. Each node counts
// once: a branch that leads back to a node already reached (above it or beside it) or lies deeper than any
// real tree leads to no page, so the walk takes one step per object at most. `nodeRepeated` tells whether it
// met a node reached before. Call it outside muTry.
int countPageLeaves(fz_context *ctx, pdf_document *pdf, bool *nodeRepeated);
// fz_load_page, with the reference its lookup leaves behind on a cached tree released.
fz_page *loadPageBalanced(fz_context *ctx, fz_document *doc, int index);
