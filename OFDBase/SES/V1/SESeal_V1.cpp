/*
 * Reads and writes the version-1 seal as two nested structures, the seal information first and the
 * maker's signature second.
 */
#include "SES/V1/SESeal_V1.h"

namespace ofd {

std::shared_ptr<SESeal_V1> SESeal_V1::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<SESeal_V1>(sequence, [](SESeal_V1 &seal, FieldReader &reader) {
        seal.setEsealInfo(readNested<SES_SealInfo_V1>(reader));
        seal.setSignInfo(readNested<SES_SignInfo_V1>(reader));
    });
}

void SESeal_V1::addASN1Primitive() const
{
    addASN1(esealInfo.get());
    addASN1(signInfo.get());
}

}  // namespace ofd
