// A large part parsed a piece at a time builds the tree one parse of the whole text builds, hears its stop
// between pieces, and a malformed one fails as the whole parse fails.
#include "basicStructure/ChunkedXmlParser.h"
#include "basicStructure/xmlObject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using ofd::ChunkedXmlParser;

// The options the parts are read with: copied, and in place with an element's first text as its value.
constexpr unsigned kCopied = pugi::parse_default | pugi::parse_ws_pcdata_single;
constexpr unsigned kInPlace = kCopied | pugi::parse_embed_pcdata;

// Every node in document order: its type, name, value (an element's own text too) and attributes.
void dump(const pugi::xml_node &node, std::string &out)
{
    out += std::to_string(int(node.type())) + "<" + node.name() + ">[" + node.value() + "]";
    for (const pugi::xml_attribute &attribute : node.attributes())
        out += std::string(" ") + attribute.name() + "=[" + attribute.value() + "]";
    out += "{";
    for (const pugi::xml_node &child : node.children())
        dump(child, out);
    out += "}";
}

std::string dumped(const pugi::xml_node &node)
{
    std::string out;
    dump(node, out);
    return out;
}

// The tree and result of one parse of the whole text, with the options given.
std::string wholeParse(std::string text, unsigned options, pugi::xml_parse_result &result)
{
    pugi::xml_document document;
    if (options & pugi::parse_embed_pcdata)
        result = document.load_buffer_inplace(text.data(), text.size(), options, pugi::encoding_utf8);
    else
        result = document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    return dumped(document);
}

std::string nested(int depth)
{
    std::string text;
    for (int level = 0; level < depth; ++level)
        text += "<e n=\"" + std::to_string(level) + "\">t" + std::to_string(level) + "<s/>";
    for (int level = 0; level < depth; ++level)
        text += "</e><s/>";
    return "<r>" + text + "</r>";
}

struct Fed {
    ChunkedXmlParser::Outcome outcome = ChunkedXmlParser::Outcome::Unhandled;
    std::string tree;
    pugi::xml_parse_result result;
    std::size_t mostHeld = 0;  // the most text the parser held between two pieces
    int piecesFed = 0;
};

// The text handed to a parser `arriving` bytes at a time, the last piece marked; ended where the parser says.
Fed feedInPieces(unsigned options, std::size_t chunkBytes, std::string_view text, std::size_t arriving,
                 std::size_t maxNodeBytes = ChunkedXmlParser::kMaxNodeBytes, bool inPlace = false)
{
    ChunkedXmlParser parser(options, chunkBytes, maxNodeBytes, inPlace);
    pugi::xml_document document;
    document.append_child("left over");
    parser.start(document);
    Fed fed;
    std::optional<ChunkedXmlParser::Outcome> outcome;
    for (std::size_t at = 0; !outcome; at += arriving) {
        const bool last = at + arriving >= text.size();
        outcome = parser.feed(text.substr(std::min(at, text.size()), arriving), last, {});
        ++fed.piecesFed;
        fed.mostHeld = std::max(fed.mostHeld, parser.heldBytes());
    }
    fed.outcome = *outcome;
    fed.tree = dumped(document);
    fed.result = parser.result();
    return fed;
}

// Cut wherever a piece may end (pieces of one byte and a few), each text's tree is the whole parse's, and so is
// its result: a malformed text fails with the whole parse's error at the same byte and the same partial tree,
// and a byte-order mark or blanks where a piece begins or ends read as in the whole text.
TEST(ChunkedXmlParser, BuildsTheWholeParsesTreeWhereverTheChunksEnd)
{
    const struct {
        const char *name;
        std::string text;
        bool inPieces;  // in pieces of a byte; false: left to the whole parse
        bool lastByteReadApart = false;  // but left to it in place: it ends with a start tag or what has no end
    } cases[] = {
        // Malformed, or read otherwise where a piece begins or ends: still in pieces.
        {"an element left open", "<r><a/><b><c/>", true, true},
        {"an element left open inside the last piece", "<r><a/><b><c>x", true},
        {"an end tag of another name", "<r><a><b/></x></r>", true},
        {"an end tag too many", "<r><a/></r></extra>", true},
        {"a stray '<' last", "<r><a/></r><", true, true},
        {"a '<' before no name", "<r><a/><b>< c/></b></r>", true},
        {"an unterminated comment", "<r><a/><!-- no end", true, true},
        {"an unterminated comment ending in a dash", "<r><a/><!-- no end -", true, true},
        {"text cut short", "<r><a/><b>some text", true},
        {"an end tag cut short", "<r><a/><b>x</b", true, true},
        {"an unterminated attribute value", "<r><a/><b x=\"1></b></r>", true, true},
        {"a bad attribute", "<r><a/><b x=1></b></r>", true},
        {"a bad attribute in an element a cut falls in", "<r><a/><b x=1><c/><d/></b></r>", true},
        {"a bad end tag", "<r><a/><b></b x></r>", true},
        {"a DOCTYPE whose subset is not closed", R"(<!DOCTYPE r [<!ENTITY x "y"><r><a/></r>)", true, true},
        {"a DOCTYPE whose subset holds a tag", R"(<!DOCTYPE r [<x>]><r><a/></r>)", true, true},
        {"a DOCTYPE whose subset holds a broken comment", R"(<!DOCTYPE r [<!- x -->]><r><a/></r>)", true, true},
        {"a DOCTYPE inside an element", R"(<r><a/><!DOCTYPE r><b/></r>)", true},
        {"an instruction without a name", "<r><a/><? x?><b/></r>", true},
        {"blanks after a comment before the end", "<r><a/><b><!--c--> </b></r>", true},
        {"blank lines after comments and text before the end", "<r><a/><b>t<!--c-->\r\n <!--d-->\t</b></r>", true},
        {"a byte-order mark inside", "<r><a>\xEF\xBB\xBFx<b/></a></r>", true},
        {"a byte-order mark after an end tag", "<r><a><b/></a>\xEF\xBB\xBFy<c/></r>", true},
        {"no element at all", "text <!--c--> more", true},
        {"no element, only text: no cut", "text more", false},
        {"quoted '>' and '<' in attributes", R"(<r><a x=">" y='<b>'/><b z="a>b" w='"'>t</b><c q="</r>">u</c></r>)",
         true},
        {"comments and CDATA holding tags", "<r><!-- <a> </r> --><b/><![CDATA[<c></r>]]><d>x<!--y-->z</d></r>", true},
        {"processing instructions", R"(<?xml version="1.0"?><?pi a="?"?><r><?p <x> ?><a/><?q?><b/></r>)", true},
        {"empty elements", R"(<r><a/><b></b><c /><d x="1"/><e></e ></r>)", true},
        {"blank text", "<r> <a> </a> <b>  <c/>  </b>\n<d>\t</d>\r\n<e> <f/></e><g><h/> </g></r>", true},
        {"deep nesting", nested(300), true},
        {"text beside elements", "<r>a<b>c</b>d<e/>f<g>h<i/>j</g>k</r>", true},
        {"entities and line ends", "<r a=\"&lt;&#10;x\r\ny\">x &amp; y\r\nz<b/>&gt;\r<c>&bogus;</c></r>", true},
        {"a DOCTYPE without internal subset", R"(<!DOCTYPE r SYSTEM "a>b"><r><a/></r>)", true},
        {"a DOCTYPE with internal subset", R"(<!DOCTYPE r [<!ENTITY x "y">]><r><a/></r>)", true},
        {"a DOCTYPE whose subset holds what looks like its end",
         R"(<!DOCTYPE r PUBLIC "p>" 's]>' [<!ELEMENT r (a)*><!ATTLIST a v CDATA "]>"><!-- ]> --><?p ]>?>)"
         R"(<![ IGNORE [ <![ x ]]> ]> ]]>]><r><a v="1"/>t<b/></r>)",
         true},
        {"an empty internal subset", "<?xml version=\"1.0\"?><!DOCTYPE r []><r><a/></r>", true},
        {"comments and instructions kept nothing of, anywhere",
         "<!--a--><?p x?><r><!--b--><a/>x<?q y?>y<!--c--><b><!--d--></b><c><?r?>z</c></r><!--e--><?s?>", true},
        {"declarations and instructions named like them inside elements", "<r><?xml v?><a/><?XmL?><b/><?xml-p?><c/></r>", true},
        {"roots side by side and text after them", "<a/><b><c/></b>tail <d>x</d>", true},
        {"a byte-order mark first", "\xEF\xBB\xBF<r><a/>x</r>", true},
        // Start tags longer than a piece, read attribute by attribute outside the parser.
        {"many attributes, blanks around '='", "<r><a x=\"1\" y='2' z = \"3\"\t w\r\n=\r\n'4'>t</a><b\tv='5'\n/></r>", true},
        {"entities and character references",
         "<r><b p=\"&lt;&gt;&amp;&apos;&quot;\" q='&#65;&#x42;&#xe9;&#x4E2D;&#x10FFFF;&#1114112;&#x1F600;'/></r>", true},
        {"references the parser gives up", "<r><a v=\"&am; &amp &#; &#x; &#12a; &#X41; &bogus; &q &quo;x &ap;&\" "
                                           "w='&&#38;&#x;&lt' u=\"&#99999999999;&#xFFFFFFFFF;\"/></r>", true},
        {"a reference to the zero byte ends what the value shows", "<r><a v=\"ab&#0;cd\" w='&#x0; '/><b/></r>", true},
        {"line ends and tabs in values", "<r><a v=\"a\r\nb\rc\nd\te  f\r\r\n\n\" w=' \r\n lead\t\ttrail \t'/></r>", true},
        {"quotes of both kinds", "<r><a v=\"it's\" w='say \"x\"' u=\"&quot;'\" t='&apos;\"'>x</a></r>", true},
        {"a long start tag left open last", "<r><a/><b x=\"1\" y='&lt;'>", true, true},
        {"a long start tag with text and blanks inside", "<r><a x=\"1\">  </a><b y='2'> <c z='3'/> </b></r>", true},
        // Refused by the parser: the error placed as it places it, the element kept as far as it keeps it.
        {"a name straight after a value", "<r><a/><b x=\"1\"y=\"2\"/></r>", true},
        {"a '/' not followed by '>'", "<r><a/><b x=\"1\" / ></b></r>", true},
        {"an attribute without '='", "<r><a/><b x y=\"1\"></b></r>", true},
        {"an attribute whose name begins with a digit", "<r><a/><b x=\"1\" 9=\"2\"></b></r>", true},
        {"an '=' without a name", "<r><a/><b =\"1\"></b></r>", true},
        {"a quote straight after the element's name", "<r><a/><b\"x\"/></r>", true},
        {"a stray byte among attributes", "<r><a/><b x='1' ?></b></r>", true},
        {"prefixed names", R"(<ofd:Page xmlns:ofd="u"><ofd:Content><ofd:Layer ID="1"><ofd:PathObject ID="2">)"
                           R"(<ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>)"
                           R"(</ofd:Content></ofd:Page>)",
         true},
    };
    for (const auto &c : cases) {
        for (const unsigned options : {kCopied, kInPlace}) {
            pugi::xml_parse_result whole;
            const std::string expected = wholeParse(c.text, options, whole);
            for (const size_t chunkBytes : {1, 2, 5, 64}) {
                SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunkBytes) +
                             (options == kInPlace ? ", in place" : ""));
                ChunkedXmlParser parser(options, chunkBytes, ChunkedXmlParser::kMaxNodeBytes, options == kInPlace);
                pugi::xml_document document;
                document.append_child("left over");
                const ChunkedXmlParser::Outcome outcome = parser.parse(document, c.text, {});
                // A parse in place reads the text's last byte apart: a malformed text ending with a start tag,
                // or inside a tag, comment or section that has no end, is left to it.
                if (chunkBytes == 1 && (options == kCopied || !c.lastByteReadApart)) {
                    EXPECT_EQ(outcome == ChunkedXmlParser::Outcome::Parsed, c.inPieces);
                }
                if (outcome == ChunkedXmlParser::Outcome::Unhandled) {
                    EXPECT_FALSE(document.first_child()) << "nothing left for the whole parse to clear";
                    continue;
                }
                ASSERT_EQ(outcome, ChunkedXmlParser::Outcome::Parsed);
                EXPECT_EQ(dumped(document), expected);
                EXPECT_EQ(parser.result().status, whole.status);
                EXPECT_EQ(parser.result().offset, whole.offset);
                if (chunkBytes == 1 && whole) {
                    EXPECT_GT(parser.chunks(), 2u) << "cut into pieces";
                }
            }
            // The same text arriving a few bytes at a time, split anywhere (inside names, tags and values).
            for (const size_t chunkBytes : {1, 5}) {
                ChunkedXmlParser wholeText(options, chunkBytes);
                pugi::xml_document wholeDocument;
                const ChunkedXmlParser::Outcome expectedOutcome = wholeText.parse(wholeDocument, c.text, {});
                for (const size_t arriving : {1, 3, 17}) {
                    SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunkBytes) + ", arriving " +
                                 std::to_string(arriving) + " bytes at a time" + (options == kInPlace ? ", in place" : ""));
                    const auto outcome = feedInPieces(options, chunkBytes, c.text, arriving);
                    EXPECT_EQ(outcome.outcome, expectedOutcome);
                    EXPECT_EQ(outcome.tree, dumped(wholeDocument));
                    EXPECT_EQ(outcome.result.status, wholeText.result().status);
                    EXPECT_EQ(outcome.result.offset, wholeText.result().offset);
                }
            }
        }
    }
}

// A long start tag's values are decoded as the parser decodes them under every mix of the options that bear on
// them: references, line ends, blanks made spaces, and runs of blanks made one space and trimmed.
TEST(ChunkedXmlParser, ALongStartTagsValuesReadAsTheParserReadsThemUnderEachOption)
{
    const std::string texts[] = {
        "<r><a v=\"  a \t\r\n b\r\rc\n\n  \" w='\t&#32;x&#9;&#10; y &#13;&#32;'/></r>",
        "<r><a v=\"&lt;&#x20;&amp;&#9;\r\n&gt;\" w='\r\n\r\n' u=\"&#32; \"/></r>",
        "<r><a v=\" \r \"><b w='&am\r\n&#x\t&#1\n2;'/></a></r>",
        "<r><a v=\"   \" w='' u=\"&#0; \"/></r>",
    };
    const unsigned base = pugi::parse_ws_pcdata_single;
    for (unsigned mix = 0; mix < 16; ++mix) {
        const unsigned options = base | (mix & 1 ? pugi::parse_escapes : 0) | (mix & 2 ? pugi::parse_eol : 0) |
                                 (mix & 4 ? pugi::parse_wconv_attribute : 0) |
                                 (mix & 8 ? pugi::parse_wnorm_attribute : 0);
        for (const std::string &text : texts) {
            SCOPED_TRACE("options " + std::to_string(options) + ": " + text);
            pugi::xml_parse_result whole;
            const std::string expected = wholeParse(text, options, whole);
            ASSERT_TRUE(whole);
            for (const size_t chunkBytes : {1, 4}) {
                ChunkedXmlParser parser(options, chunkBytes);
                pugi::xml_document document;
                ASSERT_EQ(parser.parse(document, text, {}), ChunkedXmlParser::Outcome::Parsed);
                EXPECT_EQ(dumped(document), expected);
            }
        }
    }
}

// The random texts below are a few hundred bytes: a node bound far above them but below a large page keeps each
// parser's room in ordinary heap memory, where the full bound would map and drop tens of megabytes per parser.
constexpr std::size_t kSmallTextsNodeBytes = 4096;

// Long start tags made at random, well-formed or not: read in pieces, given whole or arriving a byte or two at a
// time, they give the whole parse's tree, error and byte.
TEST(ChunkedXmlParser, RandomLongStartTagsReadAsTheWholeParseReadsThem)
{
    const char *const bits[] = {" ", "\t", "\r\n", "\r", "\n", "a", "x:y", "-", "=", "\"", "'", "&", "&lt;", "&amp;",
                                "&apos;", "&quot;", "&#", "&#x", "41;", "3c;", ";", "&#0;", "&#10;", "&#x9;", "&q",
                                "/", ">", "<", "?", "1", "\xC3\xA9"};
    std::uint32_t random = 100;
    int refusedInPieces = 0;
    const auto next = [&random](std::uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    int parsedInPieces = 0;
    for (int round = 0; round < 10000; ++round) {
        // Mostly attributes as written, with random bits in and between them.
        std::string tag = "<e";
        for (std::uint32_t attributes = next(4); attributes > 0; --attributes) {
            const char quote = next(2) ? '"' : '\'';
            tag += std::string(" n") + std::to_string(attributes) + (next(4) ? "=" : " = ") + quote;
            for (std::uint32_t count = next(6); count > 0; --count)
                tag += bits[next(sizeof bits / sizeof bits[0])];
            tag += quote;
            if (next(8) == 0)
                tag += bits[next(sizeof bits / sizeof bits[0])];
        }
        tag += next(2) ? "/>" : ">t</e>";
        const std::string text = "<r><a/>" + tag + "<b/></r>";
        for (const unsigned options : {kCopied, kInPlace}) {
            pugi::xml_parse_result whole;
            const std::string expected = wholeParse(text, options, whole);
            ChunkedXmlParser parser(options, 3, kSmallTextsNodeBytes, options == kInPlace);
            pugi::xml_document document;
            const ChunkedXmlParser::Outcome outcome = parser.parse(document, text, {});
            for (const size_t arriving : {1, 2}) {
                const Fed fed = feedInPieces(options, 3, text, arriving, kSmallTextsNodeBytes, options == kInPlace);
                ASSERT_EQ(fed.outcome, outcome) << text;
                ASSERT_EQ(fed.tree, dumped(document)) << text;
                ASSERT_EQ(fed.result.status, parser.result().status) << text;
                ASSERT_EQ(fed.result.offset, parser.result().offset) << text;
            }
            if (outcome != ChunkedXmlParser::Outcome::Parsed)
                continue;
            ++parsedInPieces;
            refusedInPieces += whole ? 0 : 1;
            ASSERT_EQ(dumped(document), expected) << text;
            ASSERT_EQ(parser.result().status, whole.status) << text;
            ASSERT_EQ(parser.result().offset, whole.offset) << text;
        }
    }
    EXPECT_GT(parsedInPieces, 18000) << "most read in pieces";
    EXPECT_GT(refusedInPieces, 3000) << "malformed ones too";
}

// A long start tag is read a piece at a time: the stop is asked after each piece of it, and once it says so the
// parse ends there, the tag's element not made.
TEST(ChunkedXmlParser, ALongStartTagHearsTheStopBetweenItsPieces)
{
    const size_t chunkBytes = 16;
    std::string value;
    for (int number = 0; number < 100; ++number)
        value += std::to_string(number) + (number % 7 ? " " : "&#x20;");
    const std::string head = "<r><a/><b v=\"";
    const std::string text = head + value + "\" w='x'/><c/></r>";
    pugi::xml_parse_result whole;
    const std::string expected = wholeParse(text, kCopied, whole);
    int asked = 0;
    ChunkedXmlParser parser(kCopied, chunkBytes);
    pugi::xml_document document;
    ASSERT_EQ(parser.parse(document, text, [&asked] { return ++asked < 0; }), ChunkedXmlParser::Outcome::Parsed);
    EXPECT_EQ(dumped(document), expected);
    EXPECT_GE(size_t(asked), value.size() / chunkBytes) << "asked between the tag's pieces";
    // Stopped at each look in turn, the parse ends where the look was, never more than a piece past the last.
    std::ptrdiff_t previous = 0;
    for (int stopAt = 1; stopAt <= asked; ++stopAt) {
        int looks = 0;
        ChunkedXmlParser stopped(kCopied, chunkBytes);
        pugi::xml_document partial;
        ASSERT_EQ(stopped.parse(partial, text, [&] { return ++looks == stopAt; }), ChunkedXmlParser::Outcome::Stopped);
        EXPECT_EQ(looks, stopAt);
        EXPECT_EQ(stopped.result().status, pugi::status_internal_error);
        const std::ptrdiff_t offset = stopped.result().offset;
        EXPECT_GT(offset, previous);
        EXPECT_LE(offset, previous + std::ptrdiff_t(chunkBytes) + 6) << "a reference is read whole";
        previous = offset;
        if (size_t(offset) > head.size() && size_t(offset) < head.size() + value.size()) {
            EXPECT_FALSE(partial.child("r").child("b")) << "no element made from half a tag";
        }
    }
}

// Texts made at random from pieces of XML, well-formed or not: whatever the pieces read, copied or in place, is
// the whole parse's tree, error and byte, and the text arriving in pieces reads as the text given whole.
TEST(ChunkedXmlParser, RandomTextsReadInPiecesAsTheWholeParseReadsThem)
{
    const char *const bits[] = {"<r>", "</r>", "<a x=\"1\">", "</a>", "<b/>", "text", " ", "\r\n", "<!--c-->",
                                "<?p x?>", "<![CDATA[d]]>", "&amp;", "<", ">", "-", "/", "\"", "\xEF\xBB\xBF", "</",
                                "<!DOCTYPE r>", "?", "]", "<a", "x=", "<!--", "-->"};
    std::uint32_t random = 2024;
    const auto next = [&random](std::uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    const auto shown = [](const std::string &text, unsigned options) {
        std::string out;
        for (const char c : text)
            out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        return out + (options == kInPlace ? ", in place" : ", copied");
    };
    int parsedInPieces = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = next(2) ? "<r>" : "";
        for (std::uint32_t count = 1 + next(12); count > 0; --count)
            text += bits[next(sizeof bits / sizeof bits[0])];
        if (next(2))
            text += "</r>";
        for (const unsigned options : {kCopied, kInPlace}) {
            pugi::xml_parse_result whole;
            const std::string expected = wholeParse(text, options, whole);
            for (const size_t chunkBytes : {1, 3}) {
                ChunkedXmlParser parser(options, chunkBytes, kSmallTextsNodeBytes, options == kInPlace);
                pugi::xml_document document;
                const ChunkedXmlParser::Outcome outcome = parser.parse(document, text, {});
                // Arriving a byte or two at a time, split anywhere, it reads as the same parser given it whole.
                for (const size_t arriving : {1, 2}) {
                    const Fed fed = feedInPieces(options, chunkBytes, text, arriving, kSmallTextsNodeBytes,
                                                 options == kInPlace);
                    ASSERT_EQ(fed.outcome, outcome) << shown(text, options) << ", arriving " << arriving;
                    ASSERT_EQ(fed.tree, dumped(document)) << shown(text, options) << ", arriving " << arriving;
                    ASSERT_EQ(fed.result.status, parser.result().status) << shown(text, options);
                    ASSERT_EQ(fed.result.offset, parser.result().offset) << shown(text, options);
                }
                if (outcome != ChunkedXmlParser::Outcome::Parsed)
                    continue;
                ++parsedInPieces;
                ASSERT_EQ(dumped(document), expected) << shown(text, options);
                ASSERT_EQ(parser.result().status, whole.status) << shown(text, options);
                ASSERT_EQ(parser.result().offset, whole.offset) << shown(text, options);
            }
        }
    }
    EXPECT_GT(parsedInPieces, 40000) << "most read in pieces";
}

// A part of many small elements, some megabytes of text.
std::string largePart(size_t bytes, const std::string &ending = "</ofd:PageAnnot>")
{
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016">)";
    for (int id = 0; text.size() < bytes; ++id)
        text += "<ofd:Annot ID=\"" + std::to_string(id) + R"(" Type="Highlight"><ofd:Appearance Boundary="0 0 10 10">)"
                "<ofd:TextObject ID=\"9\"><ofd:TextCode X=\"1\" Y=\"2\">ab</ofd:TextCode></ofd:TextObject>"
                "</ofd:Appearance></ofd:Annot>\n";
    return text + ending;
}

// Keeps a dump of the tree its analyser was given.
class DumpingPart : public ofd::xmlObject {
public:
    bool xmlAnalyzer(const pugi::xml_node &root) override
    {
        ++analyses;
        tree = dumped(root);
        return true;
    }
    int analyses = 0;
    std::string tree;
};

// Loads a copy of text into part, in place or copied, with the log kept out of the test's output.
bool loadQuietly(DumpingPart &part, std::string text, bool inPlace, const std::function<bool()> &stop)
{
    testing::internal::CaptureStdout();
    const bool read = inPlace ? part.loadInPlace(text.data(), text.size(), stop) : part.loadWeighed(text, stop);
    testing::internal::GetCapturedStdout();
    return read;
}

// The loads of a large part, in place and copied: asked to stop between pieces, the parse ends at the next
// piece and the tree is not read; let run, it reads the whole parse's tree, having asked once a megabyte.
TEST(ChunkedXmlParser, ALargePartsParseHearsItsStopAtTheNextChunk)
{
    const std::string part = largePart(ChunkedXmlParser::kLargeTextBytes + (size_t(2) << 20));
    const size_t megabytes = part.size() >> 20;
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "copied");
        pugi::xml_parse_result whole;
        const std::string expected = wholeParse(part, inPlace ? kInPlace : kCopied, whole);
        const auto load = [inPlace, &part](DumpingPart &loaded, const std::function<bool()> &stop) {
            std::string text = part;
            testing::internal::CaptureStdout();
            const bool read =
                inPlace ? loaded.loadInPlace(text.data(), text.size(), stop) : loaded.loadWeighed(text, stop);
            testing::internal::GetCapturedStdout();
            return read;
        };
        for (const int stopAt : {1, 3}) {
            int asked = 0;
            DumpingPart stopped;
            EXPECT_FALSE(load(stopped, [&asked, stopAt] { return ++asked == stopAt; }));
            EXPECT_EQ(asked, stopAt) << "no piece parsed after the stop said so";
            EXPECT_EQ(stopped.parseResult().status, pugi::status_internal_error);
            EXPECT_EQ(stopped.analyses, 0);
        }
        int asked = 0;
        DumpingPart read;
        EXPECT_TRUE(load(read, [&asked] { return ++asked < 0; }));
        EXPECT_TRUE(read.parseResult());
        EXPECT_GE(size_t(asked), megabytes - 1);
        EXPECT_LE(size_t(asked), megabytes);
        EXPECT_EQ(read.tree, expected);
    }
}

// A comment or processing instruction the options keep nothing of is no node of the tree: however long, it is
// not held against the bound, and one of a piece or more is never handed to the parser.
TEST(ChunkedXmlParser, ACommentOrInstructionKeptNothingOfIsNoNode)
{
    const size_t bound = 100;
    const std::string fill(3 * bound, 'x');
    for (const std::string &text : {"<r><a/><!--" + fill + "--><b/></r>", "<r><a/><?p " + fill + "?><b/></r>",
                                     "<?xml version=\"1.0\"?><!--" + fill + "--><r>x<!--" + fill + "-->y</r>"}) {
        for (const unsigned options : {kCopied, kInPlace}) {
            SCOPED_TRACE(text.substr(0, 12) + (options == kInPlace ? ", in place" : ""));
            pugi::xml_parse_result whole;
            const std::string expected = wholeParse(text, options, whole);
            ChunkedXmlParser parser(options, 10, bound);
            pugi::xml_document document;
            ASSERT_EQ(parser.parse(document, text, {}), ChunkedXmlParser::Outcome::Parsed);
            EXPECT_EQ(dumped(document), expected);
        }
    }
    // Kept when asked for, a comment is a node like any other.
    ChunkedXmlParser keeping(kCopied | pugi::parse_comments, 10, bound);
    pugi::xml_document document;
    EXPECT_EQ(keeping.parse(document, "<r><a/><!--" + fill + "--><b/></r>", {}), ChunkedXmlParser::Outcome::TooLarge);
}

// The end of a comment, instruction or section is searched for once over its bytes, whatever they repeat (a run
// of the close's own characters), and a long one arriving in pieces is searched on from where its search
// stopped, never again from its start: the bytes searched stay within a little over the text's.
TEST(ChunkedXmlParser, TheSearchForAConstructsEndReadsEachByteOnce)
{
    const std::size_t run = std::size_t(6) << 20, chunkBytes = 64 << 10, arriving = 16 << 10;
    const struct {
        const char *name;
        std::string construct;
    } cases[] = {
        {"a comment of dashes", "<!--" + std::string(run, '-') + "-->"},
        {"a comment ending in more dashes", "<!--" + std::string(run, 'c') + "--" + std::string(run, '-') + ">"},
        {"an instruction of question marks", "<?pi " + std::string(run, '?') + "?>"},
        {"a section of brackets", "<![CDATA[" + std::string(run, ']') + "]]>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = largePart(std::size_t(1) << 20, "<ofd:Annot>");
        text += c.construct + "</ofd:Annot><ofd:Annot ID=\"after\"/></ofd:PageAnnot>";
        pugi::xml_parse_result whole;
        const std::string expected = wholeParse(text, kCopied, whole);
        ASSERT_TRUE(whole);

        ChunkedXmlParser parser(kCopied, chunkBytes);
        pugi::xml_document document;
        ASSERT_EQ(parser.parse(document, text, {}), ChunkedXmlParser::Outcome::Parsed);
        EXPECT_EQ(dumped(document), expected);
        EXPECT_LE(parser.closeSearchedBytes(), c.construct.size() + 1024);

        ChunkedXmlParser fed(kCopied, chunkBytes);
        pugi::xml_document arrived;
        fed.start(arrived);
        std::optional<ChunkedXmlParser::Outcome> outcome;
        for (std::size_t at = 0; !outcome; at += arriving)
            outcome = fed.feed(std::string_view(text).substr(std::min(at, text.size()), arriving),
                               at + arriving >= text.size(), {});
        ASSERT_EQ(outcome, ChunkedXmlParser::Outcome::Parsed);
        EXPECT_EQ(dumped(arrived), expected);
        EXPECT_LE(fed.closeSearchedBytes(), c.construct.size() + 1024);
    }
}

// A comment or instruction kept nothing of that is longer than the node bound, arriving in pieces, is passed
// over as it comes: searched once, byte by byte (a run of the close's own characters too), never held beyond a
// piece, its stop heard a piece at a time; one the text ends inside is refused as the text given whole is.
TEST(ChunkedXmlParser, ALongCommentArrivingIsPassedOverUnheld)
{
    const std::size_t chunkBytes = 64 << 10, arriving = 16 << 10, bound = 1 << 20, run = 8 * bound;
    const std::string head = largePart(std::size_t(1) << 20, "<ofd:Annot>");
    const std::string after = "<ofd:Annot ID=\"after\"/></ofd:PageAnnot>";
    const struct {
        const char *name;
        std::string construct;
        std::string tail;
    } cases[] = {
        {"a comment of dashes", "<!--" + std::string(run, '-') + "-->", "</ofd:Annot>" + after},
        {"a comment ending in dashes and '>'", "<!--" + std::string(run, 'c') + "--" + std::string(run, '-') + ">",
         "</ofd:Annot>" + after},
        {"an instruction of question marks", "<?pi " + std::string(run, '?') + "?>", "</ofd:Annot>" + after},
        {"a comment the text ends inside", "<!--" + std::string(run, '-'), ""},
        {"an instruction the text ends inside", "<?pi " + std::string(run, '?'), ""},
    };
    for (const auto &c : cases) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ", copied"));
            const unsigned options = inPlace ? kInPlace : kCopied;
            const std::string text = head + c.construct + c.tail;
            const Fed fed = feedInPieces(options, chunkBytes, text, arriving, bound, inPlace);
            EXPECT_LE(fed.mostHeld, 2 * chunkBytes + 2 * arriving) << "the construct is never held";
            if (c.tail.empty()) {
                ChunkedXmlParser given(options, chunkBytes, bound, inPlace);
                pugi::xml_document document;
                EXPECT_EQ(given.parse(document, text, {}), ChunkedXmlParser::Outcome::TooLarge);
                EXPECT_EQ(fed.outcome, ChunkedXmlParser::Outcome::TooLarge);
                EXPECT_EQ(fed.tree, dumped(document));
                continue;
            }
            pugi::xml_parse_result whole;
            const std::string expected = wholeParse(text, options, whole);
            ASSERT_TRUE(whole);
            EXPECT_EQ(fed.outcome, ChunkedXmlParser::Outcome::Parsed);
            EXPECT_EQ(fed.tree, expected);
            EXPECT_TRUE(fed.result);
        }
    }
    // Searched once over its bytes, the stop asked once a piece passed over, and heard there.
    const std::string text = head + cases[0].construct + cases[0].tail;
    ChunkedXmlParser parser(kCopied, chunkBytes, bound);
    pugi::xml_document document;
    parser.start(document);
    std::size_t asked = 0, stopAt = 0;
    std::optional<ChunkedXmlParser::Outcome> outcome;
    const auto stop = [&] { return ++asked == stopAt; };
    for (std::size_t at = 0; !outcome; at += arriving)
        outcome = parser.feed(std::string_view(text).substr(std::min(at, text.size()), arriving),
                              at + arriving >= text.size(), stop);
    ASSERT_EQ(outcome, ChunkedXmlParser::Outcome::Parsed);
    EXPECT_LE(parser.closeSearchedBytes(), run + 1024);
    EXPECT_GE(asked, run / chunkBytes);
    EXPECT_LE(asked, (text.size() + chunkBytes - 1) / chunkBytes + 2);
    stopAt = asked - 4;
    asked = 0;
    parser.start(document);
    outcome.reset();
    std::size_t fedBytes = 0;
    for (std::size_t at = 0; !outcome; at += arriving) {
        outcome = parser.feed(std::string_view(text).substr(std::min(at, text.size()), arriving),
                              at + arriving >= text.size(), stop);
        fedBytes = std::min(at + arriving, text.size());
    }
    EXPECT_EQ(outcome, ChunkedXmlParser::Outcome::Stopped);
    EXPECT_EQ(asked, stopAt);
    EXPECT_LE(std::size_t(parser.result().offset) + chunkBytes + arriving, text.size()) << "stopped inside it";
    EXPECT_LE(fedBytes - std::size_t(parser.result().offset), chunkBytes + arriving) << "within a piece of its stop";
}

// A page part of megabytes with a comment longer than the node bound reads whole; one with a DOCTYPE and an
// internal subset is read in pieces like any other, its stop heard between them (and a node past the bound
// refused, below).
TEST(ChunkedXmlParser, ALargePartsCommentAndDoctypeKeepItsBoundAndStop)
{
    const std::string comment = "<!--" + std::string(ChunkedXmlParser::kMaxNodeBytes + (size_t(6) << 20), 'c') + "-->";
    std::string commented = largePart(ChunkedXmlParser::kLargeTextBytes, "");
    commented += comment + "<ofd:Annot ID=\"last\"/></ofd:PageAnnot>";
    for (const bool inPlace : {true, false}) {
        DumpingPart loaded;
        std::string text = commented;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(inPlace ? loaded.loadInPlace(text.data(), text.size(), {}) : loaded.loadWeighed(text, {}));
        testing::internal::GetCapturedStdout();
        EXPECT_NE(loaded.tree.find("last"), std::string::npos) << "the elements after the comment are read";
    }

    const std::string doctype = "<!DOCTYPE ofd:PageAnnot [<!ENTITY e \"]>\">]>";
    std::string part = largePart(ChunkedXmlParser::kLargeTextBytes + (size_t(2) << 20));
    part.insert(part.find("?>") + 2, doctype);
    pugi::xml_parse_result whole;
    const std::string expected = wholeParse(part, kInPlace, whole);
    int asked = 0;
    DumpingPart read;
    std::string text = part;
    EXPECT_TRUE(read.loadInPlace(text.data(), text.size(), [&asked] { return ++asked < 0; }));
    EXPECT_GE(asked, 4) << "read in pieces, its stop asked between them";
    EXPECT_EQ(read.tree, expected);
    DumpingPart stopped;
    text = part;
    EXPECT_FALSE(stopped.loadInPlace(text.data(), text.size(), [] { return true; }));
    EXPECT_EQ(stopped.analyses, 0);
}

// A part of megabytes whose one start tag is longer than a piece (a long list of numbers) reads the whole
// parse's tree, its stop heard inside that tag; with a tag the parser refuses, the whole parse's error and
// partial tree, placed without handing the tag to the parser.
TEST(ChunkedXmlParser, ALargePartsLongStartTagIsReadInPieces)
{
    const size_t listBytes = size_t(3) << 20;
    std::string list;
    for (int number = 0; list.size() < listBytes; ++number)
        list += std::to_string(number % 1000) + (number % 100 ? " " : "&#x20;\r\n");
    const std::string head = largePart(ChunkedXmlParser::kLargeTextBytes, "");
    const std::string tag = "<ofd:TextCode X=\"1\" DeltaX=\"" + list + "\" Y='2'";
    for (const std::string &ending : {std::string(">abc</ofd:TextCode>"), std::string(" x>abc</ofd:TextCode>")}) {
        const std::string part = head + tag + ending + "<ofd:Annot ID=\"last\"/></ofd:PageAnnot>";
        for (const bool inPlace : {true, false}) {
            SCOPED_TRACE(ending + (inPlace ? ", in place" : ", copied"));
            pugi::xml_parse_result whole;
            const std::string expected = wholeParse(part, inPlace ? kInPlace : kCopied, whole);
            EXPECT_EQ(bool(whole), ending[0] == '>');
            int asked = 0;
            DumpingPart read;
            EXPECT_TRUE(loadQuietly(read, part, inPlace, [&asked] { return ++asked < 0; }));
            EXPECT_EQ(read.tree, expected);
            EXPECT_EQ(read.parseResult().status, whole.status);
            EXPECT_EQ(read.parseResult().offset, whole.offset);
            // Refused or not, the tag is read here, its stop heard inside it.
            EXPECT_GE(size_t(asked), (head.size() + listBytes) / ChunkedXmlParser::kChunkBytes - 1)
                << "the stop heard inside the long tag too";
            // Stopped at the last look but one, inside the tag, the load ends there.
            int looks = 0;
            DumpingPart stopped;
            EXPECT_FALSE(loadQuietly(stopped, part, inPlace, [&looks, asked] { return ++looks == asked - 1; }));
            EXPECT_EQ(looks, asked - 1);
            EXPECT_EQ(stopped.analyses, 0);
        }
    }
}

// A malformed large part fails as the whole parse fails it: the same error at the same byte, and the same
// partial tree for the analyser.
TEST(ChunkedXmlParser, AMalformedLargePartFailsAsTheWholeParseFailsIt)
{
    const size_t bytes = ChunkedXmlParser::kLargeTextBytes + (size_t(1) << 20);
    for (const std::string &ending : {std::string("</ofd:Other>"), std::string("<ofd:Annot ID=\"x>"),
                                      std::string("<ofd:Open><ofd:Annot/>")}) {
        const std::string part = largePart(bytes, ending);
        pugi::xml_parse_result whole;
        const std::string expected = wholeParse(part, kInPlace, whole);
        ASSERT_FALSE(whole);
        std::string text = part;
        DumpingPart loaded;
        int asked = 0;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(loaded.loadInPlace(text.data(), text.size(), [&asked] { return ++asked < 0; }));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(loaded.parseResult().status, whole.status) << ending;
        EXPECT_EQ(loaded.parseResult().offset, whole.offset) << ending;
        EXPECT_EQ(loaded.tree, expected) << ending;
    }
}

// A large part that goes wrong in its middle is read in pieces up to there, its stop heard between them, and
// fails as the whole parse fails it; one whose piece would begin with a byte-order mark or end in an element's
// only blanks is read in pieces too.
TEST(ChunkedXmlParser, ALargePartThatGoesWrongIsReadInPiecesUpToWhereItDoes)
{
    const std::string half = largePart(ChunkedXmlParser::kLargeTextBytes, "");
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"a bad attribute", half + "<ofd:Annot ID=x/>" + half + "</ofd:PageAnnot>"},
        {"an end tag of another name", half + "<ofd:Annot></ofd:Other>" + half + "</ofd:PageAnnot>"},
        {"a byte-order mark after an end tag", half + "<ofd:Annot></ofd:Annot>\xEF\xBB\xBFt" + half + "</ofd:PageAnnot>"},
        {"blanks after a long comment", half + "<ofd:Annot><!--" + std::string(ChunkedXmlParser::kChunkBytes, 'c') +
                                            "--> </ofd:Annot>" + half + "</ofd:PageAnnot>"},
    };
    for (const auto &c : cases) {
        for (const bool inPlace : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ", copied"));
            pugi::xml_parse_result whole;
            const std::string expected = wholeParse(c.text, inPlace ? kInPlace : kCopied, whole);
            const auto load = [&](DumpingPart &loaded, const std::function<bool()> &stop) {
                std::string text = c.text;
                testing::internal::CaptureStdout();
                const bool read = inPlace ? loaded.loadInPlace(text.data(), text.size(), stop)
                                          : loaded.loadWeighed(text, stop);
                testing::internal::GetCapturedStdout();
                return read;
            };
            int asked = 0;
            DumpingPart read;
            EXPECT_TRUE(load(read, [&asked] { return ++asked < 0; }));
            EXPECT_GE(asked, 3) << "read in pieces up to where it goes wrong, past 4 MB, its stop asked between them";
            EXPECT_EQ(read.parseResult().status, whole.status);
            EXPECT_EQ(read.parseResult().offset, whole.offset);
            EXPECT_EQ(read.tree, expected);
            DumpingPart stopped;
            EXPECT_FALSE(load(stopped, [] { return true; }));
            EXPECT_EQ(stopped.analyses, 0);
        }
    }
}

// A text arriving in pieces is held only from the current piece's start on: one long tag at most, besides a
// piece and what has arrived since. A long tag is looked at again only once a quarter more of it has come.
TEST(ChunkedXmlParser, AnArrivingTextIsHeldOnlyAsFarAsItsCurrentPiece)
{
    const std::size_t chunkBytes = 64 << 10, arriving = 16 << 10, longTag = 3 << 20;
    std::string text = largePart(std::size_t(2) << 20, "") + "<ofd:Annot ID=\"long\" Remark=\"" +
                       std::string(longTag, 'r') + "\"/>";
    text += largePart(std::size_t(2) << 20).substr(largePart(0, "").size());
    pugi::xml_parse_result whole;
    const std::string expected = wholeParse(text, kCopied, whole);
    ASSERT_TRUE(whole);
    const Fed fed = feedInPieces(kCopied, chunkBytes, text, arriving);
    EXPECT_EQ(fed.outcome, ChunkedXmlParser::Outcome::Parsed);
    EXPECT_EQ(fed.tree, expected);
    EXPECT_GE(fed.mostHeld, longTag) << "the long tag is held whole";
    EXPECT_LE(fed.mostHeld, longTag + longTag / 4 + 2 * chunkBytes + 2 * arriving);
}

// The text with a namespace declaration added to its root.
std::string withDeclaration(std::string text, const std::string &declaration)
{
    return text.insert(text.find("<ofd:PageAnnot") + std::strlen("<ofd:PageAnnot"), " " + declaration);
}

// A part loaded as it arrives reads the tree and error of the part loaded whole, asking its source once; a
// malformed part is read only as far as it goes wrong, a broken end tag of an element a cut falls in too; a
// part whose source gives up or whose stop says so between pieces is not read.
TEST(ChunkedXmlParser, APartLoadedAsItArrivesReadsTheWholeLoadsTree)
{
    const std::size_t bytes = ChunkedXmlParser::kLargeTextBytes + (std::size_t(2) << 20);
    const struct {
        const char *name;
        std::string text;
        int readings;  // the times the source is asked for it
        bool toItsEnd = true;  // the last reading gives the whole text
    } cases[] = {
        {"a part of megabytes", largePart(bytes), 1},
        {"a small part", largePart(4096), 1},
        {"a part of one long element, never cut", "<r a=\"" + std::string(bytes, 'a') + "\"><b/>x</r>", 1},
        {"a part left open at its end", largePart(bytes, "<ofd:Open><ofd:Annot/>"), 1},
        {"a part going wrong in its middle", largePart(bytes, "<ofd:Annot></ofd:Other>") + largePart(bytes), 1, false},
        {"a part whose root's end tag is broken", largePart(bytes, "</ofd:PageAnnot x>"), 1},
        {"a part whose root's end tag is cut short", largePart(bytes, "</ofd:PageAnnot"), 1},
        {"a part naming its namespace by another prefix too",
         withDeclaration(largePart(bytes, "<x:Annot ID=\"x\"/></ofd:PageAnnot>"), R"(xmlns:x="http://www.ofdspec.org/2016")"),
         1},
        {"a part ending at a zero byte", largePart(bytes) + std::string(1, '\0') + "<junk", 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DumpingPart wholeLoad;
        testing::internal::CaptureStdout();
        const bool wholeRead = wholeLoad.loadWeighed(c.text);
        int readings = 0;
        bool givenWhole = false;
        const ofd::xmlObject::TextSource source = [&](const std::function<bool(std::string_view)> &piece) {
            ++readings;
            givenWhole = false;
            for (std::size_t at = 0; at < c.text.size(); at += 100000) {
                if (!piece(std::string_view(c.text).substr(at, 100000)))
                    return false;
            }
            givenWhole = true;
            return true;
        };
        DumpingPart arrived;
        const bool read = arrived.loadArriving(source);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(read, wholeRead);
        EXPECT_EQ(arrived.tree, wholeLoad.tree);
        EXPECT_EQ(arrived.parseResult().status, wholeLoad.parseResult().status);
        EXPECT_EQ(arrived.parseResult().offset, wholeLoad.parseResult().offset);
        EXPECT_EQ(readings, c.readings);
        EXPECT_EQ(givenWhole, c.toItsEnd);
    }

    const std::string part = largePart(bytes);
    const auto pieces = [&part](int refuseAt) {
        return [&part, refuseAt](const std::function<bool(std::string_view)> &piece) {
            int given = 0;
            for (std::size_t at = 0; at < part.size(); at += 65536) {
                if (++given == refuseAt || !piece(std::string_view(part).substr(at, 65536)))
                    return false;
            }
            return true;
        };
    };
    // Given up before the parse began (the first megabytes are held) and after.
    for (const int refuseAt : {40, 80}) {
        DumpingPart givenUp;
        EXPECT_FALSE(givenUp.loadArriving(pieces(refuseAt)));
        EXPECT_EQ(givenUp.analyses, 0);
    }
    int asked = 0;
    DumpingPart stopped;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(stopped.loadArriving(pieces(-1), [&asked] { return ++asked == 2; }));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(asked, 2) << "no piece parsed after the stop said so";
    EXPECT_EQ(stopped.parseResult().status, pugi::status_internal_error);
    EXPECT_EQ(stopped.analyses, 0);
}

}  // namespace

// A text holding one node longer than the bound (a text, an attribute's tag, a comment, a section, or a tag or
// comment the text ends in) is refused before the parser reads that node; one just within it is read as before.
TEST(ChunkedXmlParser, ANodeLongerThanTheBoundIsRefusedUnparsed)
{
    const size_t bound = 100;
    const std::string fill(bound - 20, 'x');
    const struct {
        const char *name;
        std::string prefix;  // the node, cut where its fill goes on
        std::string suffix;
    } cases[] = {
        {"text", "<r><a/><b>", "</b></r>"},
        {"attribute", "<r><a/><b v=\"", "\"/></r>"},
        {"CDATA section", "<r><a/><![CDATA[", "]]></r>"},
        {"DOCTYPE", "<!DOCTYPE r '", "' []><r><a/></r>"},
        {"tag after a DOCTYPE", "<!DOCTYPE r [<!ENTITY e \"x\">]><r><a/><b v=\"", "\"/></r>"},
        {"unclosed tag", "<r><a/><b v=\"", ""},
        {"unclosed comment", "<r><a/><!--", ""},
    };
    for (const auto &c : cases) {
        for (const bool over : {false, true}) {
            const std::string text = c.prefix + fill + (over ? std::string(40, 'x') : "") + c.suffix;
            SCOPED_TRACE(std::string(c.name) + (over ? ", over the bound" : ", within it"));
            ChunkedXmlParser parser(kCopied, 1, bound);
            pugi::xml_document document;
            const ChunkedXmlParser::Outcome outcome = parser.parse(document, text, {});
            EXPECT_EQ(feedInPieces(kCopied, 1, text, 7, bound).outcome, outcome) << "the same when it arrives";
            if (over) {
                EXPECT_EQ(outcome, ChunkedXmlParser::Outcome::TooLarge);
                EXPECT_GT(parser.tooLargeNode(), bound);
                EXPECT_FALSE(document.first_child());
            } else {
                EXPECT_NE(outcome, ChunkedXmlParser::Outcome::TooLarge);
            }
        }
    }

    // A part of megabytes holding such a node is not read, and says why in its result; a DOCTYPE with an
    // internal subset before it changes nothing.
    for (const std::string prolog : {"", R"(<!DOCTYPE ofd:PageAnnot [<!ENTITY e "]>">]>)"}) {
        std::string part = largePart(ChunkedXmlParser::kLargeTextBytes, "");
        part.insert(part.find("?>") + 2, prolog);
        part += "<ofd:Annot><ofd:Remark>" + std::string(ChunkedXmlParser::kMaxNodeBytes + 1, 'r') +
                "</ofd:Remark></ofd:Annot></ofd:PageAnnot>";
        DumpingPart refused;
        EXPECT_FALSE(refused.loadInPlace(part.data(), part.size(), {}));
        EXPECT_EQ(refused.parseResult().status, pugi::status_out_of_memory);
        EXPECT_EQ(refused.analyses, 0);
    }
}
