#pragma once
// Where the markup of an XML text begins and ends, found without parsing it: tags with their names, and the
// comments, character data sections, processing instructions and declarations between them. It is meant for
// splitting a part into pieces the parser then reads, at a small share of the parse's cost; it does not check
// the text, so a malformed text gives pieces the parser then finds malformed.

#include <cstddef>
#include <optional>
#include <string_view>

namespace ofd {

class ElementScanner {
public:
    enum class Kind {
        StartTag,
        EmptyTag,  // <name .../>
        EndTag,
        Other,  // a comment, character data section, processing instruction or declaration
    };
    struct Markup {
        Kind kind = Kind::Other;
        size_t begin = 0;  // the '<'
        size_t end = 0;    // one past the closing '>'
        std::string_view name;  // of a tag, as written (prefix included)
    };

    // The text ends at its first zero byte, as the parser reads it.
    explicit ElementScanner(std::string_view text);

    std::string_view text() const { return text_; }
    // The first markup at or after `from` and before `until`; none when there is none or it does not end
    // before `until`.
    std::optional<Markup> next(size_t from, size_t until = std::string_view::npos) const;
    // The end tag closing the element that starts with `start` (a start tag): none when the text ends first.
    std::optional<Markup> closing(const Markup &start) const;
    // One past the end of the element or other markup: the text's end when an element is not closed.
    size_t endOf(const Markup &markup) const;

    // The name without its prefix.
    static std::string_view localName(std::string_view name);

private:
    std::string_view text_;
};

}  // namespace ofd
