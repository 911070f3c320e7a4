#include "Engine/OperationBudget.h"

#include <ctime>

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
    : control(control), start(threadSeconds()), seconds(limit(kind))
{
}

double OperationBudget::threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double OperationBudget::usedSeconds() const
{
    return threadSeconds() - start;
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
