#include "renderbudget.h"

#include <ctime>

#include <QLoggingCategory>

#include "RenderControl.h"

namespace {

Q_LOGGING_CATEGORY(torvicLog, "torvic")

// The budget of the render this thread is making, if any.
thread_local RenderBudget *activeBudget = nullptr;

std::atomic<size_t> limitBytes{RenderBudget::kDefaultLimits.liveBytes};
std::atomic<double> limitSeconds{RenderBudget::kDefaultLimits.processorSeconds};

double threadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The clock is a system call: it is read once in this many allocations, a few glyphs apart at most.
constexpr unsigned kAllocationsPerClockReading = 16;

}  // namespace

void RenderBudget::setLimits(Limits limits)
{
    limitBytes.store(limits.liveBytes);
    limitSeconds.store(limits.processorSeconds);
}

RenderBudget::Limits RenderBudget::limits()
{
    return Limits{limitBytes.load(), limitSeconds.load()};
}

RenderBudget::RenderBudget(fz_cookie &cookie, const ofd::RenderControl *control)
    : m_cookie(cookie), m_control(control), m_previous(activeBudget), m_limits(limits()),
      m_startSeconds(threadProcessorSeconds())
{
    activeBudget = this;
}

RenderBudget::~RenderBudget()
{
    activeBudget = m_previous;
}

void RenderBudget::stop()
{
    m_stopped = true;
    m_cookie.abort = 1;
}

bool RenderBudget::admitGrowth(size_t growth)
{
    if (m_stopped)
        return false;
    if (m_control && m_control->isAborted()) {
        m_aborted = true;
        stop();
        return false;
    }
    if (++m_allocations % kAllocationsPerClockReading == 0 &&
        threadProcessorSeconds() - m_startSeconds > m_limits.processorSeconds) {
        m_outOfTime = true;
        stop();
        return false;
    }
    if (m_liveBytes + std::ptrdiff_t(growth) > std::ptrdiff_t(m_limits.liveBytes)) {
        // Only this allocation fails: what needed it is left out, the rest of the page is drawn.
        m_outOfMemory = true;
        return false;
    }
    return true;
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

void RenderBudget::report(int pageIndex) const
{
    if (m_outOfTime)
        qCWarning(torvicLog, "page %d drawn in part: it took more than %.1f s of processor time", pageIndex + 1,
                  m_limits.processorSeconds);
    else if (m_outOfMemory)
        qCWarning(torvicLog, "page %d drawn in part: it needed more than %zu MB", pageIndex + 1,
                  m_limits.liveBytes >> 20);
}
