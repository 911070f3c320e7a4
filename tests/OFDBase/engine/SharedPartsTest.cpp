// Parts named by many pages: a content or template part is read once and its objects are shared by every
// page that names it, each page still drawing, extracting and reporting as its own; and the bound on the
// elements the whole document may hold, past which pages are left unreadable.
#include <algorithm>
#include <string>

#include <QImage>

#include <cstring>

#include <gtest/gtest.h>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Document/SharedParts.h"
#include "Engine/OperationBudget.h"
#include "EngineFixtures.h"
#include "LogLines.h"
#include "RenderOptions.h"
#include "Text/TextPage.h"

using namespace marvane::test;

namespace {

size_t occurrences(const std::string &text, const std::string &word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

// A content part of one layer: a black square at the top left, a line of text, and `paths` small paths
// more (each one element plus its AbbreviatedData).
std::string denseContent(int paths)
{
    std::string objects =
        R"(<ofd:PathObject ID="1" Boundary="10 10 40 40" Fill="true"><ofd:FillColor Value="0 0 0"/>)"
        R"(<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData></ofd:PathObject>)"
        R"(<ofd:TextObject ID="2" Boundary="10 60 100 10" Font="99" Size="5">)"
        R"(<ofd:TextCode X="0" Y="5" DeltaX="g 4 5">Shared</ofd:TextCode></ofd:TextObject>)";
    const std::string small = R"(<ofd:PathObject ID="3" Boundary="100 100 1 1"><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>)";
    objects.reserve(objects.size() + small.size() * static_cast<size_t>(paths));
    for (int i = 0; i < paths; ++i)
        objects += small;
    return pageContent(R"(<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area>)"
                       R"(<ofd:Content><ofd:Layer ID="10">)" + objects + "</ofd:Layer></ofd:Content>");
}

ZipEntries pagesNamingOnePart(int pageCount, const std::string &part)
{
    return {{"OFD.xml", ofdRoot()},
            {"Doc_0/Document.xml",
             documentRoot("", std::vector<std::string>(static_cast<size_t>(pageCount), "Pages/Shared/Content.xml"))},
            {"Doc_0/Pages/Shared/Content.xml", part}};
}

bool inked(QRgb pixel)
{
    return qAlpha(pixel) > 128 && qGray(pixel) < 64;
}

QString pageText(ofd::Page &page)
{
    std::shared_ptr<ofd::ITextContainer> text = page.getTextPage();
    return text->getStringAtPos(0, text->countChars());
}

// A page's processor-time limit set for as long as the object lives.
class PageTimeLimit {
public:
    explicit PageTimeLimit(double seconds)
    {
        ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Page, seconds);
    }
    ~PageTimeLimit() { ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Page, usual); }
    PageTimeLimit(const PageTimeLimit &) = delete;
    PageTimeLimit &operator=(const PageTimeLimit &) = delete;

private:
    const double usual = ofd::OperationBudget::limit(ofd::OperationBudget::Kind::Page);
};

}  // namespace

TEST(SharedParts, ManyPagesNamingOneLargePartReadItOnce)
{
    // 50 pages, one part of some 200,000 elements: read once, not once a page. A page's reading time is not
    // what this is about: a busy machine must not cut the part short.
    const PageTimeLimit generous(60);
    newLogLines();
    auto handler = openEntries(pagesNamingOnePart(50, denseContent(100000)));
    ofd::Document *document = handler->currentDocument();
    ASSERT_EQ(document->getPageCount(), 50);

    const auto &pages = document->getPages();
    const auto &firstLayers = pages.front()->getContent()->getLayers();
    ASSERT_EQ(firstLayers.size(), 1u);
    EXPECT_EQ(firstLayers[0]->getPageBlocks().size(), 100002u);
    for (const auto &page : pages) {
        ASSERT_EQ(page->getContent()->getLayers().size(), 1u) << page->getCurPageNo();
        EXPECT_EQ(page->getContent()->getLayers()[0].get(), firstLayers[0].get()) << page->getCurPageNo();
    }
    EXPECT_EQ(occurrences(newLogLines(), "load page succ"), 1u);
    EXPECT_EQ(document->pagesRead(), 50u);
    EXPECT_LT(document->parsedElements(), 250000u) << "the shared part counts once";
    EXPECT_TRUE(document->unreadablePages().empty());
}

TEST(SharedParts, PagesSharingAPartDrawFindAndReportEachAsItself)
{
    auto handler = openEntries(pagesNamingOnePart(3, denseContent(0)));
    ofd::Document *document = handler->currentDocument();
    ASSERT_EQ(document->getPageCount(), 3);

    // The square is drawn on every page alike: ink at its middle, none beside it.
    const QSize size(210, 297);
    const QImage first = document->findPageByNo(0)->render(size, RenderOptions());
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(inked(first.pixel(30, 30)));
    EXPECT_FALSE(inked(first.pixel(80, 30)));
    for (int number = 0; number < 3; ++number) {
        ofd::Page *page = document->getPages()[static_cast<size_t>(number)].get();
        EXPECT_EQ(page->render(size, RenderOptions()), first) << number;
        // Each page has the shared text as its own, under its own number.
        EXPECT_EQ(pageText(*page), QStringLiteral("Shared")) << number;
        EXPECT_EQ(page->getTextPage()->pageNo(), number);
        EXPECT_EQ(&page->textPage()->chars(), &document->getPages()[0]->textPage()->chars()) << "extracted once";
        EXPECT_EQ(page->getCurPageNo(), number);
    }
}

TEST(SharedParts, ATemplatePageNamedByManyPagesIsReadOnce)
{
    std::vector<std::string> locations;
    ZipEntries entries;
    for (int i = 0; i < 20; ++i) {
        const std::string location = "Pages/Page_" + std::to_string(i) + "/Content.xml";
        locations.push_back(location);
        entries["Doc_0/" + location] =
            pageContent(R"(<ofd:Template TemplateID="1"/><ofd:Content><ofd:Layer ID="10"/></ofd:Content>)");
    }
    entries["OFD.xml"] = ofdRoot();
    entries["Doc_0/Document.xml"] =
        documentRoot(R"(<ofd:TemplatePage ID="1" BaseLoc="Tpls/Tpl_0/Content.xml"/>)", locations);
    entries["Doc_0/Tpls/Tpl_0/Content.xml"] = denseContent(1000);
    newLogLines();
    auto handler = openEntries(entries);
    const auto &pages = handler->currentDocument()->getPages();
    ASSERT_EQ(pages.size(), 20u);
    for (const auto &page : pages) {
        ASSERT_EQ(page->getContent()->getLayers().size(), 2u);
        EXPECT_EQ(page->getContent()->getLayers()[0].get(), pages[0]->getContent()->getLayers()[0].get());
        EXPECT_EQ(page->getArea().getPhysicalBox().width, 210) << "the template's area joins the page";
    }
    EXPECT_EQ(occurrences(newLogLines(), "load template page succ"), 20u) << "merged into every page";
    EXPECT_LT(handler->currentDocument()->parsedElements(), 2 * 3000u) << "the template counts once";
}

TEST(SharedParts, PagesPastTheDocumentsModelBoundTakeThePlaceOfThoseUsedLeast)
{
    // Six parts, each well within what a page may hold, together past what the document's model may hold:
    // a page whose part no longer fits takes the place of the page used least recently, which is read again
    // when next asked for. No page is unreadable, and the model never passes the bound.
    const size_t perPart = 20000;
    std::string filler;
    filler.reserve(perPart * 4);
    for (size_t i = 1; i < perPart; ++i)
        filler += "<x/>";
    ZipEntries entries{{"OFD.xml", ofdRoot()}};
    std::vector<std::string> locations;
    size_t partBytes = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string location = "Pages/Page_" + std::to_string(i) + "/Content.xml";
        locations.push_back(location);
        // The page element and the unknown elements the reader passes over.
        entries["Doc_0/" + location] = pageContent(filler.substr(0, filler.size() - 4 * static_cast<size_t>(i)));
        partBytes = std::max(partBytes, ofd::SharedParts::weigh(entries["Doc_0/" + location]).modelBytes);
    }
    locations.push_back(locations.front());
    entries["Doc_0/Document.xml"] = documentRoot("", locations);
    const size_t fitting = 3;
    ofd::SharedParts::setModelByteLimit(fitting * partBytes + partBytes / 2);
    newLogLines();
    auto handler = openEntries(entries);
    ofd::SharedParts::setModelByteLimit(ofd::SharedParts::kMaxModelBytes);
    ofd::Document *document = handler->currentDocument();
    ASSERT_EQ(document->getPageCount(), 7);
    const auto &pages = document->getPages();
    for (const auto &page : pages) {
        page->getContent();
        EXPECT_LE(document->modelBytes(), fitting * partBytes + partBytes / 2);
    }
    const std::string log = newLogLines();
    EXPECT_TRUE(document->unreadablePages().empty());
    EXPECT_EQ(occurrences(log, "MB it may hold"), 0u);
    // Pages 4 to 6 each took the place of the oldest; page 7 names page 1's part, let go of by then, and
    // takes the place of page 4's.
    EXPECT_EQ(document->contentsLetGo(), 4u);
    EXPECT_EQ(document->pagesRead(), 7u);
    // The three used last (pages 5 to 7) are kept: asking for them again reads nothing.
    for (const size_t index : {4u, 5u, 6u})
        pages[index]->getContent();
    EXPECT_EQ(document->pagesRead(), 7u);
    EXPECT_EQ(document->contentsLetGo(), 4u);
    // Page 2, let go of, keeps its size and is read again when its content is asked for; page 5, used least
    // recently, goes.
    EXPECT_EQ(pages[1]->getPageSize(), pages[6]->getPageSize());
    EXPECT_EQ(document->pagesRead(), 7u) << "a size kept reads nothing";
    pages[1]->getContent();
    EXPECT_EQ(document->pagesRead(), 8u);
    EXPECT_EQ(document->contentsLetGo(), 5u);
    EXPECT_FALSE(pages[4]->contentIsRead());
    EXPECT_TRUE(pages[5]->contentIsRead());
}

TEST(SharedParts, AResourceFileWhoseModelWouldPassTheBoundIsRefusedUnparsed)
{
    // One drawing parameter with many attributes: a few hundred kilobytes of text whose attributes alone would
    // take more than the document may hold. It is refused by its weight, before a parse makes them; within
    // the bound the same file loads. A second file that would pass what is left of the bound is refused too.
    std::string attributes;
    for (int i = 0; i < 20000; ++i)
        attributes += " a" + std::to_string(i) + "=\"1\"";
    const auto res = [](const std::string &params) {
        return R"(<?xml version="1.0"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016"><ofd:DrawParams>)" + params +
               "</ofd:DrawParams></ofd:Res>";
    };
    const std::string heavy = res("<ofd:DrawParam ID=\"5\"" + attributes + "/>");
    const std::string light = res(R"(<ofd:DrawParam ID="6" LineWidth="2"/>)");
    const ZipEntries entries{{"OFD.xml", ofdRoot()},
                             {"Doc_0/Document.xml",
                              documentRoot("<ofd:PublicRes>Heavy.xml</ofd:PublicRes><ofd:DocumentRes>Light.xml"
                                           "</ofd:DocumentRes>",
                                           {"Pages/Page_0/Content.xml"})},
                             {"Doc_0/Heavy.xml", heavy},
                             {"Doc_0/Light.xml", light},
                             {"Doc_0/Pages/Page_0/Content.xml", denseContent(0)}};
    const size_t heavyBytes = ofd::SharedParts::weigh(heavy).modelBytes;
    ASSERT_GT(heavyBytes, 20000 * ofd::SharedParts::kAttributeBytes);

    const struct {
        size_t limit;
        size_t publicFiles, documentFiles;
    } cases[] = {
        {ofd::SharedParts::kMaxModelBytes, 1, 1},
        {heavyBytes / 2, 0, 1},  // refused before the parse
        // The second does not fit what is left beside the first and the page object.
        {ofd::Document::pageEntryBytes() + heavyBytes + ofd::SharedParts::weigh(light).modelBytes / 2, 1, 0},
    };
    for (const auto &c : cases) {
        ofd::SharedParts::setModelByteLimit(c.limit);
        newLogLines();
        auto handler = openEntries(entries);
        ofd::Document *document = handler->currentDocument();
        ASSERT_NE(document, nullptr) << c.limit;
        document->readResources();
        const std::string log = newLogLines();
        ofd::SharedParts::setModelByteLimit(ofd::SharedParts::kMaxModelBytes);
        EXPECT_EQ(document->getCommonData()->getPublicRess().size(), c.publicFiles) << c.limit;
        EXPECT_EQ(document->getCommonData()->getDocumentRess().size(), c.documentFiles) << c.limit;
        const bool refused = c.publicFiles + c.documentFiles < 2;
        EXPECT_EQ(log.find("is not read") != std::string::npos, refused) << c.limit << log.substr(0, 2000);
    }
}

TEST(SharedParts, APartsWeightCountsObjectsElementsAttributesAndTextCharacters)
{
    // The estimate charges what the model keeps: every byte of the part (the parser's copy), a page object
    // more than any other element, an attribute for each "=" wherever it stands (a value may hold "<" or ">",
    // which must not hide the attributes after it), a text code's characters (CDATA included) each; end tags,
    // comments and declarations no element.
    using W = ofd::SharedParts;
    const struct {
        const char *text;
        size_t elements;
        size_t attributes;
        size_t bytes;  // beyond the text's own bytes and its attributes
    } cases[] = {
        {"", 0, 0, 0},
        {"<?xml version=\"1.0\"?><!-- a b c --></x>", 0, 1, 0},
        {"<a/><ofd:b></ofd:b>", 2, 0, 2 * W::kElementBytes},
        {"<ofd:PathObject ID=\"1\"/><TextObject><ofd:PageBlock>", 3, 1, 3 * W::kObjectBytes},
        {"<ofd:TextCode X=\"0\">word</ofd:TextCode>", 1, 1, W::kElementBytes + 4 * W::kCharacterBytes},
        {"<ofd:TextCode><![CDATA[ab]]></ofd:TextCode>", 1, 0, W::kElementBytes + 14 * W::kCharacterBytes},
        {"<ofd:TextCode>unclosed", 1, 0, W::kElementBytes + 8 * W::kCharacterBytes},
        {"<ofd:TextCode <ofd:TextCode <x", 3, 0, 3 * W::kElementBytes},
        {"<x a=\"1\" b=\"2\" c=\"3\"/>", 1, 3, W::kElementBytes},
        {"<x a=\">\" b=\"</\" c=\"<!\" d=\"1\"/>", 1, 4, W::kElementBytes},
    };
    for (const auto &entry : cases) {
        const ofd::PartWeight weight = W::weigh(entry.text);
        EXPECT_EQ(weight.elements, entry.elements) << entry.text;
        EXPECT_EQ(weight.modelBytes, std::strlen(entry.text) + entry.attributes * W::kAttributeBytes + entry.bytes)
            << entry.text;
    }
    // Every "=" of a long element counts, wherever it falls among the blocks the bytes are looked at in.
    for (const size_t attributes : {1000u, 1021u, 4099u}) {
        std::string element = "<x";
        for (size_t i = 0; i < attributes; ++i)
            element += " a" + std::to_string(i % 7) + "=\"" + std::string(i % 5, '=') + "\"";
        element += "/>";
        const size_t equals = size_t(std::count(element.begin(), element.end(), '='));
        EXPECT_EQ(W::weigh(element).modelBytes, element.size() + equals * W::kAttributeBytes + W::kElementBytes)
            << attributes;
    }
    // No text is charged more than its bytes can be at most (a text short enough is therefore not weighed),
    // however densely it packs elements, objects, attributes and characters.
    for (const std::string text : {"<<<<", "<Object<Object", "<a=Object<=", "<TextCode>====", "<TextCode>=<a>=",
                                   "<PageBlock=<TextCode=>"}) {
        EXPECT_LE(W::weigh(text).modelBytes, text.size() * ofd::PartWeights::kMostBytesPerTextByte) << text;
    }
}

// A part is weighed as it inflates, in pieces that may end anywhere: inside a name, between "<" and what
// follows it, inside a text code's tag or its characters. Every split weighs what the whole text does, and
// what is charged before the last piece never exceeds it (a read stops on that).
TEST(SharedParts, APartWeighsTheSameHoweverItArrivesInPieces)
{
    const std::string texts[] = {
        "<?xml version=\"1.0\"?><!-- a b c --></x>",
        "<a/><ofd:b></ofd:b><",
        "<ofd:PathObject ID=\"1\"/><TextObject><ofd:PageBlock><x:y:PageBlock/><PageBlockz/>",
        "<ofd:TextCode X=\"0\">word</ofd:TextCode><ofd:TextCode>two</ofd:TextCode>",
        "<ofd:TextCode><![CDATA[a<b]]><!-- c --></ofd:TextCode>",
        "<ofd:TextCode X=\">\">unclosed",
        "<ofd:TextCode <ofd:TextCode <x",
        "<ofd:TextCode",
        "<ofd:TextCode>",
        "<ofd:TextCode/>after<ofd:TextObject>",
        "<x a=\">\" b=\"</\" c=\"<!\" d=\"1\"/>",
        std::string("<a\0b/><ofd:TextCode>x\0y</ofd:TextCode>", 38),
        "<verylongprefix:averylongnamethatendsinObject/><Object:x/>",
    };
    for (const std::string &text : texts) {
        const ofd::PartWeight whole = ofd::SharedParts::weigh(text);
        for (size_t first = 0; first <= text.size(); ++first) {
            for (size_t second = first; second <= text.size(); ++second) {
                ofd::PartWeigher weigher;
                weigher.add(std::string_view(text).substr(0, first));
                weigher.add(std::string_view(text).substr(first, second - first));
                const ofd::PartWeight before = weigher.sofar();
                weigher.add(std::string_view(text).substr(second));
                const ofd::PartWeight split = weigher.finish();
                ASSERT_EQ(split.elements, whole.elements) << text << " split at " << first << ", " << second;
                ASSERT_EQ(split.modelBytes, whole.modelBytes) << text << " split at " << first << ", " << second;
                ASSERT_LE(before.modelBytes, whole.modelBytes) << text << " split at " << first << ", " << second;
            }
        }
        ofd::PartWeigher byteAtATime;
        for (const char c : text)
            byteAtATime.add(std::string_view(&c, 1));
        const ofd::PartWeight bytes = byteAtATime.finish();
        EXPECT_EQ(bytes.elements, whole.elements) << text;
        EXPECT_EQ(bytes.modelBytes, whole.modelBytes) << text;
    }
}

TEST(SharedParts, AnAnnotationFileNamedForManyPagesIsReadOnce)
{
    std::string root = documentRoot("", {"Pages/Page_0/Content.xml", "Pages/Page_0/Content.xml",
                                         "Pages/Page_0/Content.xml"});
    root.replace(root.find("</ofd:Pages>"), 12, "</ofd:Pages><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>");
    std::string list = R"(<?xml version="1.0"?><ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016">)";
    for (int id = 1; id <= 3; ++id)
        list += "<ofd:Page PageID=\"" + std::to_string(id) + "\"><ofd:FileLoc>Shared.xml</ofd:FileLoc></ofd:Page>";
    list += "</ofd:Annotations>";
    auto handler = openEntries({
        {"OFD.xml", ofdRoot()},
        {"Doc_0/Document.xml", root},
        {"Doc_0/Pages/Page_0/Content.xml", denseContent(0)},
        {"Doc_0/Annots/Annotations.xml", list},
        {"Doc_0/Annots/Shared.xml",
         R"(<?xml version="1.0"?><ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016">)"
         R"(<ofd:Annot ID="7" Type="Link"/></ofd:PageAnnot>)"},
    });
    for (const auto &page : handler->currentDocument()->getPages())
        page->annotations(nullptr);  // as a drawing of the page asks
    const ofd::PageAnnotMap annots = handler->currentDocument()->getPageAnnots();
    ASSERT_EQ(annots.size(), 3u);
    for (const auto &[page, annot] : annots) {
        ASSERT_NE(annot, nullptr);
        EXPECT_EQ(annot->getAnnots().size(), 1u) << page.value;
        EXPECT_EQ(annot.get(), annots.begin()->second.get()) << page.value;
    }
}
