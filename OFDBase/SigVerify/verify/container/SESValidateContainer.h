#pragma once
// Type Seal: a seal signature (version 1 or 4) over the signature description file. Valid only when:
// the signed data hash is the SM3 digest of the description file; the signer's certificate verifies the
// signer's signature over the to-be-signed part as it was signed; the seal maker's certificate verifies the
// maker's signature over the seal information; the signer's certificate is in the seal's certificate list;
// the signing time lies inside the seal's validity and the signer certificate's validity; and the seal was
// made inside its maker certificate's validity. The two versions differ in where these values sit.

#include "SES/VersionParser.h"
#include "SigVerify/verify/container/SignedDataValidateContainer.h"

#include <memory>
#include <optional>
#include <vector>

namespace ofd {

class SESValidateContainer : public SignedDataValidateContainer {
public:
    using SignedDataValidateContainer::SignedDataValidateContainer;

    void check(const SigType &type, const std::string &signatureMethod, const Bytes &contentDigest,
               const Bytes &value, SignatureStatusInfo &record, VerifyFindings &findings) override;
    // The value `check` will be given, as its caller already read it: checked as read instead of read again.
    void useRead(std::shared_ptr<SESVersionHolder> holder) { read = std::move(holder); }

    // The record's descriptive fields from the signed value; false (nothing filled) without a signed value
    // or to-be-signed part.
    bool fillSignatureAttributes(SESVersionHolder *holder, SignatureStatusInfo &record);

    // The seal maker's signature and the byte strings it may have been made over.
    struct MakerSignature {
        Bytes certificate;
        std::string algorithm;
        Bytes signature;
        std::vector<Bytes> signedForms;
    };

protected:
    // The version's to-be-signed part; null when the signed value has none of this version.
    virtual TBS_Sign *toSign(SES &signature) const = 0;
    virtual std::string signerAlgorithm(SES &signature) const = 0;
    virtual Bytes signerCertificate(SES &signature) const = 0;
    virtual MakerSignature makerSignature(SESeal &seal) const = 0;
    // Whether the seal's certificate list holds the certificate (or its digest); nothing when the list
    // cannot be checked (a digest of an unknown algorithm).
    virtual std::optional<bool> listsCertificate(SESeal &seal, const Bytes &certificate) const = 0;
    // Fields a version keeps outside the common interface.
    virtual void fillVersionAttributes(SES &, SignatureStatusInfo &) const {}
    virtual const char *name() const = 0;

private:
    std::shared_ptr<SESVersionHolder> read;
    void checkSeal(SESeal &seal, const MakerSignature &maker, const Certificate &makerCertificate,
                   const Bytes &signerCertificate, VerifyFindings &findings) const;
    void checkTimes(TBS_Sign &toSign, SESeal &seal, const Certificate &signer, const Certificate &maker,
                    VerifyFindings &findings) const;
};

// Whether `signature` by the certificate's key verifies over one of the forms, with the algorithm the OID
// names; nothing when the algorithm is not an SM2 signature this system knows. With `known`, a form checked
// before with the same certificate, algorithm and signature is not checked again.
std::optional<bool> verifyAnyForm(const std::string &algorithm, const Certificate &certificate,
                                  const std::vector<Bytes> &forms, const Bytes &signature,
                                  VerifiedSignatures *known = nullptr);

}  // namespace ofd
