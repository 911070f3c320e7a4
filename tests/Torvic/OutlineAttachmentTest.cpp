// The outline tree and the list of embedded files.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PdfFixtures.h"
#include "TestSupport.h"
#include "qpdfattachments.h"
#include "qpdfbookmark.h"
#include "qpdfium.h"
#include "qpdfiumpage.h"

using marvane::test::corpusPath;
using namespace torvic::test;

namespace {

// Outline items as objects numbered from `first`: "A" (page 1) with child "A.1" (page 2) with child "A.1.a"
// (no destination), then "Web" (a URI action). `loop` makes "Web" lead back to "A".
std::vector<std::string> outlineObjects(int first, bool loop)
{
    auto ref = [first](int i) { return std::to_string(first + i) + " 0 R"; };
    const std::string page1 = std::to_string(pageObjectNumber(1)) + " 0 R";
    const std::string page2 = std::to_string(pageObjectNumber(2)) + " 0 R";
    return {
        "<< /Type /Outlines /First " + ref(1) + " /Last " + ref(4) + " /Count 4 >>",
        "<< /Title (A) /Parent " + ref(0) + " /Next " + ref(4) + " /First " + ref(2) + " /Last " + ref(2) +
            " /Dest [" + page1 + " /Fit] >>",
        "<< /Title " + utf16String(QString::fromUtf8("A.1 章")) + " /Parent " + ref(1) + " /First " + ref(3) +
            " /Last " + ref(3) + " /Dest [" + page2 + " /XYZ 0 0 0] >>",
        "<< /Title (A.1.a) /Parent " + ref(2) + " >>",
        "<< /Title (Web) /Parent " + ref(0) + " /Prev " + ref(1) + (loop ? " /Next " + ref(1) : std::string()) +
            " /A << /S /URI /URI (https://example.com) >> >>",
    };
}

std::string outlinePdf(bool loop)
{
    const int first = firstExtraObject(3);
    return pagesPdf(3, {}, {}, outlineObjects(first, loop), "/Outlines " + std::to_string(first) + " 0 R");
}

}  // namespace

TEST(Outline, TreeMirrorsTheOutlineWithLevelsParentsAndPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("o.pdf"), outlinePdf(false)));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(dir.filePath("o.pdf")), QPdfium::Ready);
    ofd::BookmarkNode *root = pdf.bookmark()->getBookmarks();
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_TRUE(root->title.empty());
    ASSERT_EQ(root->children.size(), 2u);
    const ofd::BookmarkNode *a = root->children[0];
    EXPECT_EQ(a->title, "A");
    EXPECT_EQ(a->level, 0);
    EXPECT_EQ(a->pageIndex, 1);
    EXPECT_EQ(a->parent, root);
    ASSERT_EQ(a->children.size(), 1u);
    const ofd::BookmarkNode *a1 = a->children[0];
    EXPECT_EQ(a1->title, "A.1 章");
    EXPECT_EQ(a1->level, 1);
    EXPECT_EQ(a1->pageIndex, 2);
    EXPECT_EQ(a1->parent, a);
    ASSERT_EQ(a1->children.size(), 1u);
    EXPECT_EQ(a1->children[0]->level, 2);
    EXPECT_EQ(a1->children[0]->pageIndex, -1);
    const ofd::BookmarkNode *web = root->children[1];
    EXPECT_EQ(web->title, "Web");
    EXPECT_EQ(web->pageIndex, -1);
}

TEST(Outline, LoopingOutlineEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("loop.pdf"), outlinePdf(true)));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(dir.filePath("loop.pdf")), QPdfium::Ready);
    EXPECT_LE(pdf.bookmark()->getBookmarks()->children.size(), 2u);
}

// Entries whose destination is a name: one the document's name tree maps to a page, one it maps to the bare
// array [9] (a page number beyond the last page, where a page object belongs), one it does not know. MuPDF
// cannot read the second: it is left out, and the entries around it stay; the first alone leads to a page.
// Opening it again and again holds no memory (the leak check of the sanitizer builds sees every open).
TEST(Outline, NamedDestinationsLeadToTheirPageOrNowhere)
{
    const int first = firstExtraObject(3);
    auto ref = [first](int i) { return std::to_string(first + i) + " 0 R"; };
    const std::string page2 = std::to_string(pageObjectNumber(2)) + " 0 R";
    const std::vector<std::string> objects = {
        "<< /Type /Outlines /First " + ref(1) + " /Last " + ref(3) + " /Count 3 >>",
        "<< /Title (Known) /Parent " + ref(0) + " /Next " + ref(2) + " /Dest (known) >>",
        "<< /Title (Nine) /Parent " + ref(0) + " /Prev " + ref(1) + " /Next " + ref(3) + " /Dest (nine) >>",
        "<< /Title (Unknown) /Parent " + ref(0) + " /Prev " + ref(2) + " /Dest (missing) >>",
    };
    const std::string catalog = "/Outlines " + ref(0) + " /Names << /Dests << /Names [(known) [" + page2 +
                                " /Fit] (nine) [9]] >> >>";
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("named.pdf"), pagesPdf(3, {}, {}, objects, catalog)));
    for (int open = 0; open < 3; ++open) {
        QPdfium pdf;
        ASSERT_EQ(pdf.loadFile(dir.filePath("named.pdf")), QPdfium::Ready);
        const auto &entries = pdf.bookmark()->getBookmarks()->children;
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0]->title, "Known");
        EXPECT_EQ(entries[0]->pageIndex, 2);
        EXPECT_EQ(entries[1]->title, "Unknown");
        EXPECT_EQ(entries[1]->pageIndex, -1);
    }
}

TEST(Outline, RealOutlineAndNone)
{
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/outline_links.pdf")), QPdfium::Ready);
    const auto &entries = pdf.bookmark()->getBookmarks()->children;
    ASSERT_EQ(entries.size(), 9u);
    const int pages[] = {1, 1, 1, 1, 2, 2, 2, 3, 3};
    const char *titles[] = {"Foo", "Bar", "Baz"};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]->title, titles[i % 3]);
        EXPECT_EQ(entries[i]->level, 0);
        EXPECT_EQ(entries[i]->pageIndex, pages[i]);
        EXPECT_TRUE(entries[i]->children.empty());
    }
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/two_pages.pdf")), QPdfium::Ready);
    EXPECT_TRUE(pdf.bookmark()->getBookmarks()->children.empty());
}

// Reading the outline leaves no reference behind on the pages it leads to: the pages' dictionaries are held as
// often as before, however often it is read (otherwise each would outlive its document).
TEST(Outline, ReadingItLeavesNoReferenceOnItsPages)
{
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/outline_links.pdf")), QPdfium::Ready);
    fz_context *ctx = PdfiumGlobal::context();
    std::vector<int> held;
    for (int i = 0; i < pdf.pageCount(); ++i)
        held.push_back(pdf_obj_refs(ctx, pdf.page(i)->pageObject()));
    for (int round = 0; round < 2; ++round) {
        pdf.bookmark()->load();
        EXPECT_EQ(pdf.bookmark()->getBookmarks()->children.at(8)->pageIndex, 3);
    }
    for (int i = 0; i < pdf.pageCount(); ++i)
        EXPECT_EQ(pdf_obj_refs(ctx, pdf.page(i)->pageObject()), held[size_t(i)]) << "page " << i;
}

TEST(Attachments, NamesSizesAndBytes)
{
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/attachment.pdf")), QPdfium::Ready);
    auto &list = pdf.attachment()->getAttachments();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->index, 0);
    EXPECT_EQ(list[0]->name, "image.png");
    EXPECT_EQ(list[0]->size, 6669u);
    EXPECT_EQ(list[0]->creationDate, 0u);
    const std::vector<char> bytes = pdf.attachment()->getAttachmentBuffer(list[0]);
    ASSERT_EQ(bytes.size(), 6669u);
    EXPECT_EQ(std::string(bytes.data() + 1, 3), "PNG");
    EXPECT_TRUE(pdf.attachment()->getAttachmentBuffer(nullptr).empty());
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/two_pages.pdf")), QPdfium::Ready);
    EXPECT_TRUE(pdf.attachment()->getAttachments().empty());
}

TEST(Attachments, UnnamedFilesAreLeftOutAndIndexesKeepTheirPlaces)
{
    const int first = firstExtraObject(1);
    auto ref = [first](int i) { return std::to_string(first + i) + " 0 R"; };
    const std::vector<std::string> objects = {
        streamObject("first file", "/Type /EmbeddedFile"),
        streamObject("second", "/Type /EmbeddedFile /Params << /Size 6 >>"),
        "<< /Type /Filespec /F (a.txt) /UF " + utf16String(QString::fromUtf8("报告.txt")) + " /EF << /F " + ref(0) +
            " >> >>",
        "<< /Type /Filespec /EF << /F " + ref(1) + " >> >>",
        "<< /Type /Filespec /F (b.bin) /EF << /F " + ref(1) + " >> >>",
    };
    const std::string names = "/Names << /EmbeddedFiles << /Names [(1) " + ref(2) + " (2) " + ref(3) + " (3) " +
                              ref(4) + "] >> >>";
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("a.pdf"), pagesPdf(1, {}, {}, objects, names)));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(dir.filePath("a.pdf")), QPdfium::Ready);
    const auto &list = pdf.attachment()->getAttachments();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->index, 0);
    EXPECT_EQ(list[0]->name, "报告.txt");
    EXPECT_EQ(list[0]->size, 10u);
    EXPECT_EQ(list[1]->index, 2);
    EXPECT_EQ(list[1]->name, "b.bin");
    EXPECT_EQ(list[1]->size, 6u);
}
