// Page size, rendering and the display matrix with the device <-> page mappings.

#include <cmath>

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include "Document/Document.h"
#include "Document/Page.h"
#include "EngineFixtures.h"
#include "Text/TextPage.h"

using namespace marvane::test;

namespace {

// The page has no document behind it, so its physical box is the only source of its size.
std::unique_ptr<ofd::Page> pageOfSize(double width, double height)
{
    auto page = std::make_unique<ofd::Page>(nullptr, nullptr);
    ofd::CT_PageArea area;
    area.setPhysicalBox(0, 0, width, height);
    page->setArea(area);
    return page;
}

TEST(PageServices, ReportsTheSizeInWholeMillimetres)
{
    // Fractions are cut off, not rounded: 210.9 gives 210. A page without an area reports 0 x 0.
    EXPECT_EQ(pageOfSize(210, 297)->getPageSize(), QSize(210, 297));
    EXPECT_EQ(pageOfSize(210.9, 297.9)->getPageSize(), QSize(210, 297));
    EXPECT_EQ(ofd::Page(nullptr, nullptr).getPageSize(), QSize(0, 0));
}

TEST(PageServices, PageWithoutItsOwnSizeTakesTheDocumentsCommonOne)
{
    auto handler = openEntries({
        {"OFD.xml", ofdRoot()},
        {"Doc_0/Document.xml",
         documentRoot("<ofd:PageArea><ofd:PhysicalBox>0 0 148.5 210</ofd:PhysicalBox></ofd:PageArea>",
                      {"Pages/Page_0/Content.xml", "Pages/Page_1/Content.xml"})},
        {"Doc_0/Pages/Page_0/Content.xml", pageContent("<ofd:Content/>")},
        {"Doc_0/Pages/Page_1/Content.xml",
         pageContent("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>")},
    });
    ofd::IDocument *document = handler->getCurrDoc();
    ASSERT_NE(document, nullptr);
    // Page_0 has no area, so the document's 148.5 applies and is cut to 148. Page_1 keeps its own
    // box. Page numbers count from zero here and in the text page.
    EXPECT_EQ(document->findPageByNo(0)->getPageSize(), QSize(148, 210));
    EXPECT_EQ(document->findPageByNo(1)->getPageSize(), QSize(100, 50));
    EXPECT_EQ(document->findPageByNo(1)->getTextPage()->pageNo(), 1);
}

TEST(PageServices, DisplayMatrixScalesByTheExactPageSize)
{
    // A page of 148.5 x 210.9 mm into 1485 x 2109 pixels: ten per millimetre, with no rounding of the size.
    auto page = pageOfSize(148.5, 210.9);
    EXPECT_EQ(page->exactPageSize(), QSizeF(148.5, 210.9));
    for (int turn = 0; turn < 4; ++turn) {
        // Odd turns lay the page on its side, so the rectangle swaps its sides to keep the scale
        // at ten.
        const ofd::OFD_Rect rect = turn % 2 ? ofd::OFD_Rect{0, 0, 2109, 1485} : ofd::OFD_Rect{0, 0, 1485, 2109};
        const QTransform matrix = page->getDisplayMatrix(rect, turn);
        // A matrix built from the whole-millimetre width 148 would give about 1490 pixels instead
        // of 1485, far outside the tolerance. mapRect returns the bounding box, so this checks
        // size and place but not which corner lands where; the next test does that.
        const QRectF placed = matrix.mapRect(QRectF(0, 0, 148.5, 210.9));
        EXPECT_NEAR(placed.width(), rect.width, 0.01) << turn;
        EXPECT_NEAR(placed.height(), rect.height, 0.01) << turn;
        EXPECT_NEAR(placed.left(), 0, 0.01) << turn;
        EXPECT_NEAR(placed.top(), 0, 0.01) << turn;
    }
}

TEST(PageServices, DisplayMatrixTurnsThePageIntoTheRectangle)
{
    auto page = pageOfSize(210, 297);
    const ofd::OFD_Rect upright{10, 20, 420, 594};
    const ofd::OFD_Rect sideways{10, 20, 594, 420};
    struct Case {
        int rotate;
        ofd::OFD_Rect rect;
        QPointF origin;  // where the page's top-left corner lands
        QPointF topEnd;  // where (210, 0) lands
    };
    // The scale is 2 throughout, from 420/210 and 594/297. With one turn the page's origin lands
    // at the bottom left, (10, 20 + 420), and its top edge runs up the left side to (10, 20), a
    // quarter turn anticlockwise. With three turns the top edge runs down the right side, at x =
    // 10 + 594.
    const Case cases[] = {
        {0, upright, {10, 20}, {430, 20}},
        {1, sideways, {10, 440}, {10, 20}},
        {2, upright, {430, 614}, {10, 614}},
        {3, sideways, {604, 20}, {604, 440}},
        {5, sideways, {10, 440}, {10, 20}},  // turns are taken modulo 4
    };
    for (const Case &c : cases) {
        const QTransform matrix = page->getDisplayMatrix(c.rect, c.rotate);
        EXPECT_EQ(matrix.map(QPointF(0, 0)), c.origin) << c.rotate;
        EXPECT_EQ(matrix.map(QPointF(210, 0)), c.topEnd) << c.rotate;
    }
    EXPECT_EQ(page->getDisplayMatrix({0, 0, 420, 594}, 0).map(QPointF(210, 297)), QPointF(420, 594));
    EXPECT_EQ(page->getDisplayMatrix(sideways, 5), page->getDisplayMatrix(sideways, 1));
    // A negative turn is not wrapped round to 3: it gives a matrix of zeros, which sends every
    // point to (0, 0).
    EXPECT_EQ(page->getDisplayMatrix(upright, -1), QTransform(0, 0, 0, 0, 0, 0));
}

TEST(PageServices, EmptyRectangleOrPageMapsPointsUnchanged)
{
    auto page = pageOfSize(210, 297);
    // One zero side is enough for the identity; the calls below cover a zero width and a zero
    // height.
    EXPECT_TRUE(page->getDisplayMatrix({0, 0, 0, 100}, 0).isIdentity());
    // Halves round away from zero, so -10.5 becomes -11, where adding 0.5 and rounding down would
    // give -10.
    EXPECT_EQ(page->pageToDevice(0, 0, 0, 100, 0, 10.5, -10.5), QPoint(11, -11));
    EXPECT_EQ(page->deviceToPage(0, 0, 100, 0, 0, 7, 9), QPointF(7, 9));

    // A page without size has no display matrix to divide by.
    ofd::Page sizeless(nullptr, nullptr);
    const QTransform matrix = sizeless.getDisplayMatrix({0, 0, 100, 100}, 0);
    EXPECT_TRUE(matrix.isIdentity());
    // The turn of 1 has no effect without a page size; the point is only rounded.
    EXPECT_EQ(sizeless.pageToDevice(0, 0, 100, 100, 1, 3.4, 5.6), QPoint(3, 6));
}

TEST(PageServices, DeviceAndPagePointsRoundTripWithinHalfAPixel)
{
    auto page = pageOfSize(210, 297);
    const QPointF points[] = {{0, 0}, {210, 297}, {12.34, 56.78}, {199.9, 0.1}, {105, 148.5}};
    for (int rotate = 0; rotate < 4; ++rotate) {
        // Both rectangles give 3 pixels per millimetre, and the offset 5, 7 checks that the
        // position is added and taken away again.
        const ofd::OFD_Rect rect = rotate % 2 ? ofd::OFD_Rect{5, 7, 891, 630} : ofd::OFD_Rect{5, 7, 630, 891};
        const QTransform display = page->getDisplayMatrix(rect, rotate);
        for (const QPointF &point : points) {
            // This is the step that loses precision, as device points are whole pixels. Without a
            // turn, (12.34, 56.78) maps to (42.02, 177.34) and becomes (42, 177).
            const QPoint device = page->pageToDevice(rect.x, rect.y, rect.width, rect.height, rotate, point.x(),
                                                     point.y());
            const QPointF back =
                page->deviceToPage(rect.x, rect.y, rect.width, rect.height, rotate, device.x(), device.y());
            // Mapping both points through the display matrix measures the error in pixels,
            // whatever the turn and scale. The small allowance in the checks is for floating
            // point: (105, 148.5) without a turn lands at y = 452.5, an error of exactly half a
            // pixel.
            const QPointF error = display.map(back) - display.map(point);  // in device pixels
            EXPECT_LE(std::abs(error.x()), 0.5 + 1e-6) << rotate;
            EXPECT_LE(std::abs(error.y()), 0.5 + 1e-6) << rotate;
        }
    }
}

TEST(PageServices, RendersAnImageOfExactlyTheRequestedSize)
{
    auto page = pageOfSize(210, 297);
    RenderOptions options;
    options.rotation = 1;
    // The size is that of the finished image, so a quarter turn does not swap its sides.
    for (const QSize size : {QSize(100, 141), QSize(1, 1), QSize(297, 210)}) {
        const QImage image = page->render(size, options);
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    }
    // A page without size has nothing to scale its content by: it draws nothing, not even a filled path,
    // into a transparent image of the size asked for.
    ofd::Page sizeless(nullptr, nullptr);
    sizeless.loadStream(pageContent(R"(<ofd:Content><ofd:Layer ID="2"><ofd:PathObject ID="3" Fill="true")"
                                    R"( Boundary="0 0 40 40"><ofd:FillColor Value="255 0 0"/>)"
                                    R"(<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData>)"
                                    R"(</ofd:PathObject></ofd:Layer></ofd:Content>)"));
    // Makes sure the path was really loaded; otherwise the blank image below would prove nothing.
    ASSERT_EQ(sizeless.getContent()->getLayersCount(), 1u);
    const QImage blank = sizeless.render(QSize(20, 30), RenderOptions());
    ASSERT_EQ(blank.size(), QSize(20, 30));
    // All three points lie inside the 40 x 40 path, so a drawn fill could show there. Pixel value
    // 0 is fully transparent, not opaque black.
    for (const QPoint point : {QPoint(0, 0), QPoint(10, 10), QPoint(19, 29)})
        EXPECT_EQ(blank.pixel(point), 0u) << point.x() << "," << point.y();
}

TEST(PageServices, OffersNoElementTypesAndNoLinks)
{
    auto page = pageOfSize(210, 297);
    // These pin the answers for a page without content: type 0, a null link, and the same text
    // page from both accessors.
    EXPECT_EQ(page->getElementObjectTypeAtPoint(QPoint(5, 5)), 0);
    EXPECT_EQ(page->getLinkAtPoint(QPointF(5, 5)), nullptr);
    EXPECT_EQ(page->getTextPage(), page->textPage());
}

}  // namespace
