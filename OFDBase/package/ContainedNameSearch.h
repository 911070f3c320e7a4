#pragma once
// Finds where a name occurs inside a block of entry names, each ended by '\n', in time linear in the block's
// bytes whatever the names and the name looked for are: a crafted package and a crafted location cannot make
// one search cost the product of their lengths.
// A name of eight bytes or more is looked for as Horspool's search does, on the hash of the last four or eight
// bytes of each window (Wu-Manber): the window moves on by how far back in the name those bytes last occur,
// which on names of any alphabet, two letters included, is about the name's length. When the windows stop
// paying for themselves (few moves, many near matches) the search goes on as Knuth-Morris-Pratt's, which looks
// at each byte at most twice; so does a name of fewer bytes, skipping with memchr while nothing is matched to
// the next place where its rarest byte in the block could be. The name is folded as the block is, and holds no
// '\n', so that a match never spans two names.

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

    // The bytes looked at so far, over every find: each one hashed, compared or passed over by memchr, at most
    // about four times the bytes searched.
    std::uint64_t comparisons() const { return compared; }
    // What the matcher holds, in bytes.
    std::size_t keptBytes() const;

private:
    // The windows' search from `at` over block[at, to): the match's start, or npos with `at` where the
    // windows stopped (no window fits, or they no longer pay).
    std::size_t skipSearch(std::string_view block, std::size_t &at, std::size_t to);
    // Knuth-Morris-Pratt over block[at, to), going on from `matched`.
    std::size_t matchSearch(std::string_view block, std::size_t at, std::size_t to);
    std::uint32_t hashAt(const char *bytes) const;

    std::string wanted;
    // failure[i]: the length of the longest proper border of wanted[0, i].
    std::vector<std::size_t> failure;
    std::size_t anchor = 0;  // where the byte skipped to lies in the name
    // The windows' moves by the hash of their last `gram` bytes; empty for a name too short for them.
    std::vector<std::uint16_t> moves;
    std::size_t moveBits = 6;  // the table holds 2^moveBits moves
    std::size_t gram = 0;
    std::size_t moveOnMatch = 1;  // the move past a window whose last bytes are the name's last bytes
    std::size_t matched = 0;
    std::uint64_t compared = 0;
};

}  // namespace ofd
