// The records that cross the engine interfaces.
#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariant>

#include "EngineRecords.h"
#include "ILinkContainer.h"
#include "RenderOptions.h"

TEST(RenderOptions, OnlyFlagsAndRotationTakePartInEquality)
{
    RenderOptions a;
    EXPECT_EQ(a.word(), 0u);
    a.renderFlags = RenderOptions::DrawAnnotations | RenderOptions::Grayscale;
    a.rotation = 3;
    // Rotation 3 sits above the low byte (3 << 8 = 0x300) and the two flags together give 0x05.
    EXPECT_EQ(a.word(), 0x305u);
    RenderOptions b = a;
    b.isPageThumb = true;
    b.isGridThumb = true;
    b.bitmapFlag = true;
    EXPECT_EQ(a, b);
    b.rotation = 1;
    EXPECT_NE(a, b);
    // Starts again from a, so that the flags are the only difference; the rotation set above would
    // otherwise make the two unequal by itself.
    b = a;
    b.renderFlags = RenderOptions::DrawAnnotations;
    EXPECT_NE(a, b);
}

TEST(RenderOptions, TravelsAsAMetaTypeNamedRenderOptions)
{
    const int id = registerRenderOptionsMetaType();
    // Registering again must give the same id, so callers may repeat it.
    EXPECT_EQ(id, registerRenderOptionsMetaType());
    EXPECT_EQ(QMetaType::fromName("RenderOptions").id(), id);
    RenderOptions options;
    options.rotation = 2;
    options.isFullscreenThumb = true;
    const RenderOptions back = QVariant::fromValue(options).value<RenderOptions>();
    EXPECT_EQ(back.rotation, 2u);
    // Checked by itself because equality leaves the thumbnail marks out: comparing the two records
    // would not show that one was lost on the way.
    EXPECT_TRUE(back.isFullscreenThumb);
}

TEST(BookmarkNode, ClearDeletesEveryDescendantAndKeepsTheNode)
{
    // The root is on the stack, so clear() must not delete the node it is called on. The nodes
    // made with new are not deleted here, so the tree has to own them, down to the third level
    // below the root.
    ofd::BookmarkNode root;
    root.title = "root";
    auto *child = new ofd::BookmarkNode;
    root.appendChild(child);
    EXPECT_EQ(child->parent, nullptr) << "appendChild leaves the parent to the builder";
    child->appendChild(new ofd::BookmarkNode);
    child->children[0]->appendChild(new ofd::BookmarkNode);
    root.appendChild(new ofd::BookmarkNode);
    root.clear();
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.title, "root");
}

TEST(PageObjects, ContainersCarryTheirKindAndPage)
{
    // The smallest concrete link: it overrides the pure virtual functions only so that the base
    // can be constructed, here with page 7.
    struct Link : ofd::ILinkContainer {
        Link() : ILinkContainer(7) {}
        bool isVaild() const override { return false; }
        std::optional<LinkTarget_s> getLinkTarget() const override { return std::nullopt; }
    } link;
    EXPECT_EQ(link.objectType, ofd::PageObjectContainer::LinkContainer);
    EXPECT_EQ(link.pageNo, 7);
    const ofd::TextElement run(3, QRectF(1, 2, 3, 4), "ab");
    EXPECT_EQ(run.getType(), 1);
    EXPECT_EQ(run.index, 3);
    const ofd::ILinkContainer::LinkTarget_s target;
    EXPECT_EQ(target.pageIndex, 0);
    EXPECT_FALSE(target.x || target.y || target.zoom);
}
