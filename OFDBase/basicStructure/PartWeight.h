#pragma once
// What an XML part will cost once parsed, estimated from its text in one pass before the parse, and the bound
// on what the model of one document may hold. The parse and the readers after it make a node for every
// element and attribute and keep a copy of the text: a part of a few hundred kilobytes stored can inflate to
// hundreds of megabytes of elements or attributes, so a part is weighed before it is parsed, never after.

#include <atomic>
#include <cstddef>
#include <string_view>

namespace ofd {

// What a part costs: its XML elements and the bytes its objects, attributes and text are estimated to take
// in the model once read.
struct PartWeight {
    size_t elements = 0;
    size_t modelBytes = 0;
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

    static PartWeight weigh(std::string_view text);

    // The bound every document opened from now on gets (kMaxModelBytes unless a test lowers it). No single
    // part over it is parsed.
    static void setModelByteLimit(size_t bytes) { limit.store(bytes); }
    static size_t modelByteLimit() { return limit.load(); }

private:
    static std::atomic<size_t> limit;
};

}  // namespace ofd
