#pragma once
// Base of every XML part read from an OFD package (package root, document roots, page contents, resource
// files, annotation, attachment, custom-tag, extension and signature lists). It owns the parsed document,
// loads it from a file or a text, prints the parser's verdict and hands the tree to the subclass's analyser,
// which copies what it needs into the object model. Parts are shared through std::shared_ptr.
//
// A malformed part is not rejected here: the analyser sees whatever tree pugixml built before the error,
// and its answer is the load's answer.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "basicStructure/ElementName.h"
#include "basicStructure/PartWeight.h"

namespace ofd {

class ChunkedXmlParser;
class CT_Color;
class CT_Dest;
class CT_Region;

class xmlObject : public std::enable_shared_from_this<xmlObject> {
public:
    xmlObject() = default;
    virtual ~xmlObject() = default;
    xmlObject(const xmlObject &) = delete;
    xmlObject &operator=(const xmlObject &) = delete;

    // False without parsing when nothing exists at path; a status that cannot be determined throws
    // std::filesystem::filesystem_error.
    virtual bool loadFile(const std::filesystem::path &path);
    // False for an empty text, and for a text whose model would exceed a document's whole bound
    // (PartWeights), refused without parsing it; the text ends at its first zero byte.
    virtual bool loadStream(const std::string &text);
    // loadStream for a text weighed as it was read and found within the bound (ZipArchive::fetchWeighed): parsed
    // without weighing it again (a part of megabytes is read into large pages, largepages::Text). A text of
    // megabytes is parsed a piece at a time, into the same tree, and stop (when given) is asked between
    // pieces: once it says so the load ends, false, without reading the tree (parseResult() is then an
    // internal error). A text holding one text, tag or comment of more than ChunkedXmlParser::kMaxNodeBytes is
    // refused, false, unparsed.
    bool loadWeighed(std::string_view text, const std::function<bool()> &stop = {});
    // Hands a text over a piece at a time: source(piece) gives each piece to `piece` in turn, stops once it
    // answers false, and says whether the text came whole. It may be asked more than once, each time for the
    // text from its start.
    using TextSource = std::function<bool(const std::function<bool(std::string_view)> &piece)>;
    // loadWeighed for a text parsed as it arrives, never held whole: beside the tree, only one long tag and a
    // piece are kept. The caller weighs the pieces as they come (the source stops when their weight passes
    // its bound, and this load is then false). A text that only one parse of the whole reads as it should is
    // asked for again and parsed so.
    bool loadArriving(const TextSource &source, const std::function<bool()> &stop = {});
    // Says in the log that a part read as far as `bytes` is not read, its weight being past a document's bound.
    static void logOverModelBound(size_t bytes, const PartWeight &weight);
    // The same, parsing the text where it lies rather than a copy of it (the parse changes it): the parsed
    // tree points into the text, so the caller resets the tree before the text goes. An element's leading
    // text is kept as the element's value (read it through text() or child_value(), not as a child node).
    bool loadInPlace(char *text, size_t size, const std::function<bool()> &stop = {});
    virtual void generateXML(const pugi::xml_node &node) const;
    virtual std::string xmlToString() const;
    virtual void saveAll(const std::filesystem::path &path);
    // The fixed name of the part, where it has one.
    virtual std::string getXmlFileName() const;
    // Drops what the analyser built.
    virtual void destory();
    // Reads the parsed tree (the document node) into the object; its answer is the load's answer.
    virtual bool xmlAnalyzer(const pugi::xml_node &root) = 0;

    // Text / integer of the root element when it carries that name.
    std::string getRootEleText(const element::Name &name);
    int getRootEleInt(const element::Name &name);
    // Text of node's first child element called name ("" when missing or without text).
    static std::string getEleText(const pugi::xml_node &node, const element::Name &name);
    // That child's text as an integer (0 when missing or not a number).
    static int getEleInt(const pugi::xml_node &node, const element::Name &name);

    // Typed element readers shared by every analyser (they read only the node given):
    // A colour element: Value split at blanks, Index (-1 when absent), ColorSpace, and Alpha (255, opaque,
    // when absent). Child elements are not read.
    static CT_Color parserCT_Color(const pugi::xml_node &node);
    // PageID, Left, Top, Right, Bottom and Zoom of a destination element into dest (0 when absent); the
    // "Type" attribute is left to the caller. Always true.
    static bool getDest(const pugi::xml_node &node, CT_Dest &dest);
    // Each "Region" child of an action element becomes one area of region: its "Start" point and one
    // operation per child element (Move, Line, QuadraticBezier, CubicBezier, Arc, Close, matched without
    // regard to case; any other name adds a null operation). A point that is not a number reads as 0 0,
    // with a warning. Always true.
    static bool fromAction_Region(const pugi::xml_node &node, CT_Region &region);

    const pugi::xml_parse_result &parseResult() const { return result; }

protected:
    // The parsed tree, made at the first load (a document of many pages holds many parts never read). It owns
    // every node and text the analyser sees: nodes must not outlive this object, the next load or
    // releaseDocument().
    pugi::xml_document &document();
    // Frees the tree and everything it holds.
    void releaseDocument() { tree.reset(); }
    pugi::xml_parse_result result;

    // Whether a part's estimated model fits a document's bound; when not, says so in the log and in
    // parseResult().
    bool withinModelBound(std::string_view text);

private:
    enum class Pieces { None, Parsed, Stopped, Refused };
    // Parses a text of megabytes into document a piece at a time (ChunkedXmlParser), setting result; None, with
    // nothing parsed, for a smaller text or one the pieces leave to one parse of the whole; Refused, said in
    // the log and in result, for a text holding a node longer than any real document's.
    Pieces parseInPieces(std::string_view text, unsigned options, bool inPlace, const std::function<bool()> &stop);
    // What a chunked parse's outcome makes of the load, for a text of `bytes`, setting result.
    Pieces settle(const ChunkedXmlParser &parser, int outcome, size_t bytes);
    bool analyseLoaded();

    std::unique_ptr<pugi::xml_document> tree;
};

}  // namespace ofd
