// The outline tree, attachment list, metadata and permissions a document answers, on packages built in code
// (the real documents carry no outline entries) and on the real documents.
#include <QDateTime>
#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/EngineStart.h"
#include "Engine/OFDFileHandler.h"
#include "Engine/OperationBudget.h"
#include "Navigation/NavigationReader.h"
#include "RenderControl.h"
#include "basicStructure/ElementName.h"
#include "basicStructure/OFDAction.h"
#include "basicStructure/PartWeight.h"
#include "package/DocBody.h"
#include "package/ZipArchive.h"
#include "EngineFixtures.h"
#include "TestSupport.h"

namespace {

using marvane::test::ZipEntries;

// The leading space lets the text follow an element name directly, as in "<ofd:OFD" + kNamespace.
const char *const kNamespace = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

// UTC is named explicitly so that expected times do not shift with the time zone of the machine
// running the tests. Minutes and seconds are zero, so only whole hours can be expressed.
std::int64_t utcSeconds(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// A document of pages with the given IDs whose root holds the given children after its pages.
ZipEntries documentWith(const std::string &rootChildren, const std::vector<int> &pageIDs = {1},
                        const std::string &docInfo = "<ofd:DocID>id0</ofd:DocID>")
{
    ZipEntries entries;
    std::string pages;
    for (size_t index = 0; index < pageIDs.size(); ++index) {
        // Parts are named by position, not by page ID, so a test may repeat an ID: {10, 7, 7, 20}
        // still gives four separate content parts.
        const std::string location = "Pages/Page_" + std::to_string(index) + "/Content.xml";
        // BaseLoc is written relative to the document's folder, while the package entry below
        // needs the full name with "Doc_0/" in front. Both come from the same location, so they
        // cannot drift apart.
        pages += "<ofd:Page ID=\"" + std::to_string(pageIDs[index]) + "\" BaseLoc=\"" + location + "\"/>";
        entries["Doc_0/" + location] = marvane::test::layerPage("");
    }
    // docInfo goes in as raw XML and replaces the default whole, so a caller that passes its own
    // must write the DocID element too.
    entries["OFD.xml"] = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD") + kNamespace +
                         R"( Version="1.1" DocType="OFD"><ofd:DocBody><ofd:DocInfo>)" + docInfo +
                         "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>";
    // rootChildren is raw XML placed after the pages, so the caller must pass well-formed elements
    // with the ofd prefix. An empty string leaves a root with nothing but common data and pages.
    entries["Doc_0/Document.xml"] = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document") +
                                    kNamespace + "><ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>" +
                                    "</ofd:CommonData><ofd:Pages>" + pages + "</ofd:Pages>" + rootChildren +
                                    "</ofd:Document>";
    return entries;
}

// The target is a page ID, not an index. With pages {10, 7, 7, 20}, gotoAction(20) leads to page
// index 3.
std::string gotoAction(int pageID)
{
    return R"(<ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest Type="Fit" PageID=")" + std::to_string(pageID) +
           R"("/></ofd:Goto></ofd:Action>)";
}

// Empty actions leave out the Actions element altogether instead of writing an empty one. Children
// are further entries built by this same function and nest after the actions. The title is not
// escaped, so it must hold no quote, ampersand or angle bracket.
std::string outlineEntry(const std::string &title, const std::string &actions, const std::string &children = "")
{
    return "<ofd:OutlineElem Title=\"" + title + "\">" +
           (actions.empty() ? "" : "<ofd:Actions>" + actions + "</ofd:Actions>") + children + "</ofd:OutlineElem>";
}

// A null handler becomes a null document, so a test needs one check for both failures. The pointer
// comes from the handler, so the test keeps the handler for as long as it uses the document.
ofd::Document *currentDocument(const std::unique_ptr<ofd::OFDFileHandler> &handler)
{
    return handler ? handler->currentDocument() : nullptr;
}

// Title, level, page and parent of every node below root, depth first, as one text per node.
void describeTree(const ofd::BookmarkNode *node, std::vector<std::string> &lines)
{
    // The parent link is compared with the node actually walked from, and a wrong link is written
    // into the line as WRONG. One comparison of texts therefore checks structure, order and back
    // pointers together. The root is recognised by its empty title.
    for (const ofd::BookmarkNode *child : node->children) {
        lines.push_back(child->title + " level " + std::to_string(child->level) + " page " +
                        std::to_string(child->pageIndex) + " under " +
                        (child->parent == node ? (node->title.empty() ? "root" : node->title) : "WRONG"));
        describeTree(child, lines);
    }
}

// The tree as describeTree gives it, read the way the engine read it before outlines were kept as text: the
// whole root part parsed, its outline read from the tree, each destination's page looked for in the page list.
void describeEntries(const ofd::NavigationReader::Outlines &entries, const std::vector<unsigned long long> &pageIDs,
                     const std::string &parent, int level, std::vector<std::string> &lines)
{
    for (const std::shared_ptr<ofd::Outline> &entry : entries) {
        // Page 0 is also the answer when an entry has no go-to or its target is unknown, so the
        // text alone does not tell those cases from a real jump to the first page.
        int page = 0;
        // The first action that holds a go-to decides the page. Actions without one, such as a
        // link, are passed over by the continue below.
        for (const std::shared_ptr<ofd::Action> &action : entry->getActions()) {
            const ofd::ActionGoto *jump = nullptr;
            for (const auto &concrete : action->getOFDAction())
                if (!jump)
                    jump = dynamic_cast<const ofd::ActionGoto *>(concrete.get());
            if (!jump)
                continue;
            // An ID of 0 counts as no target and skips the search. Otherwise the first page with
            // the ID wins: for IDs 10, 7, 7, 20 and target 7 the search stops at index 1.
            const unsigned long long target = jump->getDest().getPageID().value;
            for (size_t index = 0; target != 0 && index < pageIDs.size(); ++index) {
                if (pageIDs[index] == target) {
                    page = int(index);
                    break;
                }
            }
            // Ends the search after the first go-to even if its page was not found, so a later
            // go-to does not stand in for an unknown target.
            break;
        }
        // The wording must match describeTree character for character, since the tests compare the
        // two lists directly.
        lines.push_back(entry->getTitle() + " level " + std::to_string(level) + " page " + std::to_string(page) +
                        " under " + parent);
        // Children follow their parent's line at once, one level deeper, which gives the same
        // depth-first order as describeTree.
        describeEntries(entry->getOutlineElems(), pageIDs, entry->getTitle(), level + 1, lines);
    }
}

// Gives the expected tree without going through getBookmarkNode: it fetches the root part from the
// package again and parses it here. It can therefore be called before the document's own outline
// is asked for, and the result used to judge that one.
std::vector<std::string> treeOfWholeRoot(ofd::Document &document)
{
    const std::string path = document.getDocBody()->getDocRoot().getOriginalLocPath();
    const std::string text = document.getFileHandler()->getZip()->fetchString(path);
    pugi::xml_document parsed;
    parsed.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    // Must come before the lookup below, because pugixml's child() matches the name with its
    // prefix literally.
    ofd::element::unifyOfdPrefix(parsed);
    ofd::NavigationReader::Outlines entries;
    ofd::NavigationReader::readOutlines(parsed.child("ofd:Document"), entries);
    // Collected in page order, so a position in this list is the page index that describeEntries
    // reports.
    std::vector<unsigned long long> pageIDs;
    for (const auto &page : document.getPages())
        pageIDs.push_back(page->getID().value);
    std::vector<std::string> lines;
    describeEntries(entries, pageIDs, "root", 0, lines);
    return lines;
}

// Calls getBookmarkNode, so it makes the document read its outline; any check that the outline is
// still unread has to come first. A null root gives an empty list, which equals what
// treeOfWholeRoot returns for a root without entries.
std::vector<std::string> treeOf(ofd::Document &document)
{
    std::vector<std::string> lines;
    if (const ofd::BookmarkNode *root = document.getBookmarkNode())
        describeTree(root, lines);
    return lines;
}

// An outline of `count` top-level entries of some 200 bytes each, every tenth with two children, leading to
// the pages with IDs 1 to 3 in turn.
std::string largeOutline(int count)
{
    std::string entries;
    for (int index = 0; index < count; ++index) {
        // The index in the title makes the entries distinct, so a lost, repeated or swapped entry
        // shows up in the comparison.
        const std::string title = "Entry " + std::to_string(index) + " of a long table of contents";
        // Of the two children the first leads to ID 3 and the second has no action, so its line
        // reports page 0. A count of 6000 gives 600 parents with children and 7200 nodes in all.
        const std::string children = index % 10 != 0 ? std::string()
                                                     : outlineEntry(title + " a", gotoAction(3)) +
                                                           outlineEntry(title + " b", "");
        // The remainder is shifted by one because the IDs start at 1: entries 0, 1, 2, 3 lead to
        // IDs 1, 2, 3, 1.
        entries += outlineEntry(title, gotoAction(index % 3 + 1), children);
    }
    return "<ofd:Outlines>" + entries + "</ofd:Outlines>";
}

TEST(DocumentServices, LongOutlineIsReadWhenFirstAskedTheSameAsFromTheWholeRoot)
{
    const std::string outline = largeOutline(6000);
    ASSERT_GT(outline.size(), ofd::OutlineText::kRunBytes);  // read in more than one run
    // The IDs are out of order on purpose of the check: ID 1 is page index 1, ID 2 is index 0 and
    // ID 3 is index 2. Taking an ID minus one for the index would give other lines.
    const auto handler = marvane::test::openEntries(documentWith(outline + "<ofd:Permission Edit=\"true\"/>", {2, 1, 3}));
    ofd::Document *document = currentDocument(handler);
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->outlineIsRead());
    EXPECT_TRUE(document->getPermissionRecord().getEdit());  // what follows the outline is read with the root

    // Taken before the first treeOf, so the expectation does not depend on the document having
    // read its outline. The second treeOf further down shows that asking again changes nothing.
    const std::vector<std::string> expected = treeOfWholeRoot(*document);
    ASSERT_EQ(expected.size(), 6000u + 2 * 600);
    EXPECT_EQ(treeOf(*document), expected);
    EXPECT_TRUE(document->outlineIsRead());
    EXPECT_EQ(treeOf(*document), expected);
}

TEST(DocumentServices, TheOpenWeighsOnlyTheRootOutsideItsOutline)
{
    // A bound the root's outline alone passes (but not a run of its entries): the open neither keeps nor
    // charges the outline's bytes, so the document opens, and the outline read when asked is the whole root's.
    const ZipEntries entries = documentWith(largeOutline(20000) + "<ofd:Permission Edit=\"true\"/>", {1, 2, 3});
    const std::string &root = entries.at("Doc_0/Document.xml");
    // Cuts the outline out of the root text from its opening tag to the end of its closing tag.
    // What is left on both sides is what the open is expected to weigh.
    const size_t outlineBegin = root.find("<ofd:Outlines>");
    const size_t outlineEnd = root.find("</ofd:Outlines>") + std::string("</ofd:Outlines>").size();
    const std::string outside = root.substr(0, outlineBegin) + root.substr(outlineEnd);
    const size_t outsideWeight = ofd::PartWeights::weigh(outside).modelBytes;
    const size_t wholeWeight = ofd::PartWeights::weigh(root).modelBytes;
    // Makes the bound below tell the two cases apart. With the whole more than 100 times the rest,
    // half of the whole is still over 50 times the rest, so the root without its outline fits and
    // the root with it does not.
    ASSERT_GT(wholeWeight, 100 * outsideWeight);
    // Set before the package is opened and kept in scope to the end of the test, so it covers both
    // the open and the later reading of the outline.
    const marvane::test::ModelBound bound(wholeWeight / 2);
    // A sample of two run lengths from the start of the outline. The assertion after it makes sure
    // the bound also leaves room for reading the entries run by run; otherwise the tree comparison
    // could fail for the wrong reason.
    const std::string run = root.substr(outlineBegin, 2 * ofd::OutlineText::kRunBytes);
    ASSERT_LT(ofd::PartWeights::weigh(run).modelBytes, wholeWeight / 2);

    const auto handler = marvane::test::openEntries(entries);
    ofd::Document *document = currentDocument(handler);
    ASSERT_NE(document, nullptr) << "the outline was weighed";
    EXPECT_TRUE(document->getPermissionRecord().getEdit());
    EXPECT_FALSE(document->outlineIsRead());
    const std::vector<std::string> expected = treeOfWholeRoot(*document);
    // 20000 top-level entries, of which 2000 have two children, make 24000 lines.
    ASSERT_EQ(expected.size(), 20000u + 2 * 2000);
    EXPECT_EQ(treeOf(*document), expected);
}

TEST(DocumentServices, AnOutlineEntryOfMoreChildrenThanTheCapIsShownUpToTheCap)
{
    // Far more than a document's model may hold were the entry parsed whole: each run is admitted on its own.
    std::string children;
    // 20000 children beyond the cap, so the cap and not the end of the outline has to stop the
    // reading.
    for (size_t index = 0; index < ofd::NavigationReader::kMaxOutlineEntries + 20000; ++index)
        children += outlineEntry("child " + std::to_string(index), "");
    // The parent leads to ID 2, which is page index 1, so its line differs from the page 0 of the
    // children, which have no action.
    const ZipEntries entries = documentWith("<ofd:Outlines>" + outlineEntry("parent", gotoAction(2), children) +
                                            "</ofd:Outlines>", {1, 2});
    const size_t wholeWeight = ofd::PartWeights::weigh(entries.at("Doc_0/Document.xml")).modelBytes;
    const size_t runWeight =
        ofd::PartWeights::weigh(children.substr(0, 2 * ofd::OutlineText::kRunBytes)).modelBytes;
    // The bound is the weight of the two-run sample. This check proves that the whole root weighs
    // more than twice as much, so an entry parsed in one piece could not pass.
    ASSERT_LT(2 * runWeight, wholeWeight);
    const marvane::test::ModelBound bound(runWeight);

    const auto handler = marvane::test::openEntries(entries);
    ofd::Document *document = currentDocument(handler);
    ASSERT_NE(document, nullptr);
    const std::vector<std::string> tree = treeOf(*document);
    // The cap counts the parent too. It takes one place, which leaves kMaxOutlineEntries - 1
    // children, numbered from 0 to kMaxOutlineEntries - 2; hence the number in the last line's
    // title below.
    ASSERT_EQ(tree.size(), ofd::NavigationReader::kMaxOutlineEntries);
    EXPECT_EQ(tree.front(), "parent level 0 page 1 under root");
    EXPECT_EQ(tree.back(), "child " + std::to_string(ofd::NavigationReader::kMaxOutlineEntries - 2) +
                               " level 1 page 0 under parent");
    EXPECT_EQ(tree, treeOfWholeRoot(*document));
}

TEST(DocumentServices, OutlineAskedForByAnAbortedOperationIsReadWhenNextAsked)
{
    const auto handler = marvane::test::openEntries(documentWith(largeOutline(6000), {1, 2, 3}));
    ofd::Document *document = currentDocument(handler);
    ASSERT_NE(document, nullptr);
    // The handler is given the address of this control, so the control must stay alive until
    // another one, or null, is set.
    ofd::RenderControl aborted;
    aborted.abort();
    handler->setOperationControl(&aborted);
    // Null here does not mean that the document has no outline. The check of outlineIsRead after
    // it is what tells an interrupted reading from an empty result.
    EXPECT_EQ(document->getBookmarkNode(), nullptr);
    EXPECT_FALSE(document->outlineIsRead());
    // With the aborted control removed the same document answers in full, which shows that the
    // interrupted attempt was not kept as the final answer.
    handler->setOperationControl(nullptr);
    EXPECT_EQ(treeOf(*document), treeOfWholeRoot(*document));
    EXPECT_TRUE(document->outlineIsRead());
}

TEST(DocumentServices, OutlineTreesOfTheRealDocumentsAreThoseOfTheirWholeRoots)
{
    const QDir folder(marvane::test::corpusPath("ofd"));
    const QStringList packages = folder.entryList({"*.ofd"}, QDir::Files);
    // Without this a missing or empty folder would let the test pass with no comparison made.
    ASSERT_FALSE(packages.isEmpty());
    for (const QString &package : packages) {
        SCOPED_TRACE(package.toStdString());
        ofd::OFDFileHandler handler;
        // Packages that do not open, or open without a document, are skipped, since this test is
        // about outline trees and not about opening.
        if (!handler.openFile(folder.filePath(package).toStdString()) || handler.currentDocument() == nullptr)
            continue;
        // Has to stand before the comparison, because treeOf makes the document read its outline.
        EXPECT_FALSE(handler.currentDocument()->outlineIsRead());
        EXPECT_EQ(treeOf(*handler.currentDocument()), treeOfWholeRoot(*handler.currentDocument()));
    }
}

TEST(DocumentServices, PagesAreFoundByIndexOnly)
{
    // The IDs are chosen to overlap the indexes: 3 is the ID of the first page but lies outside
    // the indexes 0 to 2, so looking up 3 must give null.
    const auto handler = marvane::test::openEntries(documentWith("", {3, 5, 9}));
    ofd::Document *document = currentDocument(handler);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getPageCount(), 3);
    // The cast turns the page into the interface type the lookup answers with, so both sides are
    // the same kind of pointer to one page object.
    EXPECT_EQ(document->findPageByNo(0), static_cast<ofd::IPage *>(document->getPages()[0].get()));
    EXPECT_EQ(document->findPageByNo(2), static_cast<ofd::IPage *>(document->getPages()[2].get()));
    for (int outside : {-1, 3, 4})
        EXPECT_EQ(document->findPageByNo(outside), nullptr) << outside;
    EXPECT_FALSE(document->isEncrypted());
}

TEST(DocumentServices, OutlineTreeHasLevelsParentsAndTargetPages)
{
    // Pages 10, 7, 7, 20: a destination takes the first page with its ID; an unknown ID, a missing go-to and
    // a go-to after a link all behave as the workspace expects.
    const std::string outline =
        "<ofd:Outlines>" +
        outlineEntry("A", gotoAction(7),
                     outlineEntry("A1", R"(<ofd:Action Event="CLICK"><ofd:URI URI="http://example.org"/></ofd:Action>)" +
                                            gotoAction(20)) +
                         outlineEntry("A2", gotoAction(99), outlineEntry("A2a", gotoAction(10)))) +
        outlineEntry("B", "") + outlineEntry("中文标题", gotoAction(20)) + "</ofd:Outlines>";
    const auto handler = marvane::test::openEntries(documentWith(outline, {10, 7, 7, 20}));
    ofd::Document *document = currentDocument(handler);
    ASSERT_NE(document, nullptr);

    ofd::BookmarkNode *root = document->getBookmarkNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->title, "");
    // Top-level entries are at level 0 as well, so the level does not mark the root. Its null
    // parent does.
    EXPECT_EQ(root->level, 0);
    std::vector<std::string> lines;
    describeTree(root, lines);
    const std::vector<std::string> expected = {
        "A level 0 page 1 under root",   "A1 level 1 page 3 under A",      "A2 level 1 page 0 under A",
        "A2a level 2 page 0 under A2",   "B level 0 page 0 under root",    "中文标题 level 0 page 3 under root",
    };
    EXPECT_EQ(lines, expected);

    // A second call rebuilds the same tree in the same root, not a longer one.
    EXPECT_EQ(document->getBookmarkNode(), root);
    // Only the root pointer is compared directly. The nodes below it are compared by their text,
    // since a rebuilt tree need not reuse them.
    std::vector<std::string> again;
    describeTree(root, again);
    EXPECT_EQ(again, expected);
}

TEST(DocumentServices, NoOutlineEntriesGiveNoTree)
{
    // Covers both a root without an Outlines element and one whose Outlines element is empty. The
    // answer in both cases is null, not a root without children, so callers have to check the
    // pointer.
    for (const std::string &children : {std::string(), std::string("<ofd:Outlines/>")}) {
        const auto handler = marvane::test::openEntries(documentWith(children));
        ASSERT_NE(currentDocument(handler), nullptr);
        EXPECT_EQ(currentDocument(handler)->getBookmarkNode(), nullptr) << children;
    }
}

TEST(DocumentServices, AttachmentNodesInBytesWithTheirDates)
{
    // The root names the attachment list relative to its own folder, which is why the part is
    // stored under Doc_0 below.
    ZipEntries entries = documentWith("<ofd:Attachments>Attachments.xml</ofd:Attachments>");
    // The files named by FileLoc are not put in the package, so the sizes checked below can only
    // come from the Size attribute. The third entry leaves out both size and date.
    entries["Doc_0/Attachments.xml"] = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Attachments") +
                                       kNamespace + R"(>
        <ofd:Attachment ID="1" Name="报告.pdf" CreationDate="2020-05-20" Size="12.9"><ofd:FileLoc>a.pdf</ofd:FileLoc></ofd:Attachment>
        <ofd:Attachment ID="2" Name="b.txt" CreationDate="2021-01-02T03:00:00" Size="0.5"><ofd:FileLoc>b.txt</ofd:FileLoc></ofd:Attachment>
        <ofd:Attachment ID="3" Name="c.bin"><ofd:FileLoc>c.bin</ofd:FileLoc></ofd:Attachment>
        </ofd:Attachments>)";
    const auto handler = marvane::test::openEntries(entries);
    ofd::Document *document = currentDocument(handler);
    ASSERT_NE(document, nullptr);

    // A reference to a list that a later call rebuilds, so the nodes are checked before
    // getAttachmentNodes is called again.
    std::vector<ofd::AttachmentNode *> &nodes = document->getAttachmentNodes();
    ASSERT_EQ(nodes.size(), 3u);
    struct Expected {
        int index;
        std::string name;
        std::uint64_t size;
        std::int64_t creationDate;
    };
    // Sizes are kilobytes of 1024 bytes, rounded to the nearest byte: 12.9 * 1024 = 13209.6 gives
    // 13210, where cutting off would give 13209, and 0.5 gives 512. A missing size or date gives
    // 0.
    const Expected expected[] = {
        {0, "报告.pdf", 13210, utcSeconds(2020, 5, 20)},  // 12.9 KB
        {1, "b.txt", 512, utcSeconds(2021, 1, 2, 3)},
        {2, "c.bin", 0, 0},
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i]->index, expected[i].index);
        EXPECT_EQ(nodes[i]->name, expected[i].name);
        EXPECT_EQ(nodes[i]->size, expected[i].size) << expected[i].name;
        EXPECT_EQ(static_cast<std::int64_t>(nodes[i]->creationDate), expected[i].creationDate) << expected[i].name;
    }
    // Rebuilt, not appended to.
    EXPECT_EQ(document->getAttachmentNodes().size(), 3u);
}

TEST(DocumentServices, AttachmentSizeOfTheRealDocumentIsItsFileSize)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/attachment.ofd").toStdString()));
    std::vector<ofd::AttachmentNode *> &nodes = handler.currentDocument()->getAttachmentNodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->index, 0);
    EXPECT_EQ(nodes[0]->size, 36494u);  // the size of Doc_0/Res/eg_tulip.jpg
    // A date without a time of day counts as midnight UTC.
    EXPECT_EQ(static_cast<std::int64_t>(nodes[0]->creationDate), utcSeconds(2020, 5, 20));
}

TEST(DocumentServices, MetadataFromTheDocumentInformation)
{
    const auto handler = marvane::test::openEntries(documentWith(
        "", {1},
        "<ofd:DocID>abc123</ofd:DocID><ofd:Title>年度报告</ofd:Title><ofd:Author>Li</ofd:Author>"
        "<ofd:Subject>S</ofd:Subject><ofd:Abstract>ignored</ofd:Abstract><ofd:CreationDate>2020-05-20</ofd:CreationDate>"
        "<ofd:Keywords><ofd:Keyword>a</ofd:Keyword><ofd:Keyword>b</ofd:Keyword><ofd:Keyword>c</ofd:Keyword></ofd:Keywords>"
        "<ofd:Creator>Maker</ofd:Creator><ofd:CreatorVersion>1.5</ofd:CreatorVersion>"));
    ASSERT_NE(currentDocument(handler), nullptr);
    const ofd::MetaProperies meta = currentDocument(handler)->getMeta();
    EXPECT_EQ(meta.title, "年度报告");
    EXPECT_EQ(meta.author, "Li");
    EXPECT_EQ(meta.subject, "S");
    // The keyword elements are joined in document order by a comma without a space.
    EXPECT_EQ(meta.keywords, "a,b,c");
    EXPECT_EQ(meta.creator, "Maker");
    // The information above has no producer of its own; producer and creator both take the Creator
    // text.
    EXPECT_EQ(meta.producer, "Maker");
    // Stays the text as written in the document, unlike attachment dates and validity periods,
    // which are answered as seconds.
    EXPECT_EQ(meta.creationDate, "2020-05-20");
    EXPECT_EQ(meta.modDate, "");  // no date
    EXPECT_EQ(meta.docId, "abc123");
    EXPECT_EQ(meta.creatorVersion, "1.5");

    // A document read without a body answers empty metadata.
    ofd::Document bodiless(nullptr);
    const ofd::MetaProperies empty = bodiless.getMeta();
    // The joined text is empty only if all four fields are, so one comparison covers them.
    EXPECT_EQ(empty.title + empty.docId + empty.creator + empty.creationDate, "");
}

TEST(DocumentServices, MetadataOfARealDocument)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/attachment.ofd").toStdString()));
    const ofd::MetaProperies meta = handler.getCurrDoc()->getMeta();
    EXPECT_EQ(meta.docId, "ef859f38362246c491fe63dd14139b2a");
    // An ampersand cannot stand bare in XML text, so the plain one here shows that the value was
    // decoded and not copied raw.
    EXPECT_EQ(meta.creator, "OFD R&W");
    EXPECT_EQ(meta.creatorVersion, "1.5.0");
    EXPECT_EQ(meta.creationDate, "2020-05-20");
    EXPECT_EQ(meta.keywords, "");
}

TEST(DocumentServices, PermissionsWithTheirValidityAsTimes)
{
    // Signature and print screen are left out of the element on purpose of the checks below: once
    // a Permission element exists, these absent flags answer false. With no element at all the
    // answer is the opposite, as the last test shows.
    const auto handler = marvane::test::openEntries(documentWith(R"(
        <ofd:Permission Edit="true" Annot="true" Export="false" Watermark="true">
          <ofd:Print Printable="false" Copies="2"/>
          <ofd:ValidPeriod StartDate="2020-01-01" EndDate="2030-12-31T12:00:00"/>
        </ofd:Permission>)"));
    ASSERT_NE(currentDocument(handler), nullptr);
    const ofd::DocPermission permission = currentDocument(handler)->getPermission();
    EXPECT_TRUE(permission.edit);
    EXPECT_TRUE(permission.annot);
    EXPECT_FALSE(permission.exportable);
    EXPECT_FALSE(permission.signature);
    EXPECT_TRUE(permission.watermark);
    EXPECT_FALSE(permission.printScreen);
    EXPECT_FALSE(permission.print);
    // The number of copies is kept even though printing is forbidden, so a caller has to look at
    // print first.
    EXPECT_EQ(permission.copies, 2);
    // The start has no time of day and becomes midnight UTC; the end has one, and 12:00 is read as
    // UTC too.
    EXPECT_EQ(permission.validStart, utcSeconds(2020, 1, 1));
    EXPECT_EQ(permission.validEnd, utcSeconds(2030, 12, 31, 12));
}

TEST(DocumentServices, TextPagesOfARangeOfPages)
{
    // Four pages, each with text in installed fonts, which the engine's start makes known.
    ofd::start::initOFD();
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/multi_page.ofd").toStdString()));
    ofd::IDocument *document = handler.getCurrDoc();
    ASSERT_EQ(document->getPageCount(), 4);
    // Reduces the containers to their page numbers and also checks that each holds some text, so a
    // right number with an empty container still fails.
    const auto pagesOf = [](const std::vector<std::shared_ptr<ofd::ITextContainer>> &containers) {
        std::vector<int> numbers;
        for (const std::shared_ptr<ofd::ITextContainer> &container : containers) {
            numbers.push_back(container->pageNo());
            EXPECT_FALSE(container->getTextElements().empty()) << container->pageNo();
        }
        return numbers;
    };
    // A count of zero or less means up to the last page, so {1, 0} and {1, -5} both give 1, 2, 3.
    // A count past the end is cut: {2, 3} gives 2, 3. A start outside the document gives nothing,
    // and {-1, 2} is not moved up to page 0.
    struct Case {
        int start;
        int count;
        std::vector<int> pages;
    } cases[] = {
        {0, 4, {0, 1, 2, 3}}, {2, 3, {2, 3}}, {1, 0, {1, 2, 3}}, {1, -5, {1, 2, 3}},
        {3, 1, {3}},          {4, 1, {}},     {-1, 2, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pagesOf(document->getTextPages(c.start, c.count)), c.pages) << c.start << ", " << c.count;
    EXPECT_EQ(pagesOf(document->getTextPages()), (std::vector<int>{0, 1, 2, 3}));
}

TEST(DocumentServices, TextPagesEndAtTheFilesAbortOnly)
{
    // The file's operation control stops a text read before its next page, and the pages it did not reach
    // are read when next asked for. Time never takes a page away: each page's text has a budget of its own,
    // so even with no time at all every page of a few words is there.
    ofd::start::initOFD();
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/multi_page.ofd").toStdString()));
    ofd::IDocument *document = handler.getCurrDoc();
    ASSERT_EQ(document->getPageCount(), 4);

    ofd::RenderControl aborted;
    aborted.abort();
    handler.setOperationControl(&aborted);
    EXPECT_TRUE(document->getTextPages(0, 4).empty());
    // An abort is not reported as incompleteness: the empty result comes with the flag still
    // unset.
    EXPECT_FALSE(aborted.isIncomplete());

    ofd::RenderControl timed;
    handler.setOperationControl(&timed);
    // The limit is set through a static call and outlives this test, so the usual value is kept to
    // be put back.
    const double usual = ofd::OperationBudget::limit(ofd::OperationBudget::Kind::Text);
    ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Text, 0);
    const std::vector<std::shared_ptr<ofd::ITextContainer>> all = document->getTextPages(0, 4);
    // Restored before the assertion below, because a failed ASSERT returns at once and would leave
    // later tests with a limit of zero.
    ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Text, usual);
    // Fatal, because the loop after it indexes four elements.
    ASSERT_EQ(all.size(), 4u);
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(all[size_t(page)]->pageNo(), page);

    ofd::RenderControl free;
    handler.setOperationControl(&free);
    EXPECT_EQ(document->getTextPages(0, 4).size(), 4u);
    EXPECT_FALSE(free.isIncomplete());
    // The controls are declared after the handler and are destroyed first, so the handler must
    // drop its pointer to the last of them. The read below also shows that no control is needed.
    handler.setOperationControl(nullptr);
    EXPECT_EQ(document->getTextPages().size(), 4u);
}

TEST(DocumentServices, PagesWithoutTextAreLeftOut)
{
    const auto handler = marvane::test::openEntries(documentWith("", {1, 2, 3}));
    ASSERT_NE(currentDocument(handler), nullptr);
    // A page without text gives no container at all, so a position in the result is not a page
    // number; pageNo() has to be used for that.
    EXPECT_TRUE(currentDocument(handler)->getTextPages(0, 3).empty());
}

TEST(DocumentServices, WithoutPermissionEverythingIsAllowed)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/helloworld.ofd").toStdString()));
    const ofd::DocPermission permission = handler.getCurrDoc()->getPermission();
    EXPECT_TRUE(permission.edit && permission.annot && permission.exportable && permission.signature &&
                permission.watermark && permission.printScreen && permission.print);
    // Where no permission is given, -1 stands in copies and 0 in both validity times. A caller
    // must not read these as a count or as a real moment.
    EXPECT_EQ(permission.copies, -1);
    EXPECT_EQ(permission.validStart, 0);
    EXPECT_EQ(permission.validEnd, 0);
    EXPECT_EQ(handler.getCurrDoc()->getBookmarkNode(), nullptr);
    EXPECT_TRUE(handler.getCurrDoc()->getAttachmentNodes().empty());
}

}  // namespace
