#include "Signatures/StampAnnotEntity.h"

#include "SES/V1/SES_ESPictrueInfo.h"

namespace ofd {

StampAnnotEntity::StampAnnotEntity(SESVersionHolder *holderIn, const SignedInfo &info)
    : signedInfo(info), holder(holderIn)
{
    SES *signature = holder ? holder->getSESObject() : nullptr;
    TBS_Sign *toSign = signature ? signature->getToSign() : nullptr;
    SESeal *seal = toSign ? toSign->getEseal() : nullptr;
    SES_SealInfo *sealInfo = seal ? seal->getEsealInfo() : nullptr;
    SES_ESPictrueInfo *picture = sealInfo ? sealInfo->getPicture() : nullptr;
    if (picture == nullptr)
        return;
    imageType = ASN1Utils::asn1StringStToString(picture->getType());
    imageBytes = ASN1Utils::asn1OctetStringToVector(picture->getData());
}

}  // namespace ofd
