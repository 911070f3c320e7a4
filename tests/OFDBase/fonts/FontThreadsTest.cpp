// Glyph fonts across threads: each thread its own, safe concurrent lookups, and no glyph font outliving the
// thread that made it.
#include "Font/FontsManager.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QThread>

#include "FontTestSupport.h"
#include "Font/GlyphFontCache.h"

namespace {

using marvane::test::corpusEntry;

ofd::FontsManager &manager()
{
    ofd::FontsManager *instance = Singleton<ofd::FontsManager>::getInstance();
    instance->loadSysFontFiles();
    return *instance;
}

ofd::FontRequest kai()
{
    ofd::FontRequest request;
    request.familyName = QString::fromUtf8("楷体");
    return request;
}

bool drawsIdeograph(ofd::TrueTypeFont *font)
{
    return font && !font->getUnicodeGlyphPath(QString::fromUtf8("楷")).isEmpty();
}

// Holds every thread until all have arrived.
class Gate {
public:
    explicit Gate(int count) : waiting(count) {}
    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (--waiting == 0)
            opened.notify_all();
        else
            opened.wait(lock, [this] { return waiting == 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    int waiting;
};

TEST(FontThreads, TwoLiveThreadsGetTwoGlyphFontsAndLoseThemWhenTheyEnd)
{
    ofd::FontsManager &fonts = manager();
    const size_t before = fonts.cachedFontCount();
    Gate gate(2);
    ofd::TrueTypeFont *made[2] = {nullptr, nullptr};
    bool drawn[2] = {false, false};
    auto work = [&](int n) {
        made[n] = fonts.createFontSimilar(kai(), {});
        drawn[n] = drawsIdeograph(made[n]);
        gate.arriveAndWait();  // both alive at once, so their identities cannot be shared
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    EXPECT_TRUE(drawn[0]);
    EXPECT_TRUE(drawn[1]);
    EXPECT_NE(made[0], made[1]);
    EXPECT_EQ(fonts.cachedFontCount(), before);
}

// A QRawFont dies with the FreeType data of its thread; a later thread (often with the same system thread
// id) must get a font of its own, for plain threads and for QThreads.
TEST(FontThreads, AThreadNeverGetsAFontOfAnEndedThread)
{
    ofd::FontsManager &fonts = manager();
    const std::vector<unsigned char> ttf = corpusEntry("ofd/embedded_fonts_annots.ofd", "Doc_0/Res/font_91_91.ttf");
    ofd::FontRequest embedded;
    embedded.fontName = QString::fromUtf8("宋体");
    embedded.fontFile = "font_91_91.ttf";
    const int document = 0;
    auto work = [&] {
        const bool installed = drawsIdeograph(fonts.createFontSimilar(kai(), {}));
        ofd::TrueTypeFont *font = fonts.createFontSimilar(embedded, ttf, &document);
        return installed && font && !font->getRawFont()->pathForGlyph(2591).isEmpty();
    };
    for (int round = 0; round < 6; ++round) {
        bool plain = false, qt = false;
        std::thread thread([&] { plain = work(); });
        thread.join();
        std::unique_ptr<QThread> qthread(QThread::create([&] { qt = work(); }));
        qthread->start();
        qthread->wait();
        EXPECT_TRUE(plain) << round;
        EXPECT_TRUE(qt) << round;
    }
    fonts.releaseDocumentFonts(&document);
}

// Many threads looking up, loading and drawing at once; also run under ThreadSanitizer.
TEST(FontThreads, ConcurrentLookupsAreSafe)
{
    ofd::FontsManager &fonts = manager();
    const std::vector<unsigned char> ttf = corpusEntry("ofd/embedded_fonts_annots.ofd", "Doc_0/Res/font_91_91.ttf");
    const std::vector<unsigned char> cff = corpusEntry("ofd/embedded_fonts_annots.ofd", "Doc_0/Res/font_84_84.cff");
    std::vector<std::pair<ofd::FontRequest, const std::vector<unsigned char> *>> requests;
    for (const char *name : {"楷体", "宋体", "黑体", "SimSun", "No Such Family", ""}) {
        ofd::FontRequest request;
        request.familyName = QString::fromUtf8(name);
        requests.push_back({request, nullptr});
    }
    ofd::FontRequest font91;
    font91.fontName = QString::fromUtf8("宋体");
    font91.fontFile = "font_91_91.ttf";
    ofd::FontRequest font84 = font91;
    font84.fontFile = "font_84_84.cff";
    requests.push_back({font91, &ttf});
    requests.push_back({font84, &cff});
    const int document = 0;

    constexpr int threadCount = 6;
    std::atomic<int> failures{0};
    Gate gate(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            std::vector<ofd::TrueTypeFont *> first(requests.size(), nullptr);
            for (int round = 0; round < 30; ++round) {
                for (size_t r = 0; r < requests.size(); ++r) {
                    const size_t pick = (r + size_t(t)) % requests.size();
                    static const std::vector<unsigned char> none;
                    const auto &[request, bytes] = requests[pick];
                    ofd::TrueTypeFont *font = fonts.createFontSimilar(request, bytes ? *bytes : none, &document);
                    if (!font || (first[pick] && first[pick] != font))
                        ++failures;
                    first[pick] = font;
                    if (font) {
                        font->getRawFont()->setPixelSize(3 + round % 5);
                        font->getBoundingRect(QString::fromUtf8("宋"));
                        font->getUnicodeGlyphPath("A");
                    }
                }
            }
            gate.arriveAndWait();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    fonts.releaseDocumentFonts(&document);
}

// A page of 20,000 fonts: a look into the cache visits only the fonts another thread released for this one to
// delete, never the fonts in use, and each released font once. The owner's own release of a document whose
// fonts another thread released first takes them too.
TEST(FontThreads, LooksIntoACacheOfThousandsOfFontsVisitOnlyTheReleasedOnes)
{
    constexpr int kFonts = 20000;
    ofd::GlyphFontCache cache;
    const int document = 0, other = 0;
    for (int i = 0; i < kFonts; ++i) {
        const void *owner = i % 100 == 0 ? &document : &other;
        cache.insert(QString::number(i), std::make_unique<ofd::TrueTypeFont>(), owner);
    }
    for (int i = 0; i < kFonts; ++i)
        ASSERT_NE(cache.find(QString::number(i)), nullptr);
    EXPECT_EQ(cache.entriesVisited(), 0u);

    std::thread([&] { cache.releaseDocument(&document); }).join();
    EXPECT_EQ(cache.find("0"), nullptr) << "released by another thread: taken at this thread's next look";
    for (int i = 1; i < kFonts; ++i)
        EXPECT_EQ(cache.find(QString::number(i)) != nullptr, i % 100 != 0);
    EXPECT_EQ(cache.entriesVisited(), std::uint64_t(kFonts / 100));
    EXPECT_EQ(cache.size(), std::size_t(kFonts - kFonts / 100));

    std::thread([&] { cache.releaseDocument(&other); }).join();
    cache.releaseDocument(&other);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.find("1"), nullptr);
}

TEST(FontThreads, WithoutInstalledFamiliesEverythingFallsToTheLastResort)
{
    ofd::FontsManager empty;
    ofd::FontRequest request;
    request.familyName = QString::fromUtf8("楷体");
    ofd::TrueTypeFont *font = empty.createFontSimilar(request, {});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getRawFont()->familyName(), "Noto Sans CJK SC");
}

}  // namespace
