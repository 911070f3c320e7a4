#pragma once

#include "EngineRecords.h"
#include "qpdfiumglobal.h"

class QPdfium;

// The outline of an open document as a tree of BookmarkNode under one root with an empty title.
class QPdfBookmark {
public:
    explicit QPdfBookmark(QPdfium *pdfium);
    virtual ~QPdfBookmark();
    QPdfBookmark(const QPdfBookmark &) = delete;
    QPdfBookmark &operator=(const QPdfBookmark &) = delete;

    void load();
    ofd::BookmarkNode *getBookmarks() { return &m_root; }

    // The outline is read-only here.
    void deleteBookmark() {}
    void clearAllBookmark() {}
    void createBookmark() {}

private:
    // Appends the iterator's entry and its following siblings below `parent`, with their own entries below them.
    void loadLevel(ofd::BookmarkNode *parent, fz_outline_iterator *iterator, int level);
    // Adds one readable entry below `parent` and gives its node.
    ofd::BookmarkNode *appendEntry(ofd::BookmarkNode *parent, const fz_outline_item *entry, int level);

    QPdfium *m_pdfium;
    ofd::BookmarkNode m_root;
};
