#include "Engine/OperationBudget.h"

#include "RenderControl.h"

namespace ofd {

// A long book opens in a fraction of a second and its text reads faster still: these cut only crafted input.
std::atomic<double> OperationBudget::openLimit{2.5};
std::atomic<double> OperationBudget::textLimit{2.0};

void OperationBudget::setLimit(Kind kind, double seconds)
{
    (kind == Kind::Open ? openLimit : textLimit).store(seconds);
}

double OperationBudget::limit(Kind kind)
{
    return (kind == Kind::Open ? openLimit : textLimit).load();
}

OperationBudget::OperationBudget(Kind kind, RenderControl *control)
    : control(control), seconds(kBuildSlowness * limit(kind))
{
    clock.used();  // the count starts now, on this thread
}

double OperationBudget::usedSeconds()
{
    return clock.used();
}

bool OperationBudget::aborted() const
{
    return control != nullptr && control->isAborted();
}

bool OperationBudget::spent(double share)
{
    if (aborted())
        return true;
    if (usedSeconds() <= seconds * share)
        return false;
    if (!timeout && control != nullptr)
        control->markIncomplete();
    timeout = true;
    return true;
}

}  // namespace ofd
