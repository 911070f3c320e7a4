// What the renderer asks of its painter, recorded: the order of layers, objects, fills and strokes, the
// matrices it composes (object steps first, the page matrix last), clips, and where it stops.
#include <gtest/gtest.h>

#include <QBuffer>

#include "FakeResources.h"
#include "RecordingPainter.h"
#include "RenderFixtures.h"
#include "TestSupport.h"
#include "Render/Render.h"
#include "basicStructure/CT_Composite.h"
#include "basicStructure/CT_Path.h"

using marvane::test::FakeResources;
using marvane::test::layer;
using marvane::test::OpenedPage;
using marvane::test::RecordingPainter;
using marvane::test::RenderPackage;

namespace {

// 100 x 50 mm onto 200 x 100 pixels: the page matrix scales by 2.
const QSize kImageSize(200, 100);
// A point at (1, 1) mm lands on pixel (2, 2). This holds only for the default page size of
// RenderPackage, so a test that sets another width or height cannot use it.
const QTransform kPage = QTransform::fromScale(2, 2);

// A path with a fill colour, so that a Fill flag paints (a path without one is not filled).
std::string path(int id, const std::string &attributes, const std::string &children = "")
{
    // Without flags such a path records a single stroke; Fill="true" puts a fill before it, and
    // Stroke="false" takes the stroke away. The call counts in the tests rest on this.
    return "<ofd:PathObject ID=\"" + std::to_string(id) + "\" " + attributes + ">" + children +
           R"(<ofd:FillColor Value="9 9 9"/>)" +
           "<ofd:AbbreviatedData>M 0 0 L 1 0 L 1 1 C</ofd:AbbreviatedData></ofd:PathObject>";
}

// Opens and draws the package afresh on each call and returns a copy of the calls, which outlives
// the painter and the document. The resources are only borrowed and must live until this returns;
// null means the package's own.
std::vector<RecordingPainter::Call> record(const RenderPackage &package, FakeResources *resources = nullptr)
{
    OpenedPage opened(package);
    opened.useResources(resources);
    RecordingPainter painter;
    opened.renderWith(painter, kImageSize);
    return painter.calls;
}

}  // namespace

TEST(RenderOrder, LayersAndObjectsInDocumentOrderFillBeforeStroke)
{
    RenderPackage package;
    package.content =
        layer(path(3, R"(Fill="true" Boundary="1 1 1 1")") +
              R"(<ofd:PageBlock ID="4">)" + path(5, R"(Boundary="2 2 1 1")") + "</ofd:PageBlock>") +
        R"(<ofd:Layer ID="6">)" + path(7, R"(Fill="true" Stroke="false" Boundary="3 3 1 1")") + "</ofd:Layer>";
    RecordingPainter painter;
    const auto calls = record(package);
    // Path 3 gives a fill and a stroke, path 5 only a stroke, path 7 only a fill. The assertion
    // stops the test on any other count, since the loop below indexes expected by the position in
    // calls.
    ASSERT_EQ(calls.size(), 4u);
    const std::vector<std::string> expected = {"fill", "stroke", "stroke", "fill"};
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].operation, expected[i]) << i;
    EXPECT_EQ(calls[0].matrix.map(QPointF(0, 0)), QPointF(2, 2));
    EXPECT_EQ(calls[2].matrix.map(QPointF(0, 0)), QPointF(4, 4)) << "the nested block's object";
    EXPECT_EQ(calls[3].matrix.map(QPointF(0, 0)), QPointF(6, 6)) << "the second layer comes last";
}

TEST(RenderOrder, ObjectMatricesTakeTheirCtmThenBoundaryThenThePage)
{
    RenderPackage package;
    // CTM scales by 3 and moves by (1, 0); the Boundary moves by (10, 5); the page doubles.
    package.content = layer(path(3, R"(Boundary="10 5 10 10" CTM="3 0 0 3 1 0")"));
    const auto calls = record(package);
    ASSERT_EQ(calls.size(), 1u);
    // QTransform applies the leftmost factor first: (1, 1) becomes (4, 3) by the CTM, (14, 8) by
    // the Boundary and (28, 16) on the page. Swapping the first two factors would scale the
    // Boundary's offset as well.
    const QTransform expected = QTransform(3, 0, 0, 3, 1, 0) * QTransform::fromTranslate(10, 5) * kPage;
    EXPECT_EQ(calls[0].matrix, expected);
    EXPECT_EQ(calls[0].matrix.map(QPointF(1, 1)), QPointF(28, 16));
    EXPECT_EQ(calls[0].color, 0xff000000u) << "no stroke colour anywhere: black";
}

// The graphic is built in code and served under ID 40, so only the composite objects pass through
// the XML reader. ID 41 is left unregistered on purpose of the second object, which must add no
// call.
TEST(RenderOrder, CompositeContentIsDrawnUnderTheCompositeMatrix)
{
    auto inner = std::make_shared<ofd::CT_Path>();
    inner->setBoundary(1, 1, 2, 2);
    const std::string data = "M 0 0 L 1 1";
    inner->setAbbreviatedData(std::vector<char>(data.begin(), data.end()));
    auto content = std::make_shared<ofd::CT_PageBlock>();
    content->addPageBlock(ofd::PageBlockType::Path, inner);
    ofd::CT_VectorG graphic;
    graphic.setContent(content);
    FakeResources resources;
    resources.graphics[40] = graphic;

    RenderPackage package;
    package.content = layer(R"(<ofd:CompositeObject ID="3" ResourceID="40" Boundary="20 10 5 5" CTM="2 0 0 2 0 0"/>)"
                            R"(<ofd:CompositeObject ID="4" ResourceID="41" Boundary="0 0 5 5"/>)");
    const auto calls = record(package, &resources);
    ASSERT_EQ(calls.size(), 1u) << "an unknown composite draws nothing";
    const QTransform composite = QTransform(2, 0, 0, 2, 0, 0) * QTransform::fromTranslate(20, 10) * kPage;
    // The inner path's own offset applies before the composite's matrix: its origin goes to (1,
    // 1), is doubled to (2, 2), moved to (22, 12) and ends at pixel (44, 24).
    EXPECT_EQ(calls[0].matrix, QTransform::fromTranslate(1, 1) * composite);
}

TEST(RenderOrder, AGraphicThatContainsItselfEnds)
{
    // Graphic 40 holds a composite object that shows graphic 40 again.
    auto self = std::make_shared<ofd::CT_Composite>();
    // The loop is closed by ID and not by pointer, so it exists only when the renderer looks
    // graphic 40 up, and the shared pointers form no cycle.
    self->setResourceID(ofd::ST_TID(40));
    auto line = std::make_shared<ofd::CT_Path>();
    const std::string data = "M 0 0 L 1 1";
    line->setAbbreviatedData(std::vector<char>(data.begin(), data.end()));
    auto content = std::make_shared<ofd::CT_PageBlock>();
    // The line goes in ahead of the composite, so each level records one stroke before the walk
    // descends; the number of strokes then measures the depth reached.
    content->addPageBlock(ofd::PageBlockType::Path, line);
    content->addPageBlock(ofd::PageBlockType::Composite, self);
    ofd::CT_VectorG graphic;
    graphic.setContent(content);
    FakeResources resources;
    resources.graphics[40] = graphic;

    RenderPackage package;
    package.content = layer(R"(<ofd:CompositeObject ID="3" ResourceID="40"/>)" + path(4, R"(Boundary="1 1 1 1")"));
    const auto calls = record(package, &resources);
    // One line per level the walk allows (the layer is the first level), then the path after the composite.
    ASSERT_EQ(calls.size(), std::size_t(ofd::Render::kMaxBlockDepth - 1 + 1));
    // Path 4 has its origin at (1, 1) mm, hence pixel (2, 2). Finding it last shows that reaching
    // the depth limit ends the nested walk but not the layer around it.
    EXPECT_EQ(calls.back().matrix.map(QPointF(0, 0)), QPointF(2, 2));
}

TEST(RenderOrder, ClipsAreSetForTheirObjectOnlyInDevicePixels)
{
    RenderPackage package;
    const std::string clip = "<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 5 5\">"
                             "<ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 L 0 5 C</ofd:AbbreviatedData>"
                             "</ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>";
    package.content = layer(path(3, R"(Boundary="10 10 5 5")", clip) + path(4, R"(Boundary="1 1 1 1")"));
    const auto calls = record(package);
    std::vector<std::string> operations;
    for (const auto &call : calls)
        operations.push_back(call.operation);
    // The unclip comes before the second stroke, so path 4 is not cut by the clip of path 3.
    EXPECT_EQ(operations, (std::vector<std::string>{"clip", "stroke", "unclip", "stroke"}));
    // The comparison above does not stop the test when it fails, so this guards the access to the
    // first call.
    ASSERT_FALSE(calls.empty());
    // The clip call carries no matrix, so its outline must already be in pixels: the 5 mm square
    // moved by (10, 10) spans 10 to 15 mm, which is 20 to 30 pixels.
    EXPECT_EQ(calls[0].outline.boundingRect(), QRectF(20, 20, 10, 10)) << "the area in the Boundary's space, on the page";
}

TEST(RenderOrder, AFailingObjectEndsItsBlockButNotTheNextLayer)
{
    // The second object's offsets cannot be read: its block stops there, the next layer still draws.
    FakeResources resources;
    ofd::CT_Font font;
    font.setID(ofd::ST_TID(50));
    resources.fonts[50] = font;
    RenderPackage package;
    package.content =
        layer(path(3, R"(Boundary="1 1 1 1")") +
              R"(<ofd:TextObject ID="4" Boundary="0 0 10 10" Font="50" Size="3">)"
              R"(<ofd:TextCode X="0" Y="2" DeltaX="g x 1">ab</ofd:TextCode></ofd:TextObject>)" +
              path(5, R"(Boundary="2 2 1 1")")) +
        R"(<ofd:Layer ID="6">)" + path(7, R"(Boundary="3 3 1 1")") + "</ofd:Layer>";
    const auto calls = record(package, &resources);
    // The strokes expected are those of paths 3 and 7. A third one, at pixel (4, 4), would mean
    // that path 5 was drawn although the text before it failed.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].matrix.map(QPointF(0, 0)), QPointF(2, 2));
    EXPECT_EQ(calls[1].matrix.map(QPointF(0, 0)), QPointF(6, 6));
}

TEST(RenderOrder, AnnotationAppearancesComeLastAtTheirBox)
{
    RenderPackage package;
    package.content = layer(path(3, R"(Boundary="1 1 1 1")"));
    package.annotations = R"(<ofd:Annot ID="20" Type="Highlight"><ofd:Appearance Boundary="30 20 10 10">)" +
                          path(21, R"(Boundary="1 2 5 5" Fill="true")") +
                          R"(</ofd:Appearance></ofd:Annot><ofd:Annot ID="22" Type="Link"/>)";
    const auto calls = record(package);
    // One stroke from the page, then a fill and a stroke from the highlight. The Link annotation
    // has no appearance and adds nothing.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].matrix.map(QPointF(0, 0)), QPointF(2, 2)) << "the page content first";
    EXPECT_EQ(calls[1].operation, "fill");
    // The object's offset within the appearance and the appearance's own add up to (31, 22) mm, so
    // the origin lands on pixel (62, 44).
    EXPECT_EQ(calls[1].matrix, QTransform::fromTranslate(1, 2) * QTransform::fromTranslate(30, 20) * kPage);
    EXPECT_EQ(calls[2].operation, "stroke");
}

TEST(RenderOrder, GlyphsFollowTheirCodesOffsetsAndPresentCoordinates)
{
    const std::string font = marvane::test::readFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The test needs this font installed at exactly this path; without it the test fails here and
    // is not skipped.
    ASSERT_FALSE(font.empty());
    FakeResources resources;
    ofd::CT_Font embedded;
    embedded.setID(ofd::ST_TID(50));
    embedded.setFontFile(ofd::ST_Loc("font.ttf"));
    resources.fonts[50] = embedded;
    // The package has no font.ttf entry; the bytes are supplied here under the font's ID.
    resources.fontFiles[50] = font;
    RenderPackage package;
    // Four glyphs with "g 3 2.5": three steps of 2.5 mm. The second code has an explicit X of 0 (a real
    // coordinate) and no Y (it keeps the first code's Y).
    package.content = layer(R"(<ofd:TextObject ID="3" Boundary="10 10 50 20" Font="50" Size="4">)"
                            R"(<ofd:TextCode X="5" Y="8" DeltaX="g 3 2.5">HHHH</ofd:TextCode>)"
                            R"(<ofd:TextCode X="0">H</ofd:TextCode></ofd:TextObject>)");
    const auto calls = record(package, &resources);
    ASSERT_EQ(calls.size(), 5u);
    // Each glyph's origin (its outline's 0, 0) on the page, in pixels.
    const double expectedX[] = {15, 17.5, 20, 22.5, 10};
    // The Boundary's 10 mm plus the code's X of 5 starts the row at 15, and each step adds 2.5.
    // The second code starts again from the Boundary at 10, not after the last glyph. Every
    // baseline is at 10 + 8 = 18 mm.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].operation, "glyph");
        const QPointF origin = calls[i].matrix.map(QPointF(0, 0));
        EXPECT_NEAR(origin.x(), expectedX[i] * 2, 1e-6);
        EXPECT_NEAR(origin.y(), 18 * 2, 1e-6);
        // Unlike a path's stroke, which arrives as opaque black, a glyph without a colour reaches
        // the painter as plain 0.
        EXPECT_EQ(calls[i].color, 0u) << "no fill colour anywhere: the painter's black";
    }
    // The outline scaled to the text's 4 mm: an H about 3 mm high.
    const QRectF box = calls[0].matrix.mapRect(calls[0].outline.boundingRect());
    // Two pixels per millimetre times 4 mm times 0.73 is 5.84 pixels, with one pixel allowed
    // either way.
    EXPECT_NEAR(box.height(), 2 * 4 * 0.73, 1.0);
}
