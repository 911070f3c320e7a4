// Seal pictures over the page: every signature whose stamp names this page shows its seal picture there,
// stretched into the stamp's Boundary and cut to its Clip. A riding seal (one seal spread over the edges of
// several pages) gives each page a stamp with the same picture and a Clip selecting that page's slice.

#include <exception>
#include <memory>
#include <utility>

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
    // Signatures may share one seal picture (a Signatures.xml can name one signature many times): each picture
    // is decoded once per render. Only the signed values of this page's stamps are read, once per package, each
    // on its own signature's bound (SealStamps), so that no signature's reading takes from another's stamp; the
    // stamps are drawn as far as this render's budget goes.
    SealPictures pictures;
    for (const std::shared_ptr<StampAnnotEntity> &entity : handler->stampsOnPage(page->getID(), &meter->control())) {
        for (const StampAnnot &stamp : entity->getStampAnnots()) {
            if (stamp.getPageRef() != page->getID())
                continue;
            if (!meter->charge(RenderMeter::kStampCost))
                return;
            RenderStampAnnot(rect, sealPicture(pictures, *entity, rect), stamp, pageMatrix, pictures);
        }
    }
}

const QImage &Render::sealPicture(SealPictures &pictures, StampAnnotEntity &entity, const OFD_Rect &rect)
{
    const auto met = pictures.byPicture.find(entity.sharedPicture());
    if (met != pictures.byPicture.end())
        return *met->second;
    std::pair<std::string, std::vector<unsigned char>> key{entity.getImgType(), entity.getImageByte()};
    const auto known = pictures.decoded.find(key);
    if (known != pictures.decoded.end())
        return *(pictures.byPicture[entity.sharedPicture()] = &known->second);
    QImage picture;
    try {
        if (!key.second.empty() && painter) {
            if (StrC::Equal(key.first, "ofd", true)) {
                LOG_INFO << "Rendering  By OFD format";
                // The seal's page upright, at the resolution of the page image, within what this render has left.
                RenderOptions upright = options;
                upright.rotation = 0;
                const QSize size(rect.width, rect.height);
                picture = StampAnnotRender(key.second).createImageByData(size, upright, *meter);
            } else {
                LOG_INFO << "Rendering  By Image format";
                // Charged by the size its header gives before it is decoded; by what it decoded to otherwise.
                const QSize size = PictureUtil::headerOf(key.second).size;
                if (!size.isValid() || meter->chargeArea(double(size.width()) * size.height()))
                    picture = painter->imageFromData(key.second, true);
                if (!meter->checkpoint() ||
                    (!size.isValid() && !meter->chargeArea(double(picture.width()) * picture.height())))
                    picture = QImage();
            }
        }
    } catch (const std::exception &) {
        LOG_INFO << "seal picture not drawn: it cannot be decoded";
        picture = QImage();
    }
    return *(pictures.byPicture[entity.sharedPicture()] =
                 &pictures.decoded.emplace(std::move(key), std::move(picture)).first->second);
}

void Render::RenderStampAnnot(const OFD_Rect &rect, const QImage &sealPicture, const StampAnnot &stamp,
                              const QTransform &pageMatrix, SealPictures &pictures)
{
    if (sealPicture.isNull() || !painter)
        return;
    const ST_Box boundary = stamp.getBoundary();
    if (boundary.width <= 0 || boundary.height <= 0)
        return;
    // Boundary millimetres to device pixels, then the picture stretched to fill the Boundary.
    const QTransform placement =
        QTransform::fromScale(boundary.width, boundary.height) * QTransform::fromTranslate(boundary.x, boundary.y) *
        pageMatrix;
    // The painter prices the draw by the device pixels it covers.
    // A picture far larger than shown is reduced once per size it is shown at.
    const QSize size = PictureUtil::reducedSize(sealPicture.size(), placement);
    QImage picture = sealPicture;
    if (size != sealPicture.size()) {
        QImage &reduced = pictures.reduced[{sealPicture.cacheKey(), {size.width(), size.height()}}];
        if (reduced.isNull() && meter->chargeArea(double(sealPicture.width()) * sealPicture.height()))
            reduced = PictureUtil::reducedFor(sealPicture, placement);
        picture = reduced;
        if (picture.isNull())
            return;
    }
    const QTransform matrix = QTransform::fromScale(1.0 / picture.width(), 1.0 / picture.height()) * placement;

    // The Clip is given relative to the Boundary's corner; only that part of the picture shows.
    const ST_Box clip = stamp.getClip();
    const bool clipped = !clip.isZero();
    if (clipped) {
        logOnce("clip stamps");
        QPainterPath area;
        area.addRect(QRectF(boundary.x + clip.x, boundary.y + clip.y, clip.width, clip.height));
        painter->setClipPath(pageMatrix.map(area));
    }
    painter->drawImage(0, 0, matrix, 1.0f, picture);
    if (clipped)
        painter->clearClip();
}

}  // namespace ofd
