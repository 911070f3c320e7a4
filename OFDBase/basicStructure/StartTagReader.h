#pragma once
// Reads one start tag as pugixml reads it, a piece at a time, so that a tag of megabytes (a long list of numbers
// in one attribute) costs no call that hears no stop: its name and attributes, each value decoded under the
// parse's options (entities and character references with parse_escapes, line ends with parse_eol, blanks made
// spaces with parse_wconv_attribute, or runs of them one space and trimmed with parse_wnorm_attribute).
//
// A tag the parser would refuse (an attribute without '=' or quotes, a name straight after a value, ...) is
// Malformed, with the error placed as the parser places it; one holding a zero byte, where the parser stops,
// is left to the parser.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace ofd {

class StartTagReader {
public:
    struct Attribute {
        std::string_view name;
        std::string_view written;  // the value as written, when decoding changes nothing in it
        std::string decoded;       // otherwise, the value decoded (up to a zero byte, as the tree shows it)
        bool changed = false;
        std::string_view value() const { return changed ? std::string_view(decoded) : written; }
    };
    enum class Result { Read, Stopped, Malformed };

    // `options`: the parse's pugixml options; `pieceBytes`: how many bytes of the tag are read between two
    // looks at the stop.
    StartTagReader(unsigned options, std::size_t pieceBytes);

    // Reads `tag`, from its '<' to its '>' ("<name ...>" or "<name .../>"), asking `stop` (when given) after
    // each piece. The names point into `tag`.
    Result read(std::string_view tag, const std::function<bool()> &stop);

    std::string_view name() const { return elementName; }
    // Whether the tag closes its element ("/>").
    bool closesElement() const { return closes; }
    std::vector<Attribute> &attributes() { return attributesRead; }
    // Where in the tag the stop was heard.
    std::size_t stoppedAt() const { return position; }
    // For a Malformed tag: the parser's error and where in the tag it places it, as the whole parse does, the
    // element and the attributes() read up to there being what it keeps of the tag (the last one named and
    // not yet given a value when that went wrong); status_ok where only the parser can place it.
    pugi::xml_parse_status refusal() const { return refusal_; }
    std::size_t refusedAt() const { return refusedAt_; }
    // The pieces read, each followed by a look at the stop.
    std::size_t pieces() const { return piecesRead; }

private:
    enum class Step { On, Stopped, Malformed };
    // Whether the stop, looked at once a piece has been read since the last look, says so.
    bool stopHeard(std::size_t pos);
    char at(std::size_t index) const { return index < text.size() ? text[index] : '\0'; }
    Step skipBlanks(std::size_t &pos);
    Step skipName(std::size_t &pos);
    Step readValue(std::size_t &pos, char quote, Attribute &attribute);
    // A reference at `pos` ('&'): its character appended and `pos` past it, or, when it is none the parser
    // knows, its bytes as written up to where the parser gave it up.
    void readReference(std::size_t &pos, std::string &value) const;

    unsigned options;
    std::size_t pieceBytes;
    const std::function<bool()> *stop = nullptr;
    std::string_view text;
    std::size_t position = 0;
    std::size_t nextLook = 0;
    std::size_t piecesRead = 0;
    std::string_view elementName;
    bool closes = false;
    std::vector<Attribute> attributesRead;
    pugi::xml_parse_status refusal_ = pugi::status_ok;
    std::size_t refusedAt_ = 0;
};

}  // namespace ofd
