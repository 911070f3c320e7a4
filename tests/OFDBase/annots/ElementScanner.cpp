/*
 * Finds the markup of a text one piece per call, by offsets into a view and without building a
 * tree. A caller walks the text by passing the end of one result as the start of the next search.
 * The opening characters choose how the end is sought: a fixed terminator, or a walk that steps
 * over quoted values. The scanner holds only a view, so the characters must outlive it and the
 * names it returns.
 */
#include "ElementScanner.h"

#include <algorithm>
#include <cstring>

namespace ofd {
namespace {

constexpr size_t kNone = std::string_view::npos;

bool endsName(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// One past the closing '>' of a tag or declaration whose inside starts at `from`, skipping quoted values and,
// in a declaration, its bracketed internal part; kNone when the text ends first.
size_t tagEnd(std::string_view text, size_t from, bool declaration = false)
{
    int brackets = 0;
    for (size_t at = from; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            // Jumps to the matching quote, so the '>' in a="x>y" does not end the tag.
            at = text.find(c, at + 1);
            if (at == kNone)
                return kNone;
        } else if (c == '[' && declaration) {
            ++brackets;
        } else if (c == ']' && declaration) {
            // Held at zero, since a stray ']' would otherwise make the count negative and hide the
            // closing '>'.
            brackets = std::max(0, brackets - 1);
        } else if (c == '>' && brackets == 0) {
            return at + 1;
        }
    }
    return kNone;
}

}  // namespace

ElementScanner::ElementScanner(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

std::optional<ElementScanner::Markup> ElementScanner::next(size_t from, size_t until) const
{
    // Cutting only the tail keeps offsets relative to the whole text.
    const std::string_view text = text_.substr(0, std::min(until, text_.size()));
    // Also keeps the length passed to memchr from wrapping below zero.
    if (from >= text.size())
        return std::nullopt;
    const void *found = std::memchr(text.data() + from, '<', text.size() - from);
    if (found == nullptr)
        return std::nullopt;
    Markup markup;
    markup.begin = size_t(static_cast<const char *>(found) - text.data());
    const std::string_view rest = text.substr(markup.begin);
    // One past the terminator's end, looked for after the opening.
    const auto after = [&](std::string_view opening, std::string_view terminator) {
        // Starting past the opening keeps its dashes out of the terminator: "<!-->-->" ends at 8,
        // not 5.
        const size_t at = rest.find(terminator, opening.size());
        return at == kNone ? kNone : markup.begin + at + terminator.size();
    };
    if (rest.rfind("<!--", 0) == 0) {
        markup.end = after("<!--", "-->");
    } else if (rest.rfind("<![CDATA[", 0) == 0) {
        markup.end = after("<![CDATA[", "]]>");
    } else if (rest.rfind("<?", 0) == 0) {
        markup.end = after("<?", "?>");
    } else if (rest.rfind("<!", 0) == 0) {
        // Tested after comments and character data, which also begin with "<!".
        markup.end = tagEnd(text, markup.begin + 2, true);
    } else {
        const bool endTag = rest.rfind("</", 0) == 0;
        const size_t nameBegin = markup.begin + (endTag ? 2 : 1);
        size_t nameEnd = nameBegin;
        while (nameEnd < text.size() && !endsName(text[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameBegin)
            return std::nullopt;  // no tag the parser reads
        markup.name = text.substr(nameBegin, nameEnd - nameBegin);
        markup.end = tagEnd(text, nameEnd);
        // For "<b/>" at 0 the end is 4 and the character at 2 is '/', so the tag is empty.
        markup.kind = endTag ? Kind::EndTag
                      : markup.end != kNone && text[markup.end - 2] == '/' ? Kind::EmptyTag
                                                                             : Kind::StartTag;
    }
    if (markup.end == kNone)
        return std::nullopt;
    return markup;
}

std::string_view ElementScanner::localName(std::string_view name)
{
    // Only the first colon splits: "a:b:Outlines" gives "b:Outlines".
    const size_t colon = name.find(':');
    return colon == kNone ? name : name.substr(colon + 1);
}

}  // namespace ofd
