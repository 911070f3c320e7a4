// Page images of megabytes are drawn in large blocks that are held for the next pages only while a package is
// open: once the last open package closes none are held, they are offered back to the system (and serve the
// next package until it takes them); once a print job gives its memory back none are kept at all.
#include <gtest/gtest.h>

#include <QImage>

#include "Document/Document.h"
#include "Document/Page.h"
#include "EngineFixtures.h"
#include "FreeMemory.h"
#include "LargePages.h"

using namespace marvane::test;

namespace {

ZipEntries filledPagePackage()
{
    return {{"OFD.xml", ofdRoot()},
            {"Doc_0/Document.xml", documentRoot("", {"Pages/Page_0/Content.xml"})},
            {"Doc_0/Pages/Page_0/Content.xml",
             layerPage(R"(<ofd:PathObject ID="3" Boundary="10 10 50 50" Fill="true">)"
                       R"(<ofd:AbbreviatedData>M 0 0 L 50 0 L 50 50 C</ofd:AbbreviatedData></ofd:PathObject>)")}};
}

// The first page drawn at 1200 x 900 pixels: 4.3 MB, in a large block.
QImage drawnPage(ofd::OFDFileHandler &handler)
{
    return handler.currentDocument()->getPages().front()->render(QSize(1200, 900), RenderOptions());
}

}  // namespace

TEST(LargeBlocks, HeldWhileAPackageIsOpenAndOfferedBackWhenTheLastCloses)
{
    largepages::dropKept();
    const std::unique_ptr<ofd::OFDFileHandler> first = openEntries(filledPagePackage());
    const std::unique_ptr<ofd::OFDFileHandler> second = openEntries(filledPagePackage());
    ASSERT_TRUE(first && second);
    QImage outliving = drawnPage(*second);
    ASSERT_FALSE(outliving.isNull());
    drawnPage(*first);  // given back at once
    EXPECT_GT(largepages::keptBytes(), 0u);
    first->closeFile();
    EXPECT_GT(largepages::keptBytes(), 0u) << "another package is still open";
    second->closeFile();
    EXPECT_EQ(largepages::keptBytes(), 0u);
    const std::size_t offered = largepages::offeredBytes();
    EXPECT_GT(offered, 0u);
    outliving = QImage();  // an image that outlives its package
    EXPECT_EQ(largepages::keptBytes(), 0u);
    EXPECT_GT(largepages::offeredBytes(), offered);

    {
        const std::size_t offeredBefore = largepages::offeredBytes();
        const std::unique_ptr<ofd::OFDFileHandler> destroyedOpen = openEntries(filledPagePackage());
        ASSERT_TRUE(destroyedOpen);
        drawnPage(*destroyedOpen);
        EXPECT_GT(largepages::keptBytes(), 0u);
        EXPECT_LT(largepages::offeredBytes(), offeredBefore) << "the next package's page is drawn in an offered block";
    }
    EXPECT_EQ(largepages::keptBytes(), 0u);
}

TEST(LargeBlocks, GivingMemoryBackAfterAPrintJobDropsWhatIsKept)
{
    const std::unique_ptr<ofd::OFDFileHandler> handler = openEntries(filledPagePackage());
    ASSERT_TRUE(handler);
    drawnPage(*handler);
    EXPECT_GT(largepages::keptBytes(), 0u);
    FreeMemory::giveBack();
    EXPECT_EQ(largepages::keptBytes(), 0u);
    EXPECT_EQ(largepages::offeredBytes(), 0u);
    EXPECT_FALSE(drawnPage(*handler).isNull());
    EXPECT_GT(largepages::keptBytes(), 0u) << "the open package's next pages keep again";
}
