#include "basicStructure/ChunkedXmlParser.h"

#include "basicStructure/StartTagReader.h"
#include "basicStructure/XmlCharacters.h"
#include "basicStructure/XmlMemory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ofd {
namespace {

using xmlchars::isBlank;
using xmlchars::isNameChar;
using xmlchars::isNameStart;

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
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

// How far the searches for where a comment, instruction or section ends have read, and where the one for the
// token being scanned may take up again (a long one that has not arrived whole is looked at once more with each
// piece).
struct CloseSearch {
    std::size_t resumeFrom = 0;  // in the text scanned; 0 when the search starts at the construct
    std::size_t looked = 0;      // bytes read by all searches
};

// Where a construct whose close may begin at `from` ends: just past the first `close` after it (npos when
// none). The close's last byte is found with memchr and the bytes before it compared: linear on any text, a run
// of '-' in a comment included.
std::size_t pastClose(std::string_view text, std::size_t from, std::string_view close, CloseSearch &search)
{
    from = std::max(from, search.resumeFrom);
    const std::size_t lead = close.size() - 1;
    for (std::size_t pos = from + lead; pos < text.size(); ++pos) {
        const void *found = std::memchr(text.data() + pos, close.back(), text.size() - pos);
        if (found == nullptr) {
            search.looked += text.size() - pos;
            return npos;
        }
        const std::size_t hit = std::size_t(static_cast<const char *>(found) - text.data());
        search.looked += hit + 1 - pos;
        pos = hit;
        if (text.compare(pos - lead, lead, close.substr(0, lead)) == 0)
            return pos + 1;
    }
    return npos;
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
std::size_t pastDoctypePrimitive(std::string_view text, std::size_t at, CloseSearch &search)
{
    const char c = text[at];
    if (c == '"' || c == '\'') {
        const std::size_t close = text.find(c, at + 1);
        return close == npos ? npos : close + 1;
    }
    if (startsWith(text, at, "<?"))
        return pastClose(text, at + 2, "?>", search);
    if (startsWith(text, at, "<!--"))
        return pastClose(text, at + 4, "-->", search);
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
Token doctype(std::string_view text, std::size_t at, std::size_t &looked)
{
    // The subset's comments are searched from their start each time: the DOCTYPE is read again whole anyway.
    CloseSearch search;
    const struct Counted {
        CloseSearch &search;
        std::size_t &looked;
        ~Counted() { looked += search.looked; }
    } counted{search, looked};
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
            pos = pastDoctypePrimitive(text, pos, search);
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

// Whether the options keep an instruction of that target (the XML declaration's is "xml").
bool keepsInstruction(std::string_view target, unsigned options)
{
    const bool declaration = target.size() == 3 && (target[0] | ' ') == 'x' && (target[1] | ' ') == 'm' &&
                             (target[2] | ' ') == 'l';
    return (options & (declaration ? pugi::parse_declaration : pugi::parse_pi)) != 0;
}

// A processing instruction (the XML declaration among them): the parser reads a name, then anything up to
// "?>"; it keeps nothing of one its options do not ask for.
Token instruction(std::string_view text, std::size_t at, unsigned options, CloseSearch &search)
{
    if (at + 2 >= text.size() || !isNameStart(text[at + 2]))
        return tagEndingAt(Kind::Other, pastClose(text, at + 2, "?>", search));
    const std::size_t targetEnd = nameEnd(text, at + 2);
    const bool kept = keepsInstruction(text.substr(at + 2, targetEnd - at - 2), options);
    return tagEndingAt(kept ? Kind::Other : Kind::Unkept, pastClose(text, targetEnd, "?>", search));
}

// The close of a comment or instruction at `at` that the options keep nothing of, once so much of it has
// arrived that it is known to be one, with where its close may begin; empty otherwise.
std::string_view unkeptClose(std::string_view text, std::size_t at, unsigned options, std::size_t &closeFrom)
{
    if (startsWith(text, at, "<!--")) {
        closeFrom = at + 4;
        return (options & pugi::parse_comments) ? std::string_view() : "-->";
    }
    if (!startsWith(text, at, "<?") || at + 2 >= text.size() || !isNameStart(text[at + 2]))
        return {};
    closeFrom = nameEnd(text, at + 2);
    if (closeFrom >= text.size() || keepsInstruction(text.substr(at + 2, closeFrom - at - 2), options))
        return {};
    return "?>";
}

Token tokenAt(std::string_view text, std::size_t at, unsigned options, CloseSearch &search)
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
        return instruction(text, at, options, search);
    if (startsWith(text, at, "<!--"))
        return tagEndingAt((options & pugi::parse_comments) ? Kind::Other : Kind::Unkept,
                           pastClose(text, at + 4, "-->", search));
    if (startsWith(text, at, "<![CDATA["))
        return tagEndingAt(Kind::Other, pastClose(text, at + 9, "]]>", search));
    if (startsWith(text, at, "<!DOCTYPE"))
        return doctype(text, at, search.looked);
    if (isNameStart(next))
        return startTag(text, at);
    return {};
}

// A byte the parser, reading the text's last byte apart, reads as it reads it inside the text: it looks back at
// the last byte only where it might have ended a tag, comment, section, instruction or end tag's name.
bool readsAsAnyByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return isBlank(c) || u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
           c == '.' || c == '_' || c == ':';
}

// How a text whose last token is of this kind ends, for a parse that reads its last byte apart. A start tag's
// attributes are not looked into here: one the text ends with may fail the parser at that byte.
ChunkedXmlParser::Ending endingOf(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return ChunkedXmlParser::Ending::Text;
    case Kind::EndTag:
    case Kind::Other:
    case Kind::Unkept:
        return ChunkedXmlParser::Ending::Tag;
    default:
        return ChunkedXmlParser::Ending::Unfinished;
    }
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

ChunkedXmlParser::ChunkedXmlParser(unsigned options, std::size_t chunkBytes, std::size_t maxNodeBytes, bool inPlace)
    : options(options), chunkBytes(chunkBytes), maxNodeBytes(maxNodeBytes), inPlace(inPlace)
{
}

ChunkedXmlParser::Outcome ChunkedXmlParser::parse(pugi::xml_document &document, std::string_view text,
                                              const std::function<bool()> &stop)
{
    start(document);
    // The whole text is there: nothing waits for more, and nothing is copied but the pieces the parser reads.
    return *scan(Window{text, 0, true}, stop);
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
    textEnding = Ending::Unfinished;
    held.clear();
    heldFrom = 0;
    wanted = 0;
    unfinishedAt = npos;
    searchedTo = 0;
    closeSearchBytes = 0;
    passing = {};
    lastStopLook = 0;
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
    std::optional<Outcome> outcome;
    if (!passing.empty()) {
        outcome = passOn(last, stop);
        if (!outcome && !passing.empty())
            return std::nullopt;
    }
    if (!outcome && !last && heldFrom + held.size() < wanted)
        return std::nullopt;
    if (!outcome)
        outcome = scan(Window{held, heldFrom, last}, stop);
    if (outcome) {
        // A text left to the whole parse may still be held whole (wholeTextHeld).
        if (*outcome != Outcome::Unhandled)
            largepages::Text().swap(held);
        return outcome;
    }
    if (!passing.empty())
        return std::nullopt;  // held from where the close may begin
    // Only the text from the current piece's start on is read again; what lies before it is dropped once it
    // is at least half of what is held, so that each byte is moved a bounded number of times.
    const std::size_t unneeded = pieceStart - heldFrom;
    if (unneeded > 0 && unneeded >= held.size() / 2) {
        held.erase(0, unneeded);
        heldFrom = pieceStart;
    }
    return std::nullopt;
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::passOver(const Window &window, std::string_view close,
                                                                    std::size_t closeFrom,
                                                                    const std::function<bool()> &stop)
{
    // What lies before it is a piece of its own; the next begins past its close.
    if (const std::optional<Outcome> ended = cutBefore(window, at, stop))
        return ended;
    passing = close;
    passStart = at;
    // Only the bytes its close may begin in are kept: those its search has not passed.
    const std::size_t keepFrom = std::max(closeFrom, window.end() - std::min(window.end(), close.size() - 1));
    held.erase(0, keepFrom - heldFrom);
    heldFrom = keepFrom;
    lastStopLook = keepFrom;
    return std::nullopt;
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::passOn(bool last, const std::function<bool()> &stop)
{
    CloseSearch search;
    const std::size_t end = pastClose(held, 0, passing, search);
    closeSearchBytes += search.looked;
    if (end != npos) {
        passing = {};
        held.erase(0, end);
        heldFrom += end;
        at = pieceStart = heldFrom;
        lastTextStart = npos;
        textEnding = Ending::Tag;
        unfinishedAt = npos;
        wanted = 0;
        return std::nullopt;
    }
    if (last) {
        // The text ends inside it. Longer than a node may be, it is refused as a text read whole refuses it;
        // else the parser's search for its close fails at the text's last byte, which it reads apart (and which
        // only a parse where the text lies can tell).
        const std::size_t textEnd = heldFrom + held.size();
        if (textEnd - passStart > maxNodeBytes) {
            target->reset();
            longestNode = textEnd - passStart;
            return Outcome::TooLarge;
        }
        parsed.status = passing == "-->" ? pugi::status_bad_comment : pugi::status_bad_pi;
        parsed.offset = static_cast<std::ptrdiff_t>(textEnd - 1);
        parsed.encoding = pugi::encoding_utf8;
        return inPlace ? unhandled() : Outcome::Parsed;
    }
    const std::size_t passed = held.size() - std::min(held.size(), passing.size() - 1);
    held.erase(0, passed);
    heldFrom += passed;
    if (heldFrom - lastStopLook >= chunkBytes) {
        lastStopLook = heldFrom;
        if (stop && stop())
            return stoppedAt(heldFrom);
    }
    return std::nullopt;
}

ChunkedXmlParser::Outcome ChunkedXmlParser::unhandled()
{
    target->reset();
    return Outcome::Unhandled;
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::scan(const Window &window, const std::function<bool()> &stop)
{
    const std::size_t windowEnd = window.end();
    while (at < windowEnd) {
        // A comment, instruction or section whose end had not arrived is searched on from where its search
        // stopped (less the close's length), never from its start again.
        CloseSearch search;
        if (unfinishedAt == at && searchedTo > window.base + 2)
            search.resumeFrom = searchedTo - 2 - window.base;
        Token token = tokenAt(window.text, at - window.base, options, search);
        closeSearchBytes += search.looked;
        if (token.end != npos)
            token.end += window.base;
        // A token the text held so far may not end where the whole text ends it: read again once a quarter
        // more than it spans has come, so that a long one is looked at a few times at most.
        if (!window.last && (token.kind == Kind::Unknown || token.end >= windowEnd)) {
            // A comment or instruction kept nothing of, a piece long (and longer than the few bytes held anyway)
            // and still arriving, is passed over as the rest of it comes, never held.
            std::size_t closeFrom = 0;
            const std::string_view close =
                token.kind == Kind::Unknown && windowEnd - at >= std::max(chunkBytes, kLookahead)
                    ? unkeptClose(window.text, at - window.base, options, closeFrom)
                    : std::string_view();
            if (!close.empty())
                return passOver(window, close, closeFrom + window.base, stop);
            // A close found just at the window's end is found again.
            unfinishedAt = at;
            searchedTo = token.kind == Kind::Unknown ? windowEnd : 0;
            wanted = windowEnd + std::max(chunkBytes, (windowEnd - at) / 4);
            return std::nullopt;
        }
        const std::size_t reach = std::min(std::max(token.end, at), windowEnd);
        if (window.endsText(reach))
            textEnding = endingOf(token.kind);
        // A comment or instruction the tree keeps nothing of is no node of it, and one of a piece or more is
        // left out of the pieces: the parser never reads it, so that its length costs no call that hears no stop.
        const bool leftOut = token.kind == Kind::Unkept && reach - at >= chunkBytes;
        if (reach - at > maxNodeBytes && !leftOut) {
            target->reset();
            longestNode = reach - at;
            return Outcome::TooLarge;
        }
        if (token.kind == Kind::Unknown) {
            if (openInPiece.empty() && open.size() > 1 && startsWith(window.text, at - window.base, "</"))
                return finishAtBrokenEndTag(window, reach);
            return finishMalformed(window, reach);
        }
        const bool longTag =
            (token.kind == Kind::StartTag || token.kind == Kind::EmptyTag) && token.end - at > chunkBytes;
        if (token.kind == Kind::EndTag && !openInPiece.empty()) {
            openInPiece.pop_back();
        } else if (token.kind == Kind::EndTag) {
            // The end of the element the piece lies in: checked here, where the parser no longer sees it.
            if (open.size() == 1 || token.name != open.back().name())
                return finishMalformed(window, reach);
            if (const std::optional<Outcome> ended = appendBeforeEndTag(window))
                return ended;
            open.pop_back();
            pieceStart = token.end;
        } else if (longTag) {
            // A start tag longer than a piece is read here, a piece at a time, after a cut before it.
            if (const std::optional<Outcome> ended = cutBefore(window, at, stop))
                return ended;
            bool made = false;
            if (const std::optional<Outcome> ended = makeLongTag(window, at, token.end, stop, made))
                return ended;
            if (made) {
                lastTextStart = npos;
                at = token.end;
                continue;
            }
            // One the parser would refuse is left to it, with the piece it begins.
        } else if (token.kind != Kind::Text && (at - pieceStart >= chunkBytes || leftOut)) {
            if (const std::optional<Outcome> ended = cutBefore(window, leftOut ? token.end : at, stop))
                return ended;
        }
        if (token.kind == Kind::StartTag)
            openInPiece.push_back({at, token.end});
        lastTextStart = token.kind == Kind::Text ? at : npos;
        at = token.end;
    }
    if (!window.last)
        return std::nullopt;
    // A text never cut is parsed whole: as one piece it would only be copied.
    if (!cut)
        return unhandled();
    // An element left open within the last piece is the parser's error there.
    if (!openInPiece.empty())
        return finishMalformed(window, windowEnd);
    const Appended last = appendChunk(open.back(), window, pieceStart, windowEnd);
    if (!last)
        return acceptError(last);  // a piece the parser refused: its error is the whole parse's
    parsed.encoding = pugi::encoding_utf8;
    parsed.status = pugi::status_ok;
    // One made from its start tag: the whole parse ends at the text's last byte looking for its end.
    if (open.size() > 1) {
        parsed.status = pugi::status_end_element_mismatch;
        parsed.offset = static_cast<std::ptrdiff_t>(windowEnd - 1);
    } else if (!holdsElement(*target)) {
        parsed.status = pugi::status_no_document_element;
        // Where the text lies, the parse's end is its last byte; a copy's, just past it.
        parsed.offset = static_cast<std::ptrdiff_t>(windowEnd - (inPlace ? 1 : 0));
    }
    return endsAsTheWholeParse(last.exact) ? Outcome::Parsed : Outcome::Unhandled;
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::cutBefore(const Window &window, std::size_t resumeAt,
                                                                     const std::function<bool()> &stop)
{
    // The elements still open are made from their start tags, and what lies inside them so far is appended to
    // them.
    for (const Span &tag : openInPiece) {
        if (const Appended appended = appendChunk(open.back(), window, pieceStart, tag.begin); !appended)
            return acceptError(appended);
        if (const Appended appended = appendStartTag(open.back(), window, tag.begin, tag.end); !appended)
            return acceptError(appended);
        open.push_back(open.back().last_child());
        pieceStart = tag.end;
    }
    openInPiece.clear();
    if (const Appended appended = appendChunk(open.back(), window, pieceStart, at); !appended)
        return acceptError(appended);
    cut = true;
    pieceStart = resumeAt;
    if (stop && stop())
        return stoppedAt(at);
    return std::nullopt;
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::makeLongTag(const Window &window, std::size_t begin,
                                                                       std::size_t end,
                                                                       const std::function<bool()> &stop, bool &made)
{
    StartTagReader tag(options, chunkBytes);
    const StartTagReader::Result read = tag.read(window.span(begin, end), stop);
    chunksParsed += tag.pieces();
    if (read == StartTagReader::Result::Stopped)
        return stoppedAt(begin + tag.stoppedAt());
    // A tag the parser refuses ends the text there, keeping what the parser keeps of it; one whose error only
    // the parser can place, or that ends a text parsed where it lies (which reads its last byte apart), is
    // left to the parser with its piece.
    const bool refused = read == StartTagReader::Result::Malformed;
    if (refused && (tag.refusal() == pugi::status_ok || (inPlace && window.endsText(end))))
        return std::nullopt;
    pugi::xml_node element = open.back().append_child(std::string(tag.name()).c_str());
    if (!element)
        return unhandled();
    for (StartTagReader::Attribute &attribute : tag.attributes()) {
        const std::string_view value = attribute.value();
        pugi::xml_attribute made = element.append_attribute(std::string(attribute.name).c_str());
        if (!made)
            return unhandled();
        if (value.empty())
            continue;
        // A long value's memory is first written here a piece at a time, so that setting it is one copy.
        if (value.size() >= chunkBytes && value.size() >= largepages::kPageBytes &&
            !prepareXmlBlock(value.size(), stop)) {
            open.back().remove_child(element);
            return stoppedAt(end);
        }
        const bool set = made.set_value(value.data(), value.size());
        dropPreparedXmlBlock();
        if (!set)
            return unhandled();
        std::string().swap(attribute.decoded);
    }
    if (refused) {
        parsed.status = tag.refusal();
        parsed.offset = static_cast<std::ptrdiff_t>(begin + tag.refusedAt());
        parsed.encoding = pugi::encoding_utf8;
        return Outcome::Parsed;
    }
    if (!tag.closesElement())
        open.push_back(element);
    pieceStart = end;
    made = true;
    return std::nullopt;
}

ChunkedXmlParser::Outcome ChunkedXmlParser::stoppedAt(std::size_t offset)
{
    parsed.status = pugi::status_internal_error;
    parsed.offset = static_cast<std::ptrdiff_t>(offset);
    return Outcome::Stopped;
}

bool ChunkedXmlParser::endsAsTheWholeParse(bool exact)
{
    // A malformed text whose last piece could not be read as the parse where the text lies reads it is left
    // to that parse.
    if (parsed.status == pugi::status_ok || exact)
        return true;
    target->reset();
    return false;
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::appendBeforeEndTag(const Window &window)
{
    if (const Appended appended = appendChunk(open.back(), window, pieceStart, at); !appended)
        return acceptError(appended);
    // Blanks just before an end tag stay when they are the element's only node, which a fragment that ends in
    // them cannot tell: they are given to the parser again, before the end of an element.
    if (lastTextStart != npos && isBlankText(window.span(lastTextStart, at)) && !open.back().first_child() &&
        !appendBlanks(open.back(), window.span(lastTextStart, at)))
        return unhandled();
    return std::nullopt;
}

std::optional<std::size_t> ChunkedXmlParser::lastPieceEnd(const Window &window, std::size_t end)
{
    // The parser looks a few bytes past where it fails; so far past it, it sees what the whole parse sees.
    const std::size_t windowEnd = window.end();
    if (!window.last && windowEnd - end <= kLookahead) {
        wanted = end + kLookahead + 1;
        return std::nullopt;
    }
    return windowEnd - end > kLookahead ? end + kLookahead : windowEnd;
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::finishMalformed(const Window &window, std::size_t end)
{
    const std::optional<std::size_t> lastEnd = lastPieceEnd(window, end);
    if (!lastEnd)
        return std::nullopt;
    const std::size_t last = *lastEnd;
    // How the text ends, where the piece reaches it: the few bytes after where the scan stopped are scanned on.
    // (Only where the parser reads on to the end does the ending matter: a byte it cannot read is stepped over.)
    if (window.endsText(last) && end < last) {
        textEnding = Ending::Unfinished;
        for (std::size_t pos = end; pos < last;) {
            CloseSearch search;
            const Token token = tokenAt(window.text, pos - window.base, options, search);
            closeSearchBytes += search.looked;
            const std::size_t tokenEnd = token.end == npos ? npos : token.end + window.base;
            if (token.kind == Kind::Unknown || tokenEnd <= pos) {
                textEnding = Ending::Unfinished;
                pos = tokenEnd == npos ? last : pos + 1;
                continue;
            }
            if (tokenEnd >= last)
                textEnding = endingOf(token.kind);
            pos = tokenEnd;
        }
    }
    const Appended appended = appendChunk(open.back(), window, pieceStart, last);
    // The text goes wrong where the light scan could not go on, and the parser must fail there too: a parser
    // that fails nowhere, or only where the piece ends, reads these bytes otherwise (never seen), and the text
    // is left to the whole parse.
    const bool failsBeforeThePieceEnds =
        window.endsText(last) || appended.result.offset + std::ptrdiff_t(kLookahead / 2) <= std::ptrdiff_t(last);
    if (appended || !failsBeforeThePieceEnds)
        return unhandled();
    return acceptError(appended);
}

std::optional<ChunkedXmlParser::Outcome> ChunkedXmlParser::finishAtBrokenEndTag(const Window &window,
                                                                                std::size_t end)
{
    const std::optional<std::size_t> lastEnd = lastPieceEnd(window, end);
    if (!lastEnd)
        return std::nullopt;
    const std::size_t last = *lastEnd;
    if (const std::optional<Outcome> ended = appendBeforeEndTag(window))
        return ended;
    // The end tag is read against the element's name, which the parser sees only in its start tag: given a
    // stand-in for it, the parser places the error, and adds nothing to the tree before it.
    const std::string standIn = std::string("<") + open.back().name() + ">";
    std::string given = standIn;
    given.append(window.span(at, last));
    pugi::xml_document scratch;
    const pugi::xml_parse_result result = scratch.load_buffer(given.data(), given.size(), options, pugi::encoding_utf8);
    ++chunksParsed;
    const auto offset = static_cast<std::size_t>(result.offset);
    if (result || offset < standIn.size() || (!window.endsText(last) && offset + 1 >= given.size()))
        return unhandled();
    // A parse where the text lies reads its last byte apart, which a copy stands for only short of it.
    const std::size_t placed = offset - standIn.size() + at;
    if (inPlace && placed + 1 >= window.end())
        return unhandled();
    parsed = result;
    parsed.offset = static_cast<std::ptrdiff_t>(placed);
    parsed.encoding = pugi::encoding_utf8;
    return Outcome::Parsed;
}

ChunkedXmlParser::Outcome ChunkedXmlParser::acceptError(const Appended &appended)
{
    // A piece ends before a tag, or at the text's end: an error at a piece's last byte, short of the text's,
    // would be the piece's and not the text's.
    if (appended.edge)
        return unhandled();
    parsed = appended.result;
    parsed.encoding = pugi::encoding_utf8;
    return endsAsTheWholeParse(appended.exact) ? Outcome::Parsed : Outcome::Unhandled;
}

ChunkedXmlParser::Appended ChunkedXmlParser::appended(const pugi::xml_parse_result &result, std::size_t begin,
                                                      std::size_t length, bool endsText)
{
    Appended out;
    out.result = result;
    // A piece without an element is no document of its own, but its nodes are appended all the same.
    if (result.status == pugi::status_no_document_element)
        out.result.status = pugi::status_ok;
    if (out.result.status != pugi::status_ok) {
        out.edge = !endsText && std::size_t(result.offset) + 1 >= length;
        out.result.offset = static_cast<std::ptrdiff_t>(begin) + result.offset;
    }
    return out;
}

ChunkedXmlParser::Appended ChunkedXmlParser::appendChunk(pugi::xml_node parent, const Window &window,
                                                         std::size_t begin, std::size_t end)
{
    if (begin == end) {
        Appended nothing;
        nothing.result.status = pugi::status_ok;
        return nothing;
    }
    ++chunksParsed;
    std::string_view piece = window.span(begin, end);
    std::string given;
    // The parser skips a byte-order mark that begins what it is given; inside the text it is a character, so
    // a piece beginning with one is given with one more before it.
    const std::size_t marked =
        begin > 0 && startsWith(window.text, begin - window.base, kByteOrderMark) ? kByteOrderMark.size() : 0;
    // A parse where the text lies ends the text at its last byte, which it reads apart: the last piece is
    // given so ended where that byte reads as any other, and is read otherwise only where it cannot be.
    // A tag's end is read alike; text so ended loses its last byte there, and only there.
    const bool lastPiece = inPlace && window.endsText(end);
    const char lastByte = piece.back();
    const bool tagEnd = lastByte == '>' && textEnding == Ending::Tag;
    const bool endedHere = lastPiece && textEnding == Ending::Text && (readsAsAnyByte(lastByte) || lastByte == '>');
    if (marked > 0 || endedHere) {
        given.reserve(marked + piece.size());
        given.append(kByteOrderMark.substr(0, marked));
        given.append(piece);
        if (endedHere)
            given.back() = '\0';
        piece = given;
    }
    pugi::xml_parse_result result = parent.append_buffer(piece.data(), piece.size(), options, pugi::encoding_utf8);
    if (result.status != pugi::status_ok && result.status != pugi::status_no_document_element)
        result.offset -= std::ptrdiff_t(marked);
    Appended out = appended(result, begin, end - begin, window.endsText(end));
    out.exact = !lastPiece || endedHere || tagEnd;
    return out;
}

ChunkedXmlParser::Appended ChunkedXmlParser::appendStartTag(pugi::xml_node parent, const Window &window,
                                                            std::size_t begin, std::size_t end)
{
    // "<name attributes>" made "<name attributes/>": the element with its attributes and nothing inside.
    std::string element(window.span(begin, end - 1));
    element += "/>";
    ++chunksParsed;
    Appended out = appended(parent.append_buffer(element.data(), element.size(), options, pugi::encoding_utf8), begin,
                            element.size(), window.endsText(end));
    if (out && parent.last_child().type() != pugi::node_element) {
        out.result.status = pugi::status_internal_error;
        out.edge = true;
    }
    return out;
}

bool ChunkedXmlParser::appendBlanks(pugi::xml_node parent, std::string_view blanks)
{
    // Blanks followed by an end tag: the parser keeps them as it does before the end of an element with no
    // other node, then fails on the end tag, which the element it is given as the parent cannot match.
    std::string ending(blanks);
    ending += "</";
    ++chunksParsed;
    return parent.append_buffer(ending.data(), ending.size(), options, pugi::encoding_utf8).status ==
           pugi::status_end_element_mismatch;
}

}  // namespace ofd
