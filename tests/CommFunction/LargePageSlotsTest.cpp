// Objects made in the slots of one block of large pages: side by side in the block while the expected count
// lasts, from operator new past it or when too few to fill a large page, and the block unmapped only when
// the last object made in it is gone.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "LargePageSlots.h"

namespace {

// An object of the size of a document's page entry.
struct Entry {
    explicit Entry(int value) : value(value) {}
    int value;
    std::array<unsigned char, 700> held{};
};

bool mapped(const void *block)
{
    unsigned char page = 0;
    const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void *start = reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(block) / size * size);
    return mincore(start, 1, &page) == 0;
}

std::uintptr_t address(const std::shared_ptr<Entry> &entry)
{
    return reinterpret_cast<std::uintptr_t>(entry.get());
}

}  // namespace

TEST(LargePageSlots, ObjectsLieSideBySideInOneBlockUntilTheExpectedCountIsMade)
{
    largepages::dropKept();
    const std::size_t count = 2 * largepages::kPageBytes / sizeof(Entry);
    std::vector<std::shared_ptr<Entry>> made;
    {
        const largepages::SlotAllocator<Entry> inSlots(std::make_shared<largepages::Slots>(count));
        for (std::size_t i = 0; i <= count; ++i)
            made.push_back(std::allocate_shared<Entry>(inSlots, int(i)));
    }
    const std::uintptr_t first = address(made.front());
    const std::uintptr_t step = address(made[1]) - first;
    EXPECT_GE(step, sizeof(Entry));
    EXPECT_LT(step, sizeof(Entry) + 64) << "the object and its shared count";
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(address(made[i]), first + i * step) << i;
        ASSERT_EQ(made[i]->value, int(i));
    }
    const std::uintptr_t past = address(made.back());
    EXPECT_TRUE(past < first || past >= first + count * step) << "past the count, from operator new";
    EXPECT_EQ(made.back()->value, int(count));

    // The block stays while any object made in it does, whatever order they go in.
    const void *block = made.front().get();
    std::shared_ptr<Entry> last = made[count - 1];
    made.clear();
    EXPECT_EQ(last->value, int(count - 1));
    EXPECT_TRUE(mapped(block));
    last.reset();
    EXPECT_FALSE(mapped(block)) << "unmapped with the last object, nothing keeping blocks";
}

TEST(LargePageSlots, ObjectsTooFewToFillALargePageComeFromOperatorNew)
{
    const largepages::SlotAllocator<Entry> inSlots(std::make_shared<largepages::Slots>(3));
    std::vector<std::shared_ptr<Entry>> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(std::allocate_shared<Entry>(inSlots, i));
    for (const auto &entry : made)
        EXPECT_NE(address(entry) % largepages::kPageBytes, 0u) << "no large block for three";
    EXPECT_EQ(made[2]->value, 2);
}
