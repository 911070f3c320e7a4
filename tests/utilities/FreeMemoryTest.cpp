// What the allocator hands back to the system in a program set up as the reader sets itself up.
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "FreeMemory.h"

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

// Bytes the arenas hold from the system, all arenas together (large chunks mapped on their own left out).
std::size_t arenaBytes()
{
    return mallinfo2().arena;
}

// A thread that once freed a large picture, then fills and frees some megabytes of smaller chunks in its
// arena, gives them back as they are freed. glibc's own rule would have raised its thresholds to the
// picture's size on its free, and the arena's free top, which malloc_trim never shrinks on such a thread,
// would have stayed with the process.
TEST(FreeMemoryTest, AThreadsArenaHandsItsFreeTopBackAfterALargeChunkWasFreed)
{
    FreeMemory::setUpAllocator();
    std::size_t grown = 0, kept = 0;
    std::thread([&] {
        void *volatile picture = std::malloc(24u << 20);
        std::memset(picture, 1, 24u << 20);
        std::free(picture);

        constexpr int kChunks = 400;  // 400 x 16 KB: more than three times kLargeChunkBytes
        std::vector<void *> chunks;
        chunks.reserve(kChunks);  // not among the chunks, where it would hold those below it in the arena
        const std::size_t before = arenaBytes();
        for (int i = 0; i < kChunks; ++i) {
            chunks.push_back(std::malloc(16u << 10));
            std::memset(chunks.back(), 1, 16u << 10);
        }
        grown = arenaBytes() - before;
        for (auto it = chunks.rbegin(); it != chunks.rend(); ++it)
            std::free(*it);
        kept = arenaBytes() > before ? arenaBytes() - before : 0;
    }).join();
    EXPECT_GE(grown, std::size_t(6) << 20);
    EXPECT_LE(kept, std::size_t(FreeMemory::kLargeChunkBytes) + (256u << 10))
        << "the arena kept " << kept << " bytes of " << grown;
}

// A chunk of kLargeChunkBytes or more is mapped on its own and gone from the process when freed, however
// large a chunk was freed before it.
TEST(FreeMemoryTest, ALargeChunkIsUnmappedWhenFreed)
{
    FreeMemory::setUpAllocator();
    void *volatile picture = std::malloc(48u << 20);
    std::free(picture);
    const std::size_t before = mallinfo2().hblkhd;
    void *volatile chunk = std::malloc(std::size_t(FreeMemory::kLargeChunkBytes));
    EXPECT_GE(mallinfo2().hblkhd - before, std::size_t(FreeMemory::kLargeChunkBytes));
    std::free(chunk);
    EXPECT_EQ(mallinfo2().hblkhd, before);
}

#endif

}  // namespace
