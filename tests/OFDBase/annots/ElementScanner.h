#pragma once
// Where the markup of a whole XML text begins and ends, found without parsing it: tags with their names, and
// the comments, character data sections, processing instructions and declarations between them. The plain
// reading of the rules the engine's streaming scan (MarkupStream) follows a piece at a time: the tests check
// that any split of a text gives what this gives for the whole.

#include <cstddef>
#include <optional>
#include <string_view>

#include "Navigation/MarkupStream.h"

namespace ofd {

class ElementScanner {
public:
    using Kind = MarkupStream::Kind;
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

    // The name without its prefix.
    static std::string_view localName(std::string_view name);

private:
    std::string_view text_;
};

}  // namespace ofd
