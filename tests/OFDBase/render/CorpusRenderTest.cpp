// Every page of every real OFD document renders (no crash, no hang, an image of the asked size), and the
// first page of each is written at 96 dpi to render_output/ beside the test program, for a person to look at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Render/Render.h"
#include "TestSupport.h"
#include "basicStructure/CT_GraphicUnit.h"
#include "basicStructure/CT_PageBlock.h"

namespace {

// Pixels of a page at a resolution: millimetres / 25.4 x dpi, at least one.
QSize pixelsAt(const QSizeF &millimetres, double dpi)
{
    return QSize(std::max(1, qRound(millimetres.width() / 25.4 * dpi)),
                 std::max(1, qRound(millimetres.height() / 25.4 * dpi)));
}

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
    ASSERT_GT(files.size(), 20);
    QDir output(QDir(QCoreApplication::applicationDirPath()).filePath("render_output"));
    output.mkpath(".");
    int pages = 0;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        ofd::OFDFileHandler handler;
        if (!handler.openFile(corpus.filePath(name).toStdString())) {
            EXPECT_TRUE(name == "not_a_zip.ofd" || name == "missing_ofd_xml.ofd") << "only the broken files fail";
            continue;
        }
        ofd::Document *document = handler.currentDocument();
        ASSERT_NE(document, nullptr);
        for (std::size_t index = 0; index < document->getPages().size(); ++index) {
            ofd::Page *page = document->getPages()[index].get();
            const QSize size = pixelsAt(QSizeF(page->getPageSize()), 96);
            const QImage image = ofd::Render::renderPageImage(page, size, RenderOptions());
            ASSERT_EQ(image.size(), size) << "page " << index;
            ++pages;
            if (index == 0) {
                EXPECT_GT(inkedPixels(image), 50) << "the first page shows something";
                image.save(output.filePath(QFileInfo(name).completeBaseName() + ".png"));
            }
        }
    }
    EXPECT_GT(pages, 40);
    std::printf("rendered %d pages; first pages in %s\n", pages, qPrintable(output.absolutePath()));
}

namespace {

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
    EXPECT_EQ(clipped, 10);
}
