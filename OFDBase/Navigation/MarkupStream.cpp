/*
 * Finds the markup of an XML text that arrives in pieces, without parsing it or joining the
 * pieces. feed hands over a piece, and next is then called until it returns nothing, since the
 * following feed drops whatever was not yet read. All progress lives in the state and its helper
 * fields, so a tag, quoted value or comment may be cut at any byte and is resumed in the next
 * piece. Offsets count from the start of the whole text; before keeps the two bytes ahead of the
 * piece for looking back across a cut.
 */
#include "Navigation/MarkupStream.h"

#include <algorithm>
#include <cstring>

namespace ofd {
namespace {

// Bytes looked up, as a tag's bytes are most of a part's: those that end a tag's name, and those that end
// the tag or start a quoted value in it.
struct ByteTable {
    // The constructor's is() sets all entries to false first. The casts to unsigned char matter
    // where char is signed: a byte of 0x80 or more would otherwise be a negative index.
    constexpr explicit ByteTable(std::string_view bytes) : is()
    {
        for (const char c : bytes)
            is[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool operator[](unsigned char c) const { return is[c]; }
    bool is[256];
};
constexpr ByteTable kEndsName(" \t\r\n/>");
constexpr ByteTable kEndsTagOrValue(">\"'");

// The one local name that next reports on; its length is also the most that addToName stores.
constexpr std::string_view kOutlines = "Outlines";

}  // namespace

void MarkupStream::feed(std::string_view text)
{
    // Once a zero byte was met the text is over: later pieces count as empty and fed stands still.
    if (zeroSeen)
        text = {};
    // A piece of no bytes may point at none (the data of an empty part): memchr is not asked about it.
    const void *zero = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size());
    if (zero != nullptr) {
        text = text.substr(0, size_t(static_cast<const char *>(zero) - text.data()));
        zeroSeen = true;
    }
    // beforeNext holds the last two bytes fed so far and must be saved before it takes this
    // piece's end. After "ab" and then "c", before is "ab" and beforeNext is "bc".
    std::copy(beforeNext, beforeNext + 2, before);
    if (text.size() >= 2) {
        beforeNext[0] = text[text.size() - 2];
        beforeNext[1] = text.back();
    } else if (text.size() == 1) {
        beforeNext[0] = beforeNext[1];
        beforeNext[1] = text[0];
    }
    // Only a view is kept, so the caller's bytes must stay in place while next reads this piece.
    piece = text;
    pieceStart = fed;
    fed += text.size();
    at = 0;
}

// The offset of the '<' of a markup that has begun but not ended, which tells from where the text
// is still needed.
std::optional<size_t> MarkupStream::openMarkup() const
{
    if (state == State::Text || state == State::Failed)
        return std::nullopt;
    return current.begin;
}

char MarkupStream::byteAt(size_t offset) const
{
    // Reaches back at most two bytes before the piece: offset pieceStart - 1 is before[1],
    // pieceStart - 2 is before[0]. That is enough, as the callers look back from a '>' in the
    // piece, by two bytes at most.
    return offset >= pieceStart ? piece[offset - pieceStart] : before[2 - (pieceStart - offset)];
}

void MarkupStream::addToName(std::string_view part)
{
    // Called once for each part of a name cut between pieces, such as "ofd:Out" and "lines". The
    // first colon discards everything gathered so far, including a prefix found too long; a later
    // colon belongs to the local name.
    if (!colonSeen) {
        const size_t colon = part.find(':');
        if (colon != std::string_view::npos) {
            colonSeen = true;
            localSize = 0;
            localTooLong = false;
            part.remove_prefix(colon + 1);
        }
    }
    // More bytes than kOutlines has cannot match, so they are not stored, which also bounds the
    // copy into localName.
    if (localTooLong || localSize + part.size() > kOutlines.size()) {
        localTooLong = true;
        return;
    }
    std::memcpy(localName + localSize, part.data(), part.size());
    localSize += part.size();
}

// Called after each byte that follows "<!" or "<?" is gathered. False means that the bytes could
// still become a comment or character data opening, so the state stays Opening and one more byte
// is needed.
bool MarkupStream::classify()
{
    const char first = opening[0];
    if (first == '!') {
        constexpr std::string_view kComment = "!--";
        constexpr std::string_view kCharacterData = "![CDATA[";
        const std::string_view sofar(opening, openingSize);
        if (sofar == kComment || sofar == kCharacterData) {
            terminator = sofar == kComment ? "-->" : "]]>";
            // The content starts after the whole opening, four bytes on for "<!--", so that the
            // opening's dashes cannot serve as part of the terminator.
            contentStart = current.begin + 1 + sofar.size();
            state = State::Terminated;
            return true;
        }
        if (kComment.substr(0, sofar.size()) == sofar || kCharacterData.substr(0, sofar.size()) == sofar)
            return false;
        // A declaration, scanned from after "<!": the bytes before the last are of "--" or "[CDATA[", so only
        // their brackets count; the last is scanned again from the piece.
        state = State::Declaration;
        brackets = 0;
        // For "<![I" the '[' is counted here and the 'I' is read again, which leaves brackets at
        // 1. Going back one is possible because the last byte came from this piece.
        for (size_t index = 1; index + 1 < openingSize; ++index)
            brackets += opening[index] == '[' ? 1 : 0;
        --at;
        return true;
    }
    if (first == '?') {
        terminator = "?>";
        contentStart = current.begin + 2;
        state = State::Terminated;
        return true;
    }
    openTag();
    return true;
}

void MarkupStream::openTag()
{
    const bool endTag = opening[0] == '/';
    current.kind = endTag ? Kind::EndTag : Kind::StartTag;
    contentStart = current.begin + (endTag ? 2 : 1);  // where the name starts
    // The first byte of a start tag already belongs to its name, so it is read again in the Name
    // state; the '/' of an end tag is not.
    if (!endTag)
        --at;
    colonSeen = false;
    localSize = 0;
    localTooLong = false;
    state = State::Name;
}

// Moves from (next's position) onwards; true once the declaration has ended, false at a quote or
// at the end of the piece. In <!DOCTYPE a [<!ENTITY b "]>">]> the quoted "]>" is skipped, the
// inner '>' is passed over at brackets 1, and the last one ends the declaration.
bool MarkupStream::scanDeclaration(size_t &from)
{
    for (; from < piece.size(); ++from) {
        const char c = piece[from];
        if (c == '"' || c == '\'') {
            quote = c;
            state = State::DeclarationQuote;
            ++from;
            return false;
        }
        if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            // Held at zero, as a stray ']' would otherwise make the count negative and keep the
            // closing '>' from being seen.
            brackets = std::max(0, brackets - 1);
        } else if (c == '>' && brackets == 0) {
            ++from;
            current.end = pieceStart + from;
            return true;
        }
    }
    return false;
}

// Nothing returned means that this piece is used up, not that the text has ended. Each round
// either moves at forward or changes the state, and a markup is returned as soon as its '>' is
// read.
std::optional<MarkupStream::Markup> MarkupStream::next()
{
    const char *const data = piece.data();
    const size_t size = piece.size();
    while (at < size) {
        switch (state) {
        case State::Text: {
            // Markup mostly follows markup: the next byte is looked at before the search.
            const void *found = data[at] == '<' ? data + at : std::memchr(data + at, '<', size - at);
            if (found == nullptr) {
                at = size;
                break;
            }
            at = size_t(static_cast<const char *>(found) - data) + 1;
            current = Markup();
            current.begin = pieceStart + at - 1;
            openingSize = 0;
            state = State::Opening;
            break;
        }
        case State::Opening:
            opening[openingSize++] = data[at++];
            if (openingSize == 1 && opening[0] != '!' && opening[0] != '?')
                openTag();
            else
                classify();
            break;
        case State::Name: {
            const size_t start = at;
            while (at < size && !kEndsName[static_cast<unsigned char>(data[at])])
                ++at;
            if (lookingAtNames)
                addToName(piece.substr(start, at - start));
            if (at < size) {
                current.nameEnd = pieceStart + at;
                // "<>" and "</>" end the name where it should start. That stops the scan for good,
                // as nothing leads out of Failed.
                state = current.nameEnd == contentStart ? State::Failed : State::Tag;  // no name: no tag
            }
            break;
        }
        case State::Tag:
            for (; at < size; ++at) {
                const char c = data[at];
                if (!kEndsTagOrValue[static_cast<unsigned char>(c)])
                    continue;
                if (c == '"' || c == '\'') {
                    quote = c;
                    state = State::TagQuote;
                    ++at;
                    // Leaves only the for loop; the switch then goes on with TagQuote.
                    break;
                }
                if (c == '>') {
                    // Made from its parts, not copied from current just written in part: a markup per tag.
                    const size_t end = pieceStart + at + 1;
                    // The '/' of an empty tag may be the last byte of the piece before, so it is
                    // read through byteAt.
                    const Kind kind =
                        current.kind != Kind::EndTag && byteAt(end - 2) == '/' ? Kind::EmptyTag : current.kind;
                    const bool named = lookingAtNames && !localTooLong &&
                                       std::string_view(localName, localSize) == kOutlines;
                    ++at;
                    state = State::Text;
                    return Markup{kind, current.begin, end, current.nameEnd, named};
                }
            }
            break;
        case State::TagQuote:
        case State::DeclarationQuote: {
            // Only the same quote character closes the value, so '>' and the other quote have no
            // effect inside it.
            const void *found = std::memchr(data + at, quote, size - at);
            at = found == nullptr ? size : size_t(static_cast<const char *>(found) - data) + 1;
            if (found != nullptr)
                state = state == State::TagQuote ? State::Tag : State::Declaration;
            break;
        }
        case State::Terminated: {
            const void *found = std::memchr(data + at, '>', size - at);
            if (found == nullptr) {
                at = size;
                break;
            }
            at = size_t(static_cast<const char *>(found) - data) + 1;
            const size_t end = pieceStart + at;
            // The terminators end in '>', so a search for that byte is enough, and the one or two
            // bytes before it are compared, across a cut if need be. "<!-->" does not close
            // itself: its end is 5, while contentStart 4 plus 3 asks for at least 7.
            const size_t termBegin = end - terminator.size();
            if (end >= contentStart + terminator.size() && byteAt(termBegin) == terminator[0] &&
                (terminator.size() < 3 || byteAt(termBegin + 1) == terminator[1])) {
                current.end = end;
                state = State::Text;
                return current;
            }
            break;
        }
        case State::Declaration:
            if (scanDeclaration(at)) {
                state = State::Text;
                return current;
            }
            break;
        case State::Failed:
            at = size;
            break;
        }
    }
    return std::nullopt;
}

}  // namespace ofd
