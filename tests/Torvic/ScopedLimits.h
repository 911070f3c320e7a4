#pragma once

#include "renderbudget.h"

namespace torvic::test {

// Sets the budget's limits (RenderBudget::setLimits) for one test, and the defaults back after it.
class ScopedLimits {
public:
    explicit ScopedLimits(RenderBudget::Limits limits) { RenderBudget::setLimits(limits); }
    ~ScopedLimits() { RenderBudget::setLimits(RenderBudget::kDefaultLimits); }
    ScopedLimits(const ScopedLimits &) = delete;
    ScopedLimits &operator=(const ScopedLimits &) = delete;
};

// The default limits with a processor time of `seconds` whatever the render's pixels and samples.
inline RenderBudget::Limits onlySeconds(double seconds)
{
    RenderBudget::Limits limits = RenderBudget::kDefaultLimits;
    limits.fixedSeconds = seconds;
    limits.secondsPerMegapixel = 0;
    limits.secondsPerDecodedMegabyte = 0;
    return limits;
}

}  // namespace torvic::test
