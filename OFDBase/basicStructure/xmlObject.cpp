#include "basicStructure/xmlObject.h"

#include <cstring>
#include <iostream>

#include "NanoLog.h"
#include "basicStructure/PartWeight.h"
#include "basicStructure/ChunkedXmlParser.h"

namespace ofd {
namespace {
// Text that is only blanks stays: a TextCode holding a single space is a drawn (and extracted) space.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
}  // namespace

bool xmlObject::loadFile(const std::filesystem::path &path)
{
    const std::filesystem::file_status status = std::filesystem::status(path);
    if (status.type() == std::filesystem::file_type::not_found ||
        status.type() == std::filesystem::file_type::none)
        return false;
    result = document.load_file(path.c_str(), kParseOptions, pugi::encoding_auto);
    element::unifyOfdPrefix(document);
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
        result = document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (element::mayNeedPrefixUnifying(text))
        element::unifyOfdPrefix(document);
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
        result = document.load_buffer_inplace(text, parsed.size(), options, pugi::encoding_utf8);
    if (unifyPrefix)
        element::unifyOfdPrefix(document);
    return analyseLoaded();
}

xmlObject::Pieces xmlObject::parseInPieces(std::string_view text, unsigned options, bool inPlace,
                                            const std::function<bool()> &stop)
{
    // A small part is parsed in one call, as quickly as a piece.
    if (text.size() < ChunkedXmlParser::kLargeTextBytes)
        return Pieces::None;
    ChunkedXmlParser parser(options, ChunkedXmlParser::kChunkBytes, ChunkedXmlParser::kMaxNodeBytes, inPlace);
    const ChunkedXmlParser::Outcome outcome = parser.parse(document, text, stop);
    if (outcome == ChunkedXmlParser::Outcome::Unhandled)
        return Pieces::None;
    if (outcome == ChunkedXmlParser::Outcome::TooLarge) {
        LOG_CRIT << "a part of " << text.size() << " bytes is not read: it holds a node of "
                 << (parser.tooLargeNode() >> 20) << " MB, more than the " << (ChunkedXmlParser::kMaxNodeBytes >> 20)
                 << " MB one node may hold";
        result = pugi::xml_parse_result();
        result.status = pugi::status_out_of_memory;
        result.offset = 0;
        return Pieces::Refused;
    }
    result = parser.result();
    return outcome == ChunkedXmlParser::Outcome::Stopped ? Pieces::Stopped : Pieces::Parsed;
}

bool xmlObject::withinModelBound(std::string_view text)
{
    // The whole document's model may not hold more: such a part is refused before the parse makes it.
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
    // Buffered like any other standard output (flushed when the buffer fills and at exit): a flush per part
    // cost a write to the terminal or pipe for each of the thousands of parts a long document has.
    std::cout << "Load result: " << result.description() << '\n';
    return xmlAnalyzer(document);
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
    return getEleText(document, name);
}

int xmlObject::getRootEleInt(const element::Name &name)
{
    return getEleInt(document, name);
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
