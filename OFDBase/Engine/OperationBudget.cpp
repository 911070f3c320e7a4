#include "Engine/OperationBudget.h"

#include "RenderControl.h"

namespace ofd {

std::atomic<double> &OperationBudget::limitOf(Kind kind)
{
    // A long book opens in a fraction of a second, its densest page reads in a small part of one and its text
    // faster still: these cut only crafted input.
    static std::atomic<double> open{2.5};
    static std::atomic<double> page{2.5};
    static std::atomic<double> text{2.0};
    switch (kind) {
    case Kind::Open:
        return open;
    case Kind::Page:
        return page;
    case Kind::Text:
        break;
    }
    return text;
}

void OperationBudget::setLimit(Kind kind, double seconds)
{
    limitOf(kind).store(seconds);
}

double OperationBudget::limit(Kind kind)
{
    return limitOf(kind).load();
}

OperationBudget::OperationBudget(Kind kind, RenderControl *control)
    : control(control), seconds(kBuildSlowness * limit(kind))
{
    clock.begin();  // the count starts now, on this thread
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
    // The processor clock is read only once the steady time since its last reading could have spent the share.
    if (clock.usedAtMost() <= seconds * share || usedSeconds() <= seconds * share)
        return false;
    if (!timeout && control != nullptr)
        control->markIncomplete();
    timeout = true;
    return true;
}

}  // namespace ofd
