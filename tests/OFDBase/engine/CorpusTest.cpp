// Every real OFD document of the corpus opens with the documents and pages its manifest lists, and its
// pages parse into layers with page objects.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "IFileHandler.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_Text.h"
#include "TestSupport.h"

using namespace marvane::test;

namespace {

// Checks the reader against real OFD documents. The first test is driven by the corpus manifest:
// each OFD row becomes a record of expected counts, and a new handler opens the file and is
// compared with it. The other tests name their files and follow objects on the pages to
// signatures, images and fonts. Pages belong to the document of an open handler, so each handler
// outlives the loops over its pages.
struct CorpusFile {
    QString path;
    // A row that states no count keeps -1, so the comparison with the opened document fails
    // instead of being skipped.
    int pages = -1;
    int docBodies = -1;
    bool broken = false;
};

// The OFD rows of the manifest with their page and document counts.
std::vector<CorpusFile> corpusOfdFiles()
{
    std::vector<CorpusFile> files;
    QFile manifest(corpusDir() + "/MANIFEST.tsv");
    // An unreadable manifest gives an empty list, which the minimum of 20 files in the test turns
    // into a failure.
    if (!manifest.open(QIODevice::ReadOnly))
        return files;
    QTextStream in(&manifest);
    // The first line is dropped as the header row.
    in.readLine();
    const QRegularExpression pages("pages=(\\d+)"), bodies("docbodies=(\\d+)");
    while (!in.atEnd()) {
        const QStringList columns = in.readLine().split('\t');
        // The size test comes first because the fifth column, index 4, is read below.
        if (columns.size() < 5 || !columns[0].startsWith("ofd/"))
            continue;
        CorpusFile file;
        file.path = columns[0];
        file.broken = columns[4].contains("ERROR") || columns[4].contains("MALFORMED");
        // For example, "pages=11 docbodies=1" in the fifth column gives 11 pages and 1 document.
        if (const auto match = pages.match(columns[4]); match.hasMatch())
            file.pages = match.captured(1).toInt();
        if (const auto match = bodies.match(columns[4]); match.hasMatch())
            file.docBodies = match.captured(1).toInt();
        files.push_back(file);
    }
    return files;
}

size_t countObjects(const ofd::Page &page)
{
    size_t count = 0;
    // Counts the entries each layer lists itself, without descending into an entry.
    for (const auto &layer : page.getContent()->getLayers())
        count += layer->getPageBlocks().size();
    return count;
}

}  // namespace

TEST(Corpus, EveryOfdOpensWithItsDocumentsAndPages)
{
    const std::vector<CorpusFile> files = corpusOfdFiles();
    // Without this floor an empty list would let the loop pass with nothing checked.
    ASSERT_GE(files.size(), 20u);
    for (const CorpusFile &file : files) {
        SCOPED_TRACE(file.path.toStdString());
        std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
        const bool opened = handler->openFile(corpusPath(file.path).toStdString());
        // A row marked as an error or malformed has to be refused; its counts are not looked at.
        if (file.broken) {
            EXPECT_FALSE(opened);
            continue;
        }
        ASSERT_TRUE(opened);
        ASSERT_NE(handler->getCurrDoc(), nullptr);
        EXPECT_EQ(handler->getDocCount(), file.docBodies);
        EXPECT_EQ(handler->getCurrDoc()->getPageCount(), file.pages);
        // The cast is unchecked and is needed for getPages, which gives the parsed pages.
        auto *document = static_cast<ofd::Document *>(handler->getCurrDoc());
        size_t objects = 0;
        // The sum runs over the whole document, so a single blank page among others does not fail.
        for (const auto &page : document->getPages())
            objects += countObjects(*page);
        EXPECT_GT(objects, 0u);
        handler->closeFile();
    }
}

TEST(Corpus, SignedDocumentsReportTheirSignatureList)
{
    for (const char *path : {"ofd/seal_v4.ofd", "ofd/two_seals.ofd", "ofd/sign_raw_sm2.ofd", "ofd/riding_seal.ofd"}) {
        std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
        ASSERT_TRUE(handler->openFile(corpusPath(path).toStdString())) << path;
        EXPECT_TRUE(handler->hasSignature()) << path;
    }
    // The counterpart: a document without signatures must not report any.
    std::unique_ptr<ofd::IFileHandler> plain(ofd::GetOFDObject());
    ASSERT_TRUE(plain->openFile(corpusPath("ofd/helloworld.ofd").toStdString()));
    EXPECT_FALSE(plain->hasSignature());
}

TEST(Corpus, ResourcesOfRealDocumentsAreFoundByID)
{
    std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
    ASSERT_TRUE(handler->openFile(corpusPath("ofd/jpeg_images.ofd").toStdString()));
    auto *ofdHandler = static_cast<ofd::OFDFileHandler *>(handler.get());
    auto *document = ofdHandler->currentDocument();
    size_t images = 0;
    for (const auto &page : document->getPages()) {
        for (const auto &layer : page->getContent()->getLayers()) {
            for (const auto &entry : layer->getPageBlocks()) {
                // Entries of other kinds give a null result and are passed over.
                auto image = ofd::CT_PageBlock::objectAs<ofd::CT_Image>(entry);
                if (!image)
                    continue;
                std::vector<unsigned char> bytes;
                EXPECT_TRUE(ofdHandler->getImageBufferByObject(image.get(), bytes));
                // Stops the test before the two index reads below could run past a short buffer.
                ASSERT_GT(bytes.size(), 2u);
                EXPECT_EQ(bytes[0], 0xFF);  // a JPEG
                EXPECT_EQ(bytes[1], 0xD8);
                ++images;
            }
        }
    }
    // The exact count keeps the test from passing when no image object is met.
    EXPECT_EQ(images, 2u);
}

TEST(Corpus, FontsOfTextObjectsAreFoundAndEmbeddedOnesHaveBytes)
{
    for (const char *path : {"ofd/embedded_fonts_annots.ofd", "ofd/eleven_pages_font.ofd", "ofd/helloworld.ofd"}) {
        SCOPED_TRACE(path);
        ofd::OFDFileHandler handler;
        ASSERT_TRUE(handler.openFile(corpusPath(path).toStdString()));
        size_t texts = 0, embedded = 0;
        for (const auto &page : handler.currentDocument()->getPages()) {
            for (const auto &layer : page->getContent()->getLayers()) {
                for (const auto &entry : layer->getPageBlocks()) {
                    const auto text = ofd::CT_PageBlock::objectAs<ofd::CT_Text>(entry);
                    if (!text)
                        continue;
                    ++texts;
                    ofd::CT_Font font;
                    ASSERT_TRUE(handler.getFont(text->getFont(), font)) << "font " << text->getFont().value;
                    // A font without a font file is legitimate, so bytes are demanded only where a
                    // file is named.
                    if (font.getFontFile().isValid()) {
                        EXPECT_FALSE(handler.fetchFontRaw(font).empty()) << font.getFontFile().getOriginalLocPath();
                        ++embedded;
                    }
                }
            }
        }
        EXPECT_GT(texts, 0u);
        // The two other documents must reach the byte check at least once.
        if (std::string(path) != "ofd/helloworld.ofd")
            EXPECT_GT(embedded, 0u);
    }
}
