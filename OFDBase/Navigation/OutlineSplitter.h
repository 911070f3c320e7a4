#pragma once
// Splits a document root, as it inflates a piece at a time, into the text its reader parses and the places of
// the outline elements taken out of it (OutlineText): every child of the root element named "Outlines" under
// any prefix. The bytes outside them are kept as they arrive; those inside are only scanned, a markup at a
// time, and never held. Any split of a text gives what the whole text gives.

#include <cstddef>
#include <optional>
#include <string_view>

#include "LargePages.h"
#include "Navigation/MarkupStream.h"
#include "Navigation/OutlineText.h"

namespace ofd {

class OutlineSplitter {
public:
    // The root's next piece.
    void add(std::string_view piece);
    // Whether the text has ended (at a zero byte): later pieces add nothing.
    bool ended() const { return stream.endedAtZero(); }
    // The text kept so far. Its first settled() bytes stay; the rest may still turn out to start an outline
    // element, and leave.
    const largepages::Text &kept() const { return keptText; }
    size_t settled() const;

    // After the last piece: the outline elements' places (none when the root has no outline) and the text
    // left to parse as the root, moved out.
    OutlineText::Places finish(largepages::Text &rest);

private:
    enum class State {
        BeforeRoot,
        Children,  // between the root's children
        InChild,
        Rest,      // past the root's children: kept as it is
    };

    void take(const MarkupStream::Markup &markup);
    // Keeps the current piece's bytes up to offset.
    void keepUntil(size_t offset);

    MarkupStream stream;
    largepages::Text keptText;
    std::string_view piece;
    size_t pieceStart = 0;
    size_t keptUpTo = 0;  // the text before it is kept or skipped
    State state = State::BeforeRoot;
    std::optional<MarkupStream::Markup> root;
    size_t depth = 0;        // in the current child
    bool inTaken = false;    // the current child is taken out
    std::vector<OutlineText::Element> elements;
};

}  // namespace ofd
