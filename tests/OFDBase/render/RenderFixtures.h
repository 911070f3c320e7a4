#pragma once
// One-page OFD packages for the renderer tests, drawn through the engine like the program draws them.

#include <memory>
#include <string>

#include <QImage>
#include <QSize>

#include "Engine/OFDFileHandler.h"
#include "RenderOptions.h"
#include "TestSupport.h"

namespace ofd {
class Page;
class QTRender;
class RenderResources;
}  // namespace ofd

namespace marvane::test {

// A document of one page of width x height millimetres. resources: children of the document's resource
// file (colour spaces, drawing parameters, fonts, multimedia, composite graphics); content: children of
// the page's "ofd:Content" (its layers). Further files go into files with names inside Doc_0/.
struct RenderPackage {
    std::string resources;
    std::string content;
    ZipEntries files;
    // Children of the page's annotation file ("ofd:Annot" elements); none when empty.
    std::string annotations;
    double width = 100;
    double height = 50;
};

// The package's bytes: a zip file.
std::string packageBytes(const RenderPackage &package);

// A layer element holding the objects.
std::string layer(const std::string &objects, const std::string &attributes = "");

class OpenedPage {
public:
    explicit OpenedPage(const RenderPackage &package);
    explicit OpenedPage(const QString &corpusFile);
    ofd::Page *page(int index = 0) const;
    int pageCount() const;
    ofd::OFDFileHandler *handler() const { return fileHandler.get(); }

    // Resources served in place of the package's own (not owned); null for the package's.
    void useResources(ofd::RenderResources *resources) { lent = resources; }

    // The page rendered into an image of the size, turned by quarter turns.
    QImage render(const QSize &size, int quarterTurns = 0, int index = 0) const;
    // The page drawn through the given painter (a recording one, for instance).
    void renderWith(ofd::QTRender &painter, const QSize &size, int quarterTurns = 0, int index = 0) const;

private:
    std::unique_ptr<ofd::OFDFileHandler> fileHandler;
    ofd::RenderResources *lent = nullptr;
};

}  // namespace marvane::test
