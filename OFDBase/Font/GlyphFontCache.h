#pragma once
// The font manager's cache of glyph fonts: one glyph font per key and thread, owned here.
//
// Every thread gets a serial number of its own (never reused, unlike pthread ids), and its glyph fonts are
// deleted when it ends: a QRawFont cannot outlive the FreeType data of the thread that made it, and only that
// thread may delete it (its face goes back to that thread's FreeType data). Fonts made for one document are
// entered with that document as owner and released together by releaseDocument, which the caller runs once no
// thread draws or measures that document any more (callers hold raw pointers): the calling thread's are
// deleted at once, other threads' are never found again and are deleted by their own thread, at its next
// look into the cache or when it ends. A thread that stops drawing for good while it goes on (the GUI thread
// when the engine stops) releases its own with releaseCallingThread. One mutex guards the map; loading happens
// outside it.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QMutex>
#include <QString>

#include "Font/TrueTypeFont.h"

namespace ofd {

class GlyphFontCache {
public:
    GlyphFontCache();
    ~GlyphFontCache();
    GlyphFontCache(const GlyphFontCache &) = delete;
    GlyphFontCache &operator=(const GlyphFontCache &) = delete;

    // The calling thread's serial number (1, 2, ...); starts the thread's end-of-life watch.
    static quint64 currentThreadSerial();

    // The calling thread's font under key, or null.
    TrueTypeFont *find(const QString &key);
    // Enters font under key for the calling thread and returns it (the one already there when another entry
    // won the race). document is an identity only, never dereferenced; null for process-wide fonts.
    // keepAlive is held as long as the entry (what the key names by address).
    TrueTypeFont *insert(const QString &key, std::unique_ptr<TrueTypeFont> font, const void *document,
                         std::shared_ptr<const void> keepAlive = nullptr);
    // Releases every thread's fonts that were entered for document (see above).
    void releaseDocument(const void *document);
    void releaseThread(quint64 serial);
    // Deletes the calling thread's fonts.
    void releaseCallingThread();
    // Number of fonts held for use, released ones left out (for tests and diagnostics).
    size_t size() const;
    // The entries the looks for released fonts have visited, over the cache's life (for tests of their cost:
    // each released entry once, never the fonts in use).
    std::uint64_t entriesVisited() const;

private:
    struct Entry {
        std::unique_ptr<TrueTypeFont> font;
        const void *document = nullptr;
        std::shared_ptr<const void> keepAlive;
        bool released = false;  // its document is released; its thread deletes it
    };
    using Key = std::pair<quint64, QString>;  // thread serial, font key
    using Entries = std::map<Key, Entry>;

    // Takes the calling thread's released fonts out of the map (the caller holds the mutex), for deletion
    // outside it: those its list names, so that a look into a cache of thousands of fonts walks none of them.
    std::vector<Entry> takeReleased(quint64 serial);

    mutable QMutex mutex;
    Entries entries;
    std::uint64_t visited = 0;
    std::map<quint64, std::vector<Entries::iterator>> releasedOf;  // by thread serial: its released entries
};

}  // namespace ofd
