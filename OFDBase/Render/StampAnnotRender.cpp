#include "Render/StampAnnotRender.h"

#include <memory>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Font/FontsManager.h"
#include "Render/Render.h"
#include "RenderControl.h"

namespace ofd {

namespace {

// Seal packages being rendered on this thread; seal rendering runs inside the page render that needs it.
thread_local int sealPictureDepth = 0;

class SealPictureScope {
public:
    SealPictureScope() { ++sealPictureDepth; }
    ~SealPictureScope() { --sealPictureDepth; }
    SealPictureScope(const SealPictureScope &) = delete;
    SealPictureScope &operator=(const SealPictureScope &) = delete;
};

}  // namespace

StampAnnotRender::StampAnnotRender(const std::vector<unsigned char> &bytes) : packageBytes(bytes) {}

bool StampAnnotRender::isRenderingSealPicture()
{
    return sealPictureDepth > 0;
}

QImage StampAnnotRender::createImageByData(const QSize &size, const RenderOptions &options, RenderControl &control)
{
    const double pixels = double(size.width()) * size.height();
    RenderMeter meter(control, RenderMeter::budgetFor(pixels), pixels);
    return createImageByData(size, options, meter);
}

QImage StampAnnotRender::createImageByData(const QSize &size, const RenderOptions &options, RenderMeter &meter)
{
    if (packageBytes.empty())
        return QImage();
    auto handler = std::make_shared<OFDFileHandler>();
    if (!handler->openFile(packageBytes))
        return QImage();
    QImage picture;
    Document *document = handler->currentDocument();
    if (document && !document->getPages().empty()) {
        const SealPictureScope scope;
        Page *page = document->getPages().front().get();
        // The seal's page spends what the render it is drawn for has left, and stops when that one is aborted.
        RenderMeter sealMeter(meter, meter.left());
        picture = page->getPageSize().isEmpty() ? page->render(size, options)
                                                : Render::renderPageImage(page, size, options, sealMeter);
        meter.charge(sealMeter.spent());
        // A seal's page its budget cut short is no picture to show.
        if (sealMeter.stopped())
            picture = QImage();
    }
    // The fonts embedded in the seal package belong to this handler alone.
    FontsManager::getInstance()->releaseDocumentFonts(handler.get());
    return picture;
}

}  // namespace ofd
