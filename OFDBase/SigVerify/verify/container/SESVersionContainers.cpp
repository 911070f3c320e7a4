/*
 * Finds in each seal version's layout the values that `SESValidateContainer` checks, and answers
 * whether the seal admits the signer's certificate. Parts that are absent or belong to another
 * version come back as null or empty values, which the base class turns into findings or unfilled
 * fields. The maker's signature is returned with two candidate byte strings, built from original
 * DER, of which one has to verify. Decoded certificates come from the store shared through the
 * base class.
 */
#include "SigVerify/verify/container/SESVersionContainers.h"

#include "SES/V1/SES_Signature_V1.h"
#include "SES/V4/SES_Signature_V4.h"
#include "common/Certificate.h"
#include "common/DerEncoder.h"
#include "sm2strut/CertificateFacts.h"
#include "sm2strut/EncrDigestFactory.h"
#include "sm2strut/RecordText.h"

namespace ofd {

namespace {

Bytes bytesOf(const ASN1Ptr<asn1_string_st> &value)
{
    return ASN1Utils::asn1OctetStringToVector(value);
}

std::string oidText(const ASN1Ptr<asn1_object_st> &oid)
{
    return ASN1Utils::ASN1ObjectToString(oid.get());
}

// SEQUENCE { first, the elements `from`..`to` (inclusive, 0-based) of the record's original DER }.
Bytes sequenceWith(const Bytes &first, const Bytes &record, size_t from, size_t to)
{
    const std::vector<Bytes> elements = derElements(record);
    // `to` is inclusive, so at least `to` + 1 elements are needed: with `to` = 1 a record of two
    // elements is enough, while one element gives an empty result, which `verifyAnyForm` skips.
    if (first.empty() || elements.size() <= to)
        return {};
    // The parts are joined from existing DER instead of being encoded anew, because the signature
    // holds only for the exact bytes. With `from` 0 and `to` 1 the content is `first`, element 0,
    // element 1.
    Bytes content = first;
    for (size_t i = from; i <= to; ++i)
        content.insert(content.end(), elements[i].begin(), elements[i].end());
    return DerEncoder::encodeSeq(content);
}

// The subject becomes the signer and the issuer the provider. Both names belong to the certificate
// and must not be freed here; a certificate that did not load leaves both fields as they were.
void nameSignerFrom(const Certificate &certificate, SignatureStatusInfo &record)
{
    if (!certificate.isLoaded())
        return;
    record.signer = displayName(X509_get_subject_name(certificate.get()));
    record.provider = displayName(X509_get_issuer_name(certificate.get()));
}

}  // namespace

TBS_Sign *SESV1ValidateContainer::toSign(SES &signature) const
{
    // The cast gives null for a missing part as well as for one of another version, and `check`
    // reports both as not being a seal signature.
    return dynamic_cast<TBS_Sign_V1 *>(signature.getToSign());
}

std::string SESV1ValidateContainer::signerAlgorithm(SES &signature) const
{
    auto *tbs = dynamic_cast<TBS_Sign_V1 *>(signature.getToSign());
    return tbs ? oidText(tbs->getSignatureAlgorithm()) : std::string();
}

Bytes SESV1ValidateContainer::signerCertificate(SES &signature) const
{
    auto *tbs = dynamic_cast<TBS_Sign_V1 *>(signature.getToSign());
    return tbs ? bytesOf(tbs->getCert()) : Bytes();
}

SESValidateContainer::MakerSignature SESV1ValidateContainer::makerSignature(SESeal &seal) const
{
    auto *sealV1 = dynamic_cast<SESeal_V1 *>(&seal);
    SES_SignInfo_V1 *signInfo = sealV1 ? sealV1->getSignInfo() : nullptr;
    if (signInfo == nullptr)
        return {};
    MakerSignature maker;
    maker.certificate = bytesOf(signInfo->getCert());
    maker.algorithm = oidText(signInfo->getSignatureAlgorithm());
    maker.signature = wholeBytes(signInfo->getSignData());
    const Bytes sealInfo = seal.getEsealInfo() ? seal.getEsealInfo()->getOriginalDer() : Bytes();
    // The sequence with sign information elements 0 and 1 is tried first, then the seal
    // information alone; either one is enough. Without seal information both forms are empty and
    // nothing can verify.
    maker.signedForms = {sequenceWith(sealInfo, signInfo->getOriginalDer(), 0, 1), sealInfo};
    return maker;
}

std::optional<bool> SESV1ValidateContainer::listsCertificate(SESeal &seal, const Bytes &certificate) const
{
    SES_ESPropertyInfo *property = seal.getEsealInfo() ? seal.getEsealInfo()->getProperty() : nullptr;
    ASN1Sequence *list = property ? property->getV1CertList() : nullptr;
    // An empty certificate must not reach the comparison, where it would equal an empty list entry
    // and count as listed.
    if (list == nullptr || certificate.empty())
        return false;
    for (ASN1_TYPE *entry : list->getObjects()) {
        // The type is tested first because `value` is a union, and its octet string member is
        // valid only for entries of that type.
        if (entry->type == V_ASN1_OCTET_STRING &&
            bytesOf(ASN1Ptr<asn1_string_st>::copyOf(entry->value.octet_string)) == certificate)
            return true;
    }
    return false;
}

void SESV1ValidateContainer::fillVersionAttributes(SES &signature, SignatureStatusInfo &record) const
{
    nameSignerFrom(*certificates.of(signerCertificate(signature)), record);
}

TBS_Sign *SESV4ValidateContainer::toSign(SES &signature) const
{
    return dynamic_cast<TBS_Sign_V4 *>(signature.getToSign());
}

std::string SESV4ValidateContainer::signerAlgorithm(SES &signature) const
{
    return oidText(signature.getSignatureAlgID());
}

Bytes SESV4ValidateContainer::signerCertificate(SES &signature) const
{
    return bytesOf(signature.getCert());
}

SESValidateContainer::MakerSignature SESV4ValidateContainer::makerSignature(SESeal &seal) const
{
    MakerSignature maker;
    maker.certificate = bytesOf(seal.getCert());
    maker.algorithm = oidText(seal.getSignAlgID());
    maker.signature = wholeBytes(seal.getSignedValue());
    const Bytes sealInfo = seal.getEsealInfo() ? seal.getEsealInfo()->getOriginalDer() : Bytes();
    // The order is the reverse of version 1: the seal information alone comes first, then the
    // sequence with elements 1 and 2 of the seal. It decides only which form is tried first, not
    // the result.
    maker.signedForms = {sealInfo, sequenceWith(sealInfo, seal.getOriginalDer(), 1, 2)};
    return maker;
}

// The list holds either certificates or digests. When certificates are present they decide alone
// and the digests are not consulted.
std::optional<bool> SESV4ValidateContainer::listsCertificate(SESeal &seal, const Bytes &certificate) const
{
    SES_ESPropertyInfo *property = seal.getEsealInfo() ? seal.getEsealInfo()->getProperty() : nullptr;
    SES_CertList *list = property ? property->getV4CertList() : nullptr;
    if (list == nullptr || certificate.empty())
        return false;
    if (CertInfoList *certificates = list->getCerts()) {
        for (const ASN1Ptr<asn1_string_st> &entry : certificates->getCertInfoList()) {
            if (bytesOf(entry) == certificate)
                return true;
        }
        return false;
    }
    CertDigestList *digests = list->getCertDigestList();
    if (digests == nullptr)
        return false;
    // Remembers an entry with an unknown digest algorithm without ending the search. An unknown
    // entry followed by a match gives true, an unknown entry and no match gives nothing, and false
    // needs every entry to have been compared.
    bool uncheckable = false;
    for (const std::shared_ptr<CertDigestObj> &digest : digests->getCertDigestList()) {
        const std::string algorithm = ASN1Utils::asn1StringStToString(digest->getType());
        const std::unique_ptr<EncrDigest> hash = EncrDigestFactory::getInstance()->getSignatureAlgorithm(algorithm);
        if (!hash) {
            uncheckable = true;
            continue;
        }
        if (hash->checkFileIntegrity(certificate, bytesOf(digest->getValue())))
            return true;
    }
    if (uncheckable)
        return std::nullopt;
    return false;
}

void SESV4ValidateContainer::fillVersionAttributes(SES &signature, SignatureStatusInfo &record) const
{
    TBS_Sign *tbs = signature.getToSign();
    // `fillSignatureAttributes` calls this before its own test for the seal, so the seal can still
    // be missing here.
    SESeal *seal = tbs ? tbs->getEseal() : nullptr;
    if (seal != nullptr)
        nameSignerFrom(*certificates.of(bytesOf(seal->getCert())), record);
}

}  // namespace ofd
