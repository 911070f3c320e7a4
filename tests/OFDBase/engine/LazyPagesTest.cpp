// Pages read when first needed: the open reads the page list and the first page only; every other page's
// content part and text, and every page's annotation file (when the page is drawn), are read by whatever
// first asks for them, on its thread, within its control and a budget of the page's own, and kept. The document counts the pages and texts it has read.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OperationBudget.h"
#include "EngineFixtures.h"
#include "LogLines.h"
#include "RenderControl.h"
#include "RenderOptions.h"
#include "Res/Res.h"
#include "Text/TextPage.h"

using namespace marvane::test;

namespace {

// A page whose one text says its number, e.g. "p17", and whose size grows with it.
std::string numberedPage(int number)
{
    return pageContent("<ofd:Area><ofd:PhysicalBox>0 0 " + std::to_string(100 + number % 50) +
                       " 200</ofd:PhysicalBox></ofd:Area><ofd:Content><ofd:Layer ID=\"2\">"
                       R"(<ofd:TextObject ID="3" Boundary="10 10 80 10" Font="1" Size="5">)"
                       R"(<ofd:TextCode X="0" Y="5">p)" +
                       std::to_string(number) + "</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content>");
}

// `count` pages, each with a content part of its own (numberedPage); pages from `sharedFrom` on name the
// part of page `sharedFrom` instead.
ZipEntries numberedPages(int count, int sharedFrom = -1)
{
    std::vector<std::string> locations;
    ZipEntries entries{{"OFD.xml", ofdRoot()}};
    for (int index = 0; index < count; ++index) {
        const int part = sharedFrom >= 0 && index >= sharedFrom ? sharedFrom : index;
        const std::string location = "Pages/Page_" + std::to_string(part) + "/Content.xml";
        locations.push_back(location);
        entries["Doc_0/" + location] = numberedPage(part + 1);
    }
    entries["Doc_0/Document.xml"] = documentRoot("", locations);
    return entries;
}

// `count` pages showing one empty content part.
ZipEntries emptyPages(int count)
{
    const std::vector<std::string> locations(size_t(count), "Pages/Page_0/Content.xml");
    return {{"OFD.xml", ofdRoot()},
            {"Doc_0/Document.xml", documentRoot("", locations)},
            {"Doc_0/Pages/Page_0/Content.xml", layerPage("")}};
}

// The page's text runs joined, as a search reads them.
std::string runsOf(ofd::ITextContainer &text)
{
    std::string joined;
    for (const ofd::TextElement &run : text.getTextElements())
        joined += run.text;
    return joined;
}

const std::string kNamespace = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

// An annotation file of one stamp whose appearance is a red square from 10 to 50 mm of the page's top left
// corner, with the given page objects after the square.
std::string redSquareAnnotation(const std::string &moreObjects = "")
{
    return "<ofd:PageAnnot" + kNamespace + R"(><ofd:Annot ID="5" Type="Stamp"><ofd:Appearance Boundary="10 10 40 40">)"
           R"(<ofd:PathObject ID="6" Boundary="0 0 40 40" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 0"/>)"
           R"(<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData></ofd:PathObject>)" +
           moreObjects + "</ofd:Appearance></ofd:Annot></ofd:PageAnnot>";
}

// Adds an annotation list to the package's document, naming for each (page ID, file name) that file, which
// holds `text`.
void addAnnotations(ZipEntries &entries, const std::vector<std::pair<int, std::string>> &files, const std::string &text)
{
    std::string list = "<ofd:Annotations" + kNamespace + ">";
    for (const auto &[id, file] : files) {
        list += "<ofd:Page PageID=\"" + std::to_string(id) + "\"><ofd:FileLoc>" + file + "</ofd:FileLoc></ofd:Page>";
        entries["Doc_0/Annots/" + file] = text;
    }
    entries["Doc_0/Annots/Annotations.xml"] = list + "</ofd:Annotations>";
    std::string &root = entries["Doc_0/Document.xml"];
    root.insert(root.rfind("</ofd:Document>"), "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>");
}

struct PageLimit {
    explicit PageLimit(double seconds) { ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Page, seconds); }
    ~PageLimit() { ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Page, usual); }
    const double usual = ofd::OperationBudget::limit(ofd::OperationBudget::Kind::Page);
};

}  // namespace

TEST(LazyPages, TheOpenReadsNoPageAndEveryPageShowsItsTextWhenAsked)
{
    constexpr int kPages = 3000;
    const auto handler = openEntries(numberedPages(kPages));
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->getPageCount(), kPages);
    EXPECT_EQ(document->pagesRead(), 0u) << "the open reads no page";
    EXPECT_EQ(document->textsRead(), 0u) << "and no text";
    EXPECT_TRUE(document->unreadablePages().empty());

    // Through the engine's interface, as a search reads the text: every page, each with its own.
    const std::vector<std::shared_ptr<ofd::ITextContainer>> texts = document->getTextPages();
    ASSERT_EQ(texts.size(), size_t(kPages));
    for (int index = 0; index < kPages; ++index) {
        ASSERT_EQ(texts[size_t(index)]->pageNo(), index);
        ASSERT_EQ(runsOf(*texts[size_t(index)]), "p" + std::to_string(index + 1)) << "page " << index + 1;
    }
    EXPECT_EQ(document->pagesRead(), size_t(kPages));
    EXPECT_EQ(document->textsRead(), size_t(kPages));

    // Read once: asking again reads nothing more.
    EXPECT_EQ(document->getTextPages(10, 5).size(), 5u);
    EXPECT_EQ(document->findPageByNo(20)->getPageSize(), QSize(121, 200));
    EXPECT_EQ(document->pagesRead(), size_t(kPages));
    EXPECT_EQ(document->textsRead(), size_t(kPages));
}

// The resource files are read when a page first looks a resource up (here its text's font), once for all
// pages and threads.
TEST(LazyPages, ResourceFilesAreReadWhenAPageFirstLooksOneUp)
{
    ZipEntries entries = numberedPages(4);
    std::vector<std::string> locations;
    for (int index = 0; index < 4; ++index)
        locations.push_back("Pages/Page_" + std::to_string(index) + "/Content.xml");
    entries["Doc_0/Document.xml"] = documentRoot("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>", locations);
    entries["Doc_0/PublicRes.xml"] = R"(<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Fonts>)"
                                     R"(<ofd:Font ID="1" FontName="SimSun"/></ofd:Fonts></ofd:Res>)";
    newLogLines();
    const auto handler = openEntries(entries);
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->getCommonData()->getPublicRess().empty()) << "the open reads no resource file";
    EXPECT_EQ(document->pagesRead(), 0u);

    std::vector<std::thread> readers;
    for (int page = 0; page < 4; ++page)
        readers.emplace_back([document, page] { document->findPageByNo(page)->getTextPage()->countChars(); });
    for (std::thread &reader : readers)
        reader.join();
    ASSERT_EQ(document->getCommonData()->getPublicRess().size(), 1u);
    EXPECT_EQ(document->getCommonData()->getPublicRess()[0]->getFonts().size(), 1u);
    const std::string log = newLogLines();
    size_t reads = 0;
    for (size_t at = log.find("fetchString:Doc_0/PublicRes.xml"); at != std::string::npos;
         at = log.find("fetchString:Doc_0/PublicRes.xml", at + 1))
        ++reads;
    EXPECT_EQ(reads, 1u) << log.substr(0, 3000);
}

TEST(LazyPages, EachNeedReadsOnlyItsPage)
{
    const auto handler = openEntries(numberedPages(40));
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    ofd::IPage *page = document->findPageByNo(30);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(document->pagesRead(), 0u) << "finding a page reads nothing";

    // Its size reads its content, not its text; a render reads nothing more; its text is then extracted.
    EXPECT_EQ(page->getPageSize(), QSize(131, 200));
    EXPECT_EQ(document->pagesRead(), 1u);
    EXPECT_EQ(document->textsRead(), 0u);
    EXPECT_FALSE(page->render(QSize(40, 60), RenderOptions()).isNull());
    EXPECT_EQ(document->pagesRead(), 1u);
    std::shared_ptr<ofd::ITextContainer> text = page->getTextPage();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(runsOf(*text), "p31");
    EXPECT_EQ(document->textsRead(), 1u);

    // A render of another page reads that page alone.
    ofd::RenderControl control;
    EXPECT_FALSE(document->findPageByNo(5)->renderControlled(QSize(40, 60), RenderOptions(), control).isNull());
    EXPECT_FALSE(control.isIncomplete());
    EXPECT_EQ(document->pagesRead(), 2u);
    EXPECT_EQ(document->textsRead(), 1u);
}

// The page-size reader sizes every page: it keeps the pages it reads only while the document holds less than
// half its model bound, so a long document whose pages together pass the bound still shows the pages asked
// for afterwards, as many as the other half holds.
// 40 numbered pages made heavy by elements the reader passes over, so that three of them outweigh the
// document root, opened under a model bound of eight and a half such pages.
struct HeavyPages {
    HeavyPages()
    {
        ZipEntries entries = numberedPages(40);
        std::string filler;
        for (int element = 0; element < 2000; ++element)
            filler += "<x/>";
        for (int page = 0; page < 40; ++page) {
            std::string &part = entries["Doc_0/Pages/Page_" + std::to_string(page) + "/Content.xml"];
            part.insert(part.rfind("</ofd:Page>"), filler);
        }
        partBytes = ofd::SharedParts::weigh(entries["Doc_0/Pages/Page_39/Content.xml"]).modelBytes;
        bound = 8 * partBytes + partBytes / 2;
        ofd::SharedParts::setModelByteLimit(bound);
        handler = openEntries(entries);
        ofd::SharedParts::setModelByteLimit(ofd::SharedParts::kMaxModelBytes);
        document = handler->currentDocument();
    }
    size_t partBytes = 0;
    size_t bound = 0;
    std::unique_ptr<ofd::OFDFileHandler> handler;
    ofd::Document *document = nullptr;
};

TEST(LazyPages, SizingEveryPageLeavesHalfTheBoundToThePagesShown)
{
    const HeavyPages heavy;
    ofd::Document *document = heavy.document;
    ASSERT_NE(document, nullptr);
    const size_t partBytes = heavy.partBytes;
    const size_t bound = heavy.bound;
    for (int page = 0; page < 40; ++page)
        EXPECT_EQ(document->findPageByNo(page)->getPageSize(), QSize(100 + (page + 1) % 50, 200)) << page;
    const size_t kept = document->pagesRead();
    EXPECT_EQ(kept, 5u) << "the first pages, until half the bound is held";
    EXPECT_EQ(document->sizesFoundWithoutContent(), 40u - kept);
    EXPECT_LE(document->modelBytes(), bound / 2 + partBytes);
    EXPECT_TRUE(document->unreadablePages().empty());

    // Every page shows its text, in any order: the pages used least recently are let go of to make room,
    // and the bound holds throughout.
    for (int step = 0; step < 40; ++step) {
        const int page = step % 2 == 0 ? 39 - step / 2 : step / 2;
        EXPECT_EQ(runsOf(*document->findPageByNo(page)->getTextPage()), "p" + std::to_string(page + 1));
        EXPECT_LE(document->modelBytes(), bound);
    }
    EXPECT_TRUE(document->unreadablePages().empty());
    EXPECT_GT(document->contentsLetGo(), 20u);
}

TEST(LazyPages, WhatACallerHoldsOutlivesItsPageBeingLetGoOf)
{
    // A search holds the text it reads and a render the content it draws: the document letting go of their
    // page meanwhile takes nothing from them, and the page is read again, the same, when next asked for.
    const HeavyPages heavy;
    ofd::Document *document = heavy.document;
    ASSERT_NE(document, nullptr);
    const auto &pages = document->getPages();
    const std::shared_ptr<ofd::ITextContainer> heldText = pages[0]->getTextPage();
    const std::shared_ptr<ofd::PageContent> heldContent = pages[1]->heldContent(nullptr);
    const QImage drawn = pages[2]->render(QSize(200, 400), RenderOptions());
    ASSERT_EQ(runsOf(*heldText), "p1");
    EXPECT_EQ(pages[0]->getTextPageIfRead(), heldText);

    for (int page = 3; page < 40; ++page)
        pages[size_t(page)]->getTextPage();
    for (int page = 0; page < 3; ++page)
        EXPECT_FALSE(pages[size_t(page)]->contentIsRead()) << page;
    EXPECT_EQ(pages[0]->getTextPageIfRead(), nullptr) << "the window's thread asks a worker again";

    heldText->doGetTextsByMatrix(QTransform());  // reads the held characters and their text codes again
    EXPECT_EQ(runsOf(*heldText), "p1");
    const auto &chars = std::static_pointer_cast<ofd::TextPage>(heldText)->chars();
    ASSERT_FALSE(chars.empty());
    EXPECT_FALSE(chars.front().matrix().isIdentity()) << "its text object is still there";
    ASSERT_EQ(heldContent->content.getLayers().size(), 1u);

    const size_t readBefore = document->pagesRead();
    EXPECT_EQ(runsOf(*pages[0]->getTextPage()), "p1");
    EXPECT_EQ(pages[2]->render(QSize(200, 400), RenderOptions()), drawn);
    EXPECT_EQ(document->pagesRead(), readBefore + 2);
    EXPECT_LE(document->modelBytes(), heavy.bound);
}

TEST(LazyPages, PagesNamingOnePartShareItsContentAndText)
{
    // Pages 3 to 10 name the part of page 3: read once, text extracted once.
    const auto handler = openEntries(numberedPages(10, 2));
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    const std::vector<std::shared_ptr<ofd::ITextContainer>> texts = document->getTextPages();
    ASSERT_EQ(texts.size(), 10u);
    for (int index = 2; index < 10; ++index) {
        EXPECT_EQ(runsOf(*texts[size_t(index)]), "p3");
        EXPECT_EQ(texts[size_t(index)]->pageNo(), index);
    }
    const auto &pages = document->getPages();
    EXPECT_EQ(pages[9]->sharedContent(), pages[2]->sharedContent());
    EXPECT_EQ(&pages[9]->textPage()->chars(), &pages[2]->textPage()->chars());
    EXPECT_EQ(document->textsRead(), 3u) << "pages 1, 2 and the shared part";
}

TEST(LazyPages, APageAnnotationFileIsReadWhenThePageIsDrawn)
{
    // Three pages showing one empty content part; pages 1 and 2 name annotation files of the same red square,
    // page 3 none.
    ZipEntries entries = emptyPages(3);
    addAnnotations(entries, {{1, "A1.xml"}, {2, "A2.xml"}}, redSquareAnnotation());
    const auto handler = openEntries(entries);
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    const auto annotatedPages = [document] {
        std::vector<unsigned long long> ids;
        for (const auto &[id, annot] : document->getPageAnnots())
            ids.push_back(id.value);
        return ids;
    };
    const auto &pages = document->getPages();
    EXPECT_EQ(document->pagesRead(), 0u);
    EXPECT_TRUE(annotatedPages().empty()) << "the open reads no annotation file";
    EXPECT_EQ(pages[0]->getPageSize(), QSize(210, 297));
    EXPECT_TRUE(annotatedPages().empty()) << "nor does the page's size";

    // A render of page 2 reads its file alone; the render of page 1 then reads its own, and both pages are
    // drawn alike; page 3 stays blank.
    const QSize size(105, 148);
    const QImage second = pages[1]->render(size, RenderOptions());
    EXPECT_EQ(document->pagesRead(), 2u);
    EXPECT_EQ(annotatedPages(), std::vector<unsigned long long>{2});
    ofd::RenderControl control;
    const QImage first = pages[0]->renderControlled(size, RenderOptions(), control);
    EXPECT_FALSE(control.isIncomplete());
    const QImage blank = pages[2]->render(size, RenderOptions());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second, first);
    EXPECT_NE(second, blank) << "the annotation is drawn";
    EXPECT_EQ(annotatedPages(), (std::vector<unsigned long long>{1, 2}));

    // A drawing whose control is aborted reads nothing; the file is read by the next one.
    const auto fresh = openEntries(entries);
    ofd::RenderControl aborted;
    aborted.abort();
    EXPECT_EQ(fresh->currentDocument()->getPages()[0]->annotations(&aborted), nullptr);
    EXPECT_NE(fresh->currentDocument()->getPages()[0]->annotations(nullptr), nullptr);
}

TEST(LazyPages, AnAnnotationFileCutByItsBudgetIsDrawnInPartForItsPageAlone)
{
    // Two pages naming one annotation file of 1000 annotations.
    std::string annots;
    for (int id = 1; id <= 1000; ++id)
        annots += "<ofd:Annot ID=\"" + std::to_string(id) + R"(" Type="Link"><ofd:Appearance Boundary="0 0 1 1"/></ofd:Annot>)";
    ZipEntries entries = emptyPages(2);
    addAnnotations(entries, {{1, "A.xml"}, {2, "A.xml"}},
                   "<ofd:PageAnnot" + kNamespace + ">" + annots + "</ofd:PageAnnot>");
    const auto handler = openEntries(entries);
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    const auto &pages = document->getPages();

    // With no time, the first page's drawing reads the file in part, says so, and is drawn in part.
    newLogLines();
    size_t readInPart = 0;
    {
        const PageLimit none(0);
        ofd::RenderControl control;
        EXPECT_FALSE(pages[0]->renderControlled(QSize(40, 60), RenderOptions(), control).isNull());
        EXPECT_TRUE(control.isIncomplete());
        const std::shared_ptr<ofd::PageAnnot> first = pages[0]->annotations(nullptr);
        ASSERT_NE(first, nullptr);
        readInPart = first->getAnnots().size();
    }
    EXPECT_GT(readInPart, 0u);
    EXPECT_LT(readInPart, 1000u);
    EXPECT_NE(newLogLines().find("the annotations of page 1 are read in part"), std::string::npos);
    EXPECT_EQ(document->unreadablePages(), std::vector<int>{0});

    // The second page, with the usual time, reads the file whole; the first keeps what it read.
    ofd::RenderControl control;
    EXPECT_FALSE(pages[1]->renderControlled(QSize(40, 60), RenderOptions(), control).isNull());
    EXPECT_FALSE(control.isIncomplete());
    EXPECT_EQ(pages[1]->annotations(nullptr)->getAnnots().size(), 1000u);
    EXPECT_EQ(pages[0]->annotations(nullptr)->getAnnots().size(), readInPart);
    EXPECT_EQ(document->unreadablePages(), std::vector<int>{0});
}

TEST(LazyPages, AReadItsCallerAbortsIsLeftToBeReadAgain)
{
    const auto handler = openEntries(numberedPages(3));
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    ofd::Page &page = *document->getPages()[1];

    ofd::RenderControl aborted;
    aborted.abort();
    EXPECT_TRUE(page.renderControlled(QSize(40, 60), RenderOptions(), aborted).isNull());
    EXPECT_FALSE(document->readPage(page, &aborted));
    EXPECT_FALSE(document->readText(page, &aborted));
    EXPECT_FALSE(page.contentIsRead());
    EXPECT_FALSE(page.isUnreadable());
    EXPECT_EQ(document->pagesRead(), 0u);

    // The file's operation control, aborted, stops a text read the same way.
    handler->setOperationControl(&aborted);
    EXPECT_TRUE(document->getTextPages(1, 1).empty());
    handler->setOperationControl(nullptr);
    EXPECT_EQ(document->textsRead(), 0u);

    // The next need reads it whole.
    ASSERT_NE(page.getTextPage(), nullptr);
    EXPECT_EQ(runsOf(*page.getTextPage()), "p2");
    EXPECT_FALSE(page.isUnreadable());
}

TEST(LazyPages, APageCutByItsBudgetIsUnreadableAloneAndTheOthersAreWhole)
{
    // Pages of many objects: with no time, a page is read in part and left unreadable, with its reason; the
    // next page, read with the usual time, is whole whatever time the first one took.
    std::string objects;
    for (int i = 0; i < 2000; ++i)
        objects += R"(<ofd:TextObject ID="3" Boundary="10 10 50 10" Font="1" Size="3">)"
                   R"(<ofd:TextCode X="0" Y="3">word</ofd:TextCode></ofd:TextObject>)";
    ZipEntries entries{{"OFD.xml", ofdRoot()},
                       {"Doc_0/Document.xml", documentRoot("", {"P/1.xml", "P/2.xml", "P/3.xml"})}};
    for (const char *name : {"Doc_0/P/1.xml", "Doc_0/P/2.xml", "Doc_0/P/3.xml"})
        entries[name] = layerPage(objects);
    const auto handler = openEntries(entries);
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    const auto &pages = document->getPages();

    newLogLines();
    {
        const PageLimit none(0);
        ofd::RenderControl control;
        pages[1]->renderControlled(QSize(40, 60), RenderOptions(), control);
        EXPECT_TRUE(control.isIncomplete()) << "a page read in part is drawn in part";
    }
    const std::string log = newLogLines();
    EXPECT_NE(log.find("page 2 is read in part"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(document->unreadablePages(), std::vector<int>{1});
    const size_t objectsRead = pages[1]->getContent()->getLayers()[0]->getPageBlocks().size();
    EXPECT_GT(objectsRead, 0u);
    EXPECT_LT(objectsRead, 2000u);

    EXPECT_EQ(pages[2]->textPage()->countChars(), 2000 * 4);
    EXPECT_EQ(pages[0]->textPage()->countChars(), 2000 * 4);
    EXPECT_EQ(document->unreadablePages(), std::vector<int>{1}) << "kept, and no other page affected";
    EXPECT_EQ(pages[1]->getContent()->getLayers()[0]->getPageBlocks().size(), objectsRead);
}

TEST(LazyPages, PagesAskedForOnManyThreadsAreReadOnceEach)
{
    // Four threads ask for the sizes and texts of the same pages in different orders, some pages sharing
    // one part: each part is read once and every page shows its own text.
    constexpr int kPages = 120;
    const auto handler = openEntries(numberedPages(kPages, 100));
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([document, t, &wrong] {
            for (int step = 0; step < kPages; ++step) {
                const int index = t % 2 == 0 ? step : kPages - 1 - step;
                ofd::IPage *page = document->findPageByNo(index);
                const int number = std::min(index, 100) + 1;
                if (page->getPageSize() != QSize(100 + number % 50, 200))
                    ++wrong;
                const std::shared_ptr<ofd::TextPage> text = document->getPages()[size_t(index)]->textPage();
                if (text->getPageText(0, 10) != QString("p%1").arg(number))
                    ++wrong;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(document->pagesRead(), size_t(kPages));
    EXPECT_EQ(document->textsRead(), 101u) << "pages 101 to 120 share one text";
}

TEST(LazyPages, ALongDocumentUnderItsBoundDrawsEveryPageWithItsAnnotation)
{
    // 60 pages, each with its content part and an annotation file of its own: a red square and a line of
    // 4,000 characters, drawn but never extracted. Under a bound of eight pages with their files, each page
    // drawn once in turn shows its annotation: the files go with the page contents let go of to make room,
    // and each is charged what it keeps, not the records extracted characters would take.
    constexpr int kPages = 60;
    const std::string annotation = redSquareAnnotation(
        R"(<ofd:TextObject ID="7" Boundary="0 0 40 1" Font="1" Size="0.01"><ofd:TextCode X="0" Y="0">)" +
        std::string(4000, 'a') + "</ofd:TextCode></ofd:TextObject>");
    ZipEntries entries = numberedPages(kPages);
    std::vector<std::pair<int, std::string>> files;
    for (int page = 0; page < kPages; ++page)
        files.emplace_back(page + 1, "A" + std::to_string(page) + ".xml");
    addAnnotations(entries, files, annotation);

    const size_t annotationBytes = ofd::SharedParts::weigh(annotation).modelBytes;
    const size_t keptBytes = ofd::PartWeights::withoutExtractedText(ofd::SharedParts::weigh(annotation)).modelBytes;
    ASSERT_LT(keptBytes * 10, annotationBytes) << "most of the old charge is the characters'";
    const size_t pageBytes = ofd::SharedParts::weigh(entries["Doc_0/Pages/Page_0/Content.xml"]).modelBytes + keptBytes;
    const size_t bound = kPages * ofd::Document::pageEntryBytes() + 8 * pageBytes + pageBytes / 2;
    ofd::SharedParts::setModelByteLimit(bound);
    const auto handler = openEntries(entries);
    ofd::SharedParts::setModelByteLimit(ofd::SharedParts::kMaxModelBytes);
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);

    const size_t before = document->modelBytes();
    ASSERT_NE(document->getPages()[0]->annotations(nullptr), nullptr);
    EXPECT_EQ(document->modelBytes() - before, pageBytes) << "the page's content and what its file keeps";

    const QSize size(105, 148);
    for (int page = 0; page < kPages; ++page) {
        ofd::RenderControl control;
        const QImage image = document->getPages()[size_t(page)]->renderControlled(size, RenderOptions(), control);
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_FALSE(control.isIncomplete()) << page;
        EXPECT_EQ(image.pixelColor(15, 15), QColor(255, 0, 0)) << "page " << page + 1 << " shows its annotation";
        EXPECT_LE(document->modelBytes(), bound);
    }
    EXPECT_TRUE(document->unreadablePages().empty());
    EXPECT_GE(document->contentsLetGo(), size_t(kPages - 8));
    EXPECT_LE(document->getPageAnnots().size(), 9u) << "the files let go of with their pages";
}

TEST(LazyPages, PagesSharingAnIdEachKeepTheirAnnotationWhenOneIsLetGoOf)
{
    // Pages 1 and 2 share ID 1, and the list names an annotation file for each; page 3 has a file of its own.
    // Each file is a red square. Under a bound of two pages with all three files, drawing the three pages in
    // turn lets go of page 1 alone: the files page 2 still holds stay, and it still draws its square.
    const std::string square = redSquareAnnotation();
    ZipEntries entries = numberedPages(3);
    std::string &root = entries["Doc_0/Document.xml"];
    const std::string secondId = R"(ID="2" BaseLoc)";
    root.replace(root.find(secondId), secondId.size(), R"(ID="1" BaseLoc)");
    addAnnotations(entries, {{1, "A1.xml"}, {1, "A2.xml"}, {3, "A3.xml"}}, square);

    const size_t content = ofd::SharedParts::weigh(entries["Doc_0/Pages/Page_0/Content.xml"]).modelBytes;
    const size_t file = ofd::PartWeights::withoutExtractedText(ofd::SharedParts::weigh(square)).modelBytes;
    const size_t drawn = 2 * content + 3 * file;  // what two pages and the three files take
    const size_t opened = 3 * ofd::Document::pageEntryBytes() +
                          ofd::SharedParts::weigh(entries["Doc_0/Annots/Annotations.xml"]).modelBytes;
    std::unique_ptr<ofd::OFDFileHandler> handler;
    {
        const ModelBound bound(opened + drawn + content / 2);
        handler = openEntries(entries);
    }
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->modelBytes(), opened);
    const auto &pages = document->getPages();
    const auto draw = [&pages](int index) {
        ofd::RenderControl control;
        const QImage image = pages[size_t(index)]->renderControlled(QSize(105, 148), RenderOptions(), control);
        EXPECT_FALSE(control.isIncomplete()) << "page " << index + 1;
        return image.isNull() ? QColor() : image.pixelColor(15, 15);
    };

    for (const int index : {0, 1, 2})
        EXPECT_EQ(draw(index), QColor(255, 0, 0)) << "page " << index + 1 << " shows its annotation";
    EXPECT_EQ(document->contentsLetGo(), 1u);
    EXPECT_FALSE(pages[0]->contentIsRead()) << "the page used least recently";
    EXPECT_EQ(document->modelBytes() - opened, drawn) << "page 2 still holds both files of ID 1";
    EXPECT_EQ(draw(1), QColor(255, 0, 0)) << "page 2, drawn again";
    EXPECT_EQ(draw(0), QColor(255, 0, 0)) << "page 1, read again";
    EXPECT_EQ(document->modelBytes() - opened, drawn - file) << "page 3 and its file let go of for it";
    EXPECT_TRUE(document->unreadablePages().empty());
}
