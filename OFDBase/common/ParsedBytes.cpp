/*
 * Keeps one running total per thread that only grows, so a caller weighs work by subtracting two
 * readings.
 */
#include "common/ParsedBytes.h"

#include <algorithm>

namespace ofd::parsedbytes {

namespace {
thread_local std::uint64_t counted = 0;
}

void add(std::size_t bytes)
{
    // 24 bytes count as 32, 25 as 48.
    counted += std::max<std::uint64_t>(32, (std::uint64_t(bytes) + 8 + 15) / 16 * 16);
}

std::uint64_t onThisThread()
{
    return counted;
}

}  // namespace ofd::parsedbytes
