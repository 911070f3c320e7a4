#pragma once
// What an XML part will cost once parsed, estimated from its text in one pass before the parse, and the bound
// on what the model of one document may hold. The parse and the readers after it make a node for every
// element and attribute and keep a copy of the text: a part of a few hundred kilobytes stored can inflate to
// hundreds of megabytes of elements or attributes, so a part is weighed as it inflates, before it is parsed,
// and its reading stops once it weighs more than it may.

#include <atomic>
#include <cstddef>
#include <string_view>

namespace ofd {

// What a part costs: its XML elements and the bytes its objects, attributes and text are estimated to take
// in the model once read.
struct PartWeight {
    size_t elements = 0;
    size_t modelBytes = 0;
    // The bytes of its text codes' characters, each charged kCharacterBytes within modelBytes.
    size_t characters = 0;
};

class PartWeights {
public:
    // The most bytes the model of one document is estimated to hold, each shared part counted once. A text
    // object costs nearly a kilobyte with its text code and characters, so element counts alone let a 17 MB
    // package of one-word texts grow to gigabytes; a long book of text stays far below this.
    static constexpr size_t kMaxModelBytes = size_t(768) << 20;
    // What the estimate charges: a page object element (its graphic state, colours, matrices, lists), any
    // other element, a byte of a text code's characters (the character's extracted record and box), an
    // attribute (the parser's node, and the field or value the reader makes of it) and every byte of the part
    // (the parser's copy of the text). Measured, a one-word text object holds about 850 bytes (charged about
    // 1,140), a small path 450 (charged about 660), a character 66 (charged 80).
    static constexpr size_t kObjectBytes = 400;
    static constexpr size_t kElementBytes = 96;
    static constexpr size_t kCharacterBytes = 80;
    static constexpr size_t kAttributeBytes = 32;
    // The most one byte of a text can be charged: each byte is copied, and is at most one attribute's "=", one
    // character of a text code, and the "<" of one element, which may be an object.
    static constexpr size_t kMostBytesPerTextByte =
        1 + kAttributeBytes + kCharacterBytes + kElementBytes + kObjectBytes;

    // The weight of a whole text (a PartWeigher handed the text at once).
    static PartWeight weigh(std::string_view text);
    // The weight of a part whose text is drawn but never extracted (an annotation file): its characters cost
    // the bytes they are, already counted, and no extracted records.
    static PartWeight withoutExtractedText(PartWeight weight)
    {
        weight.modelBytes -= weight.characters * kCharacterBytes;
        weight.characters = 0;
        return weight;
    }

    // The bound every document opened from now on gets (kMaxModelBytes unless a test lowers it). No single
    // part over it is parsed.
    static void setModelByteLimit(size_t bytes) { limit.store(bytes); }
    static size_t modelByteLimit() { return limit.load(); }

private:
    static std::atomic<size_t> limit;
};

// The estimate made as a text arrives in pieces: what a tag or name left open at a piece's end is carried
// to the next, so any split of a text weighs what the whole text does.
class PartWeigher {
public:
    void add(std::string_view piece);
    // What the pieces so far are charged, the characters of a text code still open included: never more
    // than the weight of the whole text, so a read may stop as soon as this passes its bound.
    PartWeight sofar() const;
    // The weight of all pieces handed over, as PartWeights::weigh gives it for their joined text.
    PartWeight finish();

private:
    enum class State {
        Text,         // looking for the next "<"
        TagStart,     // after a "<" that ended a piece
        Name,         // in an element's name
        TextCodeTag,  // in a text code's start tag, before its ">"
    };
    static constexpr size_t kNone = size_t(-1);

    // The tag whose "<" is at tagStart, by the character after it.
    void startTag(char next);
    // Keeps the last characters of the name read so far, with more of it.
    void keepNameEnd(std::string_view part);
    // Charges the element whose local name ends here (its last characters at least).
    void endName(std::string_view name);

    PartWeight weight;
    State state = State::Text;
    size_t offset = 0;             // the bytes of the pieces before the current one
    size_t tagStart = 0;           // where the last "<" is
    size_t characters = kNone;     // where the open text code's characters start
    char nameEnd[9] = {};          // the last characters of the local name so far ("PageBlock" is the longest kind)
    size_t nameSize = 0;
};

}  // namespace ofd
