#include "package/ContainedNameSearch.h"

#include <algorithm>
#include <cstring>

namespace ofd {

namespace {

constexpr std::size_t kMostMoveBits = 12;
constexpr std::size_t kLongestMove = UINT16_MAX;

}  // namespace

ContainedNameSearch::ContainedNameSearch(std::string name, const ByteCounts *counts)
    : wanted(std::move(name)), failure(wanted.size() + 1, 0)
{
    for (std::size_t i = 1, border = 0; i < wanted.size(); ++i) {
        while (border > 0 && wanted[i] != wanted[border])
            border = failure[border];
        if (wanted[i] == wanted[border])
            ++border;
        failure[i + 1] = border;
    }
    if (counts) {
        for (std::size_t i = 1; i < wanted.size(); ++i) {
            if ((*counts)[static_cast<unsigned char>(wanted[i])] < (*counts)[static_cast<unsigned char>(wanted[anchor])])
                anchor = i;
        }
    }
    const std::size_t length = wanted.size();
    if (length < 8)
        return;
    // Eight bytes tell windows apart on a small alphabet; a name of fewer than 16 would move too little by them.
    gram = length >= 16 ? 8 : 4;
    // About two slots a gram of the name, so that a short name (most locations) makes a small table.
    while (moveBits < kMostMoveBits && (std::size_t(1) << moveBits) < 2 * length)
        ++moveBits;
    moves.assign(std::size_t(1) << moveBits, static_cast<std::uint16_t>(std::min(length - gram + 1, kLongestMove)));
    for (std::size_t i = 0; i + gram < length; ++i)
        moves[hashAt(wanted.data() + i)] = static_cast<std::uint16_t>(std::min(length - gram - i, kLongestMove));
    std::uint16_t &last = moves[hashAt(wanted.data() + length - gram)];
    moveOnMatch = last;
    last = 0;
}

std::size_t ContainedNameSearch::keptBytes() const
{
    return wanted.size() + failure.size() * sizeof(std::size_t) + moves.size() * sizeof(std::uint16_t);
}

std::uint32_t ContainedNameSearch::hashAt(const char *bytes) const
{
    std::uint64_t value = 0;
    if (gram == 8) {
        std::memcpy(&value, bytes, 8);
    } else {
        std::uint32_t four;
        std::memcpy(&four, bytes, 4);
        value = four;
    }
    return static_cast<std::uint32_t>((value * 0x9E3779B97F4A7C15ull) >> (64 - moveBits));
}

std::size_t ContainedNameSearch::find(std::string_view block, std::size_t from, std::size_t to)
{
    std::size_t at = from;
    if (matched == 0 && !moves.empty()) {
        const std::size_t match = skipSearch(block, at, to);
        if (match != std::string_view::npos)
            return match;
        // Past the last window, a piece that ends a name, or the block, leaves no match to straddle into the
        // next.
        const bool windowsDone = at + wanted.size() > to;
        if (windowsDone && (at >= to || to == block.size() || block[to - 1] == '\n'))
            return std::string_view::npos;
    }
    return matchSearch(block, at, to);
}

std::size_t ContainedNameSearch::skipSearch(std::string_view block, std::size_t &at, std::size_t to)
{
    const std::size_t length = wanted.size();
    const std::size_t start = at;
    std::uint64_t spent = 0;
    while (at + length <= to) {
        // Small moves or many near matches: the windows would cost more than the byte-by-byte search.
        if (spent > 2 * (at - start) + 2 * length)
            break;
        spent += gram;
        const std::size_t move = moves[hashAt(block.data() + at + length - gram)];
        if (move > 0) {
            at += move;
            continue;
        }
        std::size_t same = 0;
        while (same < length && block[at + same] == wanted[same])
            ++same;
        spent += std::min(same + 1, length);
        if (same == length) {
            compared += spent;
            return at;
        }
        at += moveOnMatch;
    }
    compared += spent;
    return std::string_view::npos;
}

std::size_t ContainedNameSearch::matchSearch(std::string_view block, std::size_t at, std::size_t to)
{
    const std::size_t length = wanted.size();
    at = std::min(at, to);
    while (at < to) {
        if (matched == 0 && at + anchor < to) {
            // Nothing matched: no match starts before the next place the anchor byte stands `anchor` bytes
            // further on. memchr goes on from past where it last stopped, so it passes each byte once.
            const char *start = block.data() + at + anchor;
            const void *next = std::memchr(start, wanted[anchor], to - at - anchor);
            const std::size_t found = next ? std::size_t(static_cast<const char *>(next) - block.data()) : to;
            compared += found - (at + anchor);
            // Past the piece, a match may yet start in its last `anchor` bytes, its anchor in the next piece.
            at = (found == to ? to : found) - anchor;
            if (at == to)
                break;
        }
        ++compared;
        if (block[at] == wanted[matched]) {
            ++at;
            if (++matched == length) {
                matched = 0;
                return at - length;
            }
        } else if (matched > 0) {
            matched = failure[matched];
        } else {
            ++at;
        }
    }
    return std::string_view::npos;
}

}  // namespace ofd
