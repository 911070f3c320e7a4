// The navigation elements of a document root: outline trees, actions with their concrete kinds, bookmarks
// and viewer preferences.
#include "Navigation/NavigationReader.h"

#include "ElementScanner.h"
#include "Navigation/MarkupStream.h"
#include "Navigation/OutlineSplitter.h"
#include "Navigation/OutlineText.h"
#include "basicStructure/ElementName.h"
#include "basicStructure/OFDAction.h"
#include "basicStructure/PartWeight.h"

#include <gtest/gtest.h>

#include "AnnotsTestSupport.h"
#include "EngineFixtures.h"
#include "LogLines.h"

namespace {

using ofd::NavigationReader;
using ofd::ST_TID;

// The "ofd:Document" element of a document root with the given children.
class DocumentRoot {
public:
    explicit DocumentRoot(const std::string &children)
    {
        const std::string text = R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">)" + children +
                                 "</ofd:Document>";
        EXPECT_TRUE(document.load_string(text.c_str()));
    }
    pugi::xml_node node() const { return document.child("ofd:Document"); }

private:
    pugi::xml_document document;
};

TEST(Outlines, ChildrenAreReadWhateverExpandedSays)
{
    const DocumentRoot root(R"(<ofd:Outlines>
        <ofd:OutlineElem Title="Chapter 1" Count="2" Expanded="true">
          <ofd:OutlineElem Title="1.1"/>
          <ofd:OutlineElem Title="1.2"><ofd:OutlineElem Title="1.2.1"/></ofd:OutlineElem>
        </ofd:OutlineElem>
        <ofd:OutlineElem Title="Chapter 2" Count="x">
          <ofd:OutlineElem Title="2.1" Expanded="false"><ofd:OutlineElem Title="2.1.1"/></ofd:OutlineElem>
        </ofd:OutlineElem>
      </ofd:Outlines>)");
    NavigationReader::Outlines outlines;
    EXPECT_TRUE(NavigationReader::readOutlines(root.node(), outlines));
    ASSERT_EQ(outlines.size(), 2u);

    EXPECT_EQ(outlines[0]->getTitle(), "Chapter 1");
    EXPECT_EQ(outlines[0]->getCount(), 2);
    EXPECT_TRUE(outlines[0]->getExpanded());
    ASSERT_EQ(outlines[0]->getOutlineElems().size(), 2u);
    EXPECT_EQ(outlines[0]->getOutlineElems()[0]->getTitle(), "1.1");
    EXPECT_FALSE(outlines[0]->getOutlineElems()[0]->getExpanded());
    ASSERT_EQ(outlines[0]->getOutlineElems()[1]->getOutlineElems().size(), 1u);
    EXPECT_EQ(outlines[0]->getOutlineElems()[1]->getOutlineElems()[0]->getTitle(), "1.2.1");

    EXPECT_EQ(outlines[1]->getCount(), 0);
    EXPECT_FALSE(outlines[1]->getExpanded());
    ASSERT_EQ(outlines[1]->getOutlineElems().size(), 1u);
    ASSERT_EQ(outlines[1]->getOutlineElems()[0]->getOutlineElems().size(), 1u);
    EXPECT_EQ(outlines[1]->getOutlineElems()[0]->getOutlineElems()[0]->getTitle(), "2.1.1");
}

TEST(Outlines, MissingOrEmptyOutlinesAndTooDeepNesting)
{
    marvane::test::newLogLines();
    NavigationReader::Outlines outlines;
    EXPECT_TRUE(NavigationReader::readOutlines(DocumentRoot("<ofd:Pages/>").node(), outlines));
    EXPECT_TRUE(outlines.empty());
    EXPECT_NE(marvane::test::newLogLines().find("Outlines is empty"), std::string::npos);

    EXPECT_TRUE(NavigationReader::readOutlines(DocumentRoot("<ofd:Outlines/>").node(), outlines));
    EXPECT_TRUE(outlines.empty());
    EXPECT_EQ(marvane::test::newLogLines().find("Outlines is empty"), std::string::npos);

    std::string nested;
    const int levels = NavigationReader::kMaxOutlineDepth + 20;
    for (int i = 0; i < levels; ++i)
        nested += "<ofd:OutlineElem Title=\"" + std::to_string(i) + "\">";
    for (int i = 0; i < levels; ++i)
        nested += "</ofd:OutlineElem>";
    EXPECT_TRUE(NavigationReader::readOutlines(DocumentRoot("<ofd:Outlines>" + nested + "</ofd:Outlines>").node(),
                                               outlines));
    int depth = 0;
    for (const NavigationReader::Outlines *level = &outlines; !level->empty();
         level = &level->front()->getOutlineElems())
        ++depth;
    EXPECT_EQ(depth, NavigationReader::kMaxOutlineDepth);
    EXPECT_NE(marvane::test::newLogLines().find("deeper entries dropped"), std::string::npos);
}

// Every entry below the given ones as a line: depth, title, stated count, expanded flag, actions.
void describeOutline(const NavigationReader::Outlines &entries, int depth, std::vector<std::string> &lines)
{
    for (const auto &entry : entries) {
        std::string line = std::to_string(depth) + " " + entry->getTitle() + " " + std::to_string(entry->getCount()) +
                           (entry->getExpanded() ? " open" : " closed");
        for (const auto &action : entry->getActions()) {
            for (const auto &concrete : action->getOFDAction()) {
                const auto *go = dynamic_cast<const ofd::ActionGoto *>(concrete.get());
                line += go ? " goto " + std::to_string(go->getDest().getPageID().value) : " other";
            }
        }
        lines.push_back(line);
        describeOutline(entry->getOutlineElems(), depth + 1, lines);
    }
}

// The outline and the other children of a root text read whole, as the root was read before its outline was
// kept as text.
struct RootRead {
    std::vector<std::string> outline;
    std::vector<std::string> otherChildren;  // their names and text
};

// Outline elements of any namespace aside, which no other reader looks at.
std::vector<std::string> childrenOf(pugi::xml_node root)
{
    std::vector<std::string> children;
    for (const pugi::xml_node &child : root.children()) {
        const std::string name = child.name();
        if (name != "Outlines" && name.find(":Outlines") == std::string::npos)
            children.push_back(name + "=" + child.child_value());
    }
    return children;
}

pugi::xml_node parsedRoot(pugi::xml_document &document, const std::string &text)
{
    document.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    ofd::element::unifyOfdPrefix(document);
    return document.first_child();
}

RootRead readWhole(const std::string &text)
{
    pugi::xml_document document;
    const pugi::xml_node root = parsedRoot(document, text);
    NavigationReader::Outlines outlines;
    NavigationReader::readOutlines(root, outlines);
    RootRead read;
    describeOutline(outlines, 0, read.outline);
    read.otherChildren = childrenOf(root);
    return read;
}

// A text handed over in pieces that start at the given offsets (after the first, at 0).
template <typename Take>
void inPieces(std::string_view text, const std::vector<size_t> &cuts, Take take)
{
    size_t from = 0;
    for (size_t index = 0; index <= cuts.size(); ++index) {
        const size_t to = index < cuts.size() ? std::min(cuts[index], text.size()) : text.size();
        if (!take(text.substr(from, to - from)))
            return;
        from = to;
    }
}

// Offsets every `size` bytes into a text of `length`.
std::vector<size_t> every(size_t size, size_t length)
{
    std::vector<size_t> cuts;
    for (size_t at = size; at < length; at += size)
        cuts.push_back(at);
    return cuts;
}

// A root as the open splits it: the text parsed as the root, and where its outline elements are.
struct Split {
    std::string rest;
    ofd::OutlineText::Places places;
};

Split split(const std::string &text, const std::vector<size_t> &cuts)
{
    ofd::OutlineSplitter splitter;
    inPieces(text, cuts, [&splitter](std::string_view piece) {
        splitter.add(piece);
        return true;
    });
    largepages::Text rest;
    Split made;
    made.places = splitter.finish(rest);
    made.rest.assign(rest.data(), rest.size());
    return made;
}

std::vector<std::string> describePlaces(const ofd::OutlineText::Places &places)
{
    std::vector<std::string> lines = {places.rootStartTag, places.rootEndTag};
    for (const ofd::OutlineText::Element &element : places.elements)
        lines.push_back(std::to_string(element.begin) + " " + std::to_string(element.contentEnd) + " " +
                        std::to_string(element.end));
    return lines;
}

// The outline of a root read again from the text, handed over in pieces of `pieceSize` bytes, in runs of
// `runBytes` (1: a run ends wherever one can).
ofd::OutlineText outlineOf(const std::string &text, ofd::OutlineText::Places places, size_t pieceSize,
                           size_t runBytes = ofd::OutlineText::kRunBytes)
{
    return ofd::OutlineText(
        std::move(places),
        [text, pieceSize](const std::function<bool(std::string_view)> &piece) {
            inPieces(text, every(pieceSize, text.size()), piece);
            return true;
        },
        runBytes);
}

RootRead readCut(const std::string &text, ofd::OutlineText &kept, size_t pieceSize = size_t(64) << 10,
                 size_t runBytes = ofd::OutlineText::kRunBytes)
{
    Split made = split(text, every(pieceSize, text.size()));
    kept = outlineOf(text, std::move(made.places), pieceSize, runBytes);
    pugi::xml_document document;
    RootRead read;
    read.otherChildren = childrenOf(parsedRoot(document, made.rest));
    NavigationReader::Outlines outlines;
    EXPECT_TRUE(kept.read(outlines, {}));
    describeOutline(outlines, 0, read.outline);
    return read;
}

struct RootCase {
    const char *name;
    std::string root;
};

const std::string kEntries =
    R"(<ofd:OutlineElem Title="A" Count="1" Expanded="true"><ofd:OutlineElem Title="A.1">)"
    R"(<ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest PageID="2"/></ofd:Goto>)"
    R"(</ofd:Action></ofd:Actions></ofd:OutlineElem></ofd:OutlineElem><ofd:OutlineElem Title="B"/>)";

// Entries each inside the one before, `levels` deep, each with a sibling after the next.
std::string nestedEntries(int levels)
{
    std::string text;
    for (int level = 0; level < levels; ++level)
        text += "<ofd:OutlineElem Title=\"" + std::to_string(level) + "\">";
    for (int level = levels - 1; level >= 0; --level)
        text += "</ofd:OutlineElem><ofd:OutlineElem Title=\"" + std::to_string(level) + " after\"/>";
    return text;
}

// Elements named x each inside the one before, `levels` deep, around `inside`.
std::string nestedElements(int levels, const std::string &inside)
{
    std::string text;
    for (int level = 0; level < levels; ++level)
        text += "<x>";
    text += inside;
    for (int level = 0; level < levels; ++level)
        text += "<!-- c --></x>";
    return text;
}

std::vector<RootCase> rootCases()
{
    const std::string entries = kEntries;
    const std::string ofd = R"(xmlns:ofd="http://www.ofdspec.org/2016")";
    return {
        {"nested entries between other children",
         "<ofd:Document " + ofd + "><ofd:Pages>p</ofd:Pages><ofd:Outlines>" + entries +
             "</ofd:Outlines><ofd:Permission/></ofd:Document>"},
        {"a prolog, comments, character data and markup in values",
         R"(<?xml version="1.0"?><!DOCTYPE ofd:Document [<!ENTITY e "<ofd:Outlines>">]><!-- <ofd:Outlines> -->)"
         "<ofd:Document " + ofd + "><!-- </ofd:Document> --><ofd:Pages><![CDATA[<ofd:Outlines></ofd:Pages>]]></ofd:Pages>"
         R"(<ofd:Outlines><?pi </ofd:Outlines> ?><ofd:OutlineElem Title="a > b </ofd:Outlines>"/>)"
         R"(<ofd:OutlineElem Title='it"s'><!-- <ofd:OutlineElem Title="no"/> --></ofd:OutlineElem>)"
         R"(<ofd:OutlineElem Title="x/>"><ofd:OutlineElem Title="y"/></ofd:OutlineElem>)" +
             entries + "</ofd:Outlines ><ofd:Actions>after</ofd:Actions></ofd:Document>"},
        {"the default namespace",
         R"(<Document xmlns="http://www.ofdspec.org/2016"><Outlines><OutlineElem Title="D"><OutlineElem Title="D.1"/>)"
         R"(</OutlineElem></Outlines><Bookmarks>b</Bookmarks></Document>)"},
        {"another prefix, declared on the outline",
         "<ofd:Document " + ofd + R"(><o:Outlines xmlns:o="http://www.ofdspec.org/2016"><o:OutlineElem Title="O"/>)"
         "</o:Outlines></ofd:Document>"},
        {"an outline of another namespace first, then two of ours",
         "<ofd:Document " + ofd + R"( xmlns:x="urn:x"><x:Outlines><ofd:OutlineElem Title="X"/></x:Outlines>)"
         "<ofd:Pages>p</ofd:Pages><ofd:Outlines>" + entries + R"(</ofd:Outlines><ofd:Outlines><ofd:OutlineElem Title="second"/>)"
         "</ofd:Outlines></ofd:Document>"},
        {"an empty outline", "<ofd:Document " + ofd + "><ofd:Outlines/><ofd:Pages>p</ofd:Pages></ofd:Document>"},
        {"no outline", "<ofd:Document " + ofd + "><ofd:Pages>p</ofd:Pages></ofd:Document>"},
        {"an outline nested below another child",
         "<ofd:Document " + ofd + "><ofd:Pages><ofd:Outlines>" + entries + "</ofd:Outlines></ofd:Pages></ofd:Document>"},
        {"an outline that is not closed",
         "<ofd:Document " + ofd + "><ofd:Pages>p</ofd:Pages><ofd:Outlines>" + entries + R"(<ofd:OutlineElem Title="C">)"},
        {"an entry that breaks off",
         "<ofd:Document " + ofd + "><ofd:Outlines>" + entries + R"(<ofd:OutlineElem Title="C"></ofd:Outlines>)"
         "<ofd:Pages>p</ofd:Pages></ofd:Document>"},
        {"a zero byte inside the outline",
         "<ofd:Document " + ofd + "><ofd:Outlines>" + entries + std::string(1, '\0') + "</ofd:Outlines></ofd:Document>"},
        {"actions after an entry's children, a second actions element, and an entry without a title",
         "<ofd:Document " + ofd + R"(><ofd:Outlines><ofd:OutlineElem Title="P"><ofd:OutlineElem Title="P.1"/>)"
         R"(<ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest PageID="3"/></ofd:Goto></ofd:Action>)"
         R"(</ofd:Actions><ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest PageID="4"/></ofd:Goto>)"
         R"(</ofd:Action></ofd:Actions><ofd:OutlineElem Title="P.2"/></ofd:OutlineElem><ofd:OutlineElem>)"
         R"(<ofd:OutlineElem Title="Q.1"/></ofd:OutlineElem></ofd:Outlines></ofd:Document>)"},
        {"a prefix declared on an entry of a long title and used by the entries inside it",
         "<ofd:Document " + ofd + R"(><ofd:Outlines><ofd:OutlineElem Title="N)" + std::string(300, 'n') +
             R"(" xmlns:n="http://www.ofdspec.org/2016" )"
         R"(Count="3"><n:OutlineElem Title="N.1"><n:OutlineElem Title="N.1.1"/></n:OutlineElem>)"
         R"(<n:OutlineElem Title='N.2' xmlns:m = 'http://www.ofdspec.org/2016'><m:OutlineElem Title="N.2.1"/>)"
         R"(</n:OutlineElem></ofd:OutlineElem><ofd:OutlineElem Title="O"/></ofd:Outlines></ofd:Document>)"},
        {"entries inside an element of another namespace named like an entry",
         "<ofd:Document " + ofd + R"( xmlns:x="urn:x"><ofd:Outlines><ofd:OutlineElem Title="E"><x:OutlineElem )"
         R"(Title="X"><ofd:OutlineElem Title="under X"/></x:OutlineElem><ofd:OutlineElem Title="E.1"/>)"
         R"(</ofd:OutlineElem><x:OutlineElem/><ofd:OutlineElem Title="F"/></ofd:Outlines></ofd:Document>)"},
        {"entries nested past the depth bound, and markup deeper than any entry read",
         "<ofd:Document " + ofd + "><ofd:Outlines>" + nestedEntries(NavigationReader::kMaxOutlineDepth + 4) +
             R"(<ofd:OutlineElem Title="deep junk">)" + nestedElements(120, "<x a=\"<ofd:OutlineElem/>\"/>") +
             R"(<ofd:OutlineElem Title="after"/></ofd:OutlineElem><ofd:OutlineElem Title="last"/>)"
             "</ofd:Outlines></ofd:Document>"},
        {"names that only end like an outline's, and terminators that overlap their openings",
         "<ofd:Document " + ofd + R"( xmlns:a="urn:a"><ofd:MyOutlines>m</ofd:MyOutlines><a:b:Outlines>n</a:b:Outlines>)"
         R"(<Outlinesx>o</Outlinesx><ofd:Outlines><!-->--><?p??><![CDATA[]]]]><!-- - -- --->)" + entries +
             R"(</ofd:Outlines><ofd:Pages>p</ofd:Pages></ofd:Document>)"},
    };
}

TEST(OutlineText, ReadsWhatTheWholeRootGives)
{
    const std::vector<RootCase> cases = rootCases();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const RootRead whole = readWhole(each.root);
        // In one run, and in runs that end wherever one can: inside entries at any depth.
        for (const size_t runBytes : {ofd::OutlineText::kRunBytes, size_t(1), size_t(100)}) {
            ofd::OutlineText kept;
            const RootRead cut = readCut(each.root, kept, size_t(64) << 10, runBytes);
            EXPECT_EQ(cut.outline, whole.outline) << "runs of " << runBytes;
            EXPECT_EQ(cut.otherChildren, whole.otherChildren);
        }
    }
    ofd::OutlineText kept;
    const RootRead nested = readCut(cases[0].root, kept);
    EXPECT_EQ(nested.outline, (std::vector<std::string>{"0 A 1 open", "1 A.1 0 closed goto 2", "0 B 0 closed"}));
}

// Texts the scan must end or carry across pieces in: markup broken or cut short, tags that are never closed.
std::vector<std::string> malformedRoots()
{
    const std::string document = R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">)";
    return {
        document + "<ofd:Outlines>" + kEntries + "< ofd:OutlineElem/></ofd:Outlines><ofd:Pages>p</ofd:Pages>",
        document + "<ofd:Pages>p</ofd:Pages><ofd:Outlines>" + kEntries + "</ ofd:Outlines><ofd:Actions/>",
        document + "<ofd:Outlines/><ofd:Outlines>" + kEntries + R"(<ofd:OutlineElem Title="open)",
        document + "<ofd:Outlines>" + kEntries + "<!DOCTYPE x [<!ENTITY y \"]>\">]><![CDATA[ x",
        document + "<ofd:Outlines>" + kEntries + "</ofd:Outlines></ofd:Document><ofd:Outlines>after the root",
        "<!-- no root --><ofd:Outlines/>" + document,
        "<?xml?><ofd:Outlines/><x/>",
        document + "<o:Outlines>x</o:Outlines><!- -><ofd:Outlines/><!-",
        document + "<ofd:Outlines><ofd:OutlineElem Title='>'/></ofd:Outlines><ofd:Outlines a=\"/>\">",
    };
}

// The roots of the table and the malformed ones.
std::vector<std::string> splitRoots()
{
    std::vector<std::string> texts = malformedRoots();
    for (const RootCase &each : rootCases())
        texts.push_back(each.root);
    return texts;
}

TEST(MarkupStream, AnySplitFindsTheMarkupTheWholeTextScanFinds)
{
    for (const std::string &text : splitRoots()) {
        SCOPED_TRACE(text);
        const ofd::ElementScanner scanner(text);
        std::vector<std::string> whole;
        for (auto markup = scanner.next(0); markup; markup = scanner.next(markup->end)) {
            const bool tag = markup->kind != ofd::ElementScanner::Kind::Other;
            const size_t nameEnd = size_t(markup->name.data() - scanner.text().data()) + markup->name.size();
            whole.push_back(std::to_string(int(markup->kind)) + " " + std::to_string(markup->begin) + "-" +
                            std::to_string(markup->end) + " " +
                            (tag ? std::to_string(nameEnd) : "0") +
                            (tag && ofd::ElementScanner::localName(markup->name) == "Outlines" ? " outline" : ""));
        }
        const auto streamed = [&text](const std::vector<size_t> &cuts) {
            ofd::MarkupStream stream;
            stream.lookAtNames(true);
            std::vector<std::string> found;
            inPieces(text, cuts, [&](std::string_view piece) {
                stream.feed(piece);
                for (auto markup = stream.next(); markup; markup = stream.next())
                    found.push_back(std::to_string(int(markup->kind)) + " " + std::to_string(markup->begin) + "-" +
                                    std::to_string(markup->end) + " " + std::to_string(markup->nameEnd) +
                                    (markup->namedOutlines ? " outline" : ""));
                return true;
            });
            return found;
        };
        ASSERT_EQ(streamed({}), whole);
        EXPECT_EQ(streamed(every(1, text.size())), whole) << "byte by byte";
        for (size_t cut = 1; cut < text.size(); ++cut)
            ASSERT_EQ(streamed({cut}), whole) << "cut at " << cut;
    }
}

// Pieces of no bytes, which may point at none (an empty part's), change nothing, before the text's zero byte
// and after it.
TEST(MarkupStream, PiecesOfNoBytesChangeNothing)
{
    const std::string text = std::string("<a><b/></a>") + '\0' + "<c/>";
    const auto markups = [](ofd::MarkupStream &stream) {
        std::vector<size_t> ends;
        for (auto markup = stream.next(); markup; markup = stream.next())
            ends.push_back(markup->end);
        return ends;
    };
    ofd::MarkupStream stream;
    std::vector<size_t> ends;
    for (const std::string_view piece : {std::string_view(), std::string_view(text).substr(0, 3), std::string_view(),
                                         std::string_view(text).substr(3), std::string_view()}) {
        stream.feed(piece);
        for (const size_t end : markups(stream))
            ends.push_back(end);
    }
    EXPECT_EQ(ends, std::vector<size_t>({3, 7, 11}));
    EXPECT_EQ(stream.size(), 11u);
    EXPECT_TRUE(stream.endedAtZero());
}

TEST(OutlineSplitter, AnySplitOfARootGivesWhatTheWholeRootGives)
{
    for (const std::string &text : splitRoots()) {
        SCOPED_TRACE(text);
        const Split whole = split(text, {});
        const auto same = [&whole](const Split &other) {
            return other.rest == whole.rest && describePlaces(other.places) == describePlaces(whole.places);
        };
        EXPECT_TRUE(same(split(text, every(1, text.size())))) << "byte by byte";
        for (size_t cut = 1; cut < text.size(); ++cut)
            ASSERT_TRUE(same(split(text, {cut}))) << "cut at " << cut;
        // Read again in pieces of any size, the outline is the one read from the whole text.
        const auto outline = [&text, &whole](size_t pieceSize, size_t runBytes) {
            NavigationReader::Outlines outlines;
            EXPECT_TRUE(outlineOf(text, whole.places, pieceSize, runBytes).read(outlines, {}));
            std::vector<std::string> lines;
            describeOutline(outlines, 0, lines);
            return lines;
        };
        const std::vector<std::string> read = outline(text.size(), ofd::OutlineText::kRunBytes);
        for (const size_t pieceSize : {size_t(1), size_t(2), size_t(7), size_t(64)})
            EXPECT_EQ(outline(pieceSize, ofd::OutlineText::kRunBytes), read) << "pieces of " << pieceSize;
        // Runs that end wherever one can, which malformed markup must end as the whole text's parse does.
        for (const size_t pieceSize : {size_t(1), size_t(7), text.size()})
            EXPECT_EQ(outline(pieceSize, 1), read) << "runs of a byte in pieces of " << pieceSize;
    }
}

TEST(OutlineText, PastTheEntryCapOnlyTheEntriesReadAreParsed)
{
    const size_t count = NavigationReader::kMaxOutlineEntries + 30000;
    std::string entries;
    size_t capBytes = 0;
    const std::string padding(100, '.');  // past the cap: runs enough to leave out
    for (size_t index = 0; index < count; ++index) {
        entries += R"(<ofd:OutlineElem Title=")" + std::to_string(index) +
                   (index < NavigationReader::kMaxOutlineEntries ? "" : padding) + R"("/>)";
        if (index + 1 == NavigationReader::kMaxOutlineEntries)
            capBytes = entries.size();
    }
    const std::string root = R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Outlines>)" + entries +
                             "</ofd:Outlines></ofd:Document>";
    marvane::test::newLogLines();
    ofd::OutlineText kept;
    const RootRead cut = readCut(root, kept);
    EXPECT_NE(marvane::test::newLogLines().find("the rest are dropped"), std::string::npos);
    EXPECT_EQ(cut.outline, readWhole(root).outline);
    EXPECT_EQ(cut.outline.size(), NavigationReader::kMaxOutlineEntries);
    ASSERT_GT(entries.size(), capBytes + 3 * ofd::OutlineText::kRunBytes);
    EXPECT_LE(kept.bytesParsed(), capBytes + 2 * ofd::OutlineText::kRunBytes);
    // The root is read again no further than the runs parsed need.
    EXPECT_LE(kept.bytesRead(), capBytes + 3 * ofd::OutlineText::kRunBytes);

    // Asked to stop, it stops before the next piece.
    Split made = split(root, {});
    ASSERT_FALSE(made.places.elements.empty());
    EXPECT_EQ(describePlaces(made.places), describePlaces(split(root, every(size_t(64) << 10, root.size())).places));
    ofd::OutlineText stopped = outlineOf(root, std::move(made.places), size_t(64) << 10);
    NavigationReader::Outlines partial;
    EXPECT_FALSE(stopped.read(partial, [] { return true; }));
    EXPECT_LE(stopped.bytesParsed(), 2 * ofd::OutlineText::kRunBytes);
    EXPECT_LT(partial.size(), NavigationReader::kMaxOutlineEntries);
}

// A root whose outline holds `count` entries of some 40 bytes inside `before` and `after`, and the bytes of its
// outline up to the entry the cap ends at (all of them when it has no more entries than the cap).
struct ManyEntries {
    std::string root;
    size_t capBytes = 0;
};

ManyEntries manyEntries(const std::string &before, size_t count, const std::string &after)
{
    ManyEntries made;
    made.root = R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Outlines>)" + before;
    const size_t outlineBegin = made.root.size();
    made.root.reserve(outlineBegin + count * 48 + after.size() + 64);
    for (size_t index = 0; index < count; ++index) {
        made.root += R"(<ofd:OutlineElem Title="entry )" + std::to_string(index) + R"( of many"/>)";
        if (index + 1 == NavigationReader::kMaxOutlineEntries)
            made.capBytes = made.root.size() - outlineBegin;
    }
    made.root += after + "</ofd:Outlines></ofd:Document>";
    if (made.capBytes == 0)
        made.capBytes = made.root.size() - outlineBegin;
    return made;
}

TEST(OutlineText, EntriesOfOneParentAtAnyDepthAreReadARunAtATime)
{
    const size_t past = NavigationReader::kMaxOutlineEntries + 20000;
    const auto repeat = [](const std::string &text, int times) {
        std::string repeated;
        for (int time = 0; time < times; ++time)
            repeated += text;
        return repeated;
    };
    const std::string open = R"(<ofd:OutlineElem Title="parent">)";
    const std::string close = "</ofd:OutlineElem>";
    const int depth = NavigationReader::kMaxOutlineDepth;
    const struct {
        const char *name;
        ManyEntries made;
    } cases[] = {
        {"side by side", manyEntries("", past, "")},
        {"under one entry", manyEntries(open, past, close)},
        {"under an entry three levels down, after its actions",
         manyEntries(repeat(open, 3) + R"(<ofd:Actions><ofd:Action><ofd:Goto><ofd:Dest PageID="2"/></ofd:Goto>)"
                                       R"(</ofd:Action></ofd:Actions>)",
                     past, repeat(close, 3))},
        {"past the depth bound, where none is read", manyEntries(repeat(open, depth), past, repeat(close, depth))},
        {"deeper than any entry is read, inside other elements",
         manyEntries(open + repeat("<x>", 80), past, repeat("</x>", 80) + close)},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const RootRead whole = readWhole(each.made.root);
        // A run of a whole top-level entry would be refused as past the bound, as the whole outline is.
        const size_t runWeight =
            ofd::PartWeights::weigh(each.made.root.substr(0, 2 * ofd::OutlineText::kRunBytes)).modelBytes;
        ASSERT_LT(2 * runWeight, ofd::PartWeights::weigh(each.made.root).modelBytes);
        const marvane::test::ModelBound bound(runWeight);
        ofd::OutlineText kept;
        const RootRead cut = readCut(each.made.root, kept);
        EXPECT_EQ(cut.outline.size(), whole.outline.size());
        EXPECT_EQ(cut.outline, whole.outline);
        EXPECT_LE(kept.bytesParsed(), each.made.capBytes + 2 * ofd::OutlineText::kRunBytes);
    }
}

TEST(OutlineText, AStopIsHeardAtTheNextPieceWhereverTheReadIs)
{
    const std::string action =
        R"(<ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest PageID="1"/></ofd:Goto></ofd:Action>)";
    std::string actions;
    while (actions.size() < 4 * ofd::OutlineText::kRunBytes)
        actions += action;
    const struct {
        const char *name;
        std::string root;
    } cases[] = {
        {"entries under one entry",
         manyEntries(R"(<ofd:OutlineElem Title="parent">)", 200000, "</ofd:OutlineElem>").root},
        // No run can end inside one entry's actions.
        {"the actions of one entry",
         R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Outlines><ofd:OutlineElem Title="a">)"
         "<ofd:Actions>" + actions + "</ofd:Actions></ofd:OutlineElem></ofd:Outlines></ofd:Document>"},
    };
    const size_t pieceSize = size_t(64) << 10;
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_GT(each.root.size(), 4 * ofd::OutlineText::kRunBytes);
        for (const int piecesBeforeStop : {0, 1, 5, 40}) {
            ofd::OutlineText kept = outlineOf(each.root, split(each.root, {}).places, pieceSize);
            int asked = 0;
            NavigationReader::Outlines partial;
            EXPECT_FALSE(kept.read(partial, [&asked, piecesBeforeStop] { return asked++ == piecesBeforeStop; }));
            EXPECT_EQ(kept.bytesRead(), size_t(piecesBeforeStop) * pieceSize) << piecesBeforeStop;
        }
    }
}

TEST(Actions, OutlineEntryWithGotoDestination)
{
    const DocumentRoot root(R"(<ofd:Outlines><ofd:OutlineElem Title="Go">
        <ofd:Actions><ofd:Action Event="CLICK">
          <ofd:Goto Name="mark"><ofd:Dest Type="Fit" PageID="3" Left="1" Top="2" Zoom="1.5"/></ofd:Goto>
        </ofd:Action></ofd:Actions>
      </ofd:OutlineElem></ofd:Outlines>)");
    NavigationReader::Outlines outlines;
    NavigationReader::readOutlines(root.node(), outlines);
    ASSERT_EQ(outlines.size(), 1u);
    const auto &actions = outlines[0]->getActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->getEvent(), ofd::eAction::Event::CLICK);
    ASSERT_EQ(actions[0]->getOFDAction().size(), 1u);
    const auto *go = dynamic_cast<const ofd::ActionGoto *>(actions[0]->getOFDAction()[0].get());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getDest().getPageID(), ST_TID(3));
    EXPECT_EQ(go->getDest().getType(), ofd::Dest::Type::Fit);
    EXPECT_DOUBLE_EQ(go->getDest().getTop(), 2);
    EXPECT_DOUBLE_EQ(go->getDest().getZoom(), 1.5);
    EXPECT_EQ(go->getBookmark(), "mark");
}

TEST(Actions, EveryKindUnknownChildrenAndLetterCase)
{
    marvane::test::newLogLines();
    const DocumentRoot root(R"(<ofd:Actions>
        <ofd:Action Event="DO"><ofd:Region/><ofd:Goto><ofd:Dest Type="XYZ" PageID="5"/></ofd:Goto></ofd:Action>
        <ofd:Action Event="PO"><ofd:URI URI="http://x"/><ofd:GotoA/><ofd:Sound/><ofd:Movie/></ofd:Action>
        <ofd:Action Event="open"><ofd:GOTO><ofd:Dest PageID="7"/></ofd:GOTO></ofd:Action>
        <ofd:Action><Region Start="0 0"><Move Point1="1 1"/></Region><ofd:Goto/></ofd:Action>
      </ofd:Actions>)");
    NavigationReader::Actions actions;
    EXPECT_TRUE(NavigationReader::readActions(root.node(), actions));
    ASSERT_EQ(actions.size(), 4u);

    const auto &first = actions[0]->getOFDAction();
    EXPECT_EQ(actions[0]->getEvent(), ofd::eAction::Event::DO);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], nullptr);
    ASSERT_NE(dynamic_cast<ofd::ActionGoto *>(first[1].get()), nullptr);
    EXPECT_EQ(dynamic_cast<ofd::ActionGoto *>(first[1].get())->getDest().getPageID(), ST_TID(5));

    const auto &second = actions[1]->getOFDAction();
    ASSERT_EQ(second.size(), 4u);
    EXPECT_NE(dynamic_cast<ofd::ActionURI *>(second[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<ofd::ActionGotoA *>(second[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<ofd::ActionSound *>(second[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<ofd::ActionMovie *>(second[3].get()), nullptr);

    // A go-to spelled in other capitals is logged as one, but the factory knows only the exact name.
    EXPECT_EQ(actions[2]->getEvent(), ofd::eAction::Event::None);
    ASSERT_EQ(actions[2]->getOFDAction().size(), 1u);
    EXPECT_EQ(actions[2]->getOFDAction()[0], nullptr);

    EXPECT_EQ(actions[3]->getRegion().getAreas().size(), 1u);
    ASSERT_EQ(actions[3]->getOFDAction().size(), 2u);
    EXPECT_EQ(actions[3]->getOFDAction()[0], nullptr);
    EXPECT_NE(actions[3]->getOFDAction()[1], nullptr);

    const std::string log = marvane::test::newLogLines();
    for (const char *line : {"parse action-> goto", "parse action-> URI", "parse action-> GotoA",
                             "parse action-> Sound", "parse action-> Movie"})
        EXPECT_NE(log.find(line), std::string::npos) << line;

    NavigationReader::Actions none;
    EXPECT_TRUE(NavigationReader::readActions(DocumentRoot("<ofd:Action/>").node(), none));
    EXPECT_TRUE(none.empty());
}

TEST(Bookmarks, EveryListInDocumentOrder)
{
    const DocumentRoot root(R"(
        <ofd:Bookmarks>
          <ofd:Bookmark Name="a"><ofd:Dest Type="Fit" PageID="1" Top="20"/></ofd:Bookmark>
          <ofd:Bookmark Name="b"/>
          <ofd:Bookmark><ofd:Dest PageID="3"/></ofd:Bookmark>
        </ofd:Bookmarks>
        <ofd:Bookmarks><ofd:Bookmark Name="d"/></ofd:Bookmarks>)");
    NavigationReader::Bookmarks bookmarks;
    EXPECT_TRUE(NavigationReader::readBookmarks(root.node(), bookmarks));
    ASSERT_EQ(bookmarks.size(), 4u);
    EXPECT_EQ(bookmarks[0]->getName(), "a");
    EXPECT_EQ(bookmarks[0]->getDest().getPageID(), ST_TID(1));
    EXPECT_DOUBLE_EQ(bookmarks[0]->getDest().getTop(), 20);
    EXPECT_EQ(bookmarks[1]->getName(), "b");
    EXPECT_EQ(bookmarks[1]->getDest().getPageID(), ST_TID(0));
    EXPECT_EQ(bookmarks[1]->getDest().getType(), ofd::Dest::Type::None);
    EXPECT_EQ(bookmarks[2]->getName(), "");
    EXPECT_EQ(bookmarks[2]->getDest().getPageID(), ST_TID(3));
    EXPECT_EQ(bookmarks[3]->getName(), "d");
}

TEST(Permission, AnElementDeniesWhatItDoesNotGrant)
{
    ofd::CT_Permission permission;
    NavigationReader::readPermission(DocumentRoot(R"(<ofd:Permission Edit="true" StartDate="5"/>)").node(),
                                     permission);
    EXPECT_TRUE(permission.getEdit());
    EXPECT_FALSE(permission.getAnnot());
    EXPECT_FALSE(permission.getExport());
    EXPECT_FALSE(permission.getSignature());
    EXPECT_FALSE(permission.getWatermark());
    EXPECT_FALSE(permission.getPrintScreen());
    EXPECT_TRUE(permission.getPrint().Printable);
    EXPECT_EQ(permission.getPrint().Copies, -1);
    EXPECT_EQ(permission.getValidPeriod().StartDate, 0);
    EXPECT_EQ(permission.getValidPeriod().EndDate, 0);
}

TEST(Permission, PrintingAndValidityPeriod)
{
    const struct {
        const char *start;
        const char *end;
        long long startSeconds;
        long long endSeconds;
    } periods[] = {
        {"2020-01-01", "2021-12-31T23:59:59", static_cast<long long>(annotstest::utcSeconds(2020, 1, 1)),
         static_cast<long long>(annotstest::utcSeconds(2021, 12, 31, 23, 59, 59))},
        {"1577836800", "1640995199", 1577836800, 1640995199},
        {"", "soon", 0, 0},
    };
    for (const auto &period : periods) {
        const DocumentRoot root(std::string(R"(<ofd:Permission Annot="1" Export="true" Signature="true"
            Watermark="true" PrintScreen="true"><ofd:Print Printable="true" Copies="3"/><ofd:ValidPeriod StartDate=")") +
                                period.start + R"(" EndDate=")" + period.end + R"("/></ofd:Permission>)");
        ofd::CT_Permission permission;
        NavigationReader::readPermission(root.node(), permission);
        EXPECT_FALSE(permission.getEdit());
        EXPECT_TRUE(permission.getAnnot() && permission.getExport() && permission.getSignature() &&
                    permission.getWatermark() && permission.getPrintScreen());
        EXPECT_TRUE(permission.getPrint().Printable);
        EXPECT_EQ(permission.getPrint().Copies, 3);
        EXPECT_EQ(permission.getValidPeriod().StartDate, period.startSeconds) << period.start;
        EXPECT_EQ(permission.getValidPeriod().EndDate, period.endSeconds) << period.end;
    }

    ofd::CT_Permission denied;
    NavigationReader::readPermission(DocumentRoot("<ofd:Permission><ofd:Print/></ofd:Permission>").node(), denied);
    EXPECT_FALSE(denied.getPrint().Printable);
    EXPECT_EQ(denied.getPrint().Copies, -1) << "no Copies: no limit";
}

TEST(Permission, MissingElementKeepsEverythingGranted)
{
    marvane::test::newLogLines();
    ofd::CT_Permission permission;
    EXPECT_TRUE(NavigationReader::readPermission(DocumentRoot("<ofd:Pages/>").node(), permission));
    EXPECT_TRUE(permission.getEdit() && permission.getAnnot() && permission.getExport() &&
                permission.getSignature() && permission.getWatermark() && permission.getPrintScreen());
    EXPECT_EQ(permission.getPrint().Copies, -1);
    EXPECT_NE(marvane::test::newLogLines().find("Permission is empty"), std::string::npos);
}

TEST(ViewerPreferences, ElementsAttributesAndDefaults)
{
    ofd::CT_VPreferences preferences;
    EXPECT_TRUE(NavigationReader::readVPreferences(DocumentRoot(R"(
        <ofd:VPreferences HideToolbar="true" HideWindowUI="1" ZoomMode="2" Zoom="1.25">
          <ofd:PageMode>UseOutlines</ofd:PageMode><ofd:PageLayout>TwoColumnL</ofd:PageLayout>
          <ofd:TabDisplay>FileName</ofd:TabDisplay>
        </ofd:VPreferences>)").node(), preferences));
    EXPECT_EQ(preferences.getPageMode(), ofd::PageMode::UseOutlines);
    EXPECT_EQ(preferences.getPageLayout(), ofd::PageLayout::TwoColumnL);
    EXPECT_EQ(preferences.getTabDisplay(), ofd::TabDisplay::FileName);
    EXPECT_TRUE(preferences.getHideToolbar());
    EXPECT_FALSE(preferences.getHideMenubar());
    EXPECT_TRUE(preferences.getHideWindowUI());
    EXPECT_EQ(static_cast<int>(preferences.getZoomMode()), 2);
    EXPECT_DOUBLE_EQ(preferences.getZoomScale(), 1.25);

    ofd::CT_VPreferences bare;
    NavigationReader::readVPreferences(DocumentRoot("<ofd:VPreferences/>").node(), bare);
    EXPECT_EQ(bare.getPageMode(), ofd::PageMode::None);
    EXPECT_DOUBLE_EQ(bare.getZoomScale(), 0);

    ofd::CT_VPreferences untouched;
    NavigationReader::readVPreferences(DocumentRoot("").node(), untouched);
    EXPECT_DOUBLE_EQ(untouched.getZoomScale(), 1.0);
}

}  // namespace
