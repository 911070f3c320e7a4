#pragma once
// Where the seal signature checks find their values in each version's layout.

#include "SigVerify/verify/container/SESValidateContainer.h"

namespace ofd {

// Version 1: the signer's certificate and algorithm sit in the to-be-signed part; the maker's signature in
// the seal's sign information, made over SEQUENCE { seal information, maker certificate, algorithm }.
class SESV1ValidateContainer : public SESValidateContainer {
public:
    using SESValidateContainer::SESValidateContainer;

protected:
    TBS_Sign *toSign(SES &signature) const override;
    std::string signerAlgorithm(SES &signature) const override;
    Bytes signerCertificate(SES &signature) const override;
    MakerSignature makerSignature(SESeal &seal) const override;
    std::optional<bool> listsCertificate(SESeal &seal, const Bytes &certificate) const override;
    void fillVersionAttributes(SES &signature, SignatureStatusInfo &record) const override;
    const char *name() const override { return "SESV1ValidateContainer"; }
};

// Version 4: the signer's certificate and algorithm sit in the signed value; the maker's signature in the
// seal, made over the seal information's DER.
class SESV4ValidateContainer : public SESValidateContainer {
public:
    using SESValidateContainer::SESValidateContainer;

protected:
    TBS_Sign *toSign(SES &signature) const override;
    std::string signerAlgorithm(SES &signature) const override;
    Bytes signerCertificate(SES &signature) const override;
    MakerSignature makerSignature(SESeal &seal) const override;
    std::optional<bool> listsCertificate(SESeal &seal, const Bytes &certificate) const override;
    void fillVersionAttributes(SES &signature, SignatureStatusInfo &record) const override;
    const char *name() const override { return "SESV4ValidateContainer"; }
};

}  // namespace ofd
