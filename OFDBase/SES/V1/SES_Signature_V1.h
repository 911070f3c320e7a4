/*
 * Joins the to-be-signed part to the signature made over it. The signer's certificate and
 * algorithm are reached through TBS_Sign_V1, since the getters for them in SES keep their empty
 * defaults here.
 */
#pragma once
// A version-1 signed value (two elements): the to-be-signed part and the signer's signature.

#include "SES/SESInterfaces.h"
#include "SES/V1/TBS_Sign_V1.h"

namespace ofd {

class SES_Signature_V1 : public SES {
public:
    SES_Signature_V1() = default;
    SES_Signature_V1(const std::shared_ptr<TBS_Sign_V1> &toSign, const ASN1String &signature)
        : toSign(toSign), signature(signature.copy())
    {
    }

    static std::shared_ptr<SES_Signature_V1> createInstance(ASN1Sequence *sequence);

    TBS_Sign *getToSign() const override { return toSign.get(); }
    // A to-be-signed part of another version leaves toSign null, dropping the one held before. A
    // changed part also needs a new signature, as the old one covers other content.
    void setToSign(const std::shared_ptr<TBS_Sign> &value) override { toSign = ownVersion<TBS_Sign_V1>(value); }
    ASN1String getSignature() const override { return signature.copy(); }
    void setSignature(const ASN1String &value) override { assignCopy(signature, value); }
    int setSignature(const std::vector<unsigned char> &bytes) override { return assignBytes(signature, bytes); }

    void addASN1Primitive() const override;

private:
    std::shared_ptr<TBS_Sign_V1> toSign;
    ASN1String signature;
};

}  // namespace ofd
