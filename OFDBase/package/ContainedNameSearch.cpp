#include "package/ContainedNameSearch.h"

#include <cstring>

namespace ofd {

ContainedNameSearch::ContainedNameSearch(std::string name) : wanted(std::move(name)), failure(wanted.size() + 1, 0)
{
    for (std::size_t i = 1, border = 0; i < wanted.size(); ++i) {
        while (border > 0 && wanted[i] != wanted[border])
            border = failure[border];
        if (wanted[i] == wanted[border])
            ++border;
        failure[i + 1] = border;
    }
}

std::size_t ContainedNameSearch::find(std::string_view block, std::size_t from, std::size_t to)
{
    const std::size_t length = wanted.size();
    for (std::size_t at = from; at < to;) {
        if (matched == 0) {
            // Nothing matched: skip to the next place the name could start.
            const void *next = std::memchr(block.data() + at, wanted[0], to - at);
            const std::size_t found = next ? std::size_t(static_cast<const char *>(next) - block.data()) : to;
            compared += found - at;
            at = found;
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
