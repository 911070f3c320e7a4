/*
 * Holds a version-4 seal behind the SESeal interface, both for a seal read on its own and for the
 * one nested in a TBS_Sign_V4. The seal information is kept as a shared version-4 object and lent
 * out as a base-class pointer; the other values are copied in and out. The two createInstance
 * overloads fill it from parsed or raw input, and addASN1Primitive gives the elements back.
 */
#pragma once
// The version-4 electronic seal: seal information, the seal maker's certificate, algorithm and signature.

#include "SES/SESInterfaces.h"
#include "SES/V4/SES_SealInfo_V4.h"

namespace ofd {

class SESeal_V4 : public SESeal {
public:
    SESeal_V4() = default;
    SESeal_V4(const std::shared_ptr<SES_SealInfo_V4> &eSealInfo, const ASN1String &cert, const ASN1Oid &signAlgID,
              const ASN1String &signedValue);

    static std::shared_ptr<SESeal_V4> createInstance(ASN1Sequence *sequence);
    // From DER bytes; null when they are not a SEQUENCE.
    static std::shared_ptr<SESeal_V4> createInstance(const std::vector<unsigned char> &der);

    // Borrowed from this seal: replacing the information through the setter may end the object a
    // caller still points to.
    SES_SealInfo *getEsealInfo() const override { return eSealInfo.get(); }
    void seteSealInfo(const std::shared_ptr<SES_SealInfo> &value) override
    {
        eSealInfo = ownVersion<SES_SealInfo_V4>(value);
    }
    ASN1String getCert() const override { return cert.copy(); }
    void setCert(const ASN1String &value) override { assignCopy(cert, value); }
    ASN1Oid getSignAlgID() const override { return signAlgID.copy(); }
    void setSignAlgID(const ASN1Oid &value) override { assignCopy(signAlgID, value); }
    ASN1String getSignedValue() const override { return signedValue.copy(); }
    void setSignedValue(const ASN1String &value) override { assignCopy(signedValue, value); }
    int setSignedValue(const std::vector<unsigned char> &bytes) override { return assignBytes(signedValue, bytes); }

    void addASN1Primitive() const override;

private:
    std::shared_ptr<SES_SealInfo_V4> eSealInfo;
    ASN1String cert;
    ASN1Oid signAlgID;
    ASN1String signedValue;
};

}  // namespace ofd
