#include "Document/SharedParts.h"

#include <algorithm>
#include <cstring>

#include "Document/Page.h"

namespace ofd {

std::atomic<size_t> SharedParts::limit{SharedParts::kMaxModelBytes};

namespace {

bool endsName(char c)
{
    // "<" too: a name never runs past the next tag, so the whole pass stays linear.
    return c == ' ' || c == '>' || c == '/' || c == '<' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

// The local name (after any prefix) of the element whose name starts at text[at].
std::pair<const char *, size_t> localName(std::string_view text, size_t at)
{
    size_t end = at;
    size_t local = at;
    while (end < text.size() && !endsName(text[end])) {
        if (text[end] == ':')
            local = end + 1;
        ++end;
    }
    return {text.data() + local, end - local};
}

bool endsWith(const std::pair<const char *, size_t> &name, const char *suffix)
{
    const size_t length = std::strlen(suffix);
    return name.second >= length && std::memcmp(name.first + name.second - length, suffix, length) == 0;
}

}  // namespace

PartWeight SharedParts::weigh(std::string_view text)
{
    // Every element starts with "<" and a name; end tags, comments and declarations are not elements. A page
    // object (a name ending in "Object", or a block) costs most. A text code's characters each cost their
    // extracted record: they are counted by their bytes from the end of its tag to the next tag, CDATA
    // sections included, never fewer than there are.
    PartWeight weight;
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
        const auto name = localName(text, at + 1);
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

bool SharedParts::admit(const PartWeight &weight)
{
    if (weight.modelBytes > bound || admitted.modelBytes > bound - weight.modelBytes)
        return false;
    admitted.elements += weight.elements;
    admitted.modelBytes += weight.modelBytes;
    return true;
}

void SharedParts::release(const PartWeight &weight)
{
    admitted.elements -= std::min(weight.elements, admitted.elements);
    admitted.modelBytes -= std::min(weight.modelBytes, admitted.modelBytes);
}

std::shared_ptr<Page> SharedParts::contentReader(const std::string &path) const
{
    const auto found = contentReaders.find(path);
    return found != contentReaders.end() ? found->second : nullptr;
}

void SharedParts::keepContentReader(const std::string &path, std::shared_ptr<Page> page)
{
    contentReaders.emplace(path, std::move(page));
}

const TemplatePart *SharedParts::templatePart(const std::string &path) const
{
    const auto found = templateParts.find(path);
    return found != templateParts.end() ? &found->second : nullptr;
}

const TemplatePart *SharedParts::keepTemplatePart(const std::string &path, TemplatePart part)
{
    return &templateParts.emplace(path, std::move(part)).first->second;
}

}  // namespace ofd
