#pragma once

#include "qpdfiumglobal.h"

// Pages are found through an index of the page tree, read in one walk when a document opens: every page's
// object number, in page order, goes into MuPDF's own map from page numbers to page objects and back, which
// its page loader, its link and outline resolution and our lookups then use, one step each. MuPDF builds that
// map itself only where the root's /Count is right (it sizes the map by it); otherwise it walks the tree from
// its root for every page, and reading every page of a flat tree of n pages whose /Count is off by one took
// n * n / 2 steps. Producers do write wrong counts: the index holds the pages the tree really leads to,
// whatever any /Count says, and no page is ever looked for by a walk from the root.
//
// All of these may be called only under the library lock, on the document's one thread at a time.

// Reads the page tree of `pdf` into MuPDF's page map and returns the number of pages it leads to; 0 when it
// leads to none or cannot be read (no map is left then). Each node counts once: a branch that leads back to a
// node already reached (above it or beside it) or lies deeper than any real tree leads to no page, so the
// walk takes one step per object at most. A page is an indirect object (the map holds object numbers).
// `pdf` must hold no map yet (pdf_drop_page_tree drops one this made). Call it outside muTry.
int indexPageTree(fz_context *ctx, pdf_document *pdf);

// The dictionary of page `index` as a reference the caller owns (release it with pdf_drop_obj); null when
// the document has no page index. May throw: call it inside muTry.
pdf_obj *keepPageObject(fz_context *ctx, pdf_document *pdf, int index);

// Loads page `index` through the index, also one beyond the count the file declares, and releases the
// reference MuPDF's lookup leaves behind (its page loader never does). May throw: call it inside muTry.
fz_page *loadPageBalanced(fz_context *ctx, fz_document *doc, int index);

// Page-tree nodes reached by index walks in this process so far: what a test or benchmark weighs a walk by.
long long pageTreeNodesReached();
