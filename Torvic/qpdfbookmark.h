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
    // Appends `entry` and its following siblings below `parent`, with their own entries below them.
    void loadNode(ofd::BookmarkNode *parent, fz_outline *entry, int level);
    ofd::BookmarkNode *getBookmarks() { return &m_root; }

    // The outline is read-only here.
    void deleteBookmark() {}
    void clearAllBookmark() {}
    void createBookmark() {}

private:
    QPdfium *m_pdfium;
    ofd::BookmarkNode m_root;
};
