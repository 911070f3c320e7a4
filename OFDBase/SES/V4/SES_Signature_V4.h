/*
 * Holds a version-4 signed value behind the version-neutral SES interface, so that callers can
 * work without naming the version. The nested signed part is shared and handed out as a borrowed
 * pointer, while strings and the algorithm identifier are copied on the way in and out. A changed
 * field therefore takes effect only through its setter.
 */
#pragma once
// A version-4 signed value: to-be-signed part, signer certificate, signature algorithm, signature and an
// optional untagged time stamp.

#include "SES/SESInterfaces.h"
#include "SES/V4/TBS_Sign_V4.h"

namespace ofd {

class SES_Signature_V4 : public SES {
public:
    // Logs and gives null when an exception escapes.
    static std::shared_ptr<SES_Signature_V4> createInstance(ASN1Sequence *sequence);

    // The pointer is borrowed: it lasts only while this object, or another owner, holds the part.
    TBS_Sign *getToSign() const override { return toSign.get(); }
    // The field holds only the version-4 type, so the base-class pointer passes through ownVersion
    // before it is stored.
    void setToSign(const std::shared_ptr<TBS_Sign> &value) override { toSign = ownVersion<TBS_Sign_V4>(value); }
    ASN1String getCert() const override { return cert.copy(); }
    void setCert(const ASN1String &value) override { assignCopy(cert, value); }
    ASN1Oid getSignatureAlgID() const override { return signatureAlgID.copy(); }
    void setSignatureAlgID(const ASN1Oid &value) override { assignCopy(signatureAlgID, value); }
    ASN1String getSignature() const override { return signature.copy(); }
    void setSignature(const ASN1String &value) override { assignCopy(signature, value); }
    int setSignature(const std::vector<unsigned char> &bytes) override { return assignBytes(signature, bytes); }
    ASN1String getTimeStamp() const override { return timeStamp.copy(); }
    void setTimeStamp(const ASN1String &value) override { assignCopy(timeStamp, value); }

    void addASN1Primitive() const override;

private:
    std::shared_ptr<TBS_Sign_V4> toSign;
    ASN1String cert;
    ASN1Oid signatureAlgID;
    ASN1String signature;
    ASN1String timeStamp;
};

}  // namespace ofd
