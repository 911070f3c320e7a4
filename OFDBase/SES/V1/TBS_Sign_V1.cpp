/*
 * Reads and writes the seven elements a version-1 signer signs, with the whole seal nested as the
 * second.
 */
#include "SES/V1/TBS_Sign_V1.h"

namespace ofd {

TBS_Sign_V1::TBS_Sign_V1(const ASN1String &version, const std::shared_ptr<SESeal_V1> &eseal,
                         const ASN1String &timeInfo, const ASN1String &dataHash, const ASN1String &propertyInfo,
                         const ASN1String &cert, const ASN1Oid &signatureAlgorithm)
    : version(version.copy()), eseal(eseal), timeInfo(timeInfo.copy()), dataHash(dataHash.copy()),
      propertyInfo(propertyInfo.copy()), cert(cert.copy()), signatureAlgorithm(signatureAlgorithm.copy())
{
}

std::shared_ptr<TBS_Sign_V1> TBS_Sign_V1::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<TBS_Sign_V1>(sequence, [](TBS_Sign_V1 &toSign, FieldReader &reader) {
        toSign.version = reader.string(V_ASN1_INTEGER);
        toSign.eseal = readNested<SESeal_V1>(reader);
        // Time and data hash are neighbours of the same type, so a swap here or in
        // addASN1Primitive would pass the type checks and exchange their values.
        toSign.timeInfo = reader.string(V_ASN1_BIT_STRING);
        toSign.dataHash = reader.string(V_ASN1_BIT_STRING);
        toSign.propertyInfo = reader.string(V_ASN1_IA5STRING);
        toSign.cert = reader.string(V_ASN1_OCTET_STRING);
        toSign.signatureAlgorithm = reader.object();
    });
}

void TBS_Sign_V1::addASN1Primitive() const
{
    // These elements make up the signed content, so a change to their order or number also changes
    // what a signature has to cover.
    addASN1(version);
    addASN1(eseal.get());
    addASN1(timeInfo);
    addASN1(dataHash);
    addASN1(propertyInfo);
    addASN1(cert);
    addASN1(signatureAlgorithm);
}

}  // namespace ofd
