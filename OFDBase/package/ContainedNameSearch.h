#pragma once
// Finds where a name occurs inside a block of entry names, each ended by '\n', in time linear in the block's
// bytes whatever the names and the name looked for are (Knuth-Morris-Pratt): a crafted package and a crafted
// location cannot make one search cost the product of their lengths. While nothing is matched, the search
// skips with memchr to the next place where the name's rarest byte in the block could be, so that an ordinary
// search passes over most names at the speed of memchr. The name is folded as the block is, and holds no '\n',
// so that a match never spans two names.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ofd {

class ContainedNameSearch {
public:
    // How often each byte occurs in the block searched.
    using ByteCounts = std::array<std::uint64_t, 256>;

    // wanted: not empty, no '\n'. Without counts, the name's first byte is skipped to.
    explicit ContainedNameSearch(std::string wanted, const ByteCounts *counts = nullptr);

    // Where the first occurrence of the name ending in block[from, to) starts; npos when none ends before `to`.
    // The search goes on from what the last call had matched, so that a block searched in consecutive pieces
    // finds a match that straddles two of them; restart() forgets it (to search from another place).
    std::size_t find(std::string_view block, std::size_t from, std::size_t to);
    void restart() { matched = 0; }

    // The bytes looked at so far, over every find: each one memchr passed over and each step of the matcher,
    // at most three times the bytes searched.
    std::uint64_t comparisons() const { return compared; }

private:
    std::string wanted;
    // failure[i]: the length of the longest proper border of wanted[0, i].
    std::vector<std::size_t> failure;
    std::size_t anchor = 0;  // where the byte skipped to lies in the name
    std::size_t matched = 0;
    std::uint64_t compared = 0;
};

}  // namespace ofd
