#pragma once
// Where the markup of an XML text begins and ends, found without parsing it as the text arrives in pieces:
// tags with their names, and the comments, character data sections, processing instructions and declarations
// between them. Any split of a text gives the same markup, one after another from the text's start, and the
// scan stops at the first "<" that starts no markup the parser reads. It does not check the text: a malformed
// text gives markup the parser then finds malformed. What a markup left open at a piece's end needs of it is carried to
// the next piece, so the text is never held: a part of a hundred megabytes is scanned a piece at a time.

#include <cstddef>
#include <optional>
#include <string_view>


namespace ofd {

class MarkupStream {
public:
    enum class Kind {
        StartTag,
        EmptyTag,  // <name .../>
        EndTag,
        Other,  // a comment, character data section, processing instruction or declaration
    };
    struct Markup {
        Kind kind = Kind::Other;
        size_t begin = 0;    // the '<', counted from the text's start
        size_t end = 0;      // one past the closing '>'
        size_t nameEnd = 0;  // of a tag: one past its name
        bool namedOutlines = false;  // a tag whose local name is "Outlines", when names are looked at
    };

    // The text's next piece, which must stay valid until next() has none left in it. The text ends at its
    // first zero byte, as the parser reads it: the piece is cut there and later pieces are ignored.
    void feed(std::string_view piece);
    // The next markup that ends in the pieces fed so far; none once the piece is used up or the text can hold
    // no more markup.
    std::optional<Markup> next();
    // Whether the tags that follow have their local names compared with "Outlines" (off at first).
    void lookAtNames(bool look) { lookingAtNames = look; }

    // The bytes of the text fed so far (up to its zero byte).
    size_t size() const { return fed; }
    // Whether the text ended at a zero byte.
    bool endedAtZero() const { return zeroSeen; }
    // Where the markup still open at the end of the pieces fed begins; none when there is none.
    std::optional<size_t> openMarkup() const;

private:
    enum class State {
        Text,         // looking for the next '<'
        Opening,      // after "<" or "<!", before the kind is known
        Name,         // in a tag's name
        Tag,          // in a tag after its name
        TagQuote,     // in a quoted value of a tag
        Terminated,   // in a comment, character data section or processing instruction
        Declaration,  // in a declaration
        DeclarationQuote,
        Failed,       // no markup the parser reads: the scan ends
    };

    // The byte at an offset in the current piece or at most two bytes before it.
    char byteAt(size_t offset) const;
    // Classifies the markup opened at `current.begin` once enough of it has arrived; false to wait for more.
    bool classify();
    // A tag opened by '<' and the byte in opening[0].
    void openTag();
    // Scans declaration bytes from the piece's `at`; the markup ends when it returns true.
    bool scanDeclaration(size_t &at);
    void addToName(std::string_view part);

    std::string_view piece;
    size_t pieceStart = 0;  // the text offset of piece's first byte
    size_t at = 0;          // the next byte of piece to look at
    size_t fed = 0;
    bool zeroSeen = false;
    char before[2] = {};    // the two bytes before the piece (valid as far as fed allows)
    char beforeNext[2] = {};

    State state = State::Text;
    Markup current;
    bool lookingAtNames = false;
    // Of a markup whose kind is not known yet: the bytes after '<' (at most "![CDATA[").
    char opening[8] = {};
    size_t openingSize = 0;
    // Of a comment, character data section or processing instruction: its terminator and where its
    // content starts (where the terminator is looked for).
    std::string_view terminator;
    size_t contentStart = 0;
    char quote = 0;
    int brackets = 0;
    // The local name of a tag looked at: its part after the first ':', as far as "Outlines" may match.
    char localName[8] = {};
    size_t localSize = 0;
    bool localTooLong = false;
    bool colonSeen = false;
};

}  // namespace ofd
