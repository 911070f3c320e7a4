/*
 * Holds the signed part of a version-4 value behind the TBS_Sign interface. It sits between
 * SES_Signature_V4, which owns it, and the SESeal_V4 it holds. The seal and the extension data are
 * shared objects lent out as raw pointers, while the string fields are copied in and out.
 */
#pragma once
// The to-be-signed part of a version-4 signed value: version, seal, time (GeneralizedTime), data hash,
// property text and, when present as an untagged SEQUENCE, extension data.

#include "SES/ExtensionDatas.h"
#include "SES/SESInterfaces.h"
#include "SES/V4/SESeal_V4.h"

namespace ofd {

class TBS_Sign_V4 : public TBS_Sign {
public:
    static std::shared_ptr<TBS_Sign_V4> createInstance(ASN1Sequence *sequence);

    ASN1String getVersion() const override { return version.copy(); }
    void setVersion(const ASN1String &value) override { assignCopy(version, value); }
    SESeal *getEseal() const override { return eseal.get(); }
    // As the field takes only a version-4 seal, the base-class pointer goes through ownVersion
    // first.
    void setEseal(const std::shared_ptr<SESeal> &value) override { eseal = ownVersion<SESeal_V4>(value); }
    ASN1String getTimeInfo() const override { return timeInfo.copy(); }
    void setTimeInfo(const ASN1String &value) { assignCopy(timeInfo, value); }
    ASN1String getDataHash() const override { return dataHash.copy(); }
    void setDataHash(const ASN1String &value) override { assignCopy(dataHash, value); }
    int setDataHash(const std::vector<unsigned char> &bytes) override { return assignBytes(dataHash, bytes); }
    ASN1String getPropertyInfo() const override { return propertyInfo.copy(); }
    void setPropertyInfo(const ASN1String &value) override { assignCopy(propertyInfo, value); }
    // Takes plain text and stores it as an IA5String, the type createInstance reads for this
    // field.
    void setPropertyInfo(const std::string &text) override { assignIA5Text(propertyInfo, text); }
    virtual ExtensionDatas *getExtDatas() const { return extDatas.get(); }
    // The object is shared, not copied, so what the caller changes in it later is also what
    // addASN1Primitive writes.
    virtual void setExtDatas(const std::shared_ptr<ExtensionDatas> &value) { extDatas = value; }

    void addASN1Primitive() const override;

private:
    ASN1String version;
    std::shared_ptr<SESeal_V4> eseal;
    ASN1String timeInfo;
    ASN1String dataHash;
    ASN1String propertyInfo;
    std::shared_ptr<ExtensionDatas> extDatas;
};

}  // namespace ofd
