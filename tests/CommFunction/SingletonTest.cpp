/*
 * Exercises the Singleton base through small services: one instance under a concurrent first call,
 * release at exit in reverse order of first use, an abort on use after release, and a retry after
 * a failed construction. Tests that end the process run their body in a child and match its exit
 * or stderr.
 */
#include "Singleton.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

class SlowService : public Singleton<SlowService> {
public:
    SlowService()
    {
        ++constructed;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // widen the race window
    }
    static std::atomic<int> constructed;
};
std::atomic<int> SlowService::constructed{0};

TEST(Singleton, ConcurrentFirstUseCreatesOneInstance)
{
    // The threads spin until this is set, so that their first calls fall as close together as
    // possible. Each writes its own element of seen, which therefore needs no lock.
    std::atomic<bool> go{false};
    std::vector<SlowService *> seen(16, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go.load()) {
            }
            seen[i] = SlowService::getInstance();
        });
    go = true;
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(SlowService::constructed.load(), 1);
    for (SlowService *instance : seen)
        EXPECT_EQ(instance, seen.front());
}

// Each letter makes a class of its own, and so a separate instance, whose destructor leaves its
// mark on stderr.
template <char Name>
class Named : public Singleton<Named<Name>> {
public:
    ~Named() override
    {
        std::fprintf(stderr, "~%c", Name);
        std::fflush(stderr);
    }
};

TEST(Singleton, ReleasesAtExitInReverseOrderOfFirstUse)
{
    // This style starts the test program afresh for the child, which keeps instances made by other
    // tests out of the output.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Named<'A'>::getInstance();
            Named<'B'>::getInstance();
            Named<'C'>::getInstance();
            Named<'A'>::getInstance();  // a later use does not change the order
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^~C~B~A$");
}

class Released : public Singleton<Released> {};

// Handlers registered with atexit run in reverse order, so registering this one before the first
// getInstance() makes it run last.
void useAfterRelease() { Released::getInstance(); }

TEST(Singleton, UseAfterReleaseEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::atexit(useAfterRelease);  // runs after the service's own exit handler
            Released::getInstance();
            std::exit(0);
        },
        "m_instance != NULL");
}

class Throwing : public Singleton<Throwing> {
public:
    Throwing()
    {
        // Attempts are counted before the throw: the first fails, the second succeeds, and the
        // count ends at 2.
        if (attempts++ == 0)
            throw std::runtime_error("not yet");
    }
    static int attempts;
};
int Throwing::attempts = 0;

TEST(Singleton, AThrowingConstructorStoresNothingAndTheNextUseRetries)
{
#if defined(__SANITIZE_THREAD__)
    // std::call_once runs through pthread_once, whose ThreadSanitizer stand-in does not undo its "running"
    // mark when the function throws: the next use would wait for ever.
    GTEST_SKIP() << "ThreadSanitizer's pthread_once cannot take an exception: the retry would hang";
#endif
    EXPECT_THROW(Throwing::getInstance(), std::runtime_error);
    EXPECT_NE(Throwing::getInstance(), nullptr);
    EXPECT_EQ(Throwing::attempts, 2);
}

}  // namespace
