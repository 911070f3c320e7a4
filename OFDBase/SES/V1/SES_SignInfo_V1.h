/*
 * Keeps what is needed to check the seal maker's signature, apart from the signed data itself.
 * SESeal_V1 holds it beside the seal information and hands it out through getSignInfo. Getters
 * return copies, so a change takes effect through a setter.
 */
#pragma once
// The seal maker's signature of a version-1 seal: certificate, algorithm and signature value.

#include "SES/SESFields.h"

namespace ofd {

class SES_SignInfo_V1 : public ASN1Object {
public:
    SES_SignInfo_V1() = default;
    SES_SignInfo_V1(const ASN1String &cert, const ASN1Oid &signatureAlgorithm, const ASN1String &signData);

    static std::shared_ptr<SES_SignInfo_V1> createInstance(ASN1Sequence *sequence);

    ASN1String getCert() const { return cert.copy(); }
    void setCert(const ASN1String &value) { assignCopy(cert, value); }
    ASN1Oid getSignatureAlgorithm() const { return signatureAlgorithm.copy(); }
    void setSignatureAlgorithm(const ASN1Oid &value) { assignCopy(signatureAlgorithm, value); }
    ASN1String getSignData() const { return signData.copy(); }
    void setSignData(const ASN1String &value) { assignCopy(signData, value); }
    // The result is that of assignBytes, passed on for the caller to check.
    int setSignData(const std::vector<unsigned char> &bytes) { return assignBytes(signData, bytes); }

    void addASN1Primitive() const override;

private:
    ASN1String cert;
    ASN1Oid signatureAlgorithm;
    ASN1String signData;
};

}  // namespace ofd
