/*
 * Reads and writes the outermost version-1 structure; reading its first element leads on to the
 * seal and the parts nested in it.
 */
#include "SES/V1/SES_Signature_V1.h"

namespace ofd {

std::shared_ptr<SES_Signature_V1> SES_Signature_V1::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<SES_Signature_V1>(sequence, [](SES_Signature_V1 &value, FieldReader &reader) {
        value.toSign = readNested<TBS_Sign_V1>(reader);
        value.signature = reader.string(V_ASN1_BIT_STRING);
    });
}

void SES_Signature_V1::addASN1Primitive() const
{
    // The to-be-signed part comes first, as createInstance reads it.
    addASN1(toSign.get());
    addASN1(signature);
}

}  // namespace ofd
