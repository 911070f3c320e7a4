/*
 * Copies a document root's text piece by piece, leaving out its outline elements and noting where
 * they were. Each add() feeds the markup scanner and hands its results to take(), a state machine
 * that goes from before the root, between and inside its children, to past them. Offsets count
 * from the text's start, and keptUpTo divides what is already kept or skipped from what is still
 * to come. finish() is called once, last, as it moves the results out.
 */
#include "Navigation/OutlineSplitter.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ofd {

using Kind = MarkupStream::Kind;

void OutlineSplitter::add(std::string_view text)
{
    pieceStart = stream.size();
    stream.feed(text);
    // Cuts the piece where the stream did, at a zero byte, so nothing past the text's end is kept.
    piece = text.substr(0, stream.size() - pieceStart);
    while (state != State::Rest) {
        const std::optional<MarkupStream::Markup> markup = stream.next();
        if (!markup)
            break;
        take(*markup);
    }
    if (state == State::InChild && inTaken)
        keptUpTo = stream.size();
    else
        keepUntil(stream.size());
}

size_t OutlineSplitter::settled() const
{
    // With 100 bytes kept, nothing taken out and a tag open since offset 95, 95 bytes are settled:
    // that tag may yet prove an outline's.
    const std::optional<size_t> open = stream.openMarkup();
    // Bytes of this piece not handed on yet are not in the kept text.
    return state == State::Children && open ? keptText.size() - (keptUpTo - std::min(*open, keptUpTo))
                                            : keptText.size();
}

// Needs an offset from keptUpTo up to the piece's end; a smaller one would wrap the length.
void OutlineSplitter::keepUntil(size_t offset)
{
    keptText.append(piece.data() + (keptUpTo - pieceStart), offset - keptUpTo);
    keptUpTo = offset;
}

void OutlineSplitter::take(const MarkupStream::Markup &markup)
{
    switch (state) {
    case State::BeforeRoot:
        if (markup.kind == Kind::StartTag) {
            root = markup;
            state = State::Children;
            stream.lookAtNames(true);
        } else if (markup.kind != Kind::Other) {
            state = State::Rest;  // no root element to take children from
        }
        return;
    case State::Children:
        if (markup.kind == Kind::EndTag) {
            state = State::Rest;
            return;
        }
        if (markup.kind == Kind::Other)
            return;
        inTaken = markup.namedOutlines;
        if (inTaken) {
            // If a piece ended at 100 inside a tag begun at 91, those 9 bytes were kept and are
            // cut off again below.
            if (markup.begin >= keptUpTo) {
                keepUntil(markup.begin);
            } else {
                // Its start arrived with an earlier piece, and was kept.
                keptText.resize(keptText.size() - (keptUpTo - markup.begin));
            }
            keptUpTo = markup.end;
            // Already final for an empty tag; for a start tag both ends are set again at its end
            // tag.
            elements.push_back({markup.begin, markup.end, markup.end});
        }
        if (markup.kind == Kind::StartTag) {
            state = State::InChild;
            depth = 1;
            stream.lookAtNames(false);
        }
        return;
    case State::InChild:
        if (markup.kind == Kind::StartTag) {
            ++depth;
        } else if (markup.kind == Kind::EndTag && --depth == 0) {
            if (inTaken) {
                elements.back().contentEnd = markup.begin;
                elements.back().end = markup.end;
                keptUpTo = markup.end;
            }
            state = State::Children;
            stream.lookAtNames(true);
        }
        return;
    case State::Rest:
        return;
    }
}

OutlineText::Places OutlineSplitter::finish(largepages::Text &rest)
{
    OutlineText::Places places;
    // An element not closed runs to the text's end.
    if (state == State::InChild && inTaken)
        elements.back().contentEnd = elements.back().end = stream.size();
    if (root && !elements.empty()) {
        // The root's start tag comes before any element taken, so it is in the kept text where it was.
        places.rootStartTag.assign(keptText.data() + root->begin, root->end - root->begin);
        // A root at 40 with nameEnd 53 gives the 12 characters of "ofd:Document".
        const std::string rootName(keptText.data() + root->begin + 1, root->nameEnd - root->begin - 1);
        places.rootEndTag = "</" + rootName + ">";
        places.elements = std::move(elements);
    }
    rest = std::move(keptText);
    return places;
}

}  // namespace ofd
