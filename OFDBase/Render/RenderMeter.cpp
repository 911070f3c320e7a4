#include "Render/RenderMeter.h"

#include <cmath>

#include "NanoLog.h"
#include "RenderControl.h"

namespace ofd {

RenderMeter::RenderMeter(RenderControl &control, Units budget) : renderControl(control), budget(budget) {}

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

bool RenderMeter::controlIsAborted() const
{
    return renderControl.isAborted();
}

bool RenderMeter::runOut()
{
    stop = Stop::RunOut;
    renderControl.markIncomplete();
    LOG_WARN << "page render stopped: its work budget of " << budget
             << " units is spent; the rest of the page is not drawn";
    return false;
}

bool RenderMeter::abortNow()
{
    stop = Stop::Aborted;
    LOG_WARN << "page render stopped: the page is no longer wanted";
    return false;
}

}  // namespace ofd
