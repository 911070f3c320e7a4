/*
 * Builds a one-page OFD package in memory, opens it through the engine's file handler and draws
 * its pages for the tests. The XML parts assembled from a RenderPackage are zipped and handed to
 * the handler as bytes, while a corpus file is opened by its path. Drawing then takes one of two
 * routes: straight to an image, or through a Render object bound to a painter, which is also how
 * lent resources reach the renderer. Resources must therefore be lent before the drawing call they
 * are meant for.
 */
#include "RenderFixtures.h"

#include <gtest/gtest.h>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "basicStructure/ST_Base.h"

namespace marvane::test {

namespace {

const char *const kHeader = R"(<?xml version="1.0" encoding="UTF-8"?>)";
const char *const kNamespace = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

// Caller text is pasted in unescaped, so it must already be well-formed XML with the ofd prefix.
// IDs 1 and 999 are taken here by the page and the colour space, and layer() takes 2.
ZipEntries entriesOf(const RenderPackage &package)
{
    const std::string box = "0 0 " + ofd::ST_Base::fmt(package.width) + " " + ofd::ST_Base::fmt(package.height);
    ZipEntries entries = {
        {"OFD.xml", std::string(kHeader) + "<ofd:OFD" + kNamespace +
                        R"( Version="1.1" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>render</ofd:DocID>)"
                        "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>"},
        {"Doc_0/Document.xml",
         std::string(kHeader) + "<ofd:Document" + kNamespace + "><ofd:CommonData><ofd:MaxUnitID>1000</ofd:MaxUnitID>" +
             "<ofd:PageArea><ofd:PhysicalBox>" + box + "</ofd:PhysicalBox></ofd:PageArea>" +
             "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes></ofd:CommonData>" +
             R"(<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages>)" +
             (package.annotations.empty() ? "" : "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>") +
             "</ofd:Document>"},
        {"Doc_0/DocumentRes.xml", std::string(kHeader) + "<ofd:Res" + kNamespace + ">" + package.resources +
                                      // An entry the resource reader recognises, so that the file is kept.
                                      R"(<ofd:ColorSpaces><ofd:ColorSpace ID="999" Type="RGB"/></ofd:ColorSpaces>)"
                                      "</ofd:Res>"},
        {"Doc_0/Pages/Page_0/Content.xml", std::string(kHeader) + "<ofd:Page" + kNamespace + "><ofd:Area>" +
                                               "<ofd:PhysicalBox>" + box + "</ofd:PhysicalBox></ofd:Area>" +
                                               "<ofd:Content>" + package.content + "</ofd:Content></ofd:Page>"},
    };
    // Document.xml names Annotations.xml under this same condition; change both together, or the
    // document points at an entry that does not exist.
    if (!package.annotations.empty()) {
        entries["Doc_0/Annots/Annotations.xml"] =
            std::string(kHeader) + "<ofd:Annotations" + kNamespace +
            R"(><ofd:Page PageID="1"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>)";
        entries["Doc_0/Annots/Page_0/Annotation.xml"] =
            std::string(kHeader) + "<ofd:PageAnnot" + kNamespace + ">" + package.annotations + "</ofd:PageAnnot>";
    }
    // Added last, so a file named like a generated part, such as "DocumentRes.xml", replaces that
    // part.
    for (const auto &[name, bytes] : package.files)
        entries["Doc_0/" + name] = bytes;
    return entries;
}

}  // namespace

std::string packageBytes(const RenderPackage &package)
{
    return buildZip(entriesOf(package));
}

std::string layer(const std::string &objects, const std::string &attributes)
{
    // The ID is fixed, so a test with two layers writes the second by hand with another ID.
    return R"(<ofd:Layer ID="2" )" + attributes + ">" + objects + "</ofd:Layer>";
}

OpenedPage::OpenedPage(const RenderPackage &package) : fileHandler(std::make_unique<ofd::OFDFileHandler>())
{
    const std::string zip = packageBytes(package);
    // A failed open is recorded as a test failure but does not stop the test; page() and
    // pageCount() allow for there being no document.
    EXPECT_TRUE(fileHandler->openFile(std::vector<unsigned char>(zip.begin(), zip.end())));
}

OpenedPage::OpenedPage(const QString &corpusFile) : fileHandler(std::make_unique<ofd::OFDFileHandler>())
{
    EXPECT_TRUE(fileHandler->openFile(corpusPath(corpusFile).toStdString())) << corpusFile.toStdString();
}

// Gives null for an index outside the document, negative ones included. The pointer does not own
// the page, so keep the OpenedPage alive while using it.
ofd::Page *OpenedPage::page(int index) const
{
    ofd::Document *document = fileHandler->currentDocument();
    if (!document || index < 0 || index >= int(document->getPages().size()))
        return nullptr;
    return document->getPages()[std::size_t(index)].get();
}

int OpenedPage::pageCount() const
{
    ofd::Document *document = fileHandler->currentDocument();
    return document ? int(document->getPages().size()) : 0;
}

QImage OpenedPage::render(const QSize &size, int quarterTurns, int index) const
{
    if (!lent) {
        RenderOptions options;
        // The mask keeps the low three bits and does not wrap at four turns: 5 stays 5, 8 becomes
        // 0 and -1 becomes 7.
        options.rotation = quint64(quarterTurns) & 7;
        return ofd::Render::renderPageImage(page(index), size, options);
    }
    ofd::QTRender painter;
    renderWith(painter, size, quarterTurns, index);
    return painter.saveToImage(ofd::OFD_Size{});
}

void OpenedPage::renderWith(ofd::QTRender &painter, const QSize &size, int quarterTurns, int index) const
{
    RenderOptions options;
    options.rotation = quint64(quarterTurns) & 7;
    ofd::Render render(page(index), options);
    render.setProvider(&painter);
    // Passed on only when set, so that null leaves the renderer with the resources it finds
    // itself.
    if (lent)
        render.setResources(lent);
    render.createBitmap(size);
    render.renderPage(0, 0, size.width(), size.height());
}

}  // namespace marvane::test
