#include "Render/RenderMeter.h"

#include <atomic>
#include <cmath>
#include <ctime>

#include "NanoLog.h"
#include "RenderControl.h"

namespace ofd {

namespace {

std::atomic<double> fixedSeconds{RenderMeter::kDefaultTimeLimits.fixedSeconds};
std::atomic<double> secondsPerMegapixel{RenderMeter::kDefaultTimeLimits.secondsPerMegapixel};

// A sanitizer build does the same work several times slower: its renders get that much more time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kBuildSlowness = 10;
#else
constexpr double kBuildSlowness = 1;
#endif

double threadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace

void RenderMeter::setTimeLimits(TimeLimits limits)
{
    fixedSeconds.store(limits.fixedSeconds);
    secondsPerMegapixel.store(limits.secondsPerMegapixel);
}

RenderMeter::TimeLimits RenderMeter::timeLimits()
{
    return TimeLimits{fixedSeconds.load(), secondsPerMegapixel.load()};
}

RenderMeter::RenderMeter(RenderControl &control, Units budget, double pagePixels)
    : renderControl(control), budget(budget)
{
    const double megapixels = pagePixels > 0 && std::isfinite(pagePixels) ? pagePixels / 1e6 : 0;
    allowance = kBuildSlowness * (fixedSeconds.load() + secondsPerMegapixel.load() * megapixels);
}

RenderMeter::RenderMeter(const RenderMeter &outer, Units budget)
    : renderControl(outer.renderControl), budget(budget), allowance(outer.allowance), deadline(outer.deadline)
{
}

RenderMeter::Units RenderMeter::budgetFor(double pagePixels)
{
    const double areas = pagePixels > 0 ? kPageAreas * pagePixels / kPixelsPerUnit : 0;
    return kPageBudget + (areas < double(kPageBudget) * 1000 ? Units(areas) : kPageBudget * 1000);
}

bool RenderMeter::chargeArea(double pixels)
{
    // NaN and negative areas cost nothing more than the step that asked; a huge one spends the budget.
    const double units = pixels > 0 ? std::ceil(pixels / kPixelsPerUnit) : 0;
    return charge(units < double(budget) + 1 ? Units(units) : budget + 1);
}

bool RenderMeter::checkpoint()
{
    if (stop != Stop::None)
        return false;
    if (renderControl.isAborted())
        return abortNow();
    // The clock is the drawing thread's, read from the first look on: a render may be made on one thread and
    // drawn on another (a pool thread that keeps its processor time from render to render).
    const double now = threadProcessorSeconds();
    if (deadline < 0)
        deadline = now + allowance;
    if (now >= deadline)
        return outOfTime();
    return true;
}

bool RenderMeter::runOut()
{
    stop = Stop::RunOut;
    renderControl.markIncomplete();
    LOG_WARN << "page render stopped: its work budget of " << budget
             << " units is spent; the rest of the page is not drawn";
    return false;
}

bool RenderMeter::outOfTime()
{
    stop = Stop::RunOut;
    renderControl.markIncomplete();
    LOG_WARN << "page render stopped: it took more than its processor time; the rest of the page is not drawn";
    return false;
}

bool RenderMeter::abortNow()
{
    stop = Stop::Aborted;
    LOG_WARN << "page render stopped: the page is no longer wanted";
    return false;
}

}  // namespace ofd
