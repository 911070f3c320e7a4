#include "InkBands.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <QThread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ink {

namespace {

constexpr QRgb kPaper = 0xffffffffu;

// One pixel over white: a plain colour c with alpha a gives round((c * a + 255 * (255 - a)) / 255), a
// premultiplied one c + 255 - a.
inline QRgb overPaper(QRgb pixel, PixelKind kind)
{
    if (kind == PixelKind::Opaque)
        return pixel | 0xff000000u;
    const uint alpha = qAlpha(pixel);
    const uint paper = 255 - alpha;
    auto over = [&](uint colour) {
        return kind == PixelKind::Premultiplied ? std::min(255u, colour + paper) : (colour * alpha + 255 * paper + 127) / 255;
    };
    return qRgb(int(over(qRed(pixel))), int(over(qGreen(pixel))), int(over(qBlue(pixel))));
}

#ifdef __SSE2__
// Four pixels over white, as overPaper does one.
inline __m128i overPaper4(__m128i pixels, PixelKind kind)
{
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    if (kind == PixelKind::Opaque)
        return _mm_or_si128(pixels, opaque);
    if (kind == PixelKind::Premultiplied) {
        __m128i alpha = _mm_srli_epi32(pixels, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const __m128i paper = _mm_andnot_si128(alpha, _mm_set1_epi8(-1));  // 255 - alpha in every channel
        return _mm_or_si128(_mm_adds_epu8(pixels, paper), opaque);
    }
    // c a + 255 (255 - a) is 255 * 255 - (255 - c) a, so the blend is 255 - round((255 - c) a / 255): one
    // product per channel, two pixels at a time in 16-bit lanes. (t + (t >> 8)) >> 8 with t = y + 128 is y / 255
    // rounded, exactly, for every y up to 255 * 255.
    const __m128i zero = _mm_setzero_si128();
    const __m128i inverted = _mm_xor_si128(pixels, _mm_set1_epi8(-1));
    auto blend = [&](__m128i paper, __m128i colours) {
        __m128i alpha = _mm_shufflelo_epi16(colours, _MM_SHUFFLE(3, 3, 3, 3));
        alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i product = _mm_add_epi16(_mm_mullo_epi16(paper, alpha), _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), 8);
    };
    const __m128i low = blend(_mm_unpacklo_epi8(inverted, zero), _mm_unpacklo_epi8(pixels, zero));
    const __m128i high = blend(_mm_unpackhi_epi8(inverted, zero), _mm_unpackhi_epi8(pixels, zero));
    return _mm_or_si128(_mm_xor_si128(_mm_packus_epi16(low, high), _mm_set1_epi8(-1)), opaque);
}
#endif

}  // namespace

PixelKind kindOf(const QImage &page)
{
    switch (page.format()) {
    case QImage::Format_ARGB32:
        return PixelKind::Plain;
    case QImage::Format_ARGB32_Premultiplied:
        return PixelKind::Premultiplied;
    default:
        return PixelKind::Opaque;
    }
}

namespace {

#if defined(__GNUC__)
#define INK_ALWAYS_INLINE __attribute__((always_inline))
#else
#define INK_ALWAYS_INLINE
#endif

// layRowOnPaper for one kind of pixel, writing or not: both known when compiled, so the loop holds no test
// of either.
template <PixelKind kind, bool write>
int layRowAs(const QRgb *in, QRgb *out, int count, int &last)
{
    int first = -1;
    int x = 0;
#ifdef __SSE2__
    const __m128i white = _mm_set1_epi32(-1);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i zero = _mm_setzero_si128();
    auto load = [in](int at) INK_ALWAYS_INLINE { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + at)); };
    auto store = [out](int at, __m128i pixels) INK_ALWAYS_INLINE {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at), pixels);
    };
    // Paper as it comes from the engine: transparent, or white in an opaque image.
    auto isPaper = [&](__m128i pixels) INK_ALWAYS_INLINE {
        const __m128i test = kind == PixelKind::Opaque ? _mm_cmpeq_epi32(_mm_or_si128(pixels, opaque), white)
                                                       : _mm_cmpeq_epi32(_mm_and_si128(pixels, opaque), zero);
        return _mm_movemask_epi8(test) == 0xffff;
    };
    auto four = [&](int at, __m128i pixels) INK_ALWAYS_INLINE {
        if (isPaper(pixels)) {
            if (write)
                store(at, white);
            return;
        }
        const __m128i laid = overPaper4(pixels, kind);
        if (write)
            store(at, laid);
        const int inked = ~_mm_movemask_epi8(_mm_cmpeq_epi32(laid, white)) & 0xffff;
        if (inked == 0)
            return;
        if (first < 0)
            first = at + __builtin_ctz(unsigned(inked)) / 4;
        last = at + (31 - __builtin_clz(unsigned(inked))) / 4;
    };
    // Most of a page is paper: sixteen pixels are checked at once, and only those with ink are laid.
    for (; x + 16 <= count; x += 16) {
        const __m128i a = load(x), b = load(x + 4), c = load(x + 8), d = load(x + 12);
        const __m128i together = kind == PixelKind::Opaque ? _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d))
                                                           : _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        if (isPaper(together)) {
            if (write) {
                store(x, white);
                store(x + 4, white);
                store(x + 8, white);
                store(x + 12, white);
            }
            continue;
        }
        four(x, a);
        four(x + 4, b);
        four(x + 8, c);
        four(x + 12, d);
    }
    for (; x + 4 <= count; x += 4)
        four(x, load(x));
#endif
    for (; x < count; ++x) {
        const QRgb laid = overPaper(in[x], kind);
        if (write)
            out[x] = laid;
        if (laid != kPaper) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return first;
}

template <PixelKind kind>
int layRowOf(const QRgb *in, QRgb *out, int count, int &last)
{
    return out != nullptr ? layRowAs<kind, true>(in, out, count, last) : layRowAs<kind, false>(in, out, count, last);
}

}  // namespace

int layRowOnPaper(const QRgb *in, QRgb *out, int count, PixelKind kind, int &last)
{
    switch (kind) {
    case PixelKind::Plain:
        return layRowOf<PixelKind::Plain>(in, out, count, last);
    case PixelKind::Premultiplied:
        return layRowOf<PixelKind::Premultiplied>(in, out, count, last);
    case PixelKind::Opaque:
        break;
    }
    return layRowOf<PixelKind::Opaque>(in, out, count, last);
}

bool inkExtent(const QRgb *in, int count, PixelKind kind, int &first, int &last)
{
    // From the left to the first ink, then from the right to the last: the middle of a row is never looked
    // at, and a text row costs little more than its margins.
    constexpr int kStep = 64;
    int unused = -1;
    first = -1;
    for (int from = 0; from < count && first < 0; from += kStep) {
        const int found = layRowOnPaper(in + from, nullptr, std::min(kStep, count - from), kind, unused);
        if (found >= 0)
            first = from + found;
    }
    if (first < 0)
        return false;
    last = first;
    for (int to = count; to > first; to -= kStep) {
        const int from = std::max(first, to - kStep);
        int found = -1;
        if (layRowOnPaper(in + from, nullptr, to - from, kind, found) >= 0) {
            last = from + found;
            break;
        }
    }
    return true;
}

namespace {

// Runs work(begin, end) over [0, count) in up to four slices at once. A page image is tens of megabytes: one
// core alone reads it slower than the machine can.
template <typename Work>
void inSlices(int count, const Work &work)
{
    const int slices = count < 256 ? 1 : std::clamp(QThread::idealThreadCount(), 1, 4);
    const int step = (count + slices - 1) / slices;
    together(slices, [&](int slice) { work(std::min(count, slice * step), std::min(count, (slice + 1) * step)); });
}

}  // namespace

namespace {

// The threads that run the parts of together(): started when first wanted, as many as the machine has
// processors at most, and kept for the life of the process. Every hand-over passes through std::mutex, which
// the thread sanitizer sees (Qt's pool and semaphore hand over inside Qt Core, out of its sight).
class Crew
{
public:
    static Crew &instance()
    {
        // Never destroyed: its threads wait on it until the process ends.
        static Crew *crew = new Crew(std::max(1, QThread::idealThreadCount()));
        return *crew;
    }

    // Hands the task to a free thread, or to a new one while there are fewer than the most; false when every
    // thread is busy.
    bool tryStart(std::function<void()> task)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_busy == m_threads) {
            if (m_threads == m_most)
                return false;
            std::thread([this] { serve(); }).detach();
            ++m_threads;
        }
        ++m_busy;
        m_tasks.push_back(std::move(task));
        m_wake.notify_one();
        return true;
    }

private:
    explicit Crew(int most) : m_most(most) {}

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_tasks.empty(); });
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;  // what it holds goes before the thread counts as free
            lock.lock();
            --m_busy;
        }
    }

    const int m_most;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;  // never more than the threads that are free
    int m_threads = 0;
    int m_busy = 0;  // threads that have a task, running or handed over
};

}  // namespace

void together(int count, const std::function<void(int)> &work)
{
    std::mutex mutex;
    std::condition_variable ended;
    int started = 0;
    int finished = 0;
    for (int part = 1; part < count; ++part) {
        const bool handedOver = Crew::instance().tryStart([&, part] {
            work(part);
            // Told under the lock: once the count is complete the caller may return and take both away.
            std::lock_guard<std::mutex> lock(mutex);
            ++finished;
            ended.notify_one();
        });
        if (handedOver) {
            std::lock_guard<std::mutex> lock(mutex);
            ++started;
        } else {
            work(part);
        }
    }
    if (count > 0)
        work(0);
    std::unique_lock<std::mutex> lock(mutex);
    ended.wait(lock, [&] { return finished == started; });
}

std::vector<QRect> findBands(const QImage &page, int gap, int maxRows)
{
    const PixelKind kind = kindOf(page);
    std::vector<std::pair<int, int>> extents(size_t(std::max(0, page.height())), {-1, -1});
    inSlices(page.height(), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            auto &[first, last] = extents[size_t(y)];
            inkExtent(reinterpret_cast<const QRgb *>(page.constScanLine(y)), page.width(), kind, first, last);
        }
    });
    std::vector<QRect> bands;
    int lastInked = -1;
    bool closed = false;  // the last band is as high as it may be and has met a blank row
    for (int y = 0; y < page.height(); ++y) {
        const auto [first, last] = extents[size_t(y)];
        if (first < 0) {
            closed = closed || (maxRows > 0 && !bands.empty() && bands.back().height() >= maxRows);
            continue;
        }
        if (!bands.empty() && !closed && y - lastInked <= gap) {
            QRect &band = bands.back();
            band.setLeft(std::min(band.left(), first));
            band.setRight(std::max(band.right(), last));
            band.setBottom(y);
        } else {
            bands.emplace_back(QPoint(first, y), QPoint(last, y));
            closed = false;
        }
        lastInked = y;
    }
    return bands;
}

void copyBandsOnPaper(const QImage &page, const std::vector<QRect> &bands, QRgb *out)
{
    const PixelKind kind = kindOf(page);
    // The rows of all bands one after another: where each band's rows begin, and where its pixels go.
    std::vector<int> firstRow{0};
    std::vector<qsizetype> offsets{0};
    for (const QRect &band : bands) {
        firstRow.push_back(firstRow.back() + band.height());
        offsets.push_back(offsets.back() + qsizetype(band.width()) * band.height());
    }
    inSlices(firstRow.back(), [&](int begin, int end) {
        size_t index = size_t(std::upper_bound(firstRow.begin(), firstRow.end(), begin) - firstRow.begin()) - 1;
        int last = -1;
        for (int row = begin; row < end; ++row) {
            while (row >= firstRow[index + 1])
                ++index;
            const QRect &band = bands[index];
            const int within = row - firstRow[index];
            const auto *line = reinterpret_cast<const QRgb *>(page.constScanLine(band.top() + within));
            layRowOnPaper(line + band.left(), out + offsets[index] + qsizetype(within) * band.width(), band.width(),
                          kind, last);
        }
    });
}

}  // namespace ink
