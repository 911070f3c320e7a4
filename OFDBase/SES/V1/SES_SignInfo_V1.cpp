/*
 * Reads and writes the seal maker's signature block as three elements in a fixed order:
 * certificate, algorithm, signature.
 */
#include "SES/V1/SES_SignInfo_V1.h"

namespace ofd {

SES_SignInfo_V1::SES_SignInfo_V1(const ASN1String &cert, const ASN1Oid &signatureAlgorithm,
                                 const ASN1String &signData)
    : cert(cert.copy()), signatureAlgorithm(signatureAlgorithm.copy()), signData(signData.copy())
{
}

std::shared_ptr<SES_SignInfo_V1> SES_SignInfo_V1::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<SES_SignInfo_V1>(sequence, [](SES_SignInfo_V1 &info, FieldReader &reader) {
        info.cert = reader.string(V_ASN1_OCTET_STRING);
        // The algorithm is an object identifier, not a string type, so it needs the reader's
        // object call and an ASN1Oid field.
        info.signatureAlgorithm = reader.object();
        info.signData = reader.string(V_ASN1_BIT_STRING);
    });
}

void SES_SignInfo_V1::addASN1Primitive() const
{
    addASN1(cert);
    addASN1(signatureAlgorithm);
    addASN1(signData);
}

}  // namespace ofd
