// Large buffers: aligned, zero-filled, writable blocks that are unmapped again when given back, and texts that
// take them only past the large-page size.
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

TEST(LargePages, BlocksAreAlignedZeroedWritableAndUnmappedWhenGivenBack)
{
    for (const std::size_t bytes : {std::size_t(1), largepages::kPageBytes, largepages::kPageBytes * 3 + 17}) {
        auto *block = static_cast<unsigned char *>(largepages::allocate(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % largepages::kPageBytes, 0u) << bytes;
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[bytes - 1], 0);
        std::memset(block, 0xAB, bytes);
        EXPECT_TRUE(mapped(block, bytes));
        largepages::release(block, bytes);
        EXPECT_FALSE(mapped(block, bytes)) << bytes;
    }
    EXPECT_EQ(largepages::allocate(0), nullptr);
    EXPECT_EQ(largepages::allocate(SIZE_MAX), nullptr);
    largepages::release(nullptr, 10);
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
    const char *held = large.data();
    large.resize(3 * largepages::kPageBytes, 'y');  // moves to a larger block and gives the first one back
    EXPECT_EQ(large.substr(0, 4), "abcx");
    EXPECT_EQ(large.back(), 'y');
    EXPECT_FALSE(mapped(held, largepages::kPageBytes));
    EXPECT_EQ(large.c_str()[large.size()], '\0');
}
