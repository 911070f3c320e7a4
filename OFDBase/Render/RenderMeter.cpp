/*
 * Ends a page render when its work budget or processor time is spent, or when its caller aborts.
 * The header's inline charge methods count units and come here when a look is due or the budget is
 * exceeded. The first stop is kept in `stop`, which makes later charges and checkpoints return
 * false.
 */
#include "Render/RenderMeter.h"

#include <atomic>
#include <cmath>

#include "NanoLog.h"
#include "RenderControl.h"

namespace ofd {

namespace {

std::atomic<double> fixedSeconds{RenderMeter::kDefaultTimeLimits.fixedSeconds};
std::atomic<double> secondsPerMegapixel{RenderMeter::kDefaultTimeLimits.secondsPerMegapixel};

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
    // NaN, infinite and non-positive areas add no time, leaving the fixed part.
    const double megapixels = pagePixels > 0 && std::isfinite(pagePixels) ? pagePixels / 1e6 : 0;
    allowance = kBuildSlowness * (fixedSeconds.load() + secondsPerMegapixel.load() * megapixels);
}

// The clock is shared by pointer, so the outer meter must outlive this one.
RenderMeter::RenderMeter(RenderMeter &outer, Units budget)
    : renderControl(outer.renderControl), budget(budget), allowance(outer.allowance), clock(outer.clock)
{
}

RenderMeter::Units RenderMeter::budgetFor(double pagePixels)
{
    // For example, 2,560,000 pixels add 100,000 units; the cap keeps the conversion to Units in
    // range.
    const double areas = pagePixels > 0 ? kPageAreas * pagePixels / kPixelsPerUnit : 0;
    return kPageBudget + (areas < double(kPageBudget) * 1000 ? Units(areas) : kPageBudget * 1000);
}

bool RenderMeter::chargeArea(double pixels)
{
    // NaN and negative areas cost nothing more than the step that asked; a huge one spends the budget.
    const double units = pixels > 0 ? std::ceil(pixels / kPixelsPerUnit) : 0;
    // One unit over the whole budget is enough to stop the render, whatever was spent before.
    const Units charged = units < double(budget) + 1 ? Units(units) : budget + 1;
    notePixels(charged);
    return charge(charged);
}

bool RenderMeter::checkpoint()
{
    if (stop != Stop::None)
        return false;
    // Counted from the actual spend: a look at 25,000 units puts the next at 35,000.
    nextLook = spentUnits + kUnitsBetweenLooks;
    charges = 0;
    if (lookHook)
        lookHook();
    if (renderControl.isAborted())
        return abortNow();
    // The clock starts at the first look, on the thread that draws.
    if (clock->used() >= allowance)
        return outOfTime();
    return true;
}

bool RenderMeter::lookForAbort()
{
    // A spent budget does not return here, so work already paid for can finish.
    if (stop == Stop::Aborted)
        return false;
    if (lookHook)
        lookHook();
    return !renderControl.isAborted() || abortNow();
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
    // Shares RunOut with a spent budget, so aborted() stays false and left() gives 0.
    stop = Stop::RunOut;
    renderControl.markIncomplete();
    LOG_WARN << "page render stopped: it took more than its processor time; the rest of the page is not drawn";
    return false;
}

bool RenderMeter::abortNow()
{
    // Through lookForAbort this can replace RunOut, turning aborted() true.
    stop = Stop::Aborted;
    LOG_WARN << "page render stopped: the page is no longer wanted";
    return false;
}

}  // namespace ofd
