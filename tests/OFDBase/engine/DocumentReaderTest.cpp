// The document reader: common data, resource files, template pages merged into pages by their order, and
// the resource lookups of the file handler.
#include <gtest/gtest.h>

#include "Document/Document.h"
#include "Document/Page.h"
#include "EngineFixtures.h"
#include "LogLines.h"
#include "basicStructure/CT_ColorSpace.h"
#include "basicStructure/CT_DrawParam.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_MultiMedia.h"
#include "basicStructure/CT_VectorG.h"

using namespace marvane::test;

namespace {

// Feeds the document reader small packages written as inline XML and checks what it makes of them.
// The helpers build resource parts and a package with two template pages, and openEntries turns
// lists of part names and contents into an open handler. The first tests look at parsed pages and
// common data: template merging, locations and unreadable parts. The later ones ask the handler
// for resources by ID, where the order of the resource files and the kind of entry decide the
// answer. Pages and documents are borrowed from the handler, which has to stay alive while they
// are used.
std::string resourceFile(const std::string &sections)
{
    return R"(<?xml version="1.0"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">)" + sections +
           "</ofd:Res>";
}

// Returns a whole Fonts section for one font, so two calls joined together put two sections into
// one resource file. The name goes in unescaped and must not contain XML special characters.
std::string font(int id, const std::string &name)
{
    return "<ofd:Fonts><ofd:Font ID=\"" + std::to_string(id) + "\" FontName=\"" + name + "\"/></ofd:Fonts>";
}

// Keeps the order of the page's layer list, since the merge tests compare order as well as
// membership.
std::vector<unsigned long long> layerIDs(const ofd::Page &page)
{
    std::vector<unsigned long long> ids;
    for (const auto &layer : page.getContent()->getLayers())
        ids.push_back(layer->getID().value);
    return ids;
}

// A package whose common data and page 0 are given, with template pages T1 (layer 101) and T2 (layer 102).
std::unique_ptr<ofd::OFDFileHandler> withTemplates(const std::string &pageChildren)
{
    // The location of template 1 is relative to the document's folder and that of template 2
    // starts at the package root, so both forms get resolved. The third entry has no ID. Template
    // 1 also brings a box of 100 by 100 and a reference to template 2, which the merge test uses
    // to see what is taken over from a template.
    return openEntries({
        {"OFD.xml", ofdRoot()},
        {"Doc_0/Document.xml",
         documentRoot(R"(<ofd:TemplatePage ID="1" BaseLoc="Tpls/Tpl_0/Content.xml"/>
                         <ofd:TemplatePage ID="2" Name="second" BaseLoc="/Doc_0/Tpls/Tpl_1/Content.xml"/>
                         <ofd:TemplatePage BaseLoc="Tpls/Tpl_0/Content.xml"/>)",
                      {"Pages/Page_0/Content.xml"})},
        {"Doc_0/Pages/Page_0/Content.xml", pageContent(pageChildren)},
        {"Doc_0/Tpls/Tpl_0/Content.xml",
         pageContent(R"(<ofd:Area><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:Area>
                        <ofd:Content><ofd:Layer ID="101"/></ofd:Content><ofd:Template TemplateID="2"/>)")},
        {"Doc_0/Tpls/Tpl_1/Content.xml", pageContent(R"(<ofd:Content><ofd:Layer ID="102"/></ofd:Content>)")},
    });
}

// Layers 10 and 11 and a width of 210 differ from the values in the templates, so a merged page
// shows where each part came from.
const char *const kOwnContent =
    R"(<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area><ofd:Content><ofd:Layer ID="10"/><ofd:Layer ID="11"/></ofd:Content>)";

}  // namespace

TEST(DocumentReader, BackgroundTemplatesGoUnderThePageAndForegroundOnesOver)
{
    // The first two cases give the same layers although the references are listed in opposite
    // order and the ZOrder values differ in case. In the third, an unknown ZOrder and a missing
    // one both count as background, and the two templates keep the order of their references: 101,
    // 102, then the page's own 10 and 11.
    const std::pair<std::string, std::vector<unsigned long long>> cases[] = {
        {R"(<ofd:Template TemplateID="1"/><ofd:Template TemplateID="2" ZOrder="foreground"/>)",
         {101, 10, 11, 102}},
        {R"(<ofd:Template TemplateID="2" ZOrder="Foreground"/><ofd:Template TemplateID="1" ZOrder="Background"/>)",
         {101, 10, 11, 102}},
        {R"(<ofd:Template TemplateID="1" ZOrder="Sideways"/><ofd:Template TemplateID="2"/>)", {101, 102, 10, 11}},
        {"", {10, 11}},
    };
    for (const auto &[references, expected] : cases) {
        // Each case opens its own package, because the references are part of the page's XML and
        // merging happens as the page is read.
        auto handler = withTemplates(std::string(kOwnContent) + references);
        const auto &page = *handler->currentDocument()->getPages().at(0);
        EXPECT_EQ(layerIDs(page), expected) << references;
    }
}

TEST(DocumentReader, TemplateMergeResultAreaAndNestedReferences)
{
    // A reference to an unknown template is skipped; the known one is merged, and its own reference is
    // recorded without being followed.
    auto handler = withTemplates(std::string(kOwnContent) + R"(<ofd:Template TemplateID="9"/><ofd:Template TemplateID="1"/>)");
    auto *document = handler->currentDocument();
    const auto &page = *document->getPages().at(0);
    // Template 9 adds nothing, and layer 102 is absent although template 1 refers to template 2.
    EXPECT_EQ(layerIDs(page), (std::vector<unsigned long long>{101, 10, 11}));
    // The page states a width of 210 itself; the 100 comes from template 1, whose area replaces
    // the page's in the merge.
    EXPECT_EQ(page.getArea().getPhysicalBox().width, 100);
    // The list holds the page's own references, 9 and 1, followed by the 2 found in template 1.
    // The unknown 9 stays listed even though it was skipped in the merge.
    ASSERT_EQ(page.getTemplates().size(), 3u);
    EXPECT_EQ(page.getTemplates()[2].getTemplateID().value, 2u);

    ofd::ST_Loc location;
    // Zero finds nothing even though one template entry has no ID, and 3 finds nothing although
    // there are three entries: the lookup goes by ID and not by position.
    EXPECT_FALSE(document->getPageTemplateLocByCommonData(ofd::ST_TID(0), location));
    EXPECT_FALSE(document->getPageTemplateLocByCommonData(ofd::ST_TID(3), location));
    ASSERT_TRUE(document->getPageTemplateLocByCommonData(ofd::ST_TID(2), location));
    // The location comes back as written in the document, with its leading slash.
    EXPECT_EQ(location.getOriginalLocPath(), "/Doc_0/Tpls/Tpl_1/Content.xml");
    EXPECT_EQ(document->getCommonData()->getTemplatePages().size(), 3u);
    EXPECT_EQ(document->getCommonData()->getTemplatePages()[1].getTemplatePageName(), "second");

    // A page without templates loads its content, and its load answers false.
    ofd::Page alone(nullptr, nullptr);
    EXPECT_FALSE(alone.loadStream(pageContent(kOwnContent)));
    // The layer count, not the result of the load, shows that the content was read.
    EXPECT_EQ(alone.getContent()->getLayersCount(), 2u);
}

TEST(DocumentReader, CommonDataAndPageLocations)
{
    // The odd entries are deliberate: a ContentBox of two numbers instead of four, a resource file
    // that is listed but absent, one without any section, and a third page whose location differs
    // from its part name in case.
    auto handler = openEntries({
        {"OFD.xml", ofdRoot()},
        {"Doc_0/Document.xml",
         documentRoot(R"(<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox><ofd:ContentBox>1 2</ofd:ContentBox></ofd:PageArea>
                         <ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes><ofd:DocumentRes>Missing.xml</ofd:DocumentRes>
                         <ofd:DocumentRes>Empty.xml</ofd:DocumentRes><ofd:DefaultCS>7</ofd:DefaultCS>)",
                      {"Pages/Page_0/Content.xml", "/Doc_0/Pages/Page_1/Content.xml", "pages/page_2/content.xml"})},
        {"Doc_0/DocumentRes.xml", resourceFile(font(3, "a"))},
        {"Doc_0/Empty.xml", resourceFile("")},
        {"Doc_0/Pages/Page_0/Content.xml", pageContent(kOwnContent)},
        {"Doc_0/Pages/Page_1/Content.xml", pageContent(kOwnContent)},
        {"Doc_0/Pages/Page_2/Content.xml", pageContent(kOwnContent)},
    });
    auto *document = handler->currentDocument();
    auto *common = document->getCommonData();
    EXPECT_EQ(common->getPageArea().getPhysicalBox().height, 297);
    // A box with too few numbers is left zero as a whole, not filled with the 1 and 2 that were
    // given.
    EXPECT_TRUE(common->getPageArea().getContentBox().isZero());
    // Must come before readResources, which fills the list.
    EXPECT_TRUE(common->getDocumentRess().empty()) << "read when a page first looks a resource up";
    document->readResources();
    // Of the three files listed, only DocumentRes.xml remains; the absent one and the one without
    // sections are dropped from both lists.
    EXPECT_EQ(common->getDocumentRess().size(), 1u);
    ASSERT_EQ(common->getDocumentResList().size(), 1u);
    EXPECT_EQ(common->getDocumentResList()[0].getOriginalLocPath(), "DocumentRes.xml");
    EXPECT_EQ(common->getDefaultCS().value, 7u);
    EXPECT_EQ(common->getMaxUnitID().value, 100u);
    EXPECT_EQ(document->getRootPagePath(), "Doc_0");
    ASSERT_EQ(document->getPageCount(), 3);
    // Two layers on each page prove that relative, rooted and differently cased locations all
    // reached their parts.
    for (const auto &page : document->getPages())
        EXPECT_EQ(page->getContent()->getLayersCount(), 2u) << page->getCurPageNo();
    EXPECT_EQ(document->getPages()[1]->getID().value, 2u);
}

// A page whose part is cut short, missing or not XML is not a silent blank: once read, the document names
// it among the pages it could not read, and the log names its part; whole pages are not named.
TEST(DocumentReader, PagesThatCannotBeReadAreNamedAndLogged)
{
    // Half of the text leaves elements unclosed, so the cut part is not well-formed XML.
    const std::string whole = pageContent(kOwnContent);
    // The result is dropped on purpose: lines logged before this point must not reach the checks
    // at the end.
    newLogLines();
    auto handler = openEntries({
        {"OFD.xml", ofdRoot()},
        {"Doc_0/Document.xml",
         documentRoot("<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>",
                      {"Pages/Page_0/Content.xml", "Pages/Page_1/Content.xml", "Pages/Page_2/Content.xml",
                       "Pages/Page_3/Content.xml", "Pages/Page_4/Content.xml"})},
        {"Doc_0/Pages/Page_0/Content.xml", whole},
        {"Doc_0/Pages/Page_1/Content.xml", whole.substr(0, whole.size() / 2)},  // cut in the middle
        // Page 2's part is missing.
        {"Doc_0/Pages/Page_3/Content.xml", "this is not XML"},
        {"Doc_0/Pages/Page_4/Content.xml", whole},
    });
    ofd::IDocument *document = handler->getCurrDoc();
    ASSERT_NE(document, nullptr);
    // The count follows the page list of the document, so unreadable pages still have their place
    // and later pages keep their numbers.
    EXPECT_EQ(document->getPageCount(), 5);
    // Asking for the size makes each page get read; the value itself does not matter. Without this
    // loop the list of unreadable pages would be checked too early.
    for (int page = 0; page < 5; ++page)
        document->findPageByNo(page)->getPageSize();
    // The numbers count from zero, as in findPageByNo: the cut, the missing and the non-XML page
    // are 1, 2 and 3.
    EXPECT_EQ(document->unreadablePages(), std::vector<int>({1, 2, 3}));
    const std::string log = newLogLines();
    for (const char *part : {"Doc_0/Pages/Page_1/Content.xml", "Doc_0/Pages/Page_2/Content.xml",
                             "Doc_0/Pages/Page_3/Content.xml"})
        EXPECT_NE(log.find(std::string("its part ") + part), std::string::npos) << part << "\n" << log;
    EXPECT_EQ(log.find("its part Doc_0/Pages/Page_0/Content.xml"), std::string::npos);
}

TEST(ResourceLookup, DocumentResourcesComeBeforePublicOnesAndTheFirstListedWins)
{
    // Font 3 stands in all three resource files and draw parameter 8 in two, each time with
    // another value, so the value returned tells which file answered. Public resources are listed
    // first in the document to show that the listing order does not put them ahead.
    auto handler = openEntries({
        {"OFD.xml", ofdRoot()},
        {"Doc_0/Document.xml",
         documentRoot(R"(<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocA.xml</ofd:DocumentRes>
                         <ofd:DocumentRes>DocB.xml</ofd:DocumentRes>)",
                      {"Pages/Page_0/Content.xml"})},
        {"Doc_0/Pages/Page_0/Content.xml", pageContent(kOwnContent)},
        {"Doc_0/PublicRes.xml",
         resourceFile(font(3, "public") + font(4, "public only") +
                      R"(<ofd:DrawParams><ofd:DrawParam ID="8" LineWidth="3"/></ofd:DrawParams>
                         <ofd:ColorSpaces><ofd:ColorSpace Type="GRAY"/></ofd:ColorSpaces>)")},
        {"Doc_0/DocA.xml",
         resourceFile(font(3, "document A") + R"(<ofd:DrawParams><ofd:DrawParam ID="8" LineWidth="1"/></ofd:DrawParams>
             <ofd:ColorSpaces><ofd:ColorSpace ID="20" Type="CMYK"/></ofd:ColorSpaces>
             <ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="30" Width="5" Height="6"><ofd:Content/></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>)")},
        {"Doc_0/DocB.xml", resourceFile(font(3, "document B"))},
    });
    ofd::CT_Font found;
    ASSERT_TRUE(handler->getFont(ofd::ST_TID(3), found));
    EXPECT_EQ(found.getFontName(), "document A");
    // An ID absent from the document resources falls through to the public ones, here to the
    // second Fonts section of that file.
    ASSERT_TRUE(handler->getFont(ofd::ST_TID(4), found));
    EXPECT_EQ(found.getFontName(), "public only");
    EXPECT_FALSE(handler->getFont(ofd::ST_TID(5), found));
    EXPECT_FALSE(handler->getFont(ofd::ST_TID(0), found));

    // Unlike the font lookup, this one collects every match: line width 1 from DocA.xml, then 3
    // from PublicRes.xml.
    std::vector<ofd::CT_DrawParam> params;
    ASSERT_TRUE(handler->getDrawParam(ofd::ST_TID(8), params));
    ASSERT_EQ(params.size(), 2u);
    EXPECT_DOUBLE_EQ(params[0].getLineWidth(), 1);
    EXPECT_DOUBLE_EQ(params[1].getLineWidth(), 3);
    EXPECT_FALSE(handler->getDrawParam(ofd::ST_TID(0), params));

    ofd::CT_ColorSpace space;
    ASSERT_TRUE(handler->getColorSpace(ofd::ST_TID(20), space));
    EXPECT_EQ(space.getType(), ofd::OFD_ColorSpace::Type::CMYK);
    ASSERT_TRUE(handler->getColorSpace(ofd::ST_TID(0), space));  // an entry without ID has ID 0
    EXPECT_EQ(space.getType(), ofd::OFD_ColorSpace::Type::GRAY);

    ofd::CT_VectorG unit;
    ASSERT_TRUE(handler->getCompositeGraphicUnit(ofd::ST_TID(30), unit));
    EXPECT_DOUBLE_EQ(unit.getHeight(), 6);
    EXPECT_FALSE(handler->getCompositeGraphicUnit(ofd::ST_TID(0), unit));
}

TEST(ResourceLookup, ImagesMasksAndFontFilesComeFromThePackage)
{
    // Entry 5 is found through the resource file's BaseLoc and entry 6 through a path from the
    // package root. Entry 7 names the same existing file as 5 but is audio, and entry 8 is an
    // image whose file is absent, so each failing lookup below has one cause.
    auto handler = openEntries({
        {"OFD.xml", ofdRoot()},
        {"Doc_0/Document.xml",
         documentRoot("<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>", {"Pages/Page_0/Content.xml"})},
        {"Doc_0/Pages/Page_0/Content.xml", pageContent(kOwnContent)},
        {"Doc_0/DocumentRes.xml",
         resourceFile(R"(<ofd:MultiMedias>
             <ofd:MultiMedia ID="5" Type="Image"><ofd:MediaFile>image_5.png</ofd:MediaFile></ofd:MultiMedia>
             <ofd:MultiMedia ID="6" Type="Image"><ofd:MediaFile>/Doc_0/Res/mask_6.png</ofd:MediaFile></ofd:MultiMedia>
             <ofd:MultiMedia ID="7" Type="Audio"><ofd:MediaFile>image_5.png</ofd:MediaFile></ofd:MultiMedia>
             <ofd:MultiMedia ID="8" Type="Image"><ofd:MediaFile>gone.png</ofd:MediaFile></ofd:MultiMedia>
             </ofd:MultiMedias><ofd:Fonts><ofd:Font ID="3" FontName="f"><ofd:FontFile>font_3.ttf</ofd:FontFile></ofd:Font>
             <ofd:Font ID="4" FontName="system"/></ofd:Fonts>)")},
        {"Doc_0/Res/image_5.png", "picture"},
        {"Doc_0/Res/mask_6.png", "mask"},
        {"Doc_0/Res/font_3.ttf", "font bytes"},
    });
    const auto text = [](const std::vector<unsigned char> &bytes) { return std::string(bytes.begin(), bytes.end()); };
    EXPECT_EQ(text(handler->getImage(ofd::ST_TID(5))), "picture");
    // Three ways to get no bytes: a medium that is not an image, a file that is not in the
    // package, and an unknown ID.
    EXPECT_TRUE(handler->getImage(ofd::ST_TID(7)).empty());
    EXPECT_TRUE(handler->getImage(ofd::ST_TID(8)).empty());
    EXPECT_TRUE(handler->getImage(ofd::ST_TID(99)).empty());
    // This lookup does not filter by type, so the audio entry refused as an image is valid here.
    EXPECT_TRUE(handler->getMultiMedia(ofd::ST_TID(7)).isVaild());
    EXPECT_FALSE(handler->getMultiMedia(ofd::ST_TID(99)).isVaild());

    ofd::CT_Image masked;
    masked.setResourceID(ofd::ST_TID(5));
    masked.setImageMask(ofd::ST_TID(6));
    // Old content in the buffer shows that a successful call replaces it; appending would give
    // "oldpicture".
    std::vector<unsigned char> bytes = {'o', 'l', 'd'};
    ASSERT_TRUE(handler->getImageBufferByObject(&masked, bytes));
    EXPECT_EQ(text(bytes), "picture");
    // The buffer still holds the picture, so the mask too has to replace what was there.
    ASSERT_TRUE(handler->getImageMaskBufferByObject(&masked, bytes));
    EXPECT_EQ(text(bytes), "mask");
    ofd::CT_Image plain;
    // Without a resource ID there is no picture to find; once one is set below, the mask lookup
    // still fails because no mask was named.
    EXPECT_FALSE(handler->getImageBufferByObject(&plain, bytes));
    plain.setResourceID(ofd::ST_TID(5));
    EXPECT_FALSE(handler->getImageMaskBufferByObject(&plain, bytes));

    // Both fonts are found as resources. Only the first names a file, so empty bytes for the
    // second mean that nothing is embedded, not that the font is unknown.
    ofd::CT_Font fontWithFile, systemFont;
    ASSERT_TRUE(handler->getFont(ofd::ST_TID(3), fontWithFile));
    ASSERT_TRUE(handler->getFont(ofd::ST_TID(4), systemFont));
    EXPECT_EQ(text(handler->fetchFontRaw(fontWithFile)), "font bytes");
    EXPECT_TRUE(handler->fetchFontRaw(systemFont).empty());
}
