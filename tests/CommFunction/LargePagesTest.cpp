// Large buffers: aligned, writable blocks that are reused for their size and unmapped once no longer kept,
// and texts that take them only past the large-page size.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include "LargePages.h"

namespace {

// Whether any of the range is still mapped in the process.
bool mapped(const void *block, std::size_t bytes)
{
    std::vector<unsigned char> pages(bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + 1);
    return mincore(const_cast<void *>(block), bytes, pages.data()) == 0;
}

// The warnings logged through Qt while a test records them.
std::vector<std::string> warnings;

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.push_back(message.toStdString());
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
    const largepages::Keeping keeping;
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

// Blocks are kept only while someone keeps them: when the last keeper goes, what is kept is unmapped, and
// blocks given back afterwards are unmapped at once.
TEST(LargePages, NothingIsKeptOnceTheLastKeeperIsGone)
{
    largepages::dropKept();
    const std::size_t bytes = 2 * largepages::kPageBytes;
    void *outliving = largepages::allocate(bytes);
    void *first = largepages::allocate(bytes);
    {
        const largepages::Keeping one;
        {
            const largepages::Keeping two;
            largepages::release(first, bytes);
            EXPECT_EQ(largepages::keptBytes(), bytes);
        }
        EXPECT_EQ(largepages::keptBytes(), bytes) << "one keeper is left";
        EXPECT_TRUE(mapped(first, bytes));
    }
    EXPECT_EQ(largepages::keptBytes(), 0u);
    EXPECT_FALSE(mapped(first, bytes));
    largepages::release(outliving, bytes);
    EXPECT_EQ(largepages::keptBytes(), 0u);
    EXPECT_FALSE(mapped(outliving, bytes));
}

// A block given back twice, or memory this never lent, is left alone: not kept to be handed out again (two
// owners would then write the same memory), nor unmapped under its real owner.
TEST(LargePages, ABlockNotLentIsNeitherKeptNorUnmapped)
{
    largepages::dropKept();
    const largepages::Keeping keeping;
    const std::size_t bytes = 2 * largepages::kPageBytes;
    void *block = largepages::allocate(bytes);
    ASSERT_NE(block, nullptr);
    largepages::release(block, bytes);
    void *again = largepages::allocate(bytes);
    ASSERT_EQ(again, block);
    void *foreign = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(foreign, MAP_FAILED);
    std::vector<unsigned char> heap(1000);
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);

    const struct {
        const char *what;
        void *pointer;
    } notLent[] = {{"never lent, mapped", foreign}, {"never lent, on the heap", heap.data()},
                   {"inside a lent block", static_cast<char *>(again) + 4096}};
    for (const auto &c : notLent) {
        const std::size_t logged = warnings.size();
        largepages::release(c.pointer, bytes);
        EXPECT_EQ(largepages::keptBytes(), 0u) << c.what;
        EXPECT_EQ(warnings.size(), logged + 1) << c.what;
    }
    EXPECT_TRUE(mapped(foreign, bytes));
    largepages::release(again, bytes);
    EXPECT_EQ(largepages::keptBytes(), bytes);
    largepages::release(again, bytes);  // the second time
    EXPECT_EQ(largepages::keptBytes(), bytes) << "kept once";
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings.back().find("not lent"), std::string::npos) << warnings.back();
    void *one = largepages::allocate(bytes);
    void *two = largepages::allocate(bytes);
    EXPECT_EQ(one, block);
    EXPECT_NE(two, block) << "a block given back twice is handed out once";
    largepages::release(one, bytes);
    largepages::release(two, bytes);
    munmap(foreign, bytes);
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
