#include "Font/GlyphFontCache.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <vector>

#include <QFont>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QRawFont>
#include <QThreadStorage>

namespace ofd {

namespace {

// The live caches, told when a thread ends. Lock order: the registry's mutex, then a cache's own. Never
// destroyed, since threads may end during process exit.
struct Registry {
    QMutex mutex;
    std::set<GlyphFontCache *> caches;
};

Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

std::atomic<quint64> lastSerial{0};

// Lives in the thread's storage and is destroyed when the thread finishes.
struct ThreadTag {
    quint64 serial = ++lastSerial;
    ~ThreadTag()
    {
        QMutexLocker locker(&registry().mutex);
        for (GlyphFontCache *cache : registry().caches)
            cache->releaseThread(serial);
    }
};

QThreadStorage<ThreadTag *> &threadTags()
{
    // Qt keeps a thread's FreeType data in thread storage too, and ends a thread's storage slots in the
    // reverse order of their creation: make Qt's slot first, so that a thread's glyph fonts are deleted
    // while their faces still exist. Never destroyed: threads may end during process exit.
    static QThreadStorage<ThreadTag *> *tags = [] {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QRawFont::fromFont(QFont());
        return new QThreadStorage<ThreadTag *>;
    }();
    return *tags;
}

}  // namespace

GlyphFontCache::GlyphFontCache()
{
    QMutexLocker locker(&registry().mutex);
    registry().caches.insert(this);
}

GlyphFontCache::~GlyphFontCache()
{
    {
        QMutexLocker locker(&registry().mutex);
        registry().caches.erase(this);
    }
    // Fonts of threads that still run are not this thread's to delete: their faces belong to those threads'
    // FreeType data. They are kept to the process's end. Never destroyed.
    static auto *keptToTheEnd = new std::vector<std::unique_ptr<TrueTypeFont>>;
    const quint64 serial = currentThreadSerial();
    for (auto &[key, entry] : entries) {
        if (key.first != serial)
            keptToTheEnd->push_back(std::move(entry.font));
    }
}

quint64 GlyphFontCache::currentThreadSerial()
{
    QThreadStorage<ThreadTag *> &tags = threadTags();
    if (!tags.hasLocalData())
        tags.setLocalData(new ThreadTag);
    return tags.localData()->serial;
}

std::vector<GlyphFontCache::Entry> GlyphFontCache::takeReleased(quint64 serial)
{
    std::vector<Entry> doomed;
    const auto released = releasedOf.find(serial);
    if (released == releasedOf.end())
        return doomed;
    for (const Entries::iterator &it : released->second) {
        doomed.push_back(std::move(it->second));
        entries.erase(it);
    }
    visited += released->second.size();
    releasedOf.erase(released);
    return doomed;
}

TrueTypeFont *GlyphFontCache::find(const QString &key)
{
    const quint64 serial = currentThreadSerial();
    std::vector<Entry> doomed;  // deleted after the lock is let go
    QMutexLocker locker(&mutex);
    doomed = takeReleased(serial);
    const auto found = entries.find({serial, key});
    return found == entries.end() ? nullptr : found->second.font.get();
}

TrueTypeFont *GlyphFontCache::insert(const QString &key, std::unique_ptr<TrueTypeFont> font,
                                     const void *document, std::shared_ptr<const void> keepAlive)
{
    const quint64 serial = currentThreadSerial();
    std::vector<Entry> doomed;  // deleted after the lock is let go
    QMutexLocker locker(&mutex);
    doomed = takeReleased(serial);
    Entry &entry = entries[{serial, key}];
    if (!entry.font) {
        entry.font = std::move(font);
        entry.document = document;
        entry.keepAlive = std::move(keepAlive);
    }
    return entry.font.get();
}

void GlyphFontCache::releaseDocument(const void *document)
{
    if (!document)
        return;
    const quint64 serial = currentThreadSerial();
    std::vector<Entry> doomed;  // deleted after the lock is let go
    QMutexLocker locker(&mutex);
    doomed = takeReleased(serial);
    for (auto it = entries.begin(); it != entries.end();) {
        Entry &entry = it->second;
        if (entry.document == document && it->first.first == serial) {
            doomed.push_back(std::move(entry));
            it = entries.erase(it);
            continue;
        }
        if (entry.document == document && !entry.released) {
            entry.released = true;
            releasedOf[it->first.first].push_back(it);
        }
        ++it;
    }
}

void GlyphFontCache::releaseThread(quint64 serial)
{
    std::vector<Entry> doomed;  // deleted after the lock is let go
    QMutexLocker locker(&mutex);
    releasedOf.erase(serial);
    for (auto it = entries.lower_bound({serial, QString()}); it != entries.end() && it->first.first == serial;) {
        doomed.push_back(std::move(it->second));
        it = entries.erase(it);
    }
}

void GlyphFontCache::releaseCallingThread()
{
    releaseThread(currentThreadSerial());
}

std::uint64_t GlyphFontCache::entriesVisited() const
{
    QMutexLocker locker(&mutex);
    return visited;
}

size_t GlyphFontCache::size() const
{
    QMutexLocker locker(&mutex);
    return size_t(std::count_if(entries.begin(), entries.end(), [](const auto &entry) { return !entry.second.released; }));
}

}  // namespace ofd
