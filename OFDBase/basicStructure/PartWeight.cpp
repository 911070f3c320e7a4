#include "basicStructure/PartWeight.h"

#include <algorithm>
#include <cstring>

namespace ofd {

std::atomic<size_t> PartWeights::limit{PartWeights::kMaxModelBytes};

namespace {

bool endsName(char c)
{
    // "<" too: a name never runs past the next tag, so the whole pass stays linear.
    return c == ' ' || c == '>' || c == '/' || c == '<' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

// The local name (after any prefix) of the element whose name starts at text[at].
std::string_view localName(std::string_view text, size_t at)
{
    size_t end = at;
    size_t local = at;
    while (end < text.size() && !endsName(text[end])) {
        if (text[end] == ':')
            local = end + 1;
        ++end;
    }
    return text.substr(local, end - local);
}

bool endsWith(std::string_view name, std::string_view suffix)
{
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

}  // namespace

PartWeight PartWeights::weigh(std::string_view text)
{
    // Every element starts with "<" and a name; end tags, comments and declarations are not elements. A page
    // object (a name ending in "Object", or a block) costs most. Every "=" is charged as an attribute, wherever
    // it stands: values may hold "<" and ">", so no tag boundary found without parsing can hide one. A text
    // code's characters each cost their extracted record: they are counted by their bytes from the end of its
    // tag to the next tag, CDATA sections included, never fewer than there are.
    PartWeight weight;
    weight.modelBytes = text.size() + size_t(std::count(text.begin(), text.end(), '=')) * kAttributeBytes;
    const size_t none = std::string_view::npos;
    size_t characters = none;  // where the open text code's characters start
    for (size_t at = text.find('<'); at != none; at = text.find('<', at + 1)) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == '!')
            continue;
        if (characters != none) {
            weight.modelBytes += (at - characters) * kCharacterBytes;
            characters = none;
        }
        if (next == '/' || next == '?')
            continue;
        ++weight.elements;
        const std::string_view name = localName(text, at + 1);
        if (endsWith(name, "Object") || endsWith(name, "PageBlock")) {
            weight.modelBytes += kObjectBytes;
            continue;
        }
        weight.modelBytes += kElementBytes;
        if (endsWith(name, "TextCode")) {
            // The end of its tag, looked for only up to the next "<", so that the pass stays linear.
            const size_t following = text.find('<', at + 1);
            const size_t end = following == none ? text.size() : following;
            if (const void *close = std::memchr(text.data() + at, '>', end - at))
                characters = static_cast<size_t>(static_cast<const char *>(close) - text.data()) + 1;
        }
    }
    if (characters != none)
        weight.modelBytes += (text.size() - characters) * kCharacterBytes;
    return weight;
}

}  // namespace ofd
