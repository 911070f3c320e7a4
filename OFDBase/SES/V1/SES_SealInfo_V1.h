#pragma once
// Version-1 seal information: header, seal identifier, version-1 properties, picture, extension data.

#include "SES/SES_SealInfoFields.h"
#include "SES/V1/SES_ESPropertyInfo_V1.h"

namespace ofd {

class SES_SealInfo_V1 : public SES_SealInfoFields<SES_ESPropertyInfo_V1> {
public:
    using SES_SealInfoFields::SES_SealInfoFields;
    static std::shared_ptr<SES_SealInfo_V1> createInstance(ASN1Sequence *sequence)
    {
        return parse<SES_SealInfo_V1>(sequence);
    }
};

}  // namespace ofd
