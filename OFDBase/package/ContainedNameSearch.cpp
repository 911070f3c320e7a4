#include "package/ContainedNameSearch.h"

#include <cstring>

namespace ofd {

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
}

std::size_t ContainedNameSearch::find(std::string_view block, std::size_t from, std::size_t to)
{
    const std::size_t length = wanted.size();
    for (std::size_t at = from; at < to;) {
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
