#include "basicStructure/xmlObject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "NanoLog.h"
#include "basicStructure/PartWeight.h"
#include "basicStructure/ChunkedXmlParser.h"
#include "basicStructure/XmlMemory.h"
#include "LargePages.h"

namespace ofd {
namespace {

// Before any part is read, pugixml takes its blocks of megabytes in large pages.
const bool xmlMemoryInstalled = installXmlMemory();

// Text that is only blanks stays: a TextCode holding a single space is a drawn (and extracted) space.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
}  // namespace

pugi::xml_document &xmlObject::document()
{
    if (!tree)
        tree = std::make_unique<pugi::xml_document>();
    return *tree;
}

bool xmlObject::loadFile(const std::filesystem::path &path)
{
    const std::filesystem::file_status status = std::filesystem::status(path);
    if (status.type() == std::filesystem::file_type::not_found ||
        status.type() == std::filesystem::file_type::none)
        return false;
    result = document().load_file(path.c_str(), kParseOptions, pugi::encoding_auto);
    element::unifyOfdPrefix(document());
    return analyseLoaded();
}

bool xmlObject::loadStream(const std::string &text)
{
    return !text.empty() && withinModelBound(text) && loadWeighed(text);
}

bool xmlObject::loadWeighed(std::string_view text, const std::function<bool()> &stop)
{
    if (text.empty())
        return false;
    // The parse ends at the first NUL, and so does the look for namespace declarations.
    text = text.substr(0, text.find('\0'));
    const Pieces pieces = parseInPieces(text, kParseOptions, false, stop);
    if (pieces == Pieces::Stopped || pieces == Pieces::Refused)
        return false;
    if (pieces == Pieces::None)
        result = document().load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (element::mayNeedPrefixUnifying(text))
        element::unifyOfdPrefix(document());
    return analyseLoaded();
}

bool xmlObject::loadInPlace(char *text, size_t size, const std::function<bool()> &stop)
{
    if (size == 0)
        return false;
    // Looked at before the parse changes the text; both end at the first NUL, as loadStream's do.
    const void *nul = std::memchr(text, '\0', size);
    const std::string_view parsed(text, nul != nullptr ? size_t(static_cast<const char *>(nul) - text) : size);
    const bool unifyPrefix = element::mayNeedPrefixUnifying(parsed);
    // A page's paths and text codes keep their text as the element's own value rather than in a node of its
    // own: a node less for each of a page's many objects. Its readers take text through text() and
    // child_value(), which read either form.
    constexpr unsigned options = kParseOptions | pugi::parse_embed_pcdata;
    const Pieces pieces = parseInPieces(parsed, options, true, stop);
    if (pieces == Pieces::Stopped || pieces == Pieces::Refused)
        return false;
    if (pieces == Pieces::None)
        result = document().load_buffer_inplace(text, parsed.size(), options, pugi::encoding_utf8);
    if (unifyPrefix)
        element::unifyOfdPrefix(document());
    return analyseLoaded();
}

xmlObject::Pieces xmlObject::parseInPieces(std::string_view text, unsigned options, bool inPlace,
                                            const std::function<bool()> &stop)
{
    // A small part is parsed in one call, as quickly as a piece.
    if (text.size() < ChunkedXmlParser::kLargeTextBytes)
        return Pieces::None;
    ChunkedXmlParser parser(options, ChunkedXmlParser::kChunkBytes, ChunkedXmlParser::kMaxNodeBytes, inPlace);
    return settle(parser, int(parser.parse(document(), text, stop)), text.size());
}

xmlObject::Pieces xmlObject::settle(const ChunkedXmlParser &parser, int outcome, size_t bytes)
{
    switch (ChunkedXmlParser::Outcome(outcome)) {
    case ChunkedXmlParser::Outcome::Unhandled:
        return Pieces::None;
    case ChunkedXmlParser::Outcome::TooLarge:
        LOG_CRIT << "a part of " << bytes << " bytes is not read: it holds a node of "
                 << (parser.tooLargeNode() >> 20) << " MB, more than the " << (ChunkedXmlParser::kMaxNodeBytes >> 20)
                 << " MB one node may hold";
        result = pugi::xml_parse_result();
        result.status = pugi::status_out_of_memory;
        result.offset = 0;
        return Pieces::Refused;
    case ChunkedXmlParser::Outcome::Stopped:
        result = parser.result();
        return Pieces::Stopped;
    case ChunkedXmlParser::Outcome::Parsed:
        break;
    }
    result = parser.result();
    return Pieces::Parsed;
}

namespace {

// Whether a text handed over in pieces may need its prefixes unified (element::mayNeedPrefixUnifying of the
// whole text): each piece is looked at, and so is each joint, which holds any declaration a joint splits.
class PrefixLook {
public:
    void add(std::string_view piece)
    {
        if (needed || piece.empty())
            return;
        joint.append(piece.substr(0, kSpan));
        needed = element::mayNeedPrefixUnifying(piece) || element::mayNeedPrefixUnifying(joint);
        // The last characters of all the text so far.
        std::string tail(piece.size() >= kSpan ? piece.substr(piece.size() - kSpan) : std::string_view(joint));
        joint = tail.substr(tail.size() - std::min(tail.size(), kSpan));
    }
    bool need() const { return needed; }

private:
    // One more than "xmlns:ofd" and what follows it.
    static constexpr size_t kSpan = 10;
    std::string joint;
    bool needed = false;
};

}  // namespace

bool xmlObject::loadArriving(const TextSource &source, const std::function<bool()> &stop)
{
    // The first megabytes are held: a text shorter than that is parsed whole, as loadWeighed parses it.
    std::string first;
    std::unique_ptr<ChunkedXmlParser> parser;
    std::optional<ChunkedXmlParser::Outcome> outcome;
    PrefixLook prefix;
    bool endedAtZero = false;
    size_t bytes = 0;
    const bool whole = source([&](std::string_view piece) {
        // The parse ends at the first NUL.
        if (const size_t zero = piece.find('\0'); zero != std::string_view::npos) {
            piece = piece.substr(0, zero);
            endedAtZero = true;
        }
        bytes += piece.size();
        prefix.add(piece);
        if (parser) {
            outcome = parser->feed(piece, false, stop);
        } else {
            first.append(piece);
            if (first.size() >= ChunkedXmlParser::kLargeTextBytes) {
                parser = std::make_unique<ChunkedXmlParser>(kParseOptions);
                parser->start(document());
                outcome = parser->feed(first, false, stop);
                std::string().swap(first);
            }
        }
        return !outcome && !endedAtZero;
    });
    if (!whole && !endedAtZero && !outcome)
        return false;  // the caller's source gave up: over its bound, or its operation stopped
    if (!parser)
        return loadWeighed(first, stop);
    const bool arrivedWhole = !outcome;
    if (arrivedWhole)
        outcome = parser->feed({}, true, stop);
    const Pieces pieces = settle(*parser, int(*outcome), bytes);
    if (pieces == Pieces::Stopped || pieces == Pieces::Refused)
        return false;
    if (pieces == Pieces::None) {
        // A text the pieces leave to the whole parse that is still held whole (one never cut) is parsed so; one
        // given up before it arrived whole (a broken end tag of an element a cut falls in) is read again.
        size_t held = 0;
        const char *heldText = arrivedWhole ? parser->wholeTextHeld(held) : nullptr;
        if (heldText == nullptr) {
            parser.reset();
            largepages::Text text;
            if (!source([&text](std::string_view piece) {
                    text.append(piece.data(), piece.size());
                    return true;
                }))
                return false;
            return loadWeighed(text, stop);
        }
        result = document().load_buffer(heldText, held, kParseOptions, pugi::encoding_utf8);
    }
    if (prefix.need())
        element::unifyOfdPrefix(document());
    return analyseLoaded();
}

bool xmlObject::withinModelBound(std::string_view text)
{
    // The whole document's model may not hold more: such a part is refused before the parse makes it. A text
    // too short to weigh that much, whatever it holds, needs no weighing.
    if (text.size() <= PartWeights::modelByteLimit() / PartWeights::kMostBytesPerTextByte)
        return true;
    const PartWeight weight = PartWeights::weigh(text);
    if (weight.modelBytes <= PartWeights::modelByteLimit())
        return true;
    logOverModelBound(text.size(), weight);
    result = pugi::xml_parse_result();
    result.status = pugi::status_out_of_memory;
    return false;
}

void xmlObject::logOverModelBound(size_t bytes, const PartWeight &weight)
{
    LOG_CRIT << "a part of " << bytes << " bytes, " << weight.elements << " elements, is not read: its model would take "
             << (weight.modelBytes >> 20) << " MB, more than the " << (PartWeights::modelByteLimit() >> 20)
             << " MB a document may hold";
}

bool xmlObject::analyseLoaded()
{
    // A malformed part is said in the log (the standard output belongs to the command line) and still analysed
    // as far as it was read.
    if (result.status != pugi::status_ok)
        LOG_INFO << "part malformed: " << result.description() << " at byte " << std::int64_t(result.offset);
    return xmlAnalyzer(document());
}

void xmlObject::generateXML(const pugi::xml_node &) const {}

std::string xmlObject::xmlToString() const
{
    return std::string();
}

void xmlObject::saveAll(const std::filesystem::path &) {}

std::string xmlObject::getXmlFileName() const
{
    return std::string();
}

void xmlObject::destory() {}

std::string xmlObject::getRootEleText(const element::Name &name)
{
    return getEleText(document(), name);
}

int xmlObject::getRootEleInt(const element::Name &name)
{
    return getEleInt(document(), name);
}

std::string xmlObject::getEleText(const pugi::xml_node &node, const element::Name &name)
{
    return node.child(name.c_str()).child_value();
}

int xmlObject::getEleInt(const pugi::xml_node &node, const element::Name &name)
{
    return node.child(name.c_str()).text().as_int(0);
}

}  // namespace ofd
