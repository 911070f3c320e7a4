/*
 * Reads and writes the signed part of a version-4 value in one fixed element order. The seal is
 * parsed as a nested structure, and the extension data comes last because it may be absent.
 */
#include "SES/V4/TBS_Sign_V4.h"

namespace ofd {

std::shared_ptr<TBS_Sign_V4> TBS_Sign_V4::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<TBS_Sign_V4>(sequence, [](TBS_Sign_V4 &toSign, FieldReader &reader) {
        toSign.version = reader.string(V_ASN1_INTEGER);
        toSign.eseal = readNested<SESeal_V4>(reader);
        toSign.timeInfo = reader.string(V_ASN1_GENERALIZEDTIME);
        toSign.dataHash = reader.string(V_ASN1_BIT_STRING);
        toSign.propertyInfo = reader.string(V_ASN1_IA5STRING);
        // Unlike the seal information, only the SEQUENCE form of the extension list is taken here.
        ASN1_TYPE *extensions = reader.next();
        // next() may give null, so that is tested before the type is looked at. A missing element
        // or one of another type leaves extDatas null, and the fields read before it stand.
        if (extensions != nullptr && extensions->type == V_ASN1_SEQUENCE)
            toSign.extDatas = ExtensionDatas::createInstance(extensions);
    });
}

void TBS_Sign_V4::addASN1Primitive() const
{
    addASN1(version);
    addASN1(eseal.get());
    addASN1(timeInfo);
    addASN1(dataHash);
    addASN1(propertyInfo);
    addASN1(extDatas.get());
}

}  // namespace ofd
