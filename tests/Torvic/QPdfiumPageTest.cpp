// Rendering a page and mapping between device pixels and page points.
#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PdfFixtures.h"
#include "TestSupport.h"
#include "qpdfium.h"
#include "qpdfiumpage.h"
#include "qpdfiumtextpage.h"

using namespace torvic::test;

namespace {

// Page 0: opaque red over the bottom-left quarter, half-transparent blue over the top-right quarter, the
// rest unpainted; a square annotation with a green appearance in the middle of the top-left quarter.
std::string paintedPdf()
{
    const int appearance = firstExtraObject(1);
    const std::string annotation = "/Annots [<< /Type /Annot /Subtype /Square /Rect [100 550 200 650] /F 4 /AP << /N " +
                                   std::to_string(appearance) + " 0 R >> >>]";
    return pagesPdf(1, {"1 0 0 rg 0 0 306 396 re f /Half gs 0 0 1 rg 306 396 306 396 re f"}, {annotation},
                    {streamObject("0 1 0 rg 0 0 100 100 re f", "/Type /XObject /Subtype /Form /BBox [0 0 100 100]")});
}

RenderOptions options(quint64 flags, int rotation = 0)
{
    RenderOptions o;
    o.renderFlags = flags;
    o.rotation = quint64(rotation);
    return o;
}

class QPdfiumPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath("painted.pdf");
        ASSERT_TRUE(writeBytes(path, paintedPdf()));
        ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
        page = pdf.page(0);
        ASSERT_NE(page, nullptr);
    }

    QTemporaryDir dir;
    QPdfium pdf;
    QPdfiumPage *page = nullptr;
};

}  // namespace

TEST_F(QPdfiumPageTest, SizeIsInPoints)
{
    EXPECT_DOUBLE_EQ(page->width(), 612);
    EXPECT_DOUBLE_EQ(page->height(), 792);
    EXPECT_TRUE(page->isValid());
}

TEST_F(QPdfiumPageTest, RendersExactSizeWithStraightColoursOverTransparency)
{
    const QImage image = page->image(QSize(306, 396), options(0));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(306, 396));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(20, 380), qRgba(255, 0, 0, 255));  // bottom-left: red
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);               // top-left: nothing painted
    const QRgb blue = image.pixel(280, 20);                  // top-right: half-transparent blue
    EXPECT_NEAR(qAlpha(blue), 128, 2);
    EXPECT_EQ(qBlue(blue), 255) << "colours are not premultiplied";
    EXPECT_EQ(qRed(blue), 0);
}

TEST_F(QPdfiumPageTest, EmptySizeGivesNullImage)
{
    EXPECT_TRUE(page->image(QSize(0, 10), options(0)).isNull());
    EXPECT_TRUE(page->image(QSize(), options(0)).isNull());
}

TEST_F(QPdfiumPageTest, RotationTurnsClockwiseAndOtherValuesDoNot)
{
    struct Case {
        int rotation;
        QSize size;
        QPoint red;    // a point inside the red quarter
        QPoint empty;  // a point inside an unpainted quarter
    };
    const Case cases[] = {
        {0, {200, 260}, {10, 250}, {10, 10}},   {1, {260, 200}, {10, 10}, {250, 10}},
        {2, {200, 260}, {190, 10}, {190, 250}}, {3, {260, 200}, {250, 190}, {10, 190}},
        {4, {200, 260}, {10, 250}, {10, 10}},   {7, {200, 260}, {10, 250}, {10, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotation);
        const QImage image = page->image(c.size, options(0, c.rotation));
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.pixel(c.red), qRgba(255, 0, 0, 255));
        EXPECT_EQ(qAlpha(image.pixel(c.empty)), 0);
    }
}

TEST_F(QPdfiumPageTest, AnnotationsDrawOnlyWithTheirFlag)
{
    const QPoint middle(150, 192);  // page point (150, 600)
    EXPECT_EQ(qAlpha(page->image(QSize(612, 792), options(0)).pixel(middle)), 0);
    EXPECT_EQ(page->image(QSize(612, 792), options(RenderOptions::DrawAnnotations)).pixel(middle),
              qRgba(0, 255, 0, 255));
    // Bit 7 means nothing.
    EXPECT_EQ(page->image(QSize(612, 792), options(0x80)), page->image(QSize(612, 792), options(0)));
}

TEST_F(QPdfiumPageTest, GrayscaleKeepsCoverageAndDropsColour)
{
    const QImage image = page->image(QSize(306, 396), options(RenderOptions::Grayscale));
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    const QRgb red = image.pixel(20, 380);
    EXPECT_EQ(qAlpha(red), 255);
    EXPECT_EQ(qRed(red), qGreen(red));
    EXPECT_EQ(qGreen(red), qBlue(red));
    EXPECT_LT(qRed(red), 200);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
}

// The page over white paper, as printing asks for it: each pixel what the transparent render gives laid over
// white, within rounding, in colour and in gray, turned as asked.
TEST_F(QPdfiumPageTest, PaperRenderIsTheRenderLaidOverWhite)
{
    for (const quint64 flags : {quint64(0), quint64(RenderOptions::Grayscale)}) {
        for (const int rotation : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " turn " << rotation);
            const QSize size = rotation == 1 ? QSize(260, 200) : QSize(200, 260);
            const QImage plain = page->image(size, options(flags, rotation));
            QImage paper(size, QImage::Format_RGB32);
            paper.fill(Qt::white);
            ASSERT_TRUE(page->imageOnPaper(paper, options(flags, rotation)));
            ASSERT_EQ(paper.format(), QImage::Format_RGB32);
            int worst = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb over = plain.pixel(x, y);
                    const int alpha = qAlpha(over);
                    const QRgb got = paper.pixel(x, y);
                    const auto laid = [alpha](int colour) { return (colour * alpha + 255 * (255 - alpha)) / 255; };
                    worst = std::max({worst, std::abs(qRed(got) - laid(qRed(over))),
                                      std::abs(qGreen(got) - laid(qGreen(over))),
                                      std::abs(qBlue(got) - laid(qBlue(over)))});
                }
            }
            EXPECT_LE(worst, 2);
            EXPECT_EQ(paper.pixel(rotation == 1 ? QPoint(250, 10) : QPoint(10, 10)), qRgb(255, 255, 255));
        }
    }
    // A paper of another kind is refused and left as it was.
    QImage argb(QSize(20, 20), QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    EXPECT_FALSE(page->imageOnPaper(argb, options(0)));
    EXPECT_EQ(argb.pixel(5, 5), 0u);
}

TEST_F(QPdfiumPageTest, AliasedPathsHaveNoPartialCoverage)
{
    auto partialPixels = [&](quint64 flags) {
        const QImage image = page->image(QSize(101, 131), options(flags));
        int partial = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                partial += alpha != 0 && alpha != 255 && qRed(image.pixel(x, y)) == 255;
            }
        return partial;
    };
    EXPECT_GT(partialPixels(0), 0);
    EXPECT_EQ(partialPixels(RenderOptions::AliasedPaths), 0);
}

TEST_F(QPdfiumPageTest, DeviceAndPagePointsMapBothWays)
{
    double x = 0, y = 0;
    // Unrotated, half size: device (0, 0) is the page's top-left corner (0, 792) in page points.
    ASSERT_TRUE(page->deviceToPage(0, 0, 306, 396, 0, 0, 0, &x, &y));
    EXPECT_NEAR(x, 0, 1e-3);
    EXPECT_NEAR(y, 792, 1e-3);
    ASSERT_TRUE(page->deviceToPage(10, 20, 306, 396, 0, 10 + 153, 20 + 396, &x, &y));
    EXPECT_NEAR(x, 306, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    // A quarter turn clockwise puts the page's bottom-left corner at the device's top-left.
    ASSERT_TRUE(page->deviceToPage(0, 0, 792, 612, 1, 0, 0, &x, &y));
    EXPECT_NEAR(x, 0, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        int dx = 0, dy = 0;
        ASSERT_TRUE(page->pageToDevice(5, 7, 400, 300, rotation, 100.0, 250.0, &dx, &dy));
        ASSERT_TRUE(page->deviceToPage(5, 7, 400, 300, rotation, dx, dy, &x, &y));
        EXPECT_NEAR(x, 100, 2);
        EXPECT_NEAR(y, 250, 2);
    }
}

TEST_F(QPdfiumPageTest, PageTransformFlipsToTopDown)
{
    const QTransform ctm = page->getPageCTM();
    EXPECT_EQ(ctm.map(QPointF(0, 792)), QPointF(0, 0));
    EXPECT_EQ(ctm.map(QPointF(612, 0)), QPointF(612, 792));
}

TEST(QPdfiumPageDamaged, PageWhoseInheritedEntriesRunInACircleHasNoSize)
{
    // The page is its own parent: its box cannot be inherited. The page wrapper is made without a size and
    // gives back the reference it took on the page dictionary (a leak check of the run sees any that stays).
    QTemporaryDir dir;
    const QString path = dir.filePath("cycle.pdf");
    ASSERT_TRUE(writeBytes(path, buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                           "<< /Type /Page /Parent 3 0 R >>"})));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
    ASSERT_EQ(pdf.pageCount(), 1);
    QPdfiumPage *page = pdf.page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width(), -1);
    EXPECT_EQ(page->height(), -1);
}

TEST(QPdfiumPageDamaged, PageRepairedWhileItLoadsRendersAndLetsGoOfItsDictionary)
{
    // The highlight has no appearance: loading the page makes one from the page's resources, whose object
    // is damaged, so MuPDF repairs the file while the page loads. The page still renders, and the reference
    // the page lookup leaves behind is released although the repair let go of the table that held the page
    // (a leak check of the run sees any that stays, as the fuzz target's regression seed of this shape does).
    std::string bytes = buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 4 0 R /Annots [<< "
                                  "/Type /Annot /Subtype /Highlight /Rect [10 10 50 50] /QuadPoints [10 50 50 50 10 10 "
                                  "50 10] /C [1 1 0] >>] >>",
                                  "<< /Font << >> >>"});
    const size_t header = bytes.find("4 0 obj");
    ASSERT_NE(header, std::string::npos);
    bytes.replace(header, 7, "4 0 xbj");
    QTemporaryDir dir;
    const QString path = dir.filePath("repaired.pdf");
    ASSERT_TRUE(writeBytes(path, bytes));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
    QPdfiumPage *page = pdf.page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->image(QSize(100, 100), options(RenderOptions::DrawAnnotations)).isNull());
}

TEST(QPdfiumPageRotated, RotatedPagesReportTurnedSizes)
{
    // The pages are turned by 90, 180, 270 and 360 degrees.
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(marvane::test::corpusPath("pdf/rotated_pages.pdf")), QPdfium::Ready);
    ASSERT_EQ(pdf.pageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QPdfiumPage *page = pdf.page(i);
        ASSERT_NE(page, nullptr);
        const bool landscape = i % 2 == 0;
        EXPECT_NEAR(page->width(), landscape ? 841.89 : 595.28, 0.01);
        EXPECT_NEAR(page->height(), landscape ? 595.28 : 841.89, 0.01);
        // Page points stay those of the unturned page: its top-left corner is shown where the turn puts it.
        double x = 0, y = 0;
        ASSERT_TRUE(page->deviceToPage(0, 0, int(page->width()), int(page->height()), 0, 0, 0, &x, &y));
        const QPointF corners[] = {{0, 0}, {595.28, 0}, {595.28, 841.89}, {0, 841.89}};
        EXPECT_NEAR(x, corners[i].x(), 1);
        EXPECT_NEAR(y, corners[i].y(), 1);
        // Text boxes too: the same text sits at the same page points on every turned page.
        const QRectF box = page->getTextPage()->getCharBox(0);
        EXPECT_NEAR(box.left(), 62.2, 0.5);
        EXPECT_NEAR(box.top(), 765.7, 0.5);
    }
}

// Pages of one document drawn on four threads at once come out byte for byte as drawn one after another on
// one thread: every page of real documents (text, turned pages, annotations, a CMYK image, links), in colour
// with annotations and in gray.
TEST(QPdfiumPageThreads, FourThreadsDrawTheSamePixelsAsOne)
{
    struct Case {
        const char *file;
        quint64 flags;
    };
    const Case cases[] = {
        {"pdf/outline_links.pdf", RenderOptions::DrawAnnotations},
        {"pdf/rotated_pages.pdf", 0},
        {"pdf/annotated.pdf", RenderOptions::DrawAnnotations},
        {"pdf/cmyk_image.pdf", RenderOptions::Grayscale},
        {"pdf/four_pages.pdf", RenderOptions::DrawAnnotations | RenderOptions::AliasedText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QPdfium pdf;
        ASSERT_EQ(pdf.loadFile(marvane::test::corpusPath(c.file)), QPdfium::Ready);
        RenderOptions options;
        options.renderFlags = c.flags;
        auto draw = [&](int index) {
            QPdfiumPage *page = pdf.page(index);
            return page ? page->image(QSize(int(page->width()), int(page->height())), options) : QImage();
        };
        const int count = pdf.pageCount();
        std::vector<QImage> one;
        for (int i = 0; i < count; ++i) {
            one.push_back(draw(i));
            ASSERT_FALSE(one.back().isNull()) << "page " << i;
        }
        // Each thread draws every page, starting at a different page, so that pages meet on threads.
        constexpr int kThreads = 4;
        std::vector<std::vector<QImage>> drawn(kThreads, std::vector<QImage>(size_t(count)));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int n = 0; n < count; ++n)
                    drawn[size_t(t)][size_t(n)] = draw((t + n) % count);
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        for (int t = 0; t < kThreads; ++t) {
            for (int n = 0; n < count; ++n) {
                const int page = (t + n) % count;
                EXPECT_TRUE(drawn[size_t(t)][size_t(n)] == one[size_t(page)]) << "thread " << t << " page " << page;
            }
        }
    }
}
