// Every page of every real OFD document renders (no crash, no hang, an image of the asked size), and the
// first page of each is written at 96 dpi to render_output/ beside the test program, for a person to look at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Render/Render.h"
#include "RenderControl.h"
#include "TestSupport.h"
#include "basicStructure/CT_GraphicUnit.h"
#include "basicStructure/CT_PageBlock.h"

namespace {

// Pixels of a page at a resolution: millimetres / 25.4 x dpi, at least one.
QSize pixelsAt(const QSizeF &millimetres, double dpi)
{
    // An A4 page of 210 x 297 mm at 96 dpi gives 793.7 x 1122.5, rounded to 794 x 1123. The floor
    // of one keeps a tiny page from asking for an image of no size.
    return QSize(std::max(1, qRound(millimetres.width() / 25.4 * dpi)),
                 std::max(1, qRound(millimetres.height() / 25.4 * dpi)));
}

// Samples every second pixel of every second row, about a quarter of the image, and counts those
// not fully transparent. It needs a render over a transparent background: on an opaque one every
// sample would count as ink.
int inkedPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ink += qAlpha(image.pixel(x, y)) != 0;
    return ink;
}

}  // namespace

TEST(CorpusRender, EveryPageOfEveryDocumentRenders)
{
    const QDir corpus(marvane::test::corpusPath("ofd"));
    const QStringList files = corpus.entryList({"*.ofd"}, QDir::Files, QDir::Name);
    // A missing or empty corpus folder lists no files, and the loop below would then check
    // nothing.
    ASSERT_GT(files.size(), 20);
    QDir output(QDir(QCoreApplication::applicationDirPath()).filePath("render_output"));
    // QImage::save creates no folders, so this one has to exist before the first page is written.
    output.mkpath(".");
    int pages = 0;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        ofd::OFDFileHandler handler;
        if (!handler.openFile(corpus.filePath(name).toStdString())) {
            // A file that does not open is accepted only under these two names; any other name
            // fails the test, and the loop still goes on to the next file.
            EXPECT_TRUE(name == "not_a_zip.ofd" || name == "missing_ofd_xml.ofd") << "only the broken files fail";
            continue;
        }
        ofd::Document *document = handler.currentDocument();
        ASSERT_NE(document, nullptr);
        for (std::size_t index = 0; index < document->getPages().size(); ++index) {
            ofd::Page *page = document->getPages()[index].get();
            const QSize size = pixelsAt(QSizeF(page->getPageSize()), 96);
            const QImage image = ofd::Render::renderPageImage(page, size, RenderOptions());
            // A wrong size ends the whole test here, so the files after this one are not rendered.
            ASSERT_EQ(image.size(), size) << "page " << index;
            ++pages;
            if (index == 0) {
                // The count is of samples, so 50 of them stand for roughly 200 inked pixels.
                EXPECT_GT(inkedPixels(image), 50) << "the first page shows something";
                // Only the last suffix is dropped: a.b.ofd is written as a.b.png.
                image.save(output.filePath(QFileInfo(name).completeBaseName() + ".png"));
            }
        }
    }
    EXPECT_GT(pages, 40);
    std::printf("rendered %d pages; first pages in %s\n", pages, qPrintable(output.absolutePath()));
}

// A real page spends a small part of its render's work budget, even at 150 dpi, where fills and pictures cost
// more than at the screen's resolution.
TEST(CorpusRender, NoPageComesNearTheWorkBudget)
{
    const QDir corpus(marvane::test::corpusPath("ofd"));
    ofd::RenderMeter::Units most = 0;
    QString heaviest;
    for (const QString &name : corpus.entryList({"*.ofd"}, QDir::Files, QDir::Name)) {
        ofd::OFDFileHandler handler;
        if (!handler.openFile(corpus.filePath(name).toStdString()))
            continue;
        const auto &pages = handler.currentDocument()->getPages();
        for (std::size_t index = 0; index < pages.size(); ++index) {
            // A new control and meter for each page keep spent() the cost of that page alone, not
            // a running sum over the document.
            ofd::RenderControl control;
            ofd::RenderMeter meter(control);
            ofd::Render::renderPageImage(pages[index].get(), pixelsAt(QSizeF(pages[index]->getPageSize()), 150),
                                         RenderOptions(), meter);
            EXPECT_FALSE(control.isIncomplete()) << name.toStdString() << " page " << index + 1;
            if (meter.spent() > most) {
                most = meter.spent();
                heaviest = name + " page " + QString::number(index + 1);
            }
        }
    }
    // The limit is a quarter of the budget, so a change that makes rendering dearer fails here
    // well before real pages would run out. The message names the page to look at.
    EXPECT_LT(most, ofd::RenderMeter::kPageBudget / 4) << heaviest.toStdString();
    std::printf("the heaviest page, %s, spends %lld of %lld units at 150 dpi\n", qPrintable(heaviest),
                static_cast<long long>(most), static_cast<long long>(ofd::RenderMeter::kPageBudget));
}

namespace {

// Walks nested blocks depth first and counts objects that have clips, not the clips themselves: an
// object with three clips adds one. A block adds only what its contents add.
int clippedObjects(const ofd::CT_PageBlock &block)
{
    int count = 0;
    for (const ofd::CT_PageBlock::Entry &entry : block.getPageBlocks()) {
        if (auto nested = std::dynamic_pointer_cast<ofd::CT_PageBlock>(entry.second))
            count += clippedObjects(*nested);
        else if (auto unit = std::dynamic_pointer_cast<ofd::CT_GraphicUnit>(entry.second))
            count += !unit->getClips().empty();
    }
    return count;
}

}  // namespace

TEST(CorpusRender, ClipAreasAreReadWithTheirObjects)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/path_unstd.ofd").toStdString()));
    ofd::Document *document = handler.currentDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_FALSE(document->getPages().empty());
    int clipped = 0;
    for (const auto &layer : document->getPages()[0]->getContent()->getLayers())
        clipped += clippedObjects(*layer);
    // The count is exact, so clips lost in reading and clips given to objects that have none both
    // show up.
    EXPECT_EQ(clipped, 10);
}

// Printing draws a page straight over white paper: the first page of every document comes out as its
// transparent render laid over white, within the rounding of compositing twice (seals, pictures and
// watermarks included).
TEST(CorpusRender, PaperRenderIsTheRenderLaidOverWhite)
{
    const QDir corpus(marvane::test::corpusPath("ofd"));
    int compared = 0;
    for (const QString &name : corpus.entryList({"*.ofd"}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        ofd::OFDFileHandler handler;
        if (!handler.openFile(corpus.filePath(name).toStdString()))
            continue;
        ofd::Page *page = handler.currentDocument()->getPages().front().get();
        const QSize size = pixelsAt(QSizeF(page->getPageSize()), 96);
        QImage laid(size, QImage::Format_RGB32);
        laid.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so painting on the image is
        // finished before its pixels are read below.
        QPainter(&laid).drawImage(0, 0, ofd::Render::renderPageImage(page, size, RenderOptions()));
        // The paper has to be RGB32 and already white: the page is drawn over what the image
        // holds, and an ARGB32 image is refused, as the end of this test shows.
        QImage paper(size, QImage::Format_RGB32);
        paper.fill(Qt::white);
        ofd::RenderControl control;
        ASSERT_TRUE(page->renderOnPaper(paper, RenderOptions(), control));
        EXPECT_FALSE(control.isIncomplete());
        // 64 bits, because at up to 255 a pixel the sum could pass a 32-bit int from about 8.4
        // million pixels on.
        qint64 total = 0;
        int worst = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = laid.pixel(x, y);
                const QRgb b = paper.pixel(x, y);
                // A pixel's difference is that of its worst channel: (10, 20, 30) against (12, 20,
                // 27) counts as 3.
                const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                                 std::abs(qBlue(a) - qBlue(b))});
                total += difference;
                worst = std::max(worst, difference);
            }
        }
        // The mean catches a slight shift over the whole page, the worst pixel a small spot that
        // the mean would hide. On a page of 794 x 1123 the differences have to add up to less than
        // 445,831.
        EXPECT_LT(total / (double(size.width()) * size.height()), 0.5);
        EXPECT_LE(worst, 4);
        ++compared;
    }
    // Files that do not open are skipped above without a failure, so this makes sure enough pages
    // were really compared.
    EXPECT_GT(compared, 20);
    // Another kind of image is refused and left as it was.
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(corpus.filePath("eleven_pages_font.ofd").toStdString()));
    QImage argb(QSize(20, 20), QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    ofd::RenderControl control;
    EXPECT_FALSE(handler.currentDocument()->getPages().front()->renderOnPaper(argb, RenderOptions(), control));
    // Still 0, so the refusal came before anything was filled or drawn at this pixel.
    EXPECT_EQ(argb.pixel(5, 5), 0u);
}
