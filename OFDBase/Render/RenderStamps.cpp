// Seal pictures over the page: every signature whose stamp names this page shows its seal picture there,
// stretched into the stamp's Boundary and cut to its Clip. A riding seal (one seal spread over the edges of
// several pages) gives each page a stamp with the same picture and a Clip selecting that page's slice.

#include <exception>
#include <memory>

#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "NanoLog.h"
#include "Render/PictureUtil.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "Render/StampAnnotRender.h"
#include "Signatures/StampAnnotEntity.h"
#include "StrC.h"

namespace ofd {

void Render::renderStamps(const OFD_Rect &rect, const QTransform &pageMatrix)
{
    OFDFileHandler *handler = page->getFileHandler();
    if (handler == nullptr || StampAnnotRender::isRenderingSealPicture())
        return;
    for (const std::unique_ptr<StampAnnotEntity> &entity : handler->getStampAnnots()) {
        for (const StampAnnot &stamp : entity->getStampAnnots()) {
            if (stamp.getPageRef() == page->getID())
                RenderStampAnnot(rect, *entity, stamp, pageMatrix);
        }
    }
}

void Render::RenderStampAnnot(const OFD_Rect &rect, StampAnnotEntity &entity, const StampAnnot &stamp,
                              const QTransform &pageMatrix)
{
    try {
        const std::vector<unsigned char> bytes = entity.getImageByte();
        if (bytes.empty() || !painter)
            return;
        QImage picture;
        if (StrC::Equal(entity.getImgType(), "ofd", true)) {
            LOG_INFO << "Rendering  By OFD format";
            // The seal's page upright, at the resolution of the page image.
            RenderOptions upright = options;
            upright.rotation = 0;
            picture = StampAnnotRender(bytes).createImageByData(QSize(rect.width, rect.height), upright);
        } else {
            LOG_INFO << "Rendering  By Image format";
            picture = painter->imageFromData(bytes, true);
        }
        if (picture.isNull())
            return;
        LOG_INFO << "statrt Rendering OFD format stamps";

        const ST_Box boundary = stamp.getBoundary();
        if (boundary.width <= 0 || boundary.height <= 0)
            return;
        // Boundary millimetres to device pixels, then the picture stretched to fill the Boundary.
        const QTransform placement =
            QTransform::fromScale(boundary.width, boundary.height) * QTransform::fromTranslate(boundary.x, boundary.y) *
            pageMatrix;
        picture = PictureUtil::reducedFor(picture, placement);
        const QTransform matrix = QTransform::fromScale(1.0 / picture.width(), 1.0 / picture.height()) * placement;

        // The Clip is given relative to the Boundary's corner; only that part of the picture shows.
        const ST_Box clip = stamp.getClip();
        const bool clipped = !clip.isZero();
        if (clipped) {
            LOG_WARN << "clip stamps";
            QPainterPath area;
            area.addRect(QRectF(boundary.x + clip.x, boundary.y + clip.y, clip.width, clip.height));
            painter->setClipPath(pageMatrix.map(area));
        }
        painter->drawImage(0, 0, matrix, 1.0f, picture);
        if (clipped)
            painter->clearClip();
        LOG_INFO << "end Rendering OFD format stamps";
    } catch (const std::exception &) {
        LOG_INFO << "RenderStampAnnot exception";
    }
}

}  // namespace ofd
