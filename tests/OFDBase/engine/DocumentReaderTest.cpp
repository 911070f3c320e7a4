// The document reader: common data, resource files, template pages merged into pages by their order, and
// the resource lookups of the file handler.
#include <gtest/gtest.h>

#include "Document/Document.h"
#include "Document/Page.h"
#include "EngineFixtures.h"
#include "basicStructure/CT_ColorSpace.h"
#include "basicStructure/CT_DrawParam.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_MultiMedia.h"
#include "basicStructure/CT_VectorG.h"

using namespace marvane::test;

namespace {

std::string resourceFile(const std::string &sections)
{
    return R"(<?xml version="1.0"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">)" + sections +
           "</ofd:Res>";
}

std::string font(int id, const std::string &name)
{
    return "<ofd:Fonts><ofd:Font ID=\"" + std::to_string(id) + "\" FontName=\"" + name + "\"/></ofd:Fonts>";
}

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

const char *const kOwnContent =
    R"(<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area><ofd:Content><ofd:Layer ID="10"/><ofd:Layer ID="11"/></ofd:Content>)";

}  // namespace

TEST(DocumentReader, BackgroundTemplatesGoUnderThePageAndForegroundOnesOver)
{
    const std::pair<std::string, std::vector<unsigned long long>> cases[] = {
        {R"(<ofd:Template TemplateID="1"/><ofd:Template TemplateID="2" ZOrder="foreground"/>)",
         {101, 10, 11, 102}},
        {R"(<ofd:Template TemplateID="2" ZOrder="Foreground"/><ofd:Template TemplateID="1" ZOrder="Background"/>)",
         {101, 10, 11, 102}},
        {R"(<ofd:Template TemplateID="1" ZOrder="Sideways"/><ofd:Template TemplateID="2"/>)", {101, 102, 10, 11}},
        {"", {10, 11}},
    };
    for (const auto &[references, expected] : cases) {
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
    EXPECT_EQ(layerIDs(page), (std::vector<unsigned long long>{101, 10, 11}));
    EXPECT_EQ(page.getArea().getPhysicalBox().width, 100);
    ASSERT_EQ(page.getTemplates().size(), 3u);
    EXPECT_EQ(page.getTemplates()[2].getTemplateID().value, 2u);

    ofd::ST_Loc location;
    EXPECT_FALSE(document->getPageTemplateLocByCommonData(ofd::ST_TID(0), location));
    EXPECT_FALSE(document->getPageTemplateLocByCommonData(ofd::ST_TID(3), location));
    ASSERT_TRUE(document->getPageTemplateLocByCommonData(ofd::ST_TID(2), location));
    EXPECT_EQ(location.getOriginalLocPath(), "/Doc_0/Tpls/Tpl_1/Content.xml");
    EXPECT_EQ(document->getCommonData()->getTemplatePages().size(), 3u);
    EXPECT_EQ(document->getCommonData()->getTemplatePages()[1].getTemplatePageName(), "second");

    // A page without templates loads its content, and its load answers false.
    ofd::Page alone(nullptr, nullptr);
    EXPECT_FALSE(alone.loadStream(pageContent(kOwnContent)));
    EXPECT_EQ(alone.getContent()->getLayersCount(), 2u);
}

TEST(DocumentReader, CommonDataAndPageLocations)
{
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
    EXPECT_TRUE(common->getPageArea().getContentBox().isZero());
    EXPECT_EQ(common->getDefaultCS().value, 7u);
    EXPECT_EQ(common->getMaxUnitID().value, 100u);
    EXPECT_EQ(document->getRootPagePath(), "Doc_0");
    ASSERT_EQ(document->getPageCount(), 3);
    for (const auto &page : document->getPages())
        EXPECT_EQ(page->getContent()->getLayersCount(), 2u) << page->getCurPageNo();
    EXPECT_EQ(document->getPages()[1]->getID().value, 2u);
}

