// Page images of megabytes are drawn in large blocks that are kept for the next pages only while a package is
// open: once the last open package closes, or a print job gives its memory back, none are kept, and the process
// holds no large block but those of images still in use.
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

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

// Whether the page at that address is still mapped in the process.
bool mapped(const void *address)
{
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void *page = reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(address) / pageSize * pageSize);
    unsigned char resident = 0;
    return mincore(page, 1, &resident) == 0;
}

// The first page drawn at 1200 x 900 pixels: 4.3 MB, in a large block.
QImage drawnPage(ofd::OFDFileHandler &handler)
{
    return handler.currentDocument()->getPages().front()->render(QSize(1200, 900), RenderOptions());
}

}  // namespace

TEST(LargeBlocks, KeptWhileAPackageIsOpenAndDroppedWhenTheLastCloses)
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
    const uchar *outlivingBlock = outliving.constBits();
    EXPECT_TRUE(mapped(outlivingBlock));
    outliving = QImage();  // an image that outlives its package
    EXPECT_EQ(largepages::keptBytes(), 0u);
    EXPECT_FALSE(mapped(outlivingBlock)) << "given back with no package open: unmapped at once";

    const uchar *kept = nullptr;
    {
        const std::unique_ptr<ofd::OFDFileHandler> destroyedOpen = openEntries(filledPagePackage());
        ASSERT_TRUE(destroyedOpen);
        kept = drawnPage(*destroyedOpen).constBits();
        EXPECT_GT(largepages::keptBytes(), 0u);
        EXPECT_TRUE(mapped(kept));
    }
    EXPECT_EQ(largepages::keptBytes(), 0u);
    EXPECT_FALSE(mapped(kept)) << "the kept block is unmapped with the last package";
}

TEST(LargeBlocks, GivingMemoryBackAfterAPrintJobDropsWhatIsKept)
{
    const std::unique_ptr<ofd::OFDFileHandler> handler = openEntries(filledPagePackage());
    ASSERT_TRUE(handler);
    drawnPage(*handler);
    EXPECT_GT(largepages::keptBytes(), 0u);
    FreeMemory::giveBack();
    EXPECT_EQ(largepages::keptBytes(), 0u);
    EXPECT_FALSE(drawnPage(*handler).isNull());
    EXPECT_GT(largepages::keptBytes(), 0u) << "the open package's next pages keep again";
}
