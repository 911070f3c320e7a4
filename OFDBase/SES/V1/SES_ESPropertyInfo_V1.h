#pragma once
// Version-1 seal properties: type (INTEGER), name (UTF8String), the certificate list kept whole as a parsed
// SEQUENCE, and three UTCTime dates.

#include "SES/SES_ESPropertyInfoFields.h"

namespace ofd {

class SES_ESPropertyInfo_V1 : public SES_ESPropertyInfoFields {
public:
    SES_ESPropertyInfo_V1() = default;
    SES_ESPropertyInfo_V1(const ASN1String &type, const ASN1String &name, const std::shared_ptr<ASN1Sequence> &certList,
                          const ASN1String &createDate, const ASN1String &validStart, const ASN1String &validEnd);

    static std::shared_ptr<SES_ESPropertyInfo_V1> createInstance(ASN1Sequence *sequence);

    using SES_ESPropertyInfoFields::setName;
    using SES_ESPropertyInfoFields::setType;
    ASN1Sequence *getV1CertList() const override { return certList.get(); }
    void setV1CertList(const std::shared_ptr<ASN1Sequence> &value) override { certList = value; }
    virtual void setType(int value) { assignInteger(type, value); }
    // Stored as an IA5String (the reader takes the name only from a UTF8String).
    virtual void setName(const std::string &text) { assignIA5Text(name, text); }

    void addASN1Primitive() const override;

private:
    std::shared_ptr<ASN1Sequence> certList;
};

}  // namespace ofd
