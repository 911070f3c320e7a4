#pragma once
// Parses a large XML text a piece at a time, asking the caller between pieces whether to go on, and builds the
// very tree one parse of the whole text builds (the same options, nodes, values and attributes).
//
// A light scan of the text finds where one piece may end: before a tag, between complete sibling nodes. Each
// piece is parsed by pugixml as a fragment appended under the element it lies in. An element whose start tag
// lies before a cut and whose end tag after it is made from its start tag alone, and what lies inside it is
// appended to it piece by piece; its end tag is matched by name here, as the parser would.
//
// A start tag longer than a piece is read here, a piece at a time with the stop heard between them, as the
// parser reads it (StartTagReader), and its element made through the node API; the pieces go on inside it. One
// the parser refuses ends the text with the parser's error, placed here; one holding a zero byte, or ending a
// text parsed where it lies, is left to the parser with its piece, in one call that hears no stop (at most a
// node's bound of text: some 0.4 s for 64 MB on a busy machine).
//
// A comment or processing instruction the options keep nothing of is no node: one of a piece or more is left
// out of the pieces, never read by the parser, and none is held against the node bound. A DOCTYPE, its
// internal subset included, is read as the parser reads it and goes to the parser with its piece.
//
// A malformed text fails as the whole parse fails it, with the same error at the same byte and the same
// partial tree: the pieces go on up to where it goes wrong, and the parser's error in the last of them is the
// whole parse's. A piece the parser would begin with a byte-order mark it would skip, or that would end in
// blanks that are an element's only text, is given to the parser so that it reads them as the whole parse. A
// broken end tag of an element made from its start tag is given to the parser behind a stand-in of that start
// tag, which lets it place the error. Left to the whole parse (Unhandled): a text no cut falls in (it holds no
// node past the bound); a malformed text parsed where it lies whose last piece ends with a start tag or inside
// what has no end, or whose broken end tag goes wrong at its last byte (that parse reads the last byte apart);
// and bytes the parser reads otherwise than the light scan (never seen).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "LargePages.h"
#include "basicStructure/XmlMemory.h"

namespace ofd {

class ChunkedXmlParser {
public:
    // About how much text one piece holds.
    static constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
    // Texts shorter than this gain nothing from pieces: they are parsed in one call.
    static constexpr std::size_t kLargeTextBytes = std::size_t(4) << 20;
    // The longest text, tag, section or DOCTYPE (or comment or instruction the options keep) a text may hold.
    // The parser reads each in one call that hears no stop (some 20 ms for 64 MB on an idle machine, several
    // times that on a busy one), and no real document comes near it: a text holding a longer one is refused
    // rather than parsed.
    static constexpr std::size_t kMaxNodeBytes = std::size_t(64) << 20;

    // How a text ends: with an end tag, comment, instruction or section, in text, or otherwise (inside what
    // the light scan found no end of, or with a start tag).
    enum class Ending { Tag, Text, Unfinished };

    enum class Outcome {
        Parsed,     // the document holds the whole parse's tree; result() is the whole parse's result
        Stopped,    // the stop said so between two pieces: the document holds the pieces parsed before
        Unhandled,  // the document is left empty: parse the text whole
        TooLarge,   // a node is longer than a text may hold: the document is left empty, and the text is not read
    };

    // How far past where a malformed text goes wrong its last piece reaches: the parser looks a few bytes on.
    static constexpr std::size_t kLookahead = 4096;

    // `inPlace`: the whole parse this one stands for is made where the text lies (load_buffer_inplace), which
    // reads the text's last byte apart: a malformed text ending in text is given so ended, and one ending
    // inside what the light scan found no end of is left to it.
    explicit ChunkedXmlParser(unsigned options, std::size_t chunkBytes = kChunkBytes,
                              std::size_t maxNodeBytes = kMaxNodeBytes, bool inPlace = false);

    // Parses text (which the parser copies, a piece at a time) into document, replacing what it held, and
    // asks stop (when given) after each piece. A text that no cut falls in is left to the whole parse, and so
    // is one the parser reads otherwise than the light scan that cuts it (never seen).
    Outcome parse(pugi::xml_document &document, std::string_view text, const std::function<bool()> &stop);

    // The same parse of a text that arrives a piece at a time, so that it need never be held whole: start,
    // then feed each piece as it comes, the last one marked (it may be empty). Only the text from the current
    // piece's start on is kept (one long tag at most, besides a piece; a long comment or instruction the options
    // keep nothing of is passed over as it arrives, never held). Empty while more text is wanted; the
    // outcome once the parse has ended (Unhandled: parse the whole text in one call).
    void start(pugi::xml_document &document);
    std::optional<Outcome> feed(std::string_view piece, bool last, const std::function<bool()> &stop);

    const pugi::xml_parse_result &result() const { return parsed; }
    // The pieces of text the last parse handed to the parser or read itself (a long start tag's).
    std::size_t chunks() const { return chunksParsed; }
    // The text fed and not yet parsed that the parser holds, for tests of its bound.
    std::size_t heldBytes() const { return held.size(); }
    // After a fed text was left to the whole parse (Unhandled): the whole text when the parser still holds
    // all of it (as one it never cut does); null otherwise.
    const char *wholeTextHeld(std::size_t &bytes) const
    {
        bytes = held.size();
        return heldFrom == 0 && !held.empty() ? held.data() : nullptr;
    }
    // The bytes the searches for where comments, instructions and sections end read in the last parse.
    std::size_t closeSearchedBytes() const { return closeSearchBytes; }
    // The length of the node that made the last parse TooLarge.
    std::size_t tooLargeNode() const { return longestNode; }

private:
    struct Span {
        std::size_t begin, end;
    };
    // The text a scan reads: the whole text from `base` on, as far as it has arrived (all of it once `last`).
    // Positions are offsets into the whole text.
    struct Window {
        std::string_view text;
        std::size_t base;
        bool last;
        std::size_t end() const { return base + text.size(); }
        std::string_view span(std::size_t begin, std::size_t stop) const
        {
            return text.substr(begin - base, stop - begin);
        }
        // Whether `pos` is where the whole text ends (known only once it has all arrived).
        bool endsText(std::size_t pos) const { return last && pos == end(); }
    };
    // What appending a piece gave: the parser's result, its error placed in the whole text.
    struct Appended {
        pugi::xml_parse_result result;
        bool edge = false;      // the error lies at the piece's last byte, short of the text's end
        bool exact = true;      // read as the whole parse reads it, its last byte too
        explicit operator bool() const { return result.status == pugi::status_ok; }
    };

    // Reads the window's tokens as far as it holds whole ones; the outcome once the text is read (the window's
    // last) or the parse has ended, empty while more text is wanted.
    std::optional<Outcome> scan(const Window &window, const std::function<bool()> &stop);
    static Appended appended(const pugi::xml_parse_result &result, std::size_t begin, std::size_t length,
                             bool endsText);
    Appended appendChunk(pugi::xml_node parent, const Window &window, std::size_t begin, std::size_t end);
    Appended appendStartTag(pugi::xml_node parent, const Window &window, std::size_t begin, std::size_t end);
    bool appendBlanks(pugi::xml_node parent, std::string_view blanks);
    // A cut before `at`: what the current piece holds up to there is appended, and the next piece begins at
    // `resumeAt`; the outcome when the parser refused the piece or the stop said so.
    std::optional<Outcome> cutBefore(const Window &window, std::size_t resumeAt, const std::function<bool()> &stop);
    // The element of a start tag longer than a piece, read here (StartTagReader) and made through the node API
    // (`made`), the next piece beginning past it; the outcome when the stop said so, or when the parser refuses
    // the tag (made as far as the parser keeps it, with its error); neither made nor ended where only the
    // parser can place the error.
    std::optional<Outcome> makeLongTag(const Window &window, std::size_t begin, std::size_t end,
                                       const std::function<bool()> &stop, bool &made);
    Outcome stoppedAt(std::size_t offset);
    // What the piece holds before the end tag at `at` of the element it lies in, appended to that element; the
    // outcome when the parser refused it.
    std::optional<Outcome> appendBeforeEndTag(const Window &window);
    // Where the last piece of a text going wrong at `end` ends, a few bytes on; empty while those bytes have not
    // arrived.
    std::optional<std::size_t> lastPieceEnd(const Window &window, std::size_t end);
    // Ends a malformed text with its last piece, from the current piece to `end` and a few bytes on; empty
    // while those bytes have not arrived.
    std::optional<Outcome> finishMalformed(const Window &window, std::size_t end);
    // Ends a text with a broken end tag at `at` of the element made from its start tag, the tag read up to
    // `end`; empty while the few bytes past it have not arrived.
    std::optional<Outcome> finishAtBrokenEndTag(const Window &window, std::size_t end);
    // A comment or instruction kept nothing of, still arriving at `at`: what lies before it is cut off, and the
    // rest of it is searched for `close` (which may begin at `closeFrom` at the earliest) as it arrives.
    std::optional<Outcome> passOver(const Window &window, std::string_view close, std::size_t closeFrom,
                                    const std::function<bool()> &stop);
    // The held text searched on for the close of what is passed over: past it, the scan goes on there; the
    // outcome when the text ends before it, or when the stop, asked once a piece passed, says so.
    std::optional<Outcome> passOn(bool last, const std::function<bool()> &stop);
    Outcome acceptError(const Appended &appended);
    bool endsAsTheWholeParse(bool exact);
    Outcome unhandled();

    unsigned options;
    std::size_t chunkBytes;
    std::size_t maxNodeBytes;
    bool inPlace;
    pugi::xml_parse_result parsed;
    std::size_t chunksParsed = 0;
    std::size_t longestNode = 0;

    // Where the parse stands, as offsets into the whole text.
    pugi::xml_document *target = nullptr;
    std::vector<pugi::xml_node> open;  // the elements made from their start tags, the innermost last
    std::vector<Span> openInPiece;     // the start tags the current piece opens and has not closed yet
    std::size_t at = 0;
    std::size_t pieceStart = 0;
    bool cut = false;
    std::size_t lastTextStart = std::string_view::npos;
    Ending textEnding = Ending::Unfinished;  // how the text ends, once the scan has reached its end
    // The text handed to feed and not parsed yet, from heldFrom on; it is read again once it reaches wanted.
    largepages::Text held;
    std::size_t heldFrom = 0;
    std::size_t wanted = 0;
    // The token whose end had not arrived when the text last ran out, and how far its close was searched.
    std::size_t unfinishedAt = std::string_view::npos;
    std::size_t searchedTo = 0;
    std::size_t closeSearchBytes = 0;
    // The close of the comment or instruction being passed over as it arrives (empty when none): only the
    // bytes its close may begin in are held. The stop was last asked when the text held began there.
    std::string_view passing;
    std::size_t passStart = 0;
    std::size_t lastStopLook = 0;
    // The tree a parse of megabytes makes is carved from large pages.
    XmlCarving carving;
};

}  // namespace ofd
