#include "LargePages.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace largepages {
namespace {

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
}

void *mapAligned(std::size_t size)
{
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

// Blocks given back, kept for the next request of the same size: page after page of one document asks
// for the same sizes, and a kept block costs neither a mapping, nor zeroing, nor faults again (as malloc
// reuses its heap). At most kKeptBytes are kept; the oldest go first.
constexpr std::size_t kKeptBytes = std::size_t(48) << 20;

struct Kept {
    void *block;
    std::size_t size;
};

struct Store {
    std::mutex mutex;
    std::vector<Kept> blocks;  // oldest first
    std::size_t bytes = 0;
};

// Never destroyed: blocks may be given back by threads still running while static objects go.
Store &store()
{
    static Store *kept = new Store;
    return *kept;
}

}  // namespace

void *allocate(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kPageBytes)
        return nullptr;
    const std::size_t size = roundedUp(bytes);
    {
        Store &kept = store();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        const auto found = std::find_if(kept.blocks.rbegin(), kept.blocks.rend(),
                                        [size](const Kept &block) { return block.size == size; });
        if (found != kept.blocks.rend()) {
            void *block = found->block;
            kept.bytes -= size;
            kept.blocks.erase(std::next(found).base());
            return block;
        }
    }
    return mapAligned(size);
}

void release(void *block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    const std::size_t size = roundedUp(bytes);
    std::vector<Kept> dropped;
    if (size <= kKeptBytes) {
        Store &kept = store();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        try {
            kept.blocks.push_back({block, size});
            kept.bytes += size;
            block = nullptr;
        } catch (const std::bad_alloc &) {
        }
        size_t oldest = 0;
        while (kept.bytes > kKeptBytes)
            kept.bytes -= kept.blocks[oldest++].size;
        dropped.assign(kept.blocks.begin(), kept.blocks.begin() + std::ptrdiff_t(oldest));
        kept.blocks.erase(kept.blocks.begin(), kept.blocks.begin() + std::ptrdiff_t(oldest));
    }
    if (block != nullptr)
        munmap(block, size);
    for (const Kept &old : dropped)
        munmap(old.block, old.size);
}

void dropKept() noexcept
{
    std::vector<Kept> dropped;
    {
        Store &kept = store();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        dropped.swap(kept.blocks);
        kept.bytes = 0;
    }
    for (const Kept &old : dropped)
        munmap(old.block, old.size);
}

}  // namespace largepages
