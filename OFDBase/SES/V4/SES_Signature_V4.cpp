/*
 * Reads a version-4 signed value from its SEQUENCE and writes it back in the same element order.
 * Parsing goes down through the nested parts: TBS_Sign_V4 reads the seal, and the seal reads its
 * seal information.
 */
#include "SES/V4/SES_Signature_V4.h"

#include "NanoLog.h"

namespace ofd {

std::shared_ptr<SES_Signature_V4> SES_Signature_V4::createInstance(ASN1Sequence *sequence)
{
    try {
        return parseStructure<SES_Signature_V4>(sequence, [](SES_Signature_V4 &value, FieldReader &reader) {
            value.toSign = readNested<TBS_Sign_V4>(reader);
            value.cert = reader.string(V_ASN1_OCTET_STRING);
            value.signatureAlgID = reader.object();
            value.signature = reader.string(V_ASN1_BIT_STRING);
            value.timeStamp = reader.string(V_ASN1_BIT_STRING);
        });
    } catch (const std::exception &) {
        // The exception's text is not logged; the caller learns of the failure only by the null
        // result.
        LOG_WARN << "SES_Signature_V4::createInstance exception";
        return nullptr;
    }
}

void SES_Signature_V4::addASN1Primitive() const
{
    addASN1(toSign.get());
    addASN1(cert);
    addASN1(signatureAlgID);
    addASN1(signature);
    addASN1(timeStamp);
}

}  // namespace ofd
