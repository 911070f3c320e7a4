#pragma once
// Waiting inside GoogleTest tests for what the event loop or another thread brings about. Qt's own test
// macros do not belong in GoogleTest bodies: when they fail they return from the function and GoogleTest
// never sees a failure. The macros below fail the running test instead, showing the values as they were when
// the time ran out.
#include <functional>

#include <gtest/gtest.h>

namespace marvane::test {

// Runs the event loop (deferred deletions included) until `condition` holds or `timeoutMs` have passed;
// whether it held.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

}  // namespace marvane::test

// Waits up to timeoutMs until actual == expected (both evaluated afresh at each turn), then asserts it.
#define ASSERT_EQ_WITHIN(actual, expected, timeoutMs)                                                         \
    do {                                                                                                       \
        ::marvane::test::waitFor([&] { return (actual) == (expected); }, (timeoutMs));                         \
        ASSERT_EQ(actual, expected) << "still so after waiting " << (timeoutMs) << " ms";                      \
    } while (false)

// Waits up to timeoutMs until the condition holds, then asserts it.
#define ASSERT_TRUE_WITHIN(condition, timeoutMs)                                                               \
    do {                                                                                                       \
        ASSERT_TRUE(::marvane::test::waitFor([&] { return static_cast<bool>(condition); }, (timeoutMs)))       \
            << #condition << " still false after waiting " << (timeoutMs) << " ms";                            \
    } while (false)
