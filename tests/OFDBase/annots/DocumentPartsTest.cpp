// A document's navigation and attached parts read when its package opens: outline, permission, actions,
// viewer preferences, bookmarks, annotation lists with their page files and appearances, attachments,
// custom tags and extensions; on packages built in code and on the real documents.
#include "Annotation/PageAnnot.h"
#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "IFileHandler.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_Text.h"
#include "basicStructure/OFDAction.h"

#include <functional>

#include <gtest/gtest.h>

#include "AnnotsTestSupport.h"
#include "EngineFixtures.h"
#include "LogLines.h"
#include "TestSupport.h"

namespace {

using marvane::test::ZipEntries;
using ofd::ST_TID;

// A one-page document whose root holds the given children after its pages, with the extra entries given.
// A document of `pages` pages (IDs 1, 2, ...) all showing one empty content part.
ZipEntries documentWith(const std::string &rootChildren, ZipEntries extra = {}, size_t pages = 1)
{
    // Each page names the same content part, so a document of several pages needs just one content
    // entry.
    std::string root = marvane::test::documentRoot("", std::vector<std::string>(pages, "Pages/Page_0/Content.xml"));
    // The children go in just before the closing tag. If documentRoot stopped writing that tag in
    // this form, rfind would give npos and insert would throw.
    root.insert(root.rfind("</ofd:Document>"), rootChildren);
    // These three entries are set after the caller's, so an extra entry under one of these names
    // is overwritten.
    extra["OFD.xml"] = marvane::test::ofdRoot();
    extra["Doc_0/Document.xml"] = root;
    extra["Doc_0/Pages/Page_0/Content.xml"] = marvane::test::layerPage("");
    return extra;
}

ofd::Document *documentOf(const std::unique_ptr<ofd::OFDFileHandler> &handler)
{
    // A failed open and a handler without a document both give null, so callers need one check for
    // the two.
    return handler ? handler->currentDocument() : nullptr;
}

std::string part(const char *root, const std::string &body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:") + root +
           " xmlns:ofd=\"http://www.ofdspec.org/2016\">" + body + "</ofd:" + root + ">";
}

TEST(DocumentNavigation, OutlinePermissionActionsPreferencesAndBookmarks)
{
    // Each kind of navigation is written directly in the document root here, so this package needs
    // no further parts. The outline is two levels deep, with an action on a nested entry.
    const auto handler = marvane::test::openEntries(documentWith(R"(
        <ofd:Outlines>
          <ofd:OutlineElem Title="One" Expanded="true">
            <ofd:OutlineElem Title="1.1"><ofd:Actions><ofd:Action Event="CLICK">
              <ofd:Goto><ofd:Dest Type="Fit" PageID="1"/></ofd:Goto></ofd:Action></ofd:Actions>
            </ofd:OutlineElem>
            <ofd:OutlineElem Title="1.2"/>
          </ofd:OutlineElem>
          <ofd:OutlineElem Title="Two"><ofd:OutlineElem Title="2.1"/></ofd:OutlineElem>
        </ofd:Outlines>
        <ofd:Permission Edit="true">
          <ofd:Print Printable="true" Copies="2"/>
          <ofd:ValidPeriod StartDate="2020-01-01" EndDate="2030-12-31T12:00:00"/>
        </ofd:Permission>
        <ofd:Actions><ofd:Action Event="DO"><ofd:URI URI="http://example.org"/></ofd:Action></ofd:Actions>
        <ofd:VPreferences HideToolbar="true"><ofd:PageMode>UseOutlines</ofd:PageMode></ofd:VPreferences>
        <ofd:Bookmarks><ofd:Bookmark Name="a"><ofd:Dest PageID="1"/></ofd:Bookmark><ofd:Bookmark Name="b"/>
        </ofd:Bookmarks>)"));
    ofd::Document *document = documentOf(handler);
    // The document is a plain pointer obtained from the handler, which is why the handler is kept
    // in a variable until the end of the test.
    ASSERT_NE(document, nullptr);

    const auto &outlines = document->getOutlines();
    ASSERT_EQ(outlines.size(), 2u);
    // Sizes are checked with ASSERT before an element is taken by index, as going on after a wrong
    // size could read past the end.
    ASSERT_EQ(outlines[0]->getOutlineElems().size(), 2u);
    const auto &firstChild = *outlines[0]->getOutlineElems()[0];
    EXPECT_EQ(firstChild.getTitle(), "1.1");
    // The const comes from the reference declared two lines up; the cast drops it for this call,
    // and the outline is not changed.
    ASSERT_EQ(const_cast<ofd::Outline &>(firstChild).getActions().size(), 1u);
    ASSERT_EQ(outlines[1]->getOutlineElems().size(), 1u);
    EXPECT_EQ(outlines[1]->getOutlineElems()[0]->getTitle(), "2.1");

    const ofd::CT_Permission &permission = document->getPermissionRecord();
    EXPECT_TRUE(permission.getEdit());
    // Annot is not written in the Permission element and reads as false, whereas Edit is written
    // as true.
    EXPECT_FALSE(permission.getAnnot());
    EXPECT_EQ(permission.getPrint().Copies, 2);
    // utcSeconds returns an unsigned value, so it is cast to compare as signed.
    EXPECT_EQ(permission.getValidPeriod().StartDate, static_cast<long long>(annotstest::utcSeconds(2020, 1, 1)));
    EXPECT_EQ(permission.getValidPeriod().EndDate,
              static_cast<long long>(annotstest::utcSeconds(2030, 12, 31, 12)));

    ASSERT_EQ(document->getActions().size(), 1u);
    ASSERT_EQ(document->getActions()[0]->getOFDAction().size(), 1u);
    // The cast gives null for any other kind of action, so this checks that the URI element became
    // an ActionURI and not just that some action exists.
    EXPECT_NE(dynamic_cast<ofd::ActionURI *>(document->getActions()[0]->getOFDAction()[0].get()), nullptr);
    EXPECT_EQ(document->getVPreferences().getPageMode(), ofd::PageMode::UseOutlines);
    EXPECT_TRUE(document->getVPreferences().getHideToolbar());
    ASSERT_EQ(document->getBookmarks().size(), 2u);
    // The second bookmark has no destination and is kept all the same, after the first.
    EXPECT_EQ(document->getBookmarks()[1]->getName(), "b");
}

TEST(DocumentNavigation, DocumentWithoutNavigationKeepsDefaults)
{
    // Empties the log before the open, so that the lines checked below come from this document.
    marvane::test::newLogLines();
    const auto handler = marvane::test::openEntries(documentWith(""));
    ofd::Document *document = documentOf(handler);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->getOutlines().empty());
    // With no Permission element the defaults hold: export is allowed and the number of copies is
    // -1.
    EXPECT_TRUE(document->getPermissionRecord().getExport());
    EXPECT_EQ(document->getPermissionRecord().getPrint().Copies, -1);
    EXPECT_TRUE(document->getBookmarks().empty());
    EXPECT_TRUE(document->getPageAnnots().empty());
    EXPECT_TRUE(document->getAttachments().empty());
    EXPECT_TRUE(document->getCustomTags().empty());
    EXPECT_TRUE(document->getExtensions().empty());
    // The log is taken after the getters have run, so a list that is read on first use has had its
    // chance to log. The missing outline and permission are reported, while attachments that the
    // root does not name give no line.
    const std::string log = marvane::test::newLogLines();
    EXPECT_NE(log.find("Outlines is empty"), std::string::npos);
    EXPECT_NE(log.find("Permission is empty"), std::string::npos);
    EXPECT_EQ(log.find("parser attachment"), std::string::npos);
}

TEST(DocumentAnnotations, PageFilesAreFoundLoadedAndFiledByPage)
{
    // The appearance has four children: a path, a text object with its name in capitals, an
    // unknown element, and a block with an image inside. Three of them should come through, the
    // unknown one being dropped.
    const std::string annot = part("PageAnnot", R"(<ofd:Annot ID="5" Type="Link">
        <ofd:Appearance Boundary="10 20 30 40"><ofd:PathObject ID="6" Boundary="0 0 30 40"/>
        <ofd:TEXTOBJECT ID="7" Boundary="0 0 5 5" Font="1" Size="3"/><ofd:Unknown/>
        <ofd:PageBlock><ofd:ImageObject ID="8" ResourceID="9" Boundary="0 0 1 1"/></ofd:PageBlock>
        </ofd:Appearance></ofd:Annot>)");
    marvane::test::newLogLines();
    // The list covers three cases: page 1 with one file, page 2 with two files, and page 3 with a
    // file that is not in the package. The document has three pages so that each of these IDs
    // belongs to a real page.
    const auto handler = marvane::test::openEntries(documentWith(
        "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>",
        {{"Doc_0/Annots/Annotations.xml", part("Annotations", R"(
             <ofd:Page PageID="1"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>
             <ofd:Page PageID="2"><ofd:FileLoc>Page_1/First.xml</ofd:FileLoc></ofd:Page>
             <ofd:Page PageID="2"><ofd:FileLoc>Page_1/Second.xml</ofd:FileLoc></ofd:Page>
             <ofd:Page PageID="3"><ofd:FileLoc>Page_9/Missing.xml</ofd:FileLoc></ofd:Page>)")},
         {"Doc_0/Annots/Page_0/Annotation.xml", annot},
         {"Doc_0/Annots/Page_1/First.xml", part("PageAnnot", R"(<ofd:Annot ID="11"/>)")},
         {"Doc_0/Annots/Page_1/Second.xml", part("PageAnnot", R"(<ofd:Annot ID="12"/>)")}},
        3));
    ofd::Document *document = documentOf(handler);
    ASSERT_NE(document, nullptr);
    // A page's annotation files are read when it is drawn: the open reads none.
    EXPECT_TRUE(document->getPageAnnots().empty());
    // Asking each page for its annotations is what loads its files. Without this loop the map
    // would still be empty below.
    for (const auto &page : document->getPages())
        page->annotations(nullptr);

    // Taken after the loop, and as a copy, so it shows the state once the pages are loaded. Three
    // pages were asked, but page 3 has no entry, which leaves two.
    const ofd::PageAnnotMap annots = document->getPageAnnots();
    ASSERT_EQ(annots.size(), 2u);
    ASSERT_EQ(annots.count(ST_TID(1)), 1u);
    const auto &first = annots.at(ST_TID(1))->getAnnots();
    ASSERT_EQ(first.size(), 1u);
    const auto appearance = first[0]->getAppearance();
    ASSERT_NE(appearance, nullptr);
    // Boundary is written as x, y, width and height, so y is the second number of "10 20 30 40".
    EXPECT_DOUBLE_EQ(appearance->getBoundary().y, 20);
    const auto &objects = appearance->getPageBlocks();
    // File order is kept: path, text, block. The image inside the block is not counted here, as it
    // belongs to the block's own list.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].first, ofd::PageBlockType::Path);
    // TEXTOBJECT is recognised as a text object, so the case of the element name does not matter.
    EXPECT_EQ(objects[1].first, ofd::PageBlockType::Text);
    EXPECT_DOUBLE_EQ(ofd::CT_PageBlock::objectAs<ofd::CT_Text>(objects[1])->getSize(), 3);
    // The type is asserted before the entry is cast to a block, since the lines after it use the
    // block directly.
    ASSERT_EQ(objects[2].first, ofd::PageBlockType::PageBlock);
    const auto block = ofd::CT_PageBlock::objectAs<ofd::CT_PageBlock>(objects[2]);
    ASSERT_EQ(block->getPageBlocks().size(), 1u);
    EXPECT_EQ(ofd::CT_PageBlock::objectAs<ofd::CT_Image>(block->getPageBlocks()[0])->getResourceID(), ST_TID(9));

    ASSERT_EQ(annots.count(ST_TID(2)), 1u);
    // Page 2 names First.xml with annotation 11 and then Second.xml with annotation 12. The
    // annotation found in first place is 12, so the later file takes over from the earlier one.
    EXPECT_EQ(annots.at(ST_TID(2))->getAnnots()[0]->getID(), ST_TID(12));
    // A page whose file is missing gets no entry at all, rather than an empty one.
    EXPECT_EQ(annots.count(ST_TID(3)), 0u);

    const std::string log = marvane::test::newLogLines();
    // The missing file is reported in the log, and the list that names it still counts as read.
    EXPECT_NE(log.find("load Annotations Doc_0/Annots/Page_9/Missing.xml"), std::string::npos);
    EXPECT_NE(log.find("load xmlAnnotPageData empty"), std::string::npos);
    EXPECT_NE(log.find("parser annot succ Doc_0/Annots/Annotations.xml"), std::string::npos);

    ofd::PageAnnotMap entities;
    ASSERT_TRUE(handler->getAnnotationEntities(entities));
    EXPECT_EQ(entities.size(), 2u);
    // The map holds pointers, so equality here means that the handler hands out the very object
    // the document holds, not a copy of it.
    EXPECT_EQ(entities.at(ST_TID(1)), annots.at(ST_TID(1)));
}

TEST(DocumentAnnotations, MissingListPartAndClosedHandler)
{
    marvane::test::newLogLines();
    // The root names an annotation list but no extra entries are passed, so the part is absent.
    // The open must succeed regardless.
    const auto handler =
        marvane::test::openEntries(documentWith("<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
    ASSERT_NE(documentOf(handler), nullptr);
    EXPECT_TRUE(documentOf(handler)->getPageAnnots().empty());
    // The log is read after getPageAnnots, so the message is found whether the list is looked for
    // at open or on that call.
    EXPECT_NE(marvane::test::newLogLines().find("parser annot  Doc_0/Annots/Annotations.xml faild, is empty"),
              std::string::npos);

    ofd::OFDFileHandler closed;
    // The map starts with one entry to show that a failed call leaves it alone: a handler with
    // nothing open returns false and neither clears nor adds.
    ofd::PageAnnotMap entities{{ST_TID(4), nullptr}};
    EXPECT_FALSE(closed.getAnnotationEntities(entities));
    EXPECT_EQ(entities.size(), 1u);
}

TEST(DocumentAttachedParts, AttachmentsCustomTagsAndExtensions)
{
    marvane::test::newLogLines();
    // The first two locations are relative to Doc_0, and the third starts with a slash and counts
    // from the package root. Of the three attachments, the first has its file, the second names a
    // missing one, and the third names none.
    const auto handler = marvane::test::openEntries(documentWith(
        "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments><ofd:CustomTags>Tags/CustomTags.xml"
        "</ofd:CustomTags><ofd:Extensions>/Doc_0/Extensions.xml</ofd:Extensions>",
        {{"Doc_0/Attachs/Attachments.xml", part("Attachments", R"(
             <ofd:Attachment Name="a" CreationDate="2021-01-02"><ofd:FileLoc>a.xml</ofd:FileLoc></ofd:Attachment>
             <ofd:Attachment Name="b"><ofd:FileLoc>b.bin</ofd:FileLoc></ofd:Attachment>
             <ofd:Attachment Name="c"/>)")},
         {"Doc_0/Attachs/a.xml", "<invoice/>"},
         {"Doc_0/Tags/CustomTags.xml", part("CustomTags", R"(<ofd:CustomTag TypeID="t"><ofd:FileLoc>t.xml</ofd:FileLoc></ofd:CustomTag>)")},
         {"Doc_0/Extensions.xml", part("Extensions", R"(<ofd:Extension AppName="app" RefId="3"><ofd:Property Name="k">v</ofd:Property></ofd:Extension>)")}}));
    ofd::Document *document = documentOf(handler);
    ASSERT_NE(document, nullptr);

    const auto &attachments = document->getAttachments();
    // The attachment with a missing file and the one without a location are both kept, in file
    // order.
    ASSERT_EQ(attachments.size(), 3u);
    EXPECT_EQ(attachments[0]->getAttachmentName(), "a");
    EXPECT_EQ(attachments[0]->getCreationDate(), annotstest::utcSeconds(2021, 1, 2));
    EXPECT_EQ(attachments[2]->getAttachmentName(), "c");
    ASSERT_EQ(document->getCustomTags().size(), 1u);
    EXPECT_EQ(document->getCustomTags()[0]->getFileLoc().getOriginalLocPath(), "t.xml");
    ASSERT_EQ(document->getExtensions().size(), 1u);
    EXPECT_EQ(document->getExtensions()[0]->getRefId(), ST_TID(3));
    EXPECT_EQ(document->getExtensions()[0]->getPropertys()[0].getValue(), "v");

    // Must come after the getters above: the lists are read when first asked for, so an earlier
    // call would miss their lines.
    const std::string log = marvane::test::newLogLines();
    // Relative locations are logged with the document's directory in front, while the extensions
    // location keeps its leading slash as written. The file b.bin is reported as missing even
    // though it is not an XML part.
    for (const char *line : {"parser attachment succ Doc_0/Attachs/Attachments.xml",
                             "parser xmlAttachmentByFileLoc succ Doc_0/Attachs/a.xml",
                             "parser xmlAttachmentByFileLoc  Doc_0/Attachs/b.bin faild, is empty",
                             "parser CustomTags succ Doc_0/Tags/CustomTags.xml",
                             "parser Extensions succ /Doc_0/Extensions.xml"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(DocumentAttachedParts, ListsAreReadOnceWhenFirstAskedFor)
{
    // The open reads none of the attachment, custom tag and extension lists; each is read by the first that
    // asks for it, once. The outline, in the root part, is made into entries when first asked for too.
    marvane::test::newLogLines();
    const auto handler = marvane::test::openEntries(documentWith(
        "<ofd:Outlines><ofd:OutlineElem Title=\"One\"/></ofd:Outlines>"
        "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments><ofd:CustomTags>Tags/CustomTags.xml"
        "</ofd:CustomTags><ofd:Extensions>/Doc_0/Extensions.xml</ofd:Extensions>",
        {{"Doc_0/Attachs/Attachments.xml", part("Attachments", R"(<ofd:Attachment Name="c"/>)")},
         {"Doc_0/Tags/CustomTags.xml", part("CustomTags", R"(<ofd:CustomTag TypeID="t"/>)")},
         {"Doc_0/Extensions.xml", part("Extensions", R"(<ofd:Extension AppName="app" RefId="3"/>)")}}));
    ofd::Document *document = documentOf(handler);
    ASSERT_NE(document, nullptr);
    // Kept in a variable because this call also empties the log, and each turn of the loop below
    // searches these lines again.
    const std::string atOpen = marvane::test::newLogLines();
    // Pairs each part with the getter that should cause it to be read. The calls are stored, not
    // made, so nothing is read before the loop asks.
    const struct {
        const char *entry;
        std::function<size_t()> ask;
    } lists[] = {
        {"Doc_0/Attachs/Attachments.xml", [&] { return document->getAttachments().size(); }},
        {"Doc_0/Tags/CustomTags.xml", [&] { return document->getCustomTags().size(); }},
        {"Doc_0/Extensions.xml", [&] { return document->getExtensions().size(); }},
    };
    // For each list the fetch line must be absent from the open, present after the first request
    // and absent after the second. Each newLogLines call returns just the lines since the one
    // before, which is what separates the two requests.
    for (const auto &list : lists) {
        const std::string fetched = std::string("zip fetchString:") + list.entry;
        EXPECT_EQ(atOpen.find(fetched), std::string::npos) << list.entry;
        // The size is checked on both requests, so the second answer must hold the same single
        // record without the part being fetched again.
        EXPECT_EQ(list.ask(), 1u) << list.entry;
        EXPECT_NE(marvane::test::newLogLines().find(fetched), std::string::npos) << list.entry;
        EXPECT_EQ(list.ask(), 1u) << list.entry;
        EXPECT_EQ(marvane::test::newLogLines().find(fetched), std::string::npos) << list.entry << " read again";
    }
    ASSERT_EQ(document->getOutlines().size(), 1u);
    ASSERT_NE(document->getBookmarkNode(), nullptr);
    // The document has one outline entry and no Bookmarks element, and the node has one child.
    EXPECT_EQ(document->getBookmarkNode()->children.size(), 1u);
    EXPECT_EQ(document->getAttachmentNodes().size(), 1u);
}

// The corpus documents that carry these parts, opened by the engine.
class CorpusDocument {
public:
    // The handler is owned from here on. A constructor cannot use ASSERT, so a failed open is
    // recorded and the test goes on; callers therefore check document() for null before using it.
    explicit CorpusDocument(const char *package) : handler(ofd::GetOFDObject())
    {
        EXPECT_TRUE(handler->openFile(marvane::test::corpusPath(package).toStdString())) << package;
    }
    // The body runs before the members are destroyed, so the file is closed while the handler
    // still exists.
    ~CorpusDocument() { handler->closeFile(); }
    // The cast is not checked at run time: it relies on GetOFDObject returning an OFDFileHandler.
    // The pointer must not be used after this object is gone.
    ofd::Document *document() const { return static_cast<ofd::OFDFileHandler *>(handler.get())->currentDocument(); }

private:
    std::unique_ptr<ofd::IFileHandler> handler;
};

TEST(DocumentPartsCorpus, AnnotationsOfTheRealDocuments)
{
    // An empty pages list means that the page IDs of that document are not compared. The two
    // counts belong to the first page in the map and to the first annotation on it.
    const struct {
        const char *package;
        std::vector<unsigned long long> pages;
        size_t firstPageAnnots;
        size_t firstAppearanceObjects;
    } documents[] = {
        {"ofd/annotations.ofd", {1}, 2, 1},
        {"ofd/watermark_annots.ofd", {1, 59, 116}, 1, 1},
        {"ofd/embedded_fonts_annots.ofd", {}, 1, 81},
        {"ofd/transparent_text.ofd", {1}, 20, 1},
        {"ofd/seal_v4_annots_attachments.ofd", {1}, 1, 0},
    };
    for (const auto &expected : documents) {
        // Adds the package name to each failure message in this turn, as the checks below do not
        // name it themselves.
        SCOPED_TRACE(expected.package);
        const CorpusDocument opened(expected.package);
        ofd::Document *document = opened.document();
        ASSERT_NE(document, nullptr);
        // The map stays empty until the pages are asked, just as in the package built in code.
        for (const auto &page : document->getPages())
            page->annotations(nullptr);  // as a drawing of the page asks
        const ofd::PageAnnotMap annots = document->getPageAnnots();
        ASSERT_FALSE(annots.empty());
        if (!expected.pages.empty()) {
            ASSERT_EQ(annots.size(), expected.pages.size());
            size_t index = 0;
            // IDs are compared in the order the map yields them, so the expected ones are listed
            // in ascending order. The size check above keeps index within the list.
            for (const auto &[pageId, pageAnnot] : annots)
                EXPECT_EQ(pageId, ST_TID(expected.pages[index++]));
        }
        const auto &first = annots.begin()->second->getAnnots();
        // Each expected count is at least 1, so passing this check also makes first[0] valid.
        ASSERT_EQ(first.size(), expected.firstPageAnnots);
        ASSERT_NE(first[0]->getAppearance(), nullptr);
        // An appearance may hold nothing: the last document expects the appearance to exist but to
        // have 0 objects.
        EXPECT_EQ(first[0]->getAppearance()->getPageBlocks().size(), expected.firstAppearanceObjects);
    }
}

TEST(DocumentPartsCorpus, AttachmentsTagsAndOutlinesOfTheRealDocuments)
{
    {
        // Each document has its own block, so it is closed before the next one is opened.
        const CorpusDocument opened("ofd/attachment.ofd");
        ASSERT_NE(opened.document(), nullptr);
        ASSERT_EQ(opened.document()->getAttachments().size(), 1u);
        EXPECT_EQ(opened.document()->getAttachments()[0]->getAttachmentName(), "Gao");
    }
    {
        const CorpusDocument opened("ofd/jbig2_attachment.ofd");
        ASSERT_NE(opened.document(), nullptr);
        ASSERT_EQ(opened.document()->getAttachments().size(), 1u);
        // The same time that the part read on its own gives, here reached through the whole open.
        EXPECT_EQ(opened.document()->getAttachments()[0]->getCreationDate(),
                  annotstest::utcSeconds(2020, 4, 23, 16, 2, 18));
    }
    {
        const CorpusDocument opened("ofd/seal_v4_annots_attachments.ofd");
        ASSERT_NE(opened.document(), nullptr);
        EXPECT_EQ(opened.document()->getAttachments().size(), 1u);
        // The package holds a tag list, but its document root does not name it.
        EXPECT_TRUE(opened.document()->getCustomTags().empty());
    }
    {
        const CorpusDocument opened("ofd/path_unstd.ofd");
        ASSERT_NE(opened.document(), nullptr);
        // Here the root does name its tag list, in contrast to the document before.
        ASSERT_EQ(opened.document()->getCustomTags().size(), 1u);
        EXPECT_EQ(opened.document()->getCustomTags()[0]->getFileLoc().getOriginalLocPath(), "Tag_Certificate.xml");
    }
    {
        const CorpusDocument opened("ofd/seal_v1_outlines.ofd");
        ASSERT_NE(opened.document(), nullptr);
        // Whatever the package name suggests, this document yields no outline entries.
        EXPECT_TRUE(opened.document()->getOutlines().empty());
    }
}

}  // namespace
