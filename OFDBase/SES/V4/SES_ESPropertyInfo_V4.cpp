/*
 * Turns version-4 seal properties from an ASN.1 SEQUENCE into fields and back. createInstance
 * takes the elements one after another through a FieldReader, and addASN1Primitive appends them in
 * the same order, so a change to one list of fields needs the same change in the other. The
 * certificate list is an object of its own and appends itself, while the remaining fields are
 * plain ASN.1 strings.
 */
#include "SES/V4/SES_ESPropertyInfo_V4.h"

namespace ofd {

// certListType is copied, but certList is shared with the caller, so a later change to that list
// object shows here too.
SES_ESPropertyInfo_V4::SES_ESPropertyInfo_V4(const ASN1String &type, const ASN1String &name,
                                             const ASN1String &certListType,
                                             const std::shared_ptr<SES_CertList> &certList,
                                             const ASN1String &createDate, const ASN1String &validStart,
                                             const ASN1String &validEnd)
    : SES_ESPropertyInfoFields(type, name, createDate, validStart, validEnd), certListType(certListType.copy()),
      certList(certList)
{
}

std::shared_ptr<SES_ESPropertyInfo_V4> SES_ESPropertyInfo_V4::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<SES_ESPropertyInfo_V4>(sequence, [](SES_ESPropertyInfo_V4 &property,
                                                                    FieldReader &reader) {
        property.type = reader.string(V_ASN1_INTEGER);
        property.name = reader.string(V_ASN1_UTF8STRING);
        property.certListType = reader.string(V_ASN1_INTEGER);
        // The list's form is chosen by the type read just before it.
        if (std::shared_ptr<ASN1Sequence> list = reader.sequence())
            property.certList = SES_CertList::createInstance(property.certListType.copy(), list.get());
        property.createDate = reader.string(V_ASN1_GENERALIZEDTIME);
        property.validStart = reader.string(V_ASN1_GENERALIZEDTIME);
        property.validEnd = reader.string(V_ASN1_GENERALIZEDTIME);
    });
}

void SES_ESPropertyInfo_V4::addASN1Primitive() const
{
    addASN1(type);
    addASN1(name);
    addASN1(certListType);
    addCertListASN1();
    addASN1(createDate);
    addASN1(validStart);
    addASN1(validEnd);
}

// Without a list nothing is appended, and createDate then follows certListType directly.
void SES_ESPropertyInfo_V4::addCertListASN1() const
{
    if (certList)
        certList->addASN1Primitive(this);
}

}  // namespace ofd
