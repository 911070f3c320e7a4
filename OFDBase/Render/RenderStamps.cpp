// Seal pictures over the page: every signature whose stamp names this page shows its seal picture there,
// stretched into the stamp's Boundary and cut to its Clip. A riding seal (one seal spread over the edges of
// several pages) gives each page a stamp with the same picture and a Clip selecting that page's slice.

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "NanoLog.h"
#include "Render/PagePictures.h"
#include "Render/PictureUtil.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "Render/StampAnnotRender.h"
#include "Signatures/StampAnnotEntity.h"
#include "StrC.h"

namespace ofd {

Render::Stamps Render::stampsOfPage()
{
    OFDFileHandler *handler = page->getFileHandler();
    if (handler == nullptr || StampAnnotRender::isRenderingSealPicture())
        return {};
    // Only the signed values of this page's stamps are read, once per package, each on its own signature's bound
    // (SealStamps), so that no signature's reading takes from another's stamp.
    return handler->stampsOnPage(page->getID(), &meter->control());
}

void Render::renderStamps(const OFD_Rect &rect, const QTransform &pageMatrix, const Stamps &stamps)
{
    // Each stamp is drawn whole or not begun: the first one the budget cannot pay ends the stamps, the page marked
    // incomplete. A picture is decoded once while the package is open (SealPictureCache), so a later render goes
    // past where this one ended. A stamp without a picture to show costs nothing but the look.
    SealPictures pictures;
    for (const std::shared_ptr<StampAnnotEntity> &entity : stamps) {
        for (const StampAnnot &stamp : entity->getStampAnnots()) {
            if (stamp.getPageRef() != page->getID())
                continue;
            if (meter->stopped())
                return;
            const QImage &picture = sealPicture(pictures, *entity, rect);
            if (!RenderStampAnnot(picture, stamp, pageMatrix, pictures))
                return;
        }
    }
}

const QImage &Render::sealPicture(SealPictures &pictures, const StampAnnotEntity &entity, const OFD_Rect &rect)
{
    static const QImage none;
    const std::shared_ptr<const StampPicture> &picture = entity.sharedPicture();
    if (!picture || picture->bytes.empty() || !painter)
        return none;
    const auto met = pictures.byPicture.find(picture.get());
    if (met != pictures.byPicture.end())
        return *met->second;
    auto known = pictures.decoded.find(picture.get());
    if (known == pictures.decoded.end()) {
        SealPictureCache &kept = page->getFileHandler()->sealPictures();
        QImage decoded;
        if (StrC::Equal(picture->type, "ofd", true)) {
            LOG_INFO << "Rendering  By OFD format";
            // The seal's page upright, at the resolution of the page image, within what this render has left.
            RenderOptions upright = options;
            upright.rotation = 0;
            decoded = StampAnnotRender(picture->bytes).createImageByData(QSize(rect.width, rect.height), upright,
                                                                         *meter);
        } else if (std::optional<QImage> decodedBefore = kept.find(*picture)) {
            decoded = std::move(*decodedBefore);
        } else {
            LOG_INFO << "Rendering  By Image format";
            decoded = decodedSealPicture(*picture);
            if (!meter->stopped())
                kept.keep(picture, decoded);
        }
        // A picture the budget ended is not kept for this render's later stamps either.
        if (meter->stopped())
            return none;
        known = pictures.decoded.emplace(picture.get(), std::move(decoded)).first;
    }
    return *(pictures.byPicture[picture.get()] = &known->second);
}

QImage Render::decodedSealPicture(const StampPicture &picture)
{
    // Charged by what its header says before it is decoded (its bytes and pixels, as a page's pictures are); a
    // picture whose header gives no size pays for what it decoded to afterwards.
    const PictureUtil::Header header = PictureUtil::headerOf(picture.bytes);
    const QSize size = header.size;
    if (!meter->charge(PagePictures::decodeUnits(header, size.isValid() ? size : QSize(), double(picture.bytes.size()))))
        return QImage();
    // A large decode looks at the abort and the clock between the pieces the decoder reads.
    std::function<bool()> goesOn;
    if (!size.isValid() || double(size.width()) * size.height() >= PagePictures::kLookedIntoPixels ||
        header.layout.coefficientBytes > 0)
        goesOn = [this] { return meter->checkpoint(); };
    QImage decoded;
    try {
        decoded = painter->imageFromData(picture.bytes, true, nullptr, goesOn, header.format);
    } catch (const std::exception &) {
        LOG_INFO << "seal picture not drawn: it cannot be decoded";
        return QImage();
    }
    if (!meter->checkpoint() || (!size.isValid() && !meter->chargeArea(double(decoded.width()) * decoded.height())))
        return QImage();
    return decoded;
}

bool Render::RenderStampAnnot(const QImage &sealPicture, const StampAnnot &stamp, const QTransform &pageMatrix,
                              SealPictures &pictures)
{
    if (sealPicture.isNull() || !painter)
        return !meter->stopped();
    const ST_Box boundary = stamp.getBoundary();
    if (boundary.width <= 0 || boundary.height <= 0)
        return true;
    if (!meter->charge(RenderMeter::kStampCost))
        return false;
    // Boundary millimetres to device pixels, then the picture stretched to fill the Boundary.
    const QTransform placement =
        QTransform::fromScale(boundary.width, boundary.height) * QTransform::fromTranslate(boundary.x, boundary.y) *
        pageMatrix;
    // A picture far larger than shown is reduced once per size it is shown at.
    const QSize size = PictureUtil::reducedSize(sealPicture.size(), placement);
    QImage picture = sealPicture;
    if (size != sealPicture.size()) {
        QImage &reduced = pictures.reduced[{sealPicture.cacheKey(), {size.width(), size.height()}}];
        if (reduced.isNull()) {
            if (!meter->chargeArea(double(sealPicture.width()) * sealPicture.height()))
                return false;
            reduced = PictureUtil::reducedFor(sealPicture, placement);
        }
        picture = reduced;
        if (picture.isNull())
            return true;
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
    // The painter prices the draw by the device pixels it covers, and begins it only when the budget holds it all.
    const bool drawn = painter->drawImageWhole(matrix, picture);
    if (clipped)
        painter->clearClip();
    return drawn;
}

}  // namespace ofd
