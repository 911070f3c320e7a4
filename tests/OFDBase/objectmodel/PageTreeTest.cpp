// Page blocks, layers, page content and vector graphics, built the way the page and resource readers build
// them; the whole tree is released with its owner (run under AddressSanitizer to see it free cleanly).
#include "basicStructure/CT_Clip.h"
#include "basicStructure/CT_Composite.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/CT_Path.h"
#include "basicStructure/CT_Text.h"
#include "basicStructure/CT_VectorG.h"

#include <gtest/gtest.h>

#include "LogLines.h"

namespace {

using marvane::test::newLogLines;
using ofd::CT_PageBlock;
using ofd::PageBlockType;
using ofd::ST_TID;

// Weak references to every object a tree holds, to see them all released.
struct Watch {
    std::vector<std::weak_ptr<void>> objects;

    template <typename T>
    std::shared_ptr<T> make()
    {
        auto object = std::make_shared<T>();
        objects.push_back(object);
        return object;
    }

    size_t alive() const
    {
        size_t count = 0;
        for (const auto &object : objects)
            count += object.expired() ? 0 : 1;
        return count;
    }
};

// A path with a clip whose clipping path is another path, and a click action with a go-to.
std::shared_ptr<ofd::CT_Path> clippedPath(Watch &watch)
{
    auto path = watch.make<ofd::CT_Path>();
    ofd::Area area;
    area.path = watch.make<ofd::CT_Path>();
    ofd::CT_Clip clip;
    clip.addArea(area);
    path->setClips(clip);
    return path;
}

// Page content as the page reader builds it: two layers; the first holds a text, a clipped path, an image, a
// composite and a nested block with its own text and a nested layer; the second is empty.
ofd::Content buildPage(Watch &watch)
{
    auto body = watch.make<ofd::Layer>();
    body->setID(ST_TID(2));
    auto text = watch.make<ofd::CT_Text>();
    ofd::TextCode code;
    code.setCoordinate(10, 20);
    code.setContent("你好");
    text->addTextCode(code);
    EXPECT_TRUE(body->addPageBlock(PageBlockType::Text, text));
    EXPECT_TRUE(body->addPageBlock(PageBlockType::Path, clippedPath(watch)));
    EXPECT_TRUE(body->addPageBlock(PageBlockType::Image, watch.make<ofd::CT_Image>()));
    EXPECT_TRUE(body->addPageBlock(PageBlockType::Composite, watch.make<ofd::CT_Composite>()));

    auto nested = watch.make<CT_PageBlock>();
    EXPECT_TRUE(nested->addPageBlock(PageBlockType::Text, watch.make<ofd::CT_Text>()));
    auto nestedLayer = watch.make<ofd::CT_Layer>();
    nestedLayer->setDrawParam(ST_TID(5));
    EXPECT_TRUE(nestedLayer->addPageBlock(PageBlockType::Path, clippedPath(watch)));
    EXPECT_TRUE(nested->addPageBlock(PageBlockType::Layer, nestedLayer));
    EXPECT_TRUE(body->addPageBlock(PageBlockType::PageBlock, nested));

    ofd::Content content;
    content.addLayer(body);
    auto empty = watch.make<ofd::Layer>();
    empty->setID(ST_TID(3));
    content.addLayer(empty);
    return content;
}

// Counts the objects of a block the way the renderer walks it: nested blocks and layers recursively.
size_t countObjects(const CT_PageBlock &block)
{
    size_t count = 0;
    for (const CT_PageBlock::Entry &entry : block.getPageBlocks()) {
        ++count;
        if (entry.first == PageBlockType::PageBlock || entry.first == PageBlockType::Layer)
            count += countObjects(*CT_PageBlock::objectAs<CT_PageBlock>(entry));
    }
    return count;
}

TEST(PageTree, ReadsBackInOrderAndFreesWithTheContent)
{
    Watch watch;
    {
        ofd::Content content = buildPage(watch);
        ASSERT_EQ(watch.objects.size(), 12u);
        ASSERT_EQ(content.getLayersCount(), 2u);
        std::shared_ptr<ofd::Layer> body = content.getLayerByIndex(0);
        const auto &entries = body->getPageBlocks();
        ASSERT_EQ(entries.size(), 5u);
        const PageBlockType expected[] = {PageBlockType::Text, PageBlockType::Path, PageBlockType::Image,
                                          PageBlockType::Composite, PageBlockType::PageBlock};
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].first, expected[i]) << i;
        EXPECT_EQ(countObjects(*body), 8u);

        std::shared_ptr<ofd::CT_Text> text = CT_PageBlock::objectAs<ofd::CT_Text>(entries[0]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getTextCodes()[0].getContent(), "你好");
        EXPECT_EQ(CT_PageBlock::objectAs<ofd::CT_Image>(entries[0]), nullptr);
        std::shared_ptr<ofd::CT_Path> clipPath =
            CT_PageBlock::objectAs<ofd::CT_Path>(entries[1])->getClips()[0].getAreas()[0].path;
        ASSERT_NE(clipPath, nullptr);

        // Pointers copied out keep their objects alive after the content is gone, and only those.
        EXPECT_EQ(watch.alive(), 12u);
        body.reset();
        content = ofd::Content();
        EXPECT_EQ(watch.alive(), 2u);
    }
    EXPECT_EQ(watch.alive(), 0u);
}

TEST(PageTree, RefusesObjectsThatDoNotMatchTheirTag)
{
    newLogLines();
    CT_PageBlock block;
    EXPECT_FALSE(block.addPageBlock(PageBlockType::Text, nullptr));
    EXPECT_FALSE(block.addPageBlock(PageBlockType::Text, std::make_shared<ofd::CT_Path>()));
    EXPECT_FALSE(block.addPageBlock(PageBlockType::Layer, std::make_shared<CT_PageBlock>()));
    EXPECT_FALSE(block.addPageBlock(PageBlockType::Composite, std::make_shared<ofd::CT_Image>()));
    EXPECT_TRUE(block.getPageBlocks().empty());
    EXPECT_NE(newLogLines().find("[WARN]"), std::string::npos);

    // A layer is also a page block; a tag outside the table is kept for the walkers to skip.
    EXPECT_TRUE(block.addPageBlock(PageBlockType::PageBlock, std::make_shared<ofd::Layer>()));
    EXPECT_TRUE(block.addPageBlock(static_cast<PageBlockType>(9), std::make_shared<ofd::CT_Text>()));
    EXPECT_EQ(block.getPageBlocks().size(), 2u);
}

TEST(PageContent, LayersWithoutAnIdAreLoggedButKept)
{
    newLogLines();
    ofd::Content content;
    EXPECT_EQ(content.getLayersCount(), 0u);
    EXPECT_EQ(content.getLayerByIndex(0), nullptr);

    auto withoutID = std::make_shared<ofd::Layer>();
    content.addLayer(withoutID);
    EXPECT_NE(newLogLines().find("加入的图层对象（CT_Layer）没有设置ID属性"), std::string::npos);
    auto withID = std::make_shared<ofd::Layer>();
    withID->setID(ST_TID(3));
    content.addLayer(withID);
    EXPECT_EQ(newLogLines(), "");
    content.addLayer(nullptr);

    EXPECT_EQ(content.getLayersCount(), 2u);
    EXPECT_EQ(content.getLayerByIndex(1), withID);
    EXPECT_EQ(withID.use_count(), 2);
    EXPECT_EQ(content.getLayerByIndex(2), nullptr);
    EXPECT_EQ(content.getLayerByIndex(static_cast<unsigned long>(-1)), nullptr);

    const ofd::Layer fresh;
    EXPECT_EQ(fresh.getType(), ofd::LayerType::Body);
    EXPECT_EQ(fresh.getDrawParam(), ST_TID(0));
    EXPECT_EQ(fresh.getID(), ST_TID(0));
    EXPECT_TRUE(fresh.getPageBlocks().empty());
}

TEST(VectorGraphic, CopiesShareTheContentWhichLivesWhileAnyCopyDoes)
{
    newLogLines();
    Watch watch;
    std::vector<ofd::CompositeGraphicUnit> resourceList;
    {
        ofd::CompositeGraphicUnit unit;
        EXPECT_DOUBLE_EQ(unit.getWidth(), 0);
        EXPECT_EQ(unit.getContent(), nullptr);
        EXPECT_EQ(unit.getThumbnail(), ST_TID(0));
        EXPECT_EQ(unit.getSubstitution(), ST_TID(0));
        unit.setID(ST_TID(30));
        unit.setWidth(12.5);
        EXPECT_EQ(newLogLines(), "");
        unit.setHeight(0);
        EXPECT_EQ(newLogLines(), "");
        unit.setWidth(0);
        EXPECT_NE(newLogLines().find("矢量图像的宽度（Width）不能为空"), std::string::npos);
        EXPECT_DOUBLE_EQ(unit.getWidth(), 0);

        auto block = watch.make<CT_PageBlock>();
        block->addPageBlock(PageBlockType::Path, clippedPath(watch));
        unit.setContent(block);
        resourceList.push_back(unit);
        resourceList.push_back(unit);
        EXPECT_EQ(resourceList[0].getContent(), resourceList[1].getContent());
        EXPECT_EQ(resourceList[0].getID(), ST_TID(30));
        EXPECT_EQ(resourceList[0].getObjID(), ST_TID(0));

        // The composite object's lookup copies the vector graphic part out.
        ofd::CT_VectorG lookedUp = resourceList[1];
        EXPECT_EQ(lookedUp.getContent(), block);
    }
    EXPECT_EQ(watch.alive(), watch.objects.size());
    resourceList.clear();
    EXPECT_EQ(watch.alive(), 0u);
}

}  // namespace
