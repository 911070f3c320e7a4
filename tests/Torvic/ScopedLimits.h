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

}  // namespace torvic::test
