#include "LargePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace largepages {
namespace {

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
}

}  // namespace

void *allocate(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kPageBytes)
        return nullptr;
    const std::size_t size = roundedUp(bytes);
    // Mapped a large page longer, so that an aligned run of `size` bytes lies inside; the rest is unmapped.
    void *mapped = mmap(nullptr, size + kPageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kPageBytes - 1) / kPageBytes * kPageBytes;
    if (aligned > start)
        munmap(mapped, aligned - start);
    const std::uintptr_t end = start + size + kPageBytes;
    if (end > aligned + size)
        munmap(reinterpret_cast<void *>(aligned + size), end - (aligned + size));
    void *block = reinterpret_cast<void *>(aligned);
    // Only advice: where the system refuses it the block is filled in ordinary pages.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void release(void *block, std::size_t bytes) noexcept
{
    if (block != nullptr)
        munmap(block, roundedUp(bytes));
}

}  // namespace largepages
