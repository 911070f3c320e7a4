#pragma once
// Finds where a name occurs inside a block of entry names, each ended by '\n', in time linear in the block's
// bytes whatever the names and the name looked for are (Knuth-Morris-Pratt, with the first character skipped
// to by memchr while nothing is matched): a crafted package and a crafted location cannot make one search
// cost the product of their lengths. The name is folded as the block is, and holds no '\n', so that a match
// never spans two names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ofd {

class ContainedNameSearch {
public:
    // wanted: not empty, no '\n'.
    explicit ContainedNameSearch(std::string wanted);

    // Where the first occurrence of the name ending in block[from, to) starts; npos when none ends before `to`.
    // The search goes on from what the last call had matched, so that a block searched in consecutive pieces
    // finds a match that straddles two of them; restart() forgets it (to search from another place).
    std::size_t find(std::string_view block, std::size_t from, std::size_t to);
    void restart() { matched = 0; }

    // The characters compared so far, over every find (each one a byte the memchr skip passed over or one
    // step of the matcher): at most twice the bytes searched.
    std::uint64_t comparisons() const { return compared; }
    std::size_t length() const { return wanted.size(); }

private:
    std::string wanted;
    // failure[i]: the length of the longest proper border of wanted[0, i].
    std::vector<std::size_t> failure;
    std::size_t matched = 0;
    std::uint64_t compared = 0;
};

}  // namespace ofd
