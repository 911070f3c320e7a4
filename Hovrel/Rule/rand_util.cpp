#include "Rule/rand_util.h"

#include <limits>
#include <random>

namespace base {
namespace {

std::function<uint32_t()> &testSource()
{
    static std::function<uint32_t()> source;
    return source;
}

// Draws below range without modulo bias: values at or above the largest multiple of range are redrawn.
uint64_t drawBelow(uint64_t range)
{
    const uint64_t limit = std::numeric_limits<uint64_t>::max() / range * range - 1;
    uint64_t value;
    do {
        value = RandUint64();
    } while (value > limit);
    return value % range;
}

}  // namespace

uint32_t RandUint32()
{
    if (testSource())
        return testSource()();
    // Made once, safely against a concurrent first use.
    static std::mt19937 generator([] {
        std::random_device device("/dev/urandom");
        return device();
    }());
    static std::uniform_int_distribution<uint32_t> distribution(0, std::numeric_limits<uint32_t>::max());
    return distribution(generator);
}

uint64_t RandUint64()
{
    const uint64_t high = RandUint32();
    return (high << 32) | RandUint32();
}

int RandInt(int min, int max)
{
    if (min > max)
        return min;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(drawBelow(range)));
}

uint64_t RandGenerator(uint64_t range)
{
    return range == 0 ? 0 : drawBelow(range);
}

void SetRandUint32SourceForTesting(std::function<uint32_t()> source)
{
    testSource() = std::move(source);
}

}  // namespace base
