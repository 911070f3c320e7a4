#pragma once

#include <atomic>
#include <cstddef>

extern "C" {
#include <mupdf/fitz.h>
}

namespace ofd {
class RenderControl;
}

// The bounds of one page render on the thread that makes it. While one lives, the library's allocator counts
// MuPDF's allocations on this thread against it: the bytes they hold at once and the thread's processor
// time, read every few allocations (MuPDF's own checks of its cookie run between page objects and never
// inside a Type 3 glyph's procedure, while the allocator is reached a few times for every glyph drawn).
// - An allocation that would take the render past its bytes fails (MuPDF reports it as out of memory and
//   leaves out what needed it): the page is drawn without it and is incomplete.
// - Past its processor time, or once the caller's control asks it to stop, the render's cookie asks MuPDF to
//   stop and every further allocation of the render fails, so that work MuPDF does not check (a glyph
//   procedure) ends at once too.
// Bytes freed on another thread (a cache entry let go later) are not seen: the count errs on the high side.
class RenderBudget {
public:
    // The bytes a render may hold grow with its pixels: drawing keeps page-sized layers (transparency groups,
    // soft masks), besides the page's images and fonts.
    struct Limits {
        size_t fixedBytes = 0;
        size_t bytesPerPixel = 0;
        double processorSeconds = 0;
    };
    // Far above what any real page needs (ten layers of the render's size, and 128 MB for images and fonts;
    // the heaviest corpus page takes well under a second, fonts loaded included), low enough that one page
    // cannot take the machine's memory or keep a render thread for minutes: a page on screen at 150 dpi holds
    // at most about 215 MB.
    static constexpr Limits kDefaultLimits{size_t(128) << 20, 40, 5.0};
    // The limits of renders started from now on (tests lower them).
    static void setLimits(Limits limits);
    static Limits limits();

    // A render of `pixels` pixels; `control` may be null: then only the limits stop it.
    RenderBudget(fz_cookie &cookie, const ofd::RenderControl *control, size_t pixels);
    ~RenderBudget();
    RenderBudget(const RenderBudget &) = delete;
    RenderBudget &operator=(const RenderBudget &) = delete;

    // The caller asked the render to stop.
    bool aborted() const { return m_aborted; }
    // A limit left part of the page undrawn.
    bool exhausted() const { return m_outOfMemory || m_outOfTime; }
    // Once, after the render: a warning naming the page when a limit cut it short.
    void report(int pageIndex) const;

    // The allocator's side, for the render of this thread (when there is one). Whether an allocation that
    // grows the render's memory by `growth` bytes may go ahead; then what it did to the bytes held.
    static bool admit(size_t growth);
    static void held(std::ptrdiff_t change);

private:
    bool admitGrowth(size_t growth);
    void stop();

    fz_cookie &m_cookie;
    const ofd::RenderControl *m_control;
    RenderBudget *m_previous;
    size_t m_limitBytes;
    double m_limitSeconds;
    double m_startSeconds;
    std::ptrdiff_t m_liveBytes = 0;
    unsigned m_allocations = 0;
    bool m_stopped = false;
    bool m_aborted = false;
    bool m_outOfMemory = false;
    bool m_outOfTime = false;
};
