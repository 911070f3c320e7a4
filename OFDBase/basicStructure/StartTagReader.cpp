#include "basicStructure/StartTagReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include <pugixml.hpp>

#include "basicStructure/XmlCharacters.h"

namespace ofd {
namespace {

using xmlchars::isBlank;
using xmlchars::isNameChar;
using xmlchars::isNameStart;

// A code point written as the parser writes it: in UTF-8, a value past U+10FFFF cut to its low bits as it cuts it.
void appendUtf8(std::string &out, std::uint32_t code)
{
    const auto byte = [&out](std::uint32_t value) { out += static_cast<char>(static_cast<std::uint8_t>(value)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

}  // namespace

StartTagReader::StartTagReader(unsigned options, std::size_t pieceBytes)
    : options(options), pieceBytes(std::max<std::size_t>(pieceBytes, 1))
{
}

bool StartTagReader::stopHeard(std::size_t pos)
{
    position = pos;
    nextLook = pos + pieceBytes;
    ++piecesRead;
    return *stop && (*stop)();
}

StartTagReader::Step StartTagReader::skipBlanks(std::size_t &pos)
{
    for (; isBlank(at(pos)); ++pos) {
        if (pos >= nextLook && stopHeard(pos))
            return Step::Stopped;
    }
    return Step::On;
}

StartTagReader::Step StartTagReader::skipName(std::size_t &pos)
{
    for (; isNameChar(at(pos)); ++pos) {
        if (pos >= nextLook && stopHeard(pos))
            return Step::Stopped;
    }
    return Step::On;
}

StartTagReader::Result StartTagReader::read(std::string_view tag, const std::function<bool()> &stopAsked)
{
    text = tag;
    stop = &stopAsked;
    position = 0;
    nextLook = pieceBytes;
    piecesRead = 0;
    elementName = {};
    closes = false;
    attributesRead.clear();

    refusal_ = pugi::status_ok;
    const auto result = [](Step step) { return step == Step::Stopped ? Result::Stopped : Result::Malformed; };
    // The tag read so far is the whole tag: nothing may follow its end.
    const auto ends = [this](std::size_t end, bool closing) {
        closes = closing;
        ++piecesRead;
        return end == text.size() ? Result::Read : Result::Malformed;
    };
    // Where the parser refuses the tag (at the byte that is wrong, or just past it), and why; a zero byte there
    // is left to the parser.
    const auto refused = [this](pugi::xml_parse_status status, std::size_t where, std::size_t wrong) {
        if (at(wrong) != '\0') {
            refusal_ = status;
            refusedAt_ = where;
        }
        return Result::Malformed;
    };
    std::size_t pos = 1;
    if (at(0) != '<' || !isNameStart(at(pos)))
        return Result::Malformed;
    if (const Step step = skipName(pos); step != Step::On)
        return result(step);
    elementName = text.substr(1, pos - 1);
    const char afterName = at(pos++);
    if (afterName == '>')
        return ends(pos, false);
    if (afterName == '/')
        return at(pos) == '>' ? ends(pos + 1, true) : refused(pugi::status_bad_start_element, pos, pos);
    if (!isBlank(afterName))
        return refused(pugi::status_bad_start_element, pos, pos - 1);
    for (;;) {
        if (const Step step = skipBlanks(pos); step != Step::On)
            return result(step);
        const char c = at(pos);
        if (c == '>')
            return ends(pos + 1, false);
        if (c == '/')
            return at(pos + 1) == '>' ? ends(pos + 2, true) : refused(pugi::status_bad_start_element, pos + 1, pos + 1);
        if (!isNameStart(c))
            return refused(pugi::status_bad_start_element, pos, pos);
        const std::size_t nameStart = pos;
        if (const Step step = skipName(pos); step != Step::On)
            return result(step);
        // The parser keeps an attribute from its name on, with no value until it has read one.
        attributesRead.emplace_back();
        Attribute &attribute = attributesRead.back();
        attribute.name = text.substr(nameStart, pos - nameStart);
        char next = at(pos++);
        if (isBlank(next)) {
            if (const Step step = skipBlanks(pos); step != Step::On)
                return result(step);
            next = at(pos++);
        }
        if (next != '=')
            return refused(pugi::status_bad_attribute, pos, pos - 1);
        if (const Step step = skipBlanks(pos); step != Step::On)
            return result(step);
        const char quote = at(pos);
        if (quote != '"' && quote != '\'')
            return refused(pugi::status_bad_attribute, pos, pos);
        ++pos;
        Attribute read;
        read.name = attribute.name;
        if (const Step step = readValue(pos, quote, read); step != Step::On)
            return result(step);
        attribute = std::move(read);
        // A name straight after the closing quote is refused.
        if (isNameStart(at(pos)))
            return refused(pugi::status_bad_attribute, pos, pos);
    }
}

StartTagReader::Step StartTagReader::readValue(std::size_t &pos, char quote, Attribute &attribute)
{
    // At most one of the three blank rules applies, the strongest asked for.
    const bool normalised = options & pugi::parse_wnorm_attribute;
    const bool spaced = !normalised && (options & pugi::parse_wconv_attribute);
    const bool linesEnded = !normalised && !spaced && (options & pugi::parse_eol);
    const bool escapes = options & pugi::parse_escapes;
    std::array<bool, 256> special{};
    for (const char c : {'\0', '"', '\''})
        special[static_cast<unsigned char>(c)] = true;
    special[static_cast<unsigned char>('&')] = escapes;
    special[static_cast<unsigned char>('\r')] = normalised || spaced || linesEnded;
    special[static_cast<unsigned char>('\n')] = special[static_cast<unsigned char>('\t')] = normalised || spaced;
    special[static_cast<unsigned char>(' ')] = normalised;

    if (normalised) {
        if (const Step step = skipBlanks(pos); step != Step::On)
            return step;
    }
    // A value is kept as written (a long list of numbers, never copied here) until a byte decodes otherwise.
    const std::size_t first = pos;
    std::string &value = attribute.decoded;
    const auto decodeFromHere = [&] {
        if (attribute.changed)
            return;
        attribute.changed = true;
        // A value is never longer decoded than written (the shortest reference gives one byte for four).
        const std::size_t close = text.find(quote, pos);
        value.reserve(close == std::string_view::npos ? 0 : close - first);
        value.assign(text.substr(first, pos - first));
    };
    for (;;) {
        if (pos >= nextLook && stopHeard(pos))
            return Step::Stopped;
        const std::size_t limit = std::min(nextLook, text.size());
        std::size_t run = pos;
        while (run < limit && !special[static_cast<unsigned char>(text[run])])
            ++run;
        if (attribute.changed)
            value.append(text.data() + pos, run - pos);
        pos = run;
        if (pos == limit && limit < text.size())
            continue;
        const char c = at(pos);
        if (c == quote)
            break;
        if (c == '\0')
            return Step::Malformed;  // the text ends, or holds a byte the parser stops at
        if (c == '"' || c == '\'') {
            // The other quote is a byte like any other.
            if (attribute.changed)
                value += c;
            ++pos;
            continue;
        }
        decodeFromHere();
        if (c == '&') {
            readReference(pos, value);
        } else if (c == '\r' && (spaced || linesEnded)) {
            // CR LF is one line end.
            value += spaced ? ' ' : '\n';
            pos += at(pos + 1) == '\n' ? 2 : 1;
        } else {
            value += ' ';
            ++pos;
            // A run of blanks is one space.
            if (normalised) {
                if (const Step step = skipBlanks(pos); step != Step::On)
                    return step;
            }
        }
    }
    attribute.written = text.substr(first, pos - first);
    ++pos;
    if (!attribute.changed)
        return Step::On;
    if (normalised) {
        // Blanks end no normalised value, those written as references included.
        while (!value.empty() && isBlank(value.back()))
            value.pop_back();
    }
    // What the tree shows of a value ends at a zero byte (a reference to U+0000).
    if (const std::size_t zero = value.find('\0'); zero != std::string::npos)
        value.resize(zero);
    return Step::On;
}

void StartTagReader::readReference(std::size_t &pos, std::string &value) const
{
    // Read as the parser reads it: one it does not know is kept as written, up to the byte where it gave it up,
    // and read on from there.
    const std::size_t begin = pos;
    std::size_t end = pos + 1;
    if (at(end) == '#') {
        std::uint32_t code = 0;
        const bool hex = at(end + 1) == 'x';
        end += hex ? 2 : 1;
        // Digits up to ';' (the code kept in 32 bits, as the parser keeps it); any other byte gives it up.
        for (; at(end) != ';'; ++end) {
            const char c = at(end);
            if (static_cast<unsigned>(c - '0') <= 9)
                code = (hex ? 16 : 10) * code + static_cast<std::uint32_t>(c - '0');
            else if (hex && static_cast<unsigned>((c | ' ') - 'a') <= 5)
                code = 16 * code + static_cast<std::uint32_t>((c | ' ') - 'a' + 10);
            else
                break;
        }
        // No digits at all, or a byte that is none, give it up.
        if (at(end) == ';' && end > begin + (hex ? 3 : 2)) {
            appendUtf8(value, code);
            pos = end + 1;
            return;
        }
    } else {
        // The five entities: given up at the first byte that none of them goes on with.
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"amp;", '&'}, {"apos;", '\''}, {"gt;", '>'}, {"lt;", '<'}, {"quot;", '"'}};
        std::size_t matched = 0;
        for (const auto &[name, character] : kEntities) {
            std::size_t length = 0;
            while (length < name.size() && at(end + length) == name[length])
                ++length;
            if (length == name.size()) {
                value += character;
                pos = end + length;
                return;
            }
            matched = std::max(matched, length);
        }
        end += matched;
    }
    value.append(text.substr(begin, end - begin));
    pos = end;
}

}  // namespace ofd
