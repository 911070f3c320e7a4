#include "basicStructure/PartWeight.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ofd {

std::atomic<size_t> PartWeights::limit{PartWeights::kMaxModelBytes};

namespace {

// What a character is to an element's name: part of it, its end, or the end of its prefix.
enum NameCharacter : unsigned char { InName, EndsName, EndsPrefix };

constexpr std::array<unsigned char, 256> nameCharacters()
{
    std::array<unsigned char, 256> kinds{};
    // "<" too: a name never runs past the next tag, so the whole pass stays linear.
    for (const unsigned char c : {' ', '>', '/', '<', '\t', '\n', '\r', '\0'})
        kinds[c] = EndsName;
    kinds[':'] = EndsPrefix;
    return kinds;
}
constexpr std::array<unsigned char, 256> kNameCharacters = nameCharacters();

// Where a name that starts at `from` ends: at the first character that ends a name, else at `size`. Names are
// short, and there is one for every element, so sixteen characters are looked at at a time where the processor can.
size_t findNameEnd(const char *data, size_t from, size_t size)
{
#if defined(__SSE2__)
    for (; size - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + from));
        const auto is = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
        const __m128i ends = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(is(' '), is('>')), _mm_or_si128(is('/'), is('<'))),
            _mm_or_si128(_mm_or_si128(is('\t'), is('\n')), _mm_or_si128(is('\r'), is('\0'))));
        if (const int found = _mm_movemask_epi8(ends))
            return from + size_t(__builtin_ctz(static_cast<unsigned>(found)));
    }
#endif
    while (from < size && kNameCharacters[static_cast<unsigned char>(data[from])] != EndsName)
        ++from;
    return from;
}

// The "=" in the bytes: every byte is looked at, so sixteen at a time where the processor can.
size_t countEquals(const char *data, size_t size)
{
    size_t count = 0;
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i equals = _mm_set1_epi8('=');
    while (size - at >= 16) {
        // Each lane counts in a byte, so at most 255 blocks go before the lanes are added up.
        const size_t blocks = std::min<size_t>((size - at) / 16, 255);
        __m128i lanes = _mm_setzero_si128();
        for (size_t block = 0; block < blocks; ++block, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, equals));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; at < size; ++at)
        count += data[at] == '=';
    return count;
}

// Compared as a block of known size, which the compiler does without a call: this runs for every element.
template <size_t N>
bool endsWith(std::string_view name, const char (&suffix)[N])
{
    return name.size() >= N - 1 && std::memcmp(name.data() + name.size() - (N - 1), suffix, N - 1) == 0;
}

}  // namespace

PartWeight PartWeights::weigh(std::string_view text)
{
    PartWeigher weigher;
    weigher.add(text);
    return weigher.finish();
}

void PartWeigher::add(std::string_view piece)
{
    // Every element starts with "<" and a name; end tags, comments and declarations are not elements. A page
    // object (a name ending in "Object", or a block) costs most. Every "=" is charged as an attribute, wherever
    // it stands: values may hold "<" and ">", so no tag boundary found without parsing can hide one. A text
    // code's characters each cost their extracted record: they are counted by their bytes from the end of its
    // tag to the next tag, CDATA sections included, never fewer than there are.
    weight.modelBytes += piece.size() + countEquals(piece.data(), piece.size()) * PartWeights::kAttributeBytes;
    const char *const data = piece.data();
    size_t at = 0;
    while (at < piece.size()) {
        switch (state) {
        case State::Text: {
            const void *tag = std::memchr(data + at, '<', piece.size() - at);
            if (tag == nullptr) {
                at = piece.size();
                break;
            }
            at = size_t(static_cast<const char *>(tag) - data);
            tagStart = offset + at;
            ++at;
            state = State::TagStart;
            break;
        }
        case State::TagStart:
            startTag(data[at]);  // the character after "<" is looked at again as the tag's state needs
            break;
        case State::Name: {
            size_t end = findNameEnd(data, at, piece.size());
            if (end < piece.size() && nameSize == 0) {
                // The whole name lies in this piece: its kind is in its last characters after any prefix.
                const size_t local = end - std::min(end - at, sizeof(nameEnd));
                const void *colon = memrchr(data + local, ':', end - local);
                const size_t from = colon != nullptr ? size_t(static_cast<const char *>(colon) - data) + 1 : local;
                endName(piece.substr(from, end - from));
                at = end;
                break;
            }
            end = at;
            size_t local = at;
            for (; end < piece.size(); ++end) {
                const unsigned char kind = kNameCharacters[static_cast<unsigned char>(data[end])];
                if (kind == EndsName)
                    break;
                if (kind == EndsPrefix) {
                    local = end + 1;
                    nameSize = 0;
                }
            }
            at = end;
            keepNameEnd(piece.substr(local, end - local));
            if (end < piece.size())
                endName(std::string_view(nameEnd, nameSize));
            break;
        }
        case State::TextCodeTag: {
            // The end of its tag, looked for only up to the next "<", so that the pass stays linear.
            size_t end = at;
            while (end < piece.size() && data[end] != '>' && data[end] != '<')
                ++end;
            at = end;
            if (end == piece.size())
                break;
            if (data[end] == '>') {
                characters = offset + end + 1;
                ++at;
            }
            state = State::Text;
            break;
        }
        }
    }
    offset += piece.size();
}

void PartWeigher::startTag(char next)
{
    state = State::Text;
    if (next == '!')
        return;
    if (characters != kNone) {
        weight.characters += tagStart - characters;
        weight.modelBytes += (tagStart - characters) * PartWeights::kCharacterBytes;
        characters = kNone;
    }
    if (next == '/' || next == '?')
        return;
    ++weight.elements;
    nameSize = 0;
    state = State::Name;
}

void PartWeigher::keepNameEnd(std::string_view part)
{
    // Only the name's last characters decide its kind: those are kept, however long the name.
    if (part.size() >= sizeof(nameEnd)) {
        std::memcpy(nameEnd, part.data() + part.size() - sizeof(nameEnd), sizeof(nameEnd));
        nameSize = sizeof(nameEnd);
        return;
    }
    const size_t kept = std::min(nameSize, sizeof(nameEnd) - part.size());
    std::memmove(nameEnd, nameEnd + nameSize - kept, kept);
    std::memcpy(nameEnd + kept, part.data(), part.size());
    nameSize = kept + part.size();
}

void PartWeigher::endName(std::string_view name)
{
    state = State::Text;
    if (endsWith(name, "Object") || endsWith(name, "PageBlock")) {
        weight.modelBytes += PartWeights::kObjectBytes;
        return;
    }
    weight.modelBytes += PartWeights::kElementBytes;
    if (endsWith(name, "TextCode"))
        state = State::TextCodeTag;
}

PartWeight PartWeigher::sofar() const
{
    PartWeight charged = weight;
    // A "<" ending the last piece may close the characters there.
    const size_t end = state == State::TagStart ? tagStart : offset;
    if (characters != kNone) {
        charged.characters += end - characters;
        charged.modelBytes += (end - characters) * PartWeights::kCharacterBytes;
    }
    return charged;
}

PartWeight PartWeigher::finish()
{
    // The text ends where a tag or name would go on: a "<" at its very end starts an element without a name.
    if (state == State::TagStart)
        startTag('\0');
    if (state == State::Name)
        endName(std::string_view(nameEnd, nameSize));
    state = State::Text;
    weight = sofar();
    characters = kNone;
    return weight;
}

}  // namespace ofd
