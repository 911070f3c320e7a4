#pragma once
// Version-4 seal information: header, seal identifier, version-4 properties, picture, extension data.

#include "SES/SES_SealInfoFields.h"
#include "SES/V4/SES_ESPropertyInfo_V4.h"

namespace ofd {

class SES_SealInfo_V4 : public SES_SealInfoFields<SES_ESPropertyInfo_V4> {
public:
    using SES_SealInfoFields::SES_SealInfoFields;
    static std::shared_ptr<SES_SealInfo_V4> createInstance(ASN1Sequence *sequence)
    {
        return parse<SES_SealInfo_V4>(sequence);
    }
};

}  // namespace ofd
