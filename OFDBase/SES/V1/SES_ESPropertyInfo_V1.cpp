/*
 * Adds the version-1 certificate list to the common property fields and fixes the order in which
 * the six elements are read and written. The strings are copied by the base constructor, while the
 * certificate list is shared with whoever passed it in.
 */
#include "SES/V1/SES_ESPropertyInfo_V1.h"

namespace ofd {

SES_ESPropertyInfo_V1::SES_ESPropertyInfo_V1(const ASN1String &type, const ASN1String &name,
                                             const std::shared_ptr<ASN1Sequence> &certList,
                                             const ASN1String &createDate, const ASN1String &validStart,
                                             const ASN1String &validEnd)
    : SES_ESPropertyInfoFields(type, name, createDate, validStart, validEnd), certList(certList)
{
}

std::shared_ptr<SES_ESPropertyInfo_V1> SES_ESPropertyInfo_V1::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<SES_ESPropertyInfo_V1>(sequence, [](SES_ESPropertyInfo_V1 &property,
                                                                    FieldReader &reader) {
        property.type = reader.string(V_ASN1_INTEGER);
        property.name = reader.string(V_ASN1_UTF8STRING);
        // Nothing here looks inside the list; it is kept as a sequence and handed out through
        // getV1CertList.
        property.certList = reader.sequence();
        property.createDate = reader.string(V_ASN1_UTCTIME);
        property.validStart = reader.string(V_ASN1_UTCTIME);
        property.validEnd = reader.string(V_ASN1_UTCTIME);
    });
}

void SES_ESPropertyInfo_V1::addASN1Primitive() const
{
    addASN1(type);
    addASN1(name);
    // The list must stay third, between name and createDate, where createInstance expects it.
    addASN1(certList.get());
    addASN1(createDate);
    addASN1(validStart);
    addASN1(validEnd);
}

}  // namespace ofd
