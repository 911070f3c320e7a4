#pragma once

#include <atomic>
#include <cstddef>

extern "C" {
#include <mupdf/fitz.h>
}

namespace ofd {
class RenderControl;
}

// The bounds of one page render, or of reading one page's text, on the thread that does it. While one lives,
// the library's allocator counts MuPDF's allocations on this thread against it: the bytes they hold at once
// and the thread's processor time, read every few allocations (MuPDF's own checks of its cookie run between
// page objects and never inside a Type 3 glyph's procedure, while the allocator is reached a few times for
// every glyph drawn).
// - An allocation that would take the render past its bytes fails (MuPDF reports it as out of memory and
//   leaves out what needed it): the page is drawn without it and is incomplete.
// - Past its processor time, or once the caller's control asks it to stop, the render's cookie asks MuPDF to
//   stop and every further allocation of the render fails, so that work MuPDF does not check (a glyph
//   procedure) ends at once too. A large image's decode, which allocates little, reads both between pieces of
//   its samples (ImageMeter), and stops the render the same way past the samples a render may decode.
// Bytes freed on another thread (a cache entry let go later) are not seen: the count errs on the high side.
class RenderBudget {
public:
    // The bytes and the processor time a render may take grow with its pixels: drawing keeps page-sized layers
    // (transparency groups, soft masks) and fills every pixel it covers, besides reading the page's contents,
    // images and fonts, which the fixed parts allow for. A page's text is read under the fixed parts alone.
    // The samples a render's large images decode are counted too: past mostDecodedBytes the render stops, and
    // each megabyte decoded adds to its processor time, so that a large real image is bounded by its bytes and
    // never by the machine's speed.
    struct Limits {
        size_t fixedBytes = 0;
        size_t bytesPerPixel = 0;
        double fixedSeconds = 0;
        double secondsPerMegapixel = 0;
        size_t mostDecodedBytes = 0;
        double secondsPerDecodedMegabyte = 0;
    };
    // Far above what any real page needs, low enough that one page cannot take the machine's memory or keep a
    // thread for minutes. Bytes: ten layers of the render's size, and 128 MB for images and fonts (a page on
    // screen at 150 dpi holds at most about 215 MB). Decoded samples: 1 GB, an A0 sheet scanned in colour at
    // 600 dpi. Time is a backstop for work the bytes do not see (a Type 3 glyph drawing images over and over):
    // the slowest real pages measured (on a machine at a load of 35 on 8 processors, two runs) took up to
    // 0.12 s of processor time at 96 dpi, 1.1 s at 300 dpi and 4 s at 600 dpi, about 0.1 s a million pixels,
    // and 0.01 s for their text; a page of 2.7 s in another renderer took up to 5 s at 600 dpi on a busy
    // machine. 3 s and 1 s a million pixels give a page on screen (A4 or Letter at 96 to 150 dpi, up to 2.2
    // million pixels) 3.5 to 5 s, 12 s at 300 dpi and 38 s at 600 dpi (35 million pixels), ten times those or
    // more, and a page's text 3 s. A large image costs by its samples, whatever the size it is drawn at: a
    // megabyte of an indexed image's samples (expanded to colour at full size before it is reduced, the dearest
    // kind) took up to 0.1 s on a loaded machine, and each decoded megabyte adds 0.25 s.
    static constexpr Limits kDefaultLimits{size_t(128) << 20, 40, 3.0, 1.0, size_t(1) << 30, 0.25};
    // The limits of renders started from now on (tests lower them).
    static void setLimits(Limits limits);
    static Limits limits();
    // The processor time a render of `pixels` pixels may take under the limits (kBuildSlowness times that in a
    // sanitizer build).
    static double secondsFor(const Limits &limits, size_t pixels);
    // What `bytes` decoded samples add to it.
    static double secondsForSamples(const Limits &limits, size_t bytes);

    // A render of `pixels` pixels (0 for a page's text); `control` may be null: then only the limits stop it.
    RenderBudget(fz_cookie &cookie, const ofd::RenderControl *control, size_t pixels);
    ~RenderBudget();
    RenderBudget(const RenderBudget &) = delete;
    RenderBudget &operator=(const RenderBudget &) = delete;

    // The caller asked the render to stop.
    bool aborted() const { return m_aborted; }
    // A limit left part of the page undrawn.
    bool exhausted() const { return m_outOfMemory || m_outOfTime || m_outOfSamples; }
    // Once, after the render: a warning naming the page when a limit cut it short, saying what was left in
    // part ("drawn", "text read").
    void report(int pageIndex, const char *done = "drawn") const;

    // The allocator's side, for the render of this thread (when there is one). Whether an allocation that
    // grows the render's memory by `growth` bytes may go ahead; then what it did to the bytes held.
    static bool admit(size_t growth);
    static void held(std::ptrdiff_t change);

    // Inside an image's decode (ImageMeter), for the render of this thread: whether it goes on after `bytes` more
    // decoded bytes. The caller's control and the render's decoded bytes are read every time, the processor
    // clock every kDecodedBytesPerClockReading bytes; false once the render is to stop.
    static bool decodeGoesOn(size_t bytes);
    static constexpr size_t kDecodedBytesPerClockReading = size_t(1) << 20;
    // The bytes decoded through decodeGoesOn in this process so far, for tests that count how far a decode went.
    static unsigned long long decodedBytes();

private:
    // Whether the render goes on: false once stopped, or when the caller has aborted it or (read when asked) its
    // processor time is spent, which stop it.
    bool goesOn(bool readClock);
    bool admitGrowth(size_t growth);
    bool goOnDecoding(size_t bytes);
    void stop();

    fz_cookie &m_cookie;
    const ofd::RenderControl *m_control;
    RenderBudget *m_previous;
    size_t m_limitBytes = 0;
    double m_limitSeconds = 0;
    double m_startSeconds = 0;
    std::ptrdiff_t m_liveBytes = 0;
    unsigned m_allocations = 0;
    size_t m_decodedSinceClock = 0;
    size_t m_decodedBytes = 0;
    Limits m_limits;  // those the render started under
    bool m_stopped = false;
    bool m_aborted = false;
    bool m_outOfMemory = false;
    bool m_outOfTime = false;
    bool m_outOfSamples = false;
};
