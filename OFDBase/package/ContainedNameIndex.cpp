/*
 * Builds a hash table of grams in flat arrays: one pass counts the names of each slot, the counts
 * become offsets, and a second pass writes name positions there. make() carries both passes
 * through `phase` and `next`, so it can stop after any name. candidates() needs the finished
 * table, since until then `offsets` or `names` is incomplete.
 */
#include "package/ContainedNameIndex.h"

#include <algorithm>
#include <cstring>

namespace ofd {

ContainedNameIndex::ContainedNameIndex(std::string_view names, const std::vector<std::size_t> &nameStarts,
                                       std::size_t key, std::size_t gramLength)
    : block(names), starts(nameStarts), gram(gramLength), seed(key)
{
    // About a slot for every four bytes of names: most names repeat most of their grams ("content.xml").
    std::size_t slots = 1024;
    unsigned bits = 10;
    while (slots < block.size() / 4) {
        slots *= 2;
        ++bits;
    }
    // `slots` stays 2^bits, so the top `bits` bits of a hash are a valid slot. A block of 10,000
    // bytes asks for 2,500 slots and gets 4,096: bits is 12 and shift 52.
    shift = 64 - bits;
    // The extra entry gives the last slot an end, as offsets[slot + 1].
    offsets.assign(slots + 1, 0);
    cursor.assign(slots, 0);
}

std::size_t ContainedNameIndex::slotOf(const char *bytes) const
{
    // Copied with memcpy because a gram may start at an unaligned address.
    std::uint64_t value;
    if (gram == kLongGram) {
        std::memcpy(&value, bytes, kLongGram);
    } else {
        std::uint32_t four;
        std::memcpy(&four, bytes, kShortGram);
        value = four;
    }
    value ^= seed;
    value *= 0x9E3779B97F4A7C15ull;
    value ^= value >> 29;
    value *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(value >> shift);
}

template <typename Visit>
void ContainedNameIndex::forEachSlot(std::size_t position, Visit &&visit)
{
    // The - 1 leaves out the closing '\n', so no gram spans two names. A name shorter than a gram
    // has none and is never listed.
    const std::size_t end = (position + 1 < starts.size() ? starts[position + 1] : block.size()) - 1;
    for (std::size_t at = starts[position]; at + gram <= end; ++at)
        visit(slotOf(block.data() + at));
}

bool ContainedNameIndex::make(std::uint64_t bytes)
{
    std::uint64_t done = 0;
    while (phase != Phase::Made && done < bytes) {
        if (next == starts.size()) {
            next = 0;
            if (phase == Phase::Counting) {
                // Counts into where each slot's names begin; the cursors then fill them in name order.
                std::uint32_t total = 0;
                // Counts 2, 0, 3 become offsets 0, 2, 2 with 5 at the back: the middle slot is
                // empty.
                for (std::size_t slot = 0; slot + 1 < offsets.size(); ++slot) {
                    const std::uint32_t count = offsets[slot];
                    offsets[slot] = total;
                    cursor[slot] = total;
                    total += count;
                }
                offsets.back() = total;
                names.resize(total);
                phase = Phase::Filling;
            } else {
                cursor = std::vector<std::uint32_t>();
                phase = Phase::Made;
            }
            continue;
        }
        const auto position = static_cast<std::uint32_t>(next);
        if (phase == Phase::Counting) {
            // cursor[slot]: the last name counted in the slot, + 1.
            forEachSlot(next, [&](std::size_t slot) {
                // The + 1 tells name 0 from a slot that has counted nothing.
                if (cursor[slot] != position + 1) {
                    cursor[slot] = position + 1;
                    ++offsets[slot];
                }
            });
        } else {
            forEachSlot(next, [&](std::size_t slot) {
                // The first test guards an empty slot, where cursor - 1 would lie in the slot
                // before. Names come in ascending order, so comparing with the last entry finds
                // every repeat, and the slot fills to exactly its count.
                if (cursor[slot] == offsets[slot] || names[cursor[slot] - 1] != position)
                    names[cursor[slot]++] = position;
            });
        }
        const std::size_t end = next + 1 < starts.size() ? starts[next + 1] : block.size();
        done += end - starts[next];
        read += end - starts[next];
        ++next;
    }
    return made();
}

ContainedNameIndex::Candidates ContainedNameIndex::candidates(std::string_view wanted, std::uint64_t &hashed) const
{
    // Stays empty too when `wanted` is shorter than a gram; that says nothing about whether a name
    // contains it.
    Candidates rarest;
    bool any = false;
    for (std::size_t at = 0; at + gram <= wanted.size(); ++at) {
        ++hashed;
        const std::size_t slot = slotOf(wanted.data() + at);
        const std::size_t count = offsets[slot + 1] - offsets[slot];
        if (!any || count < rarest.count) {
            rarest = {names.data() + offsets[slot], count};
            any = true;
        }
        if (count == 0)
            break;  // a gram no name holds: no name contains `wanted`
    }
    return rarest;
}

std::size_t ContainedNameIndex::keptBytes() const
{
    return (offsets.capacity() + cursor.capacity() + names.capacity()) * sizeof(std::uint32_t);
}

}  // namespace ofd
