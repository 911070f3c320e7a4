#pragma once
// Version-4 seal properties: type, name, certificate list type, certificate list of that form, and three
// GeneralizedTime dates.

#include "SES/SES_ESPropertyInfoFields.h"
#include "SES/V4/SES_CertList.h"

namespace ofd {

class SES_ESPropertyInfo_V4 : public SES_ESPropertyInfoFields {
public:
    SES_ESPropertyInfo_V4() = default;
    SES_ESPropertyInfo_V4(const ASN1String &type, const ASN1String &name, const ASN1String &certListType,
                          const std::shared_ptr<SES_CertList> &certList, const ASN1String &createDate,
                          const ASN1String &validStart, const ASN1String &validEnd);

    static std::shared_ptr<SES_ESPropertyInfo_V4> createInstance(ASN1Sequence *sequence);

    ASN1String getCertListType() const override { return certListType.copy(); }
    void setCertListType(const ASN1String &value) override { assignCopy(certListType, value); }
    SES_CertList *getV4CertList() const override { return certList.get(); }
    void setV4CertList(const std::shared_ptr<SES_CertList> &value) override { certList = value; }

    void addASN1Primitive() const override;
    // Appends only the certificate list.
    void addCertListASN1() const;

private:
    ASN1String certListType;
    std::shared_ptr<SES_CertList> certList;
};

}  // namespace ofd
