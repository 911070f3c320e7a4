#pragma once
// The font manager's cache of glyph fonts: one glyph font per key and thread, owned here.
//
// Every thread gets a serial number of its own (never reused, unlike pthread ids), and its glyph fonts are
// deleted when it ends: a QRawFont cannot outlive the FreeType data of the thread that made it. Fonts made
// for one document are entered with that document as owner and deleted together by releaseDocument, which
// the caller runs once no thread draws or measures that document any more (callers hold raw pointers).
// One mutex guards the map; loading happens outside it.

#include <map>
#include <memory>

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
    // Deletes every thread's fonts that were entered for document.
    void releaseDocument(const void *document);
    void releaseThread(quint64 serial);
    // Number of fonts held (for tests and diagnostics).
    size_t size() const;

private:
    struct Entry {
        std::unique_ptr<TrueTypeFont> font;
        const void *document = nullptr;
        std::shared_ptr<const void> keepAlive;
    };
    using Key = std::pair<quint64, QString>;  // thread serial, font key

    template <typename Predicate>
    void eraseIf(Predicate predicate);

    mutable QMutex mutex;
    std::map<Key, Entry> entries;
};

}  // namespace ofd
