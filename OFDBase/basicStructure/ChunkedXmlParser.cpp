#include "basicStructure/ChunkedXmlParser.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ofd {
namespace {

enum class Kind {
    Text,      // characters up to the next '<'
    StartTag,  // an element's start tag: the element goes on until its end tag
    EmptyTag,  // an element complete in one tag
    EndTag,
    Other,     // a CDATA section, a DOCTYPE, or a comment or processing instruction the parse keeps
    Unkept,    // a comment or processing instruction the parse's options keep nothing of
    Unknown,   // anything else, or a tag the text ends in: left to the whole parse
};

struct Token {
    Kind kind = Kind::Unknown;
    std::size_t end = 0;    // just past the token; for an Unknown one, how far it was looked at (npos: to the end)
    std::string_view name;  // of a start or end tag
};

constexpr std::size_t npos = std::string_view::npos;

// The characters the parser takes for blanks, for the first character of a name and for the others.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::size_t nameEnd(std::string_view text, std::size_t at)
{
    while (at < text.size() && isNameChar(text[at]))
        ++at;
    return at;
}

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

// Where a construct that starts at `from` ends: just past the first `close` after it (npos when none).
std::size_t pastClose(std::string_view text, std::size_t from, std::string_view close)
{
    const std::size_t found = text.find(close, from);
    return found == npos ? npos : found + close.size();
}

Token tagEndingAt(Kind kind, std::size_t end, std::string_view name = {})
{
    return end == npos ? Token{Kind::Unknown, npos, {}} : Token{kind, end, name};
}

// A start tag from at: its name, then attributes whose quoted values may hold '>', up to '>' or "/>".
Token startTag(std::string_view text, std::size_t at)
{
    const std::size_t afterName = nameEnd(text, at + 1);
    const std::string_view name = text.substr(at + 1, afterName - at - 1);
    for (std::size_t pos = afterName; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"' || c == '\'') {
            pos = text.find(c, pos + 1);
            if (pos == npos)
                return {Kind::Unknown, npos, {}};
        } else if (c == '>') {
            return {text[pos - 1] == '/' ? Kind::EmptyTag : Kind::StartTag, pos + 1, name};
        }
    }
    return {Kind::Unknown, npos, {}};
}

// An end tag from at: "</", a name, blanks and '>'.
Token endTag(std::string_view text, std::size_t at)
{
    const std::size_t afterName = nameEnd(text, at + 2);
    std::size_t pos = afterName;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos >= text.size() || text[pos] != '>')
        return {Kind::Unknown, pos, {}};
    return {Kind::EndTag, pos + 1, text.substr(at + 2, afterName - at - 2)};
}

// Past a quoted string, a processing instruction or a comment inside a DOCTYPE, as the parser reads them; npos
// when the text ends first or when anything else starts there, which the parser refuses.
std::size_t pastDoctypePrimitive(std::string_view text, std::size_t at)
{
    const char c = text[at];
    if (c == '"' || c == '\'') {
        const std::size_t close = text.find(c, at + 1);
        return close == npos ? npos : close + 1;
    }
    if (startsWith(text, at, "<?"))
        return pastClose(text, at + 2, "?>");
    if (startsWith(text, at, "<!--"))
        return pastClose(text, at + 4, "-->");
    return npos;
}

// Past a conditional section "<![ ... ]]>" inside a DOCTYPE, the sections nested in it included.
std::size_t pastDoctypeSection(std::string_view text, std::size_t at)
{
    std::size_t depth = 0;
    for (std::size_t pos = at + 3; pos < text.size();) {
        if (startsWith(text, pos, "<![")) {
            pos += 3;
            ++depth;
        } else if (startsWith(text, pos, "]]>")) {
            pos += 3;
            if (depth-- == 0)
                return pos;
        } else {
            ++pos;
        }
    }
    return npos;
}

// A DOCTYPE, its internal subset included, read as the parser reads it: declarations "<!...>" nest, quoted
// strings, comments and processing instructions are passed over whole, and conditional sections up to their
// "]]>". The parser keeps nothing of it unless asked to, yet checks it, so it goes to the parser with its piece.
Token doctype(std::string_view text, std::size_t at)
{
    std::size_t depth = 0;
    for (std::size_t pos = at + 2; pos < text.size();) {
        const char c = text[pos];
        if (startsWith(text, pos, "<!") && !startsWith(text, pos + 2, "-")) {
            if (startsWith(text, pos + 2, "[")) {
                pos = pastDoctypeSection(text, pos);
                if (pos == npos)
                    return {Kind::Unknown, npos, {}};
            } else {
                pos += 2;
                ++depth;
            }
        } else if (c == '<' || c == '"' || c == '\'') {
            pos = pastDoctypePrimitive(text, pos);
            if (pos == npos)
                return {Kind::Unknown, npos, {}};
        } else if (c == '>') {
            if (depth == 0)
                return {Kind::Other, pos + 1, {}};
            --depth;
            ++pos;
        } else {
            ++pos;
        }
    }
    return {Kind::Unknown, npos, {}};
}

// A processing instruction (the XML declaration among them): the parser reads a name, then anything up to
// "?>"; it keeps nothing of one its options do not ask for.
Token instruction(std::string_view text, std::size_t at, unsigned options)
{
    if (at + 2 >= text.size() || !isNameStart(text[at + 2]))
        return tagEndingAt(Kind::Other, pastClose(text, at + 2, "?>"));
    const std::size_t targetEnd = nameEnd(text, at + 2);
    const std::string_view target = text.substr(at + 2, targetEnd - at - 2);
    const bool declaration = target.size() == 3 && (target[0] | ' ') == 'x' && (target[1] | ' ') == 'm' &&
                             (target[2] | ' ') == 'l';
    const bool kept = (options & (declaration ? pugi::parse_declaration : pugi::parse_pi)) != 0;
    return tagEndingAt(kept ? Kind::Other : Kind::Unkept, pastClose(text, targetEnd, "?>"));
}

Token tokenAt(std::string_view text, std::size_t at, unsigned options)
{
    if (text[at] != '<') {
        const std::size_t next = text.find('<', at);
        return {Kind::Text, next == npos ? text.size() : next, {}};
    }
    if (at + 1 >= text.size())
        return {};
    const char next = text[at + 1];
    if (next == '/')
        return endTag(text, at);
    if (next == '?')
        return instruction(text, at, options);
    if (startsWith(text, at, "<!--"))
        return tagEndingAt((options & pugi::parse_comments) ? Kind::Other : Kind::Unkept, pastClose(text, at + 4, "-->"));
    if (startsWith(text, at, "<![CDATA["))
        return tagEndingAt(Kind::Other, pastClose(text, at + 9, "]]>"));
    if (startsWith(text, at, "<!DOCTYPE"))
        return doctype(text, at);
    if (isNameStart(next))
        return startTag(text, at);
    return {};
}

bool isBlankText(std::string_view text)
{
    for (const char c : text) {
        if (!isBlank(c))
            return false;
    }
    return true;
}

bool holdsElement(const pugi::xml_node &node)
{
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() == pugi::node_element)
            return true;
    }
    return false;
}

}  // namespace

ChunkedXmlParser::ChunkedXmlParser(unsigned options, std::size_t chunkBytes, std::size_t maxNodeBytes)
    : options(options), chunkBytes(chunkBytes), maxNodeBytes(maxNodeBytes)
{
}

ChunkedXmlParser::Outcome ChunkedXmlParser::parse(pugi::xml_document &document, std::string_view text,
                                              const std::function<bool()> &stop)
{
    start(document);
    // The whole text is there: nothing waits for more, and nothing is copied but the pieces the parser reads.
    return *scan(text, 0, true, stop);
}

void ChunkedXmlParser::start(pugi::xml_document &document)
{
    target = &document;
    document.reset();
    parsed = pugi::xml_parse_result();
    chunksParsed = 0;
    longestNode = 0;
    open.assign(1, document);
    openInPiece.clear();
    at = 0;
    pieceStart = 0;
    cut = false;
    lastTextStart = npos;
    held.clear();
    heldFrom = 0;
    wanted = 0;
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::feed(std::string_view piece, bool last,
                                                                const std::function<bool()> &stop)
{
    // Room for the longest node a text may hold and the pieces around it, made once in large pages: memory
    // is taken only where text is written, and a long tag is never moved, nor given new memory, as it grows.
    const std::size_t room = maxNodeBytes + maxNodeBytes / 4 + 2 * chunkBytes;
    if (held.capacity() < room)
        held.reserve(room);
    held.append(piece.data(), piece.size());
    if (!last && heldFrom + held.size() < wanted)
        return std::nullopt;
    const std::optional<Outcome> outcome = scan(held, heldFrom, last, stop);
    if (outcome) {
        // A text left to the whole parse may still be held whole (wholeTextHeld).
        if (*outcome != Outcome::Unhandled)
            largepages::Text().swap(held);
        return outcome;
    }
    // Only the text from the current piece's start on is read again; what lies before it is dropped once it
    // is at least half of what is held, so that each byte is moved a bounded number of times.
    const std::size_t unneeded = pieceStart - heldFrom;
    if (unneeded > 0 && unneeded >= held.size() / 2) {
        held.erase(0, unneeded);
        heldFrom = pieceStart;
    }
    return std::nullopt;
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::scan(std::string_view text, std::size_t base, bool last,
                                                                const std::function<bool()> &stop)
{
    // Positions are offsets into the whole text; `text` holds it from `base` on.
    const auto from = [&](std::size_t begin, std::size_t end) { return text.substr(begin - base, end - begin); };
    const std::size_t textEnd = base + text.size();
    const auto unhandled = [this] {
        target->reset();
        return Outcome::Unhandled;
    };
    while (at < textEnd) {
        Token token = tokenAt(text, at - base, options);
        if (token.end != npos)
            token.end += base;
        // A token the text held so far may not end where the whole text ends it: read again once a quarter
        // more than it spans has come, so that a long one is looked at a few times at most.
        if (!last && (token.kind == Kind::Unknown || token.end >= textEnd)) {
            wanted = textEnd + std::max(chunkBytes, (textEnd - at) / 4);
            return std::nullopt;
        }
        const std::size_t reach = std::min(std::max(token.end, at), textEnd);
        // A comment or instruction the tree keeps nothing of is no node of it, and one of a piece or more is
        // left out of the pieces: the parser never reads it, so that its length costs no call that hears no stop.
        const bool leftOut = token.kind == Kind::Unkept && reach - at >= chunkBytes;
        if (reach - at > maxNodeBytes && !leftOut) {
            target->reset();
            longestNode = reach - at;
            return Outcome::TooLarge;
        }
        if (token.kind == Kind::Unknown)
            return unhandled();
        if (token.kind == Kind::EndTag && !openInPiece.empty()) {
            openInPiece.pop_back();
        } else if (token.kind == Kind::EndTag) {
            // The end of the element the piece lies in: checked here, where the parser no longer sees it.
            if (open.size() == 1 || token.name != open.back().name() ||
                !appendChunk(open.back(), from(pieceStart, at), pieceStart == 0))
                return unhandled();
            // Blanks just before an end tag stay when they are the element's only node, which a fragment that
            // ends in them cannot tell.
            if (lastTextStart != npos && isBlankText(from(lastTextStart, at)) && !open.back().first_child())
                return unhandled();
            open.pop_back();
            pieceStart = token.end;
        } else if (token.kind != Kind::Text && (at - pieceStart >= chunkBytes || leftOut)) {
            // A cut before this tag: the elements still open are made from their start tags, and what lies
            // inside them so far is appended to them.
            for (const Span &tag : openInPiece) {
                if (!appendChunk(open.back(), from(pieceStart, tag.begin), pieceStart == 0) ||
                    !appendStartTag(open.back(), from(tag.begin, tag.end)))
                    return unhandled();
                open.push_back(open.back().last_child());
                pieceStart = tag.end;
            }
            openInPiece.clear();
            if (!appendChunk(open.back(), from(pieceStart, at), pieceStart == 0))
                return unhandled();
            cut = true;
            pieceStart = leftOut ? token.end : at;
            if (stop && stop()) {
                parsed.status = pugi::status_internal_error;
                parsed.offset = static_cast<std::ptrdiff_t>(at);
                return Outcome::Stopped;
            }
        }
        if (token.kind == Kind::StartTag)
            openInPiece.push_back({at, token.end});
        lastTextStart = token.kind == Kind::Text ? at : npos;
        at = token.end;
    }
    if (!last)
        return std::nullopt;
    // An element left open is the whole parse's error to report. A text never cut is parsed whole: as one
    // piece it would only be copied.
    if (open.size() > 1 || !openInPiece.empty() || !cut ||
        !appendChunk(*target, from(pieceStart, textEnd), pieceStart == 0) || !holdsElement(*target))
        return unhandled();
    parsed.status = pugi::status_ok;
    parsed.encoding = pugi::encoding_utf8;
    return Outcome::Parsed;
}

bool ChunkedXmlParser::appendChunk(pugi::xml_node parent, std::string_view piece, bool textStart)
{
    if (piece.empty())
        return true;
    // The parser skips a byte-order mark that begins what it is given; inside the text it is a character.
    if (!textStart && startsWith(piece, 0, "\xEF\xBB\xBF"))
        return false;
    ++chunksParsed;
    const pugi::xml_parse_status status =
        parent.append_buffer(piece.data(), piece.size(), options, pugi::encoding_utf8).status;
    // A piece without an element is no document of its own, but its nodes are appended all the same.
    return status == pugi::status_ok || status == pugi::status_no_document_element;
}

bool ChunkedXmlParser::appendStartTag(pugi::xml_node parent, std::string_view tag)
{
    // "<name attributes>" made "<name attributes/>": the element with its attributes and nothing inside.
    std::string element(tag.substr(0, tag.size() - 1));
    element += "/>";
    ++chunksParsed;
    return parent.append_buffer(element.data(), element.size(), options, pugi::encoding_utf8) &&
           parent.last_child().type() == pugi::node_element;
}

}  // namespace ofd
