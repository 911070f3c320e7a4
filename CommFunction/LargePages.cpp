#include "LargePages.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include <sys/mman.h>

#include <QtGlobal>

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

// Blocks given back, kept for the next request they can serve: page after page of one document asks for
// the same sizes, and a kept block costs neither a mapping, nor zeroing, nor faults again (as malloc reuses
// its heap). A block serves requests down to half its size, so that the part a page was read from can
// hold that page's image. At most kKeptBytes are kept; the oldest go first. Blocks are kept only while
// someone keeps them (an open document): a process with no document open holds none, so that what a system
// monitor shows falls when the last document closes, and the system never has to choose between the
// program's code and blocks it only might reuse.
constexpr std::size_t kKeptBytes = std::size_t(48) << 20;

struct Kept {
    void *block;
    std::size_t size;
};

struct Store {
    std::mutex mutex;
    std::vector<Kept> blocks;                         // kept, oldest first
    std::size_t bytes = 0;                            // their sizes added up
    std::unordered_map<void *, std::size_t> lent;     // blocks handed out, with their mapped sizes
    std::size_t keepers = 0;                          // the Keeping objects alive
};

// Never destroyed: blocks may be given back by threads still running while static objects go.
Store &store()
{
    static Store *kept = new Store;
    return *kept;
}

// Takes every kept block out of the store, whose lock the caller holds, to be unmapped after it lets go.
std::vector<Kept> takeKept(Store &kept)
{
    std::vector<Kept> taken;
    taken.swap(kept.blocks);
    kept.bytes = 0;
    return taken;
}

void unmapAll(const std::vector<Kept> &blocks)
{
    for (const Kept &old : blocks)
        munmap(old.block, old.size);
}

}  // namespace

void *allocate(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > SIZE_MAX / 2 - 2 * kPageBytes)
        return nullptr;
    const std::size_t size = roundedUp(bytes);
    Store &kept = store();
    try {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        // The smallest kept block that can hold the request.
        auto best = kept.blocks.end();
        for (auto block = kept.blocks.begin(); block != kept.blocks.end(); ++block) {
            if (block->size >= size && block->size <= 2 * size &&
                (best == kept.blocks.end() || block->size < best->size))
                best = block;
        }
        if (best != kept.blocks.end()) {
            const Kept found = *best;
            kept.lent.emplace(found.block, found.size);
            kept.bytes -= found.size;
            kept.blocks.erase(best);
            return found.block;
        }
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    void *block = mapAligned(size);
    if (block == nullptr)
        return nullptr;
    try {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        kept.lent.emplace(block, size);
    } catch (const std::bad_alloc &) {
        munmap(block, size);
        return nullptr;
    }
    return block;
}

void release(void *block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    Store &kept = store();
    std::unique_lock<std::mutex> lock(kept.mutex);
    const auto lent = kept.lent.find(block);
    if (lent == kept.lent.end()) {
        lock.unlock();
        // Keeping or unmapping it would hand out, or take away, memory that someone else holds.
        qWarning("large pages: a block of %zu bytes given back that is not lent (given back before, or never "
                 "handed out) is left alone",
                 bytes);
        return;
    }
    const std::size_t size = lent->second;
    kept.lent.erase(lent);
    bool keep = kept.keepers > 0 && size <= kKeptBytes;
    if (keep) {
        try {
            kept.blocks.push_back({block, size});
        } catch (const std::bad_alloc &) {
            keep = false;
        }
    }
    if (!keep) {
        lock.unlock();
        munmap(block, size);
        return;
    }
    kept.bytes += size;
    while (kept.bytes > kKeptBytes) {
        const Kept &oldest = kept.blocks.front();
        munmap(oldest.block, oldest.size);
        kept.bytes -= oldest.size;
        kept.blocks.erase(kept.blocks.begin());
    }
}

void dropKept() noexcept
{
    std::vector<Kept> dropped;
    {
        Store &kept = store();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        dropped = takeKept(kept);
    }
    unmapAll(dropped);
}

std::size_t keptBytes() noexcept
{
    Store &kept = store();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.bytes;
}

Block::Block(std::size_t size) noexcept
{
    if (size >= kPageBytes)
        bytes = static_cast<char *>(allocate(size));
    else
        bytes = new (std::nothrow) char[std::max<std::size_t>(size, 1)];
    length = bytes != nullptr ? size : 0;
}

void Block::give() noexcept
{
    if (bytes == nullptr)
        return;
    if (length >= kPageBytes)
        release(bytes, length);
    else
        delete[] bytes;
    bytes = nullptr;
    length = 0;
}

Keeping::Keeping() noexcept
{
    Store &kept = store();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    ++kept.keepers;
}

Keeping::~Keeping()
{
    // The blocks are taken in the same hold of the lock that finds this the last keeper: a document opening
    // meanwhile keeps the blocks given back after it, which a drop a moment later would take from it.
    std::vector<Kept> dropped;
    {
        Store &kept = store();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        if (--kept.keepers == 0)
            dropped = takeKept(kept);
    }
    unmapAll(dropped);
}

}  // namespace largepages
