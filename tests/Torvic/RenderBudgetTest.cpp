// A page render under its caller's control and its budget: the caller can stop it, and a page that would
// take minutes or gigabytes comes back drawn in part, marked incomplete.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "Page.h"
#include "PdfFixtures.h"
#include "ScopedLimits.h"
#include "TestSupport.h"
#include "qpdfium.h"
#include "imagemeter.h"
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

// Page 1 of the file drawn by MuPDF on its own (a context of its own, no budget), as the library draws it: ARGB32
// of `size` over a transparent background.
QImage drawnByMuPdfAlone(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        return QImage();
    const QByteArray file = path.toUtf8();
    unsigned char *samples = image.bits();
    const int stride = int(image.bytesPerLine());
    fz_document *doc = nullptr;
    fz_page *page = nullptr;
    fz_pixmap *pixmap = nullptr;
    fz_device *device = nullptr;
    const bool drawn = muTry(ctx, [&] {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, file.constData());
        page = fz_load_page(ctx, doc, 0);
        const fz_rect bounds = fz_bound_page(ctx, page);
        const fz_matrix ctm =
            fz_scale(float(size.width()) / (bounds.x1 - bounds.x0), float(size.height()) / (bounds.y1 - bounds.y0));
        pixmap = fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), size.width(), size.height(), nullptr, 1, stride,
                                         samples);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        fz_run_page(ctx, page, device, ctm, nullptr);
        fz_close_device(ctx, device);
    });
    muTry(ctx, [&] {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    });
    fz_drop_context(ctx);
    if (!drawn)
        return QImage();
    image.convertTo(QImage::Format_ARGB32);
    return image;
}

// Samples of a picture with detail everywhere: each row and column of every component its own.
std::string detailedSamples(int width, int height, int components)
{
    std::string samples(size_t(width) * size_t(height) * size_t(components), '\0');
    size_t at = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                samples[at++] = char((x * (c + 1) + y * (3 - c) + (x / 97) * (y / 89) * 37) & 0xFF);
    return samples;
}

// A palette of 256 colours as a PDF hexadecimal string.
std::string palette()
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex = "<";
    for (int i = 0; i < 256 * 3; ++i) {
        const int value = (i * 53 + i / 3 * 7) & 0xFF;
        hex += digits[value >> 4];
        hex += digits[value & 15];
    }
    return hex + ">";
}

std::string jpegBytes(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x * 255 / width, y * 255 / height, (x / 50 + y / 50) % 2 ? 200 : 40);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    return bytes.toStdString();
}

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
    const ScopedLimits limits(onlySeconds(0.3));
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
// them many times over, on a busy machine too.
TEST(RenderBudget, TheTimeLimitGrowsWithTheRendersPixels)
{
    std::string lines = "BT /F1 6 Tf ";
    for (int i = 0; i < 2000; ++i)
        lines += "1 0 0 1 " + std::to_string(20 + i % 5 * 110) + " " + std::to_string(20 + i / 5 % 100 * 7.5) +
                 " Tm (a line of text) Tj ";
    lines += "ET";
    RenderBudget::Limits perPixel = RenderBudget::kDefaultLimits;
    perPixel.fixedSeconds = 0;
    perPixel.secondsPerMegapixel = 0.3;
    const ScopedLimits limits(perPixel);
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

// Large images are decoded under the render's budget, through a stream of the library's own between MuPDF's
// decoders and its reduction to the size drawn: the pixels are those MuPDF draws on its own, whether the image
// is reduced, cut to the part on the page, inverted by its decode array, a stencil mask or indexed.
TEST(RenderBudget, LargeImagesAreDrawnAsMuPdfDrawsThem)
{
    const std::string whole = "q 612 0 0 792 0 0 cm /Im Do Q";
    const struct {
        const char *name;
        std::string pdf;
    } cases[] = {
        {"flate RGB over the page",
         imagePagePdf(whole, 3000, 2000, "/DeviceRGB", 8, zlibBytes(detailedSamples(3000, 2000, 3)), "/FlateDecode")},
        {"flate gray inverted, mostly off the page",
         imagePagePdf("q 2000 0 0 1600 -300 -500 cm /Im Do Q", 5000, 4000, "/DeviceGray", 8,
                      zlibBytes(detailedSamples(5000, 4000, 1)), "/FlateDecode", "/Decode [1 0]")},
        {"JPEG shown small", imagePagePdf("q 300 0 0 225 100 100 cm /Im Do Q", 4000, 3000, "/DeviceRGB", 8,
                                          jpegBytes(4000, 3000), "/DCTDecode")},
        {"stencil mask", imagePagePdf("1 0 0 rg " + whole, 16384, 8192, "", 1,
                                      zlibBytes(detailedSamples(16384 / 8, 8192, 1)), "/FlateDecode",
                                      "/ImageMask true")},
        {"indexed", imagePagePdf(whole, 4800, 3600,
                                 "[/Indexed /DeviceRGB 255 " + palette() + "]", 8,
                                 zlibBytes(detailedSamples(4800, 3600, 1)), "/FlateDecode")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryPdf written(c.pdf);
        ASSERT_TRUE(written.written());
        QPdfium pdf;
        ASSERT_EQ(pdf.loadFile(written.path()), QPdfium::Ready);
        const QSize size(612, 792);
        const unsigned long long before = RenderBudget::decodedBytes();
        const QImage ours = pdf.page(0)->image(size, RenderOptions());
        EXPECT_GT(RenderBudget::decodedBytes(), before) << "decoded through the meter";
        const QImage alone = drawnByMuPdfAlone(written.path(), size);
        ASSERT_FALSE(ours.isNull());
        ASSERT_EQ(ours.size(), alone.size());
        EXPECT_TRUE(ours == alone);
        EXPECT_GT(inkedPixels(ours), 0);
    }
}

// A 32768 x 32768 image of one gray, a gigabyte of samples from a megabyte of file: MuPDF decompresses all of it
// in one call to draw it reduced. Its caller's abort ends the decode within a piece of it.
TEST(RenderBudget, AnAbortEndsALargeImagesDecodeWithinAPiece)
{
    ControlledRender page(
        imagePagePdf("q 612 0 0 792 0 0 cm /Im Do Q", 32768, 32768, "/DeviceGray", 8, zlibZeros(1024), "/FlateDecode"));
    ofd::RenderControl control;
    const unsigned long long start = RenderBudget::decodedBytes();
    std::atomic<bool> done{false};
    unsigned long long atAbort = 0;
    std::thread caller([&] {
        while (!done.load() && RenderBudget::decodedBytes() == start)
            std::this_thread::yield();
        control.abort();
        atAbort = RenderBudget::decodedBytes();
    });
    const QImage image = page.render(control);
    done.store(true);
    caller.join();
    EXPECT_TRUE(image.isNull());
    EXPECT_GT(atAbort, start) << "aborted while decoding";
    EXPECT_LE(RenderBudget::decodedBytes() - atAbort, 4u << 20) << "decoded after the abort";
}

// The same image under a processor budget of a twentieth of a second that its decoded samples do not add to, or
// under a bound of 64 MB of samples: the decode stops there, long before the end of its samples, and the page
// comes back incomplete. The bound counts bytes, so it stops every run at the same piece.
TEST(RenderBudget, ALargeImagesDecodeStopsAtTheRendersBudget)
{
    RenderBudget::Limits fewSamples = RenderBudget::kDefaultLimits;
    fewSamples.mostDecodedBytes = size_t(64) << 20;
    const struct {
        const char *name;
        RenderBudget::Limits limits;
    } cases[] = {{"processor time", onlySeconds(0.05)}, {"decoded samples", fewSamples}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedLimits limits(c.limits);
        ControlledRender page(imagePagePdf("q 612 0 0 792 0 0 cm /Im Do Q", 32768, 32768, "/DeviceGray", 8,
                                           zlibZeros(1024), "/FlateDecode"));
        ofd::RenderControl control;
        const unsigned long long start = RenderBudget::decodedBytes();
        const QImage image = page.render(control);
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(control.isIncomplete());
        const unsigned long long decoded = RenderBudget::decodedBytes() - start;
        EXPECT_GT(decoded, 0u);
        EXPECT_LT(decoded, 1ull << 30);
        if (c.limits.mostDecodedBytes < RenderBudget::kDefaultLimits.mostDecodedBytes) {
            EXPECT_GT(decoded, c.limits.mostDecodedBytes);
            EXPECT_LE(decoded, c.limits.mostDecodedBytes + (4u << 20)) << "stopped within a piece of the bound";
        }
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
