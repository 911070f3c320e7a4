/*
 * Stores the content that a version-1 signature covers and serves it through TBS_Sign, with
 * further accessors for what that interface lacks. It is filled by createInstance or by the
 * setters, and SES_Signature_V1 then holds it next to the signature.
 */
#pragma once
// The to-be-signed part of a version-1 signed value: version, seal, time (BIT STRING), data hash, property
// text, and the signer's certificate and algorithm (version 1 keeps them here, not in the signed value).

#include "SES/SESInterfaces.h"
#include "SES/V1/SESeal_V1.h"

namespace ofd {

class TBS_Sign_V1 : public TBS_Sign {
public:
    TBS_Sign_V1() = default;
    TBS_Sign_V1(const ASN1String &version, const std::shared_ptr<SESeal_V1> &eseal, const ASN1String &timeInfo,
                const ASN1String &dataHash, const ASN1String &propertyInfo, const ASN1String &cert,
                const ASN1Oid &signatureAlgorithm);

    static std::shared_ptr<TBS_Sign_V1> createInstance(ASN1Sequence *sequence);

    ASN1String getVersion() const override { return version.copy(); }
    void setVersion(const ASN1String &value) override { assignCopy(version, value); }
    SESeal *getEseal() const override { return eseal.get(); }
    // A seal of another version is not converted: eseal becomes null and getEseal returns null.
    void setEseal(const std::shared_ptr<SESeal> &value) override { eseal = ownVersion<SESeal_V1>(value); }
    ASN1String getTimeInfo() const override { return timeInfo.copy(); }
    // TBS_Sign declares just the getter, so setting the time needs a pointer of this class.
    virtual void setTimeInfo(const ASN1String &value) { assignCopy(timeInfo, value); }
    ASN1String getDataHash() const override { return dataHash.copy(); }
    using TBS_Sign::setDataHash;
    // Declaring this overload would hide the byte vector one, hence the using line. That one keeps
    // the interface's body, which returns 0 and leaves dataHash as it was.
    void setDataHash(const ASN1String &value) override { assignCopy(dataHash, value); }
    ASN1String getPropertyInfo() const override { return propertyInfo.copy(); }
    using TBS_Sign::setPropertyInfo;
    void setPropertyInfo(const ASN1String &value) override { assignCopy(propertyInfo, value); }
    virtual ASN1Oid getSignatureAlgorithm() const { return signatureAlgorithm.copy(); }
    virtual void setSignatureAlgorithm(const ASN1Oid &value) { assignCopy(signatureAlgorithm, value); }
    // The signer's certificate, not the seal maker's, which lies in the seal's SES_SignInfo_V1.
    // TBS_Sign has no such getter, so callers need this class.
    ASN1String getCert() const { return cert.copy(); }
    void setCert(const ASN1String &value) { assignCopy(cert, value); }

    void addASN1Primitive() const override;

private:
    ASN1String version;
    std::shared_ptr<SESeal_V1> eseal;
    ASN1String timeInfo;
    ASN1String dataHash;
    ASN1String propertyInfo;
    ASN1String cert;
    ASN1Oid signatureAlgorithm;
};

}  // namespace ofd
