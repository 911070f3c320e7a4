// pugixml's memory: blocks of megabytes in large pages, a block prepared a piece at a time, hearing the stop,
// for the next long value the thread sets, and a large part's tree carved from runs of large pages.
#include "basicStructure/XmlMemory.h"

#include <memory>
#include <string>
#include <thread>

#include "LargePages.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

constexpr std::size_t kMegabyte = std::size_t(1) << 20;

// Small and large strings and nodes made, copied and dropped read back what was written.
TEST(XmlMemory, LargeAndSmallBlocksHoldWhatIsWritten)
{
    ofd::installXmlMemory();
    const std::string longValue(3 * kMegabyte + 17, '7');
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("r");
    for (int i = 0; i < 2000; ++i)
        root.append_child("e").append_attribute("n").set_value(i);
    root.append_attribute("long").set_value(longValue.data(), longValue.size());
    pugi::xml_document copy;
    copy.append_copy(root);
    document.reset();
    EXPECT_EQ(copy.child("r").attribute("long").value(), longValue);
    EXPECT_EQ(copy.child("r").last_child().attribute("n").as_int(), 1999);
}

// A block of 8 MB is written a megabyte between two looks at the stop; stopped, nothing is kept. The next long
// value set takes the prepared block and reads back whole.
TEST(XmlMemory, APreparedBlockIsWrittenInPiecesAndServesTheNextLongValue)
{
    ofd::installXmlMemory();
    const std::string value(8 * kMegabyte, 'v');
    int asked = 0;
    ASSERT_TRUE(ofd::prepareXmlBlock(value.size(), [&asked] { return ++asked < 0; }));
    EXPECT_GE(asked, 7);
    EXPECT_LE(asked, 9);
    pugi::xml_document document;
    document.append_child("r").append_attribute("v").set_value(value.data(), value.size());
    ofd::dropPreparedXmlBlock();
    EXPECT_EQ(document.child("r").attribute("v").value(), value);

    asked = 0;
    EXPECT_FALSE(ofd::prepareXmlBlock(value.size(), [&asked] { return ++asked == 3; }));
    EXPECT_EQ(asked, 3) << "no piece written after the stop said so";
    ofd::dropPreparedXmlBlock();
}

// A tree of some megabytes made while carving reads back what was written, and its blocks come from runs of large
// pages: when the tree goes, on another thread, its runs go back to the large-page store whole (kept there while a
// document is open), and the blocks made after the carving ended go back to malloc.
TEST(XmlMemory, ATreeCarvedFromLargePagesGivesItsRunsBackWhenItGoes)
{
    ofd::installXmlMemory();
    const largepages::Keeping open;
    largepages::dropKept();
    auto document = std::make_unique<pugi::xml_document>();
    {
        const ofd::XmlCarving carving;
        pugi::xml_node root = document->append_child("r");
        for (int i = 0; i < 100000; ++i)
            root.append_child("e").append_attribute("n").set_value(i);
    }
    document->child("r").append_child("after").append_attribute("n").set_value(-1);
    EXPECT_EQ(document->child("r").first_child().attribute("n").as_int(), 0);
    EXPECT_EQ(document->child("r").last_child().attribute("n").as_int(), -1);
    EXPECT_EQ(largepages::keptBytes(), 0u);
    std::thread([&document] { document.reset(); }).join();
    constexpr std::size_t kRun = 8 * kMegabyte;
    EXPECT_GE(largepages::keptBytes(), kRun) << "some megabytes of nodes, in runs";
    EXPECT_LE(largepages::keptBytes(), 3 * kRun);
    EXPECT_EQ(largepages::keptBytes() % kRun, 0u) << "runs go back whole";
}

}  // namespace
