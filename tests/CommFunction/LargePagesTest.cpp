// Large buffers: aligned, writable blocks that are reused for their size and unmapped once no longer kept,
// and texts that take them only past the large-page size.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "LargePages.h"

namespace {

// Whether any of the range is still mapped in the process.
bool mapped(const void *block, std::size_t bytes)
{
    std::vector<unsigned char> pages(bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + 1);
    return mincore(const_cast<void *>(block), bytes, pages.data()) == 0;
}

}  // namespace

TEST(LargePages, BlocksAreAlignedWritableAndUnmappedOnceNoLongerKept)
{
    for (const std::size_t bytes : {std::size_t(1), largepages::kPageBytes, largepages::kPageBytes * 3 + 17}) {
        auto *block = static_cast<unsigned char *>(largepages::allocate(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % largepages::kPageBytes, 0u) << bytes;
        std::memset(block, 0xAB, bytes);
        EXPECT_TRUE(mapped(block, bytes));
        largepages::release(block, bytes);
        largepages::dropKept();
        EXPECT_FALSE(mapped(block, bytes)) << bytes;
    }
    EXPECT_EQ(largepages::allocate(0), nullptr);
    EXPECT_EQ(largepages::allocate(SIZE_MAX), nullptr);
    largepages::release(nullptr, 10);
}

// A block given back serves the next request of its size, as page after page of one size is drawn; what is
// kept stays within a few tens of megabytes however many blocks come back.
TEST(LargePages, BlocksGivenBackAreReusedForTheirSizeWithinABound)
{
    largepages::dropKept();
    const std::size_t bytes = 3 * largepages::kPageBytes + 100;
    void *first = largepages::allocate(bytes);
    ASSERT_NE(first, nullptr);
    largepages::release(first, bytes);
    void *again = largepages::allocate(3 * largepages::kPageBytes);  // holds it, in 4 large pages
    EXPECT_EQ(again, first);
    void *other = largepages::allocate(largepages::kPageBytes);
    EXPECT_NE(other, first);
    largepages::release(again, 3 * largepages::kPageBytes);  // gives back all 4 pages
    largepages::release(other, largepages::kPageBytes);
    void *larger = largepages::allocate(4 * largepages::kPageBytes);
    EXPECT_EQ(larger, first) << "the block was given back whole";
    largepages::release(larger, 4 * largepages::kPageBytes);
    void *smallOne = largepages::allocate(largepages::kPageBytes);  // the kept block of one page
    void *smallTwo = largepages::allocate(largepages::kPageBytes);  // not the four pages: under half of them
    EXPECT_EQ(smallOne, other);
    EXPECT_NE(smallTwo, first);
    largepages::release(smallOne, largepages::kPageBytes);
    largepages::release(smallTwo, largepages::kPageBytes);

    std::vector<void *> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(largepages::allocate(bytes));
    for (void *block : blocks)
        largepages::release(block, bytes);
    const auto stillMapped = std::count_if(blocks.begin(), blocks.end(), [&](void *block) { return mapped(block, 1); });
    EXPECT_LE(std::size_t(stillMapped) * 4 * largepages::kPageBytes, std::size_t(48) << 20);
    EXPECT_GT(stillMapped, 0);
    largepages::dropKept();
    EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(), [&](void *block) { return mapped(block, 1); }), 0);
}

TEST(LargePages, TextsTakeLargePagesOnlyPastTheirSizeAndBehaveAsStrings)
{
    largepages::Text small("abc");
    largepages::Text large(largepages::kPageBytes + 5, 'x');
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.data()) % largepages::kPageBytes, 0u);
    large.replace(0, 3, small);
    EXPECT_EQ(large.substr(0, 4), "abcx");
    largepages::Text copy = large;
    copy[1] = 'B';
    EXPECT_EQ(large[1], 'b');
    large.resize(3 * largepages::kPageBytes, 'y');  // moves to a larger block
    EXPECT_EQ(large.substr(0, 4), "abcx");
    EXPECT_EQ(large.back(), 'y');
    EXPECT_EQ(large.c_str()[large.size()], '\0');
}
