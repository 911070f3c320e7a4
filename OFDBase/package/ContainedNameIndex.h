#pragma once
// An index of the runs of eight (or four) bytes ("grams") in a block of entry names, each ended by '\n': for
// each gram, under a hash keyed per archive, the names that hold it, in block order. Every name that contains a
// name at least a gram long holds each of its grams, so the names listed under the wanted name's rarest gram are the
// only ones that can contain it: checked in order, they give the same names, in the same order, as a search
// through the whole block, at the cost of those few names. Grams that share a slot only add names to check.
// Made once in two passes over the names (counting, then filling), each a piece at a time so that its maker
// can stop between pieces and go on later. It keeps each name once under each slot its grams fall in (at most
// four bytes a byte of names) and a count a slot (a slot for every four bytes of names).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ofd {

class ContainedNameIndex {
public:
    // Long grams tell names apart far better; short ones index the names of four to seven bytes.
    static constexpr std::size_t kLongGram = 8;
    static constexpr std::size_t kShortGram = 4;

    // block: the names, each ended by '\n'; starts: where each begins. Both must outlive the index. gram:
    // kLongGram or kShortGram.
    ContainedNameIndex(std::string_view block, const std::vector<std::size_t> &starts, std::size_t key,
                       std::size_t gram);
    std::size_t gramBytes() const { return gram; }

    // Goes on making the index over at least `bytes` of names (whole names), or to its end; true once made.
    bool make(std::uint64_t bytes);
    bool made() const { return phase == Phase::Made; }
    // The bytes of names read so far, over both passes.
    std::uint64_t bytesRead() const { return read; }

    // The positions (ascending) of the names that may contain `wanted` (at least a gram long, made index):
    // every name that does is among them. Empty when no name holds one of its grams. Each gram of `wanted`
    // hashed adds one to `hashed`.
    struct Candidates {
        const std::uint32_t *first = nullptr;
        std::size_t count = 0;
    };
    Candidates candidates(std::string_view wanted, std::uint64_t &hashed) const;

    // What the index holds, in bytes.
    std::size_t keptBytes() const;

private:
    enum class Phase { Counting, Filling, Made };

    std::size_t slotOf(const char *gram) const;
    // Hands `slot` every distinct slot of the grams of the name at `position`, to count or fill it.
    template <typename Visit>
    void forEachSlot(std::size_t position, Visit &&slot);

    std::string_view block;
    const std::vector<std::size_t> &starts;
    std::size_t gram;
    std::uint64_t seed;
    unsigned shift = 0;
    Phase phase = Phase::Counting;
    std::size_t next = 0;  // the next name to read in the current pass
    std::uint64_t read = 0;
    // offsets[slot] .. offsets[slot + 1]: the slot's names in `names`; while counting, each slot's count.
    std::vector<std::uint32_t> offsets;
    // While counting, the last name each slot counted, + 1 (so that a name is listed once a slot); while
    // filling, where each slot's next name goes.
    std::vector<std::uint32_t> cursor;
    std::vector<std::uint32_t> names;
};

}  // namespace ofd
