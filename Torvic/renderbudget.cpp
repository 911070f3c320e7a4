/*
 * Limits the processor time, memory and decoded image samples that one piece of MuPDF work may
 * use. A budget registers itself in activeBudget for its thread, and the static functions admit(),
 * held() and decodeGoesOn() charge whichever budget is registered there, or let everything pass
 * when there is none. Running out of time or samples, or a stop request from the control, ends the
 * work through the cookie; running out of memory refuses single allocations. Budgets nest, so they
 * must be destroyed on their own thread in reverse order of construction.
 */
#include "renderbudget.h"

#include <ctime>

#include <QLoggingCategory>

#include "BuildSlowness.h"
#include "RenderControl.h"

namespace {

Q_LOGGING_CATEGORY(torvicLog, "torvic")

// The budget of the render this thread is making, if any.
thread_local RenderBudget *activeBudget = nullptr;

// Atomic because budgets may start on several threads while setLimits() runs.
std::atomic<size_t> limitFixedBytes{RenderBudget::kDefaultLimits.fixedBytes};
std::atomic<size_t> limitBytesPerPixel{RenderBudget::kDefaultLimits.bytesPerPixel};
std::atomic<double> limitFixedSeconds{RenderBudget::kDefaultLimits.fixedSeconds};
std::atomic<double> limitSecondsPerMegapixel{RenderBudget::kDefaultLimits.secondsPerMegapixel};
std::atomic<size_t> limitMostDecodedBytes{RenderBudget::kDefaultLimits.mostDecodedBytes};
std::atomic<double> limitSecondsPerDecodedMegabyte{RenderBudget::kDefaultLimits.secondsPerDecodedMegabyte};

std::atomic<unsigned long long> decodedSoFar{0};

// Counts only time this thread spends computing, not time it waits, so readings from different
// threads cannot be compared.
double threadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The clock is a system call, made under MuPDF's allocation lock: it is read once in this many allocations
// (a few glyphs apart at most), so that threads drawing at once do not wait on it.
constexpr unsigned kAllocationsPerClockReading = 64;

}  // namespace

// Affects budgets constructed afterwards; a running one works from the copy it took.
void RenderBudget::setLimits(Limits limits)
{
    limitFixedBytes.store(limits.fixedBytes);
    limitBytesPerPixel.store(limits.bytesPerPixel);
    limitFixedSeconds.store(limits.fixedSeconds);
    limitSecondsPerMegapixel.store(limits.secondsPerMegapixel);
    limitMostDecodedBytes.store(limits.mostDecodedBytes);
    limitSecondsPerDecodedMegabyte.store(limits.secondsPerDecodedMegabyte);
}

RenderBudget::Limits RenderBudget::limits()
{
    return Limits{limitFixedBytes.load(),          limitBytesPerPixel.load(),    limitFixedSeconds.load(),
                  limitSecondsPerMegapixel.load(), limitMostDecodedBytes.load(), limitSecondsPerDecodedMegabyte.load()};
}

// Two million pixels add twice secondsPerMegapixel to the fixed part; zero pixels leave the fixed
// part alone.
double RenderBudget::secondsFor(const Limits &limits, size_t pixels)
{
    return ofd::kBuildSlowness * (limits.fixedSeconds + limits.secondsPerMegapixel * double(pixels) * 1e-6);
}

double RenderBudget::secondsForSamples(const Limits &limits, size_t bytes)
{
    return ofd::kBuildSlowness * limits.secondsPerDecodedMegabyte * double(bytes) / double(1 << 20);
}

RenderBudget::RenderBudget(fz_cookie &cookie, const ofd::RenderControl *control, size_t pixels)
    : m_cookie(cookie), m_control(control), m_previous(activeBudget)
{
    const Limits now = limits();
    m_limitBytes = now.fixedBytes + now.bytesPerPixel * pixels;
    m_limitSeconds = secondsFor(now, pixels);
    m_limits = now;
    m_startSeconds = threadProcessorSeconds();
    // From here on the hooks charge this budget alone. An outer budget sees none of the inner
    // one's bytes, but its time runs on, since both read the same thread clock.
    activeBudget = this;
}

RenderBudget::~RenderBudget()
{
    activeBudget = m_previous;
}

// MuPDF looks at the cookie while it runs a page and ends early; m_stopped makes the hooks refuse
// until then.
void RenderBudget::stop()
{
    m_stopped = true;
    m_cookie.abort = 1;
}

bool RenderBudget::goesOn(bool readClock)
{
    if (m_stopped)
        return false;
    // Checked at every call, unlike the clock, so a stop request takes effect at the next
    // allocation or decoding step.
    if (m_control && m_control->isAborted()) {
        m_aborted = true;
        stop();
        return false;
    }
    if (readClock && threadProcessorSeconds() - m_startSeconds > m_limitSeconds) {
        m_outOfTime = true;
        stop();
        return false;
    }
    return true;
}

bool RenderBudget::admitGrowth(size_t growth)
{
    if (!goesOn(++m_allocations % kAllocationsPerClockReading == 0))
        return false;
    // A total exactly at the limit still passes. m_stopped stays unset, so a later, smaller
    // allocation can succeed.
    if (m_liveBytes + std::ptrdiff_t(growth) > std::ptrdiff_t(m_limitBytes)) {
        // Only this allocation fails: what needed it is left out, the rest of the page is drawn.
        m_outOfMemory = true;
        return false;
    }
    return true;
}

bool RenderBudget::goOnDecoding(size_t bytes)
{
    if (m_stopped)
        return false;
    m_decodedBytes += bytes;
    if (m_decodedBytes > m_limits.mostDecodedBytes) {
        m_outOfSamples = true;
        stop();
        return false;
    }
    // Decoding extends the time limit, so a page with large images gets time in proportion to its
    // samples: 3 MB add three times secondsPerDecodedMegabyte.
    m_limitSeconds += secondsForSamples(m_limits, bytes);
    m_decodedSinceClock += bytes;
    const bool readClock = m_decodedSinceClock >= kDecodedBytesPerClockReading;
    if (readClock)
        m_decodedSinceClock = 0;
    return goesOn(readClock);
}

bool RenderBudget::decodeGoesOn(size_t bytes)
{
    // Counted before the budget is asked, so the process-wide total includes work outside any
    // budget and steps that are refused.
    decodedSoFar.fetch_add(bytes, std::memory_order_relaxed);
    return !activeBudget || activeBudget->goOnDecoding(bytes);
}

unsigned long long RenderBudget::decodedBytes()
{
    return decodedSoFar.load(std::memory_order_relaxed);
}

bool RenderBudget::admit(size_t growth)
{
    return !activeBudget || activeBudget->admitGrowth(growth);
}

void RenderBudget::held(std::ptrdiff_t change)
{
    if (activeBudget)
        activeBudget->m_liveBytes += change;
}

// Logs one reason at most, time before samples before memory; a stop by the control alone logs
// nothing. The seconds shown include what decoding added to the limit.
void RenderBudget::report(int pageIndex, const char *done) const
{
    if (m_outOfTime)
        qCWarning(torvicLog, "page %d %s in part: it took more than %.1f s of processor time", pageIndex + 1, done,
                  m_limitSeconds);
    else if (m_outOfSamples)
        qCWarning(torvicLog, "page %d %s in part: its images have more than %zu MB of samples", pageIndex + 1, done,
                  m_limits.mostDecodedBytes >> 20);
    else if (m_outOfMemory)
        qCWarning(torvicLog, "page %d %s in part: it needed more than %zu MB", pageIndex + 1, done,
                  m_limitBytes >> 20);
}
