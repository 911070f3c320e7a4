/*
 * Extracts the seal picture from a parsed signed value and pairs it with the signed information,
 * either from a holder it takes over or from a picture already read.
 */
#include "Signatures/StampAnnotEntity.h"

#include "SES/V1/SES_ESPictrueInfo.h"

namespace ofd {

std::shared_ptr<const StampPicture> StampPicture::of(SESVersionHolder *holder)
{
    // Each step tests the one before, so a level missing anywhere in the chain gives null.
    SES *signature = holder ? holder->getSESObject() : nullptr;
    TBS_Sign *toSign = signature ? signature->getToSign() : nullptr;
    SESeal *seal = toSign ? toSign->getEseal() : nullptr;
    SES_SealInfo *sealInfo = seal ? seal->getEsealInfo() : nullptr;
    SES_ESPictrueInfo *picture = sealInfo ? sealInfo->getPicture() : nullptr;
    if (picture == nullptr)
        return nullptr;
    auto made = std::make_shared<StampPicture>();
    made->type = ASN1Utils::asn1StringStToString(picture->getType());
    // The bytes go into a vector of their own, so the picture can outlive the holder.
    made->bytes = ASN1Utils::asn1OctetStringToVector(picture->getData());
    return made;
}

StampAnnotEntity::StampAnnotEntity(SESVersionHolder *holderIn, const SignedInfo &info)
    : signedInfo(info), holder(holderIn), picture(StampPicture::of(holderIn))
{
}

StampAnnotEntity::StampAnnotEntity(std::shared_ptr<const StampPicture> picture, const SignedInfo &info)
    : signedInfo(info), picture(std::move(picture))
{
}

}  // namespace ofd
