#include "Render/StampAnnotRender.h"

#include <memory>

#include "Engine/OFDFileHandler.h"
#include "Font/FontsManager.h"
#include "IDocument.h"
#include "IPage.h"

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

QImage StampAnnotRender::createImageByData(const QSize &size, const RenderOptions &options)
{
    if (packageBytes.empty())
        return QImage();
    auto handler = std::make_shared<OFDFileHandler>();
    if (!handler->openFile(packageBytes))
        return QImage();
    QImage picture;
    if (IDocument *document = handler->getCurrDoc()) {
        if (IPage *page = document->findPageByNo(0)) {
            const SealPictureScope scope;
            picture = page->render(size, options);
        }
    }
    // The fonts embedded in the seal package belong to this handler alone.
    FontsManager::getInstance()->releaseDocumentFonts(handler.get());
    return picture;
}

}  // namespace ofd
