/*
 * Builds a version-4 seal from a parsed SEQUENCE or from DER bytes, and writes its four elements
 * back in the order they were read. The byte form only parses the outer SEQUENCE and leaves the
 * fields to the other overload.
 */
#include "SES/V4/SESeal_V4.h"

namespace ofd {

// The seal information is shared with the caller; the three other values are copied.
SESeal_V4::SESeal_V4(const std::shared_ptr<SES_SealInfo_V4> &eSealInfo, const ASN1String &cert,
                     const ASN1Oid &signAlgID, const ASN1String &signedValue)
    : eSealInfo(eSealInfo), cert(cert.copy()), signAlgID(signAlgID.copy()), signedValue(signedValue.copy())
{
}

std::shared_ptr<SESeal_V4> SESeal_V4::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<SESeal_V4>(sequence, [](SESeal_V4 &seal, FieldReader &reader) {
        seal.eSealInfo = readNested<SES_SealInfo_V4>(reader);
        seal.cert = reader.string(V_ASN1_OCTET_STRING);
        seal.signAlgID = reader.object();
        seal.signedValue = reader.string(V_ASN1_BIT_STRING);
    });
}

std::shared_ptr<SESeal_V4> SESeal_V4::createInstance(const std::vector<unsigned char> &der)
{
    std::shared_ptr<ASN1Sequence> sequence = ASN1Sequence::getInstance(der);
    // The local shared pointer keeps the SEQUENCE alive while the overload works on the raw
    // pointer.
    return sequence ? createInstance(sequence.get()) : nullptr;
}

void SESeal_V4::addASN1Primitive() const
{
    addASN1(eSealInfo.get());
    addASN1(cert);
    addASN1(signAlgID);
    addASN1(signedValue);
}

}  // namespace ofd
