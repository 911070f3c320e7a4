// A page render under its caller's control and its budget: the caller can stop it, and a page that would
// take minutes or gigabytes comes back drawn in part, marked incomplete.
#include <thread>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Page.h"
#include "PdfFixtures.h"
#include "ScopedLimits.h"
#include "TestSupport.h"
#include "qpdfium.h"
#include "qpdfiumglobal.h"
#include "qpdfiumpage.h"
#include "qpdfpagetree.h"
#include "renderbudget.h"

using namespace torvic::test;

namespace {

// The first page of a PDF made of `bytes`, rendered as the program asks for it (150 dpi, annotations).
class ControlledRender {
public:
    explicit ControlledRender(const std::string &bytes) : written(bytes)
    {
        EXPECT_TRUE(written.written());
        EXPECT_EQ(pdf.loadFile(written.path()), QPdfium::Ready);
        if (QPdfiumPage *first = pdf.page(0))
            page = std::make_unique<ofd::pdf::Page>(first);
    }

    // References held to page 1's object: the document's own and those of whoever has it open.
    int pageObjectReferences()
    {
        fz_context *ctx = PdfiumGlobal::context();
        pdf_obj *object = keepPageObject(ctx, pdf.pdfDocument(), 0);
        const int references = pdf_obj_refs(ctx, object) - 1;
        pdf_drop_obj(ctx, object);
        return references;
    }

    QImage render(ofd::RenderControl &control)
    {
        RenderOptions options;
        options.renderFlags = RenderOptions::DrawAnnotations;
        return page ? page->renderControlled(QSize(1275, 1650), options, control) : QImage();
    }

private:
    TemporaryPdf written;
    QPdfium pdf;
    std::unique_ptr<ofd::pdf::Page> page;
};

int inkedPixels(const QImage &image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(line[x]) != 0;
    }
    return inked;
}

}  // namespace

// Thousands of Type 3 glyphs that each paint an image over most of the page: minutes of work for MuPDF, in
// which it never looks at its cookie. The render stops at its processor budget (set low here) and shows the
// glyphs drawn until then.
TEST(RenderBudget, GlyphsThatDrawImagesStopAtTheProcessorBudget)
{
    RenderBudget::Limits lowered = RenderBudget::kDefaultLimits;
    lowered.fixedSeconds = 0.3;
    lowered.secondsPerMegapixel = 0;
    const ScopedLimits limits(lowered);
    ControlledRender page(type3ImageGlyphsPdf(20000));
    ofd::RenderControl control;
    const QImage image = page.render(control);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(control.isIncomplete());
    EXPECT_GT(inkedPixels(image), 0);
}

// Sixty nested transparency groups would hold over a gigabyte; the render's allocations stop at its byte
// limit and the page comes back drawn in part.
TEST(RenderBudget, NestedGroupsStopAtTheMemoryLimit)
{
    ControlledRender page(nestedGroupsPdf(60));
    ofd::RenderControl control;
    const QImage image = page.render(control);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(control.isIncomplete());
}

// A render whose caller lets go (from another thread, while MuPDF is inside the glyphs) ends with no image.
TEST(RenderBudget, AbortFromAnotherThreadEndsTheRenderWithoutAnImage)
{
    ControlledRender page(type3ImageGlyphsPdf(20000));
    ofd::RenderControl control;
    std::thread caller([&control] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        control.abort();
    });
    const QImage image = page.render(control);
    caller.join();
    EXPECT_TRUE(image.isNull());
    EXPECT_FALSE(control.isIncomplete());
}

// A render its caller let go of before it began fails while loading its page (every allocation is refused),
// and the failed load leaves no reference to the page's object behind; the page draws afterwards.
TEST(RenderBudget, ARenderStoppedWhileItsPageLoadsHoldsNothingOfThePage)
{
    ControlledRender page(pagesPdf(1, {"10 10 m 200 200 l S"}));
    const int before = page.pageObjectReferences();
    for (int i = 0; i < 3; ++i) {
        ofd::RenderControl control;
        control.abort();
        EXPECT_TRUE(page.render(control).isNull());
    }
    EXPECT_EQ(page.pageObjectReferences(), before);
    ofd::RenderControl control;
    EXPECT_GT(inkedPixels(page.render(control)), 0);
}

// Real pages stay whole: the budget never bites them, and a control changes nothing of their pixels.
TEST(RenderBudget, RealPagesAreWholeAndDrawnAsWithoutAControl)
{
    for (const char *file : {"pdf/annotated.pdf", "pdf/cmyk_image.pdf", "pdf/four_pages.pdf"}) {
        SCOPED_TRACE(file);
        QPdfium pdf;
        ASSERT_EQ(pdf.loadFile(marvane::test::corpusPath(file)), QPdfium::Ready);
        for (int i = 0; i < pdf.pageCount(); ++i) {
            QPdfiumPage *pdfPage = pdf.page(i);
            ASSERT_NE(pdfPage, nullptr);
            ofd::pdf::Page page(pdfPage);
            RenderOptions options;
            options.renderFlags = RenderOptions::DrawAnnotations;
            const QSize size(int(pdfPage->width() * 2), int(pdfPage->height() * 2));
            ofd::RenderControl control;
            const QImage controlled = page.renderControlled(size, options, control);
            EXPECT_FALSE(control.isIncomplete()) << "page " << i;
            EXPECT_TRUE(controlled == page.render(size, options)) << "page " << i;
        }
    }
}

// The processor time a render may take grows with its pixels: with the limit lowered to nothing but a share
// for each pixel, a page of two thousand lines of text is cut short as a thumbnail (its contents alone take
// more than a thumbnail's share) and drawn whole at 600 dpi, where the same share of each pixel allows for
// them many times over.
TEST(RenderBudget, TheTimeLimitGrowsWithTheRendersPixels)
{
    std::string lines = "BT /F1 6 Tf ";
    for (int i = 0; i < 2000; ++i)
        lines += "1 0 0 1 " + std::to_string(20 + i % 5 * 110) + " " + std::to_string(20 + i / 5 % 100 * 7.5) +
                 " Tm (a line of text) Tj ";
    lines += "ET";
    const ScopedLimits limits({RenderBudget::kDefaultLimits.fixedBytes, RenderBudget::kDefaultLimits.bytesPerPixel, 0,
                         0.06});
    const QTemporaryDir dir;
    const QString path = dir.filePath("lines.pdf");
    ASSERT_TRUE(writeBytes(path, pagesPdf(1, {lines})));
    const struct {
        QSize size;
        bool whole;
    } cases[] = {{QSize(20, 26), false}, {QSize(5100, 6600), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.width());
        QPdfium pdf;
        ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
        // Loaded before, so that the budget meets the page's contents rather than its dictionary.
        ASSERT_NE(pdf.page(0)->getPageHolder(), nullptr);
        ofd::pdf::Page page(pdf.page(0));
        ofd::RenderControl control;
        EXPECT_FALSE(page.renderControlled(c.size, RenderOptions(), control).isNull());
        EXPECT_EQ(control.isIncomplete(), !c.whole);
    }
}

TEST(MuPdfAllocator, ABlockGrownAFewBytesAtATimeMovesOnlyAFewTimes)
{
    // MuPDF grows a text span 36 glyphs at a time; a page of a million glyphs must not copy its span once per
    // step (a fuzzed page took half a minute under the address sanitizer, whose realloc always moves).
    fz_context *ctx = PdfiumGlobal::threadContext();
    ASSERT_NE(ctx, nullptr);
    const size_t step = 36 * 32;
    void *block = nullptr;
    int moves = 0;
    for (size_t size = step; size <= 4000 * step; size += step) {
        void *grown = fz_realloc_no_throw(ctx, block, size);
        ASSERT_NE(grown, nullptr);
        if (block != nullptr && grown != block)
            ++moves;
        block = grown;
    }
    EXPECT_LE(moves, 40);
    // Asking for less than the block holds keeps it where it is.
    EXPECT_EQ(fz_realloc_no_throw(ctx, block, 3000 * step), block);
    fz_free(ctx, block);
}
