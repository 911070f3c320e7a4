// What the allocator hands back to the system, and what it keeps for the next chunk, in a program set up as the
// reader sets itself up: this test links the set-up the program and the benchmarks link.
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

TEST(FreeMemoryTest, TheAllocatorIsSetUpBeforeMain)
{
    EXPECT_TRUE(FreeMemory::allocatorSetUp());
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

// Bytes the arenas hold from the system, all arenas together (large chunks mapped on their own left out).
std::size_t arenaBytes()
{
    return mallinfo2().arena;
}

void *filled(std::size_t bytes)
{
    void *volatile chunk = std::malloc(bytes);
    std::memset(chunk, 1, bytes);
    return chunk;
}

// A thread that freed a large picture, then filled and freed some megabytes of smaller chunks, leaves them free
// at its arena's top: glibc keeps a free top up to twice the largest chunk freed, and malloc_trim never shrinks
// the top of a thread's own arena. The give-back hands all of it to the system, the thread long gone.
TEST(FreeMemoryTest, WhatAThreadFreedGoesBackAtTheGiveBack)
{
    const std::size_t before = arenaBytes();
    std::size_t grown = 0;
    std::thread([&] {
        std::free(filled(24u << 20));
        constexpr int kChunks = 400;  // 400 x 16 KB
        std::vector<void *> chunks;
        chunks.reserve(kChunks);  // not among the chunks, where it would hold those below it in the arena
        for (int i = 0; i < kChunks; ++i)
            chunks.push_back(filled(16u << 10));
        grown = arenaBytes() - before;
        for (auto it = chunks.rbegin(); it != chunks.rend(); ++it)
            std::free(*it);
    }).join();
    EXPECT_GE(grown, std::size_t(6) << 20);
    FreeMemory::giveBack();
    const std::size_t kept = arenaBytes() > before ? arenaBytes() - before : 0;
    EXPECT_LE(kept, std::size_t(256) << 10) << "the arenas kept " << kept << " bytes of " << grown;
}

// Once a chunk of megabytes was freed, the next of its size is carved from the arena, not mapped afresh (and
// faulted in page by page) and unmapped again when freed, as it would be for every such chunk with the
// thresholds fixed.
TEST(FreeMemoryTest, AChunkOfMegabytesIsTakenFromTheArenaOnceOneWasFreed)
{
    std::free(filled(8u << 20));
    const std::size_t mapped = mallinfo2().hblkhd;
    for (int round = 0; round < 3; ++round) {
        void *chunk = filled(6u << 20);
        EXPECT_EQ(mallinfo2().hblkhd, mapped) << "round " << round;
        std::free(chunk);
    }
}

#endif

}  // namespace
