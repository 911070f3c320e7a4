/*
 * Reads a seal picture from its sequence and appends it again as four elements: format, bytes,
 * width, height. Both directions use the same order, so a change to one needs the same change in
 * the other.
 */
#include "SES/V1/SES_ESPictrueInfo.h"

namespace ofd {

SES_ESPictrueInfo::SES_ESPictrueInfo(const ASN1String &type, const ASN1String &data, const ASN1String &width,
                                     const ASN1String &height)
    : type(type.copy()), data(data.copy()), width(width.copy()), height(height.copy())
{
}

std::shared_ptr<SES_ESPictrueInfo> SES_ESPictrueInfo::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<SES_ESPictrueInfo>(sequence, [](SES_ESPictrueInfo &picture, FieldReader &reader) {
        picture.type = reader.string(V_ASN1_IA5STRING);
        picture.data = reader.string(V_ASN1_OCTET_STRING);
        // Width comes before height and both are INTEGERs, so a swap would raise no type mismatch.
        picture.width = reader.string(V_ASN1_INTEGER);
        picture.height = reader.string(V_ASN1_INTEGER);
    });
}

void SES_ESPictrueInfo::addASN1Primitive() const
{
    addASN1(type);
    addASN1(data);
    addASN1(width);
    addASN1(height);
}

}  // namespace ofd
