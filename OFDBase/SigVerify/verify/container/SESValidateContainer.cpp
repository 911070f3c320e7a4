/*
 * Checks a seal signature and fills the descriptive record from it, leaving to a subclass whatever
 * depends on the seal version's layout. `check` obtains the parsed value, fills the record,
 * compares the data hash, verifies the signer's signature, then hands the seal to `checkSeal` and
 * `checkTimes`. Faults are collected in the shared `VerifyFindings` instead of being returned, so
 * a failed comparison or signature does not stop the later steps; only a wrong type, an absent
 * to-be-signed part or an absent seal ends the run early. A holder passed to `useRead` has an
 * effect only if that call comes before `check`.
 */
#include "SigVerify/verify/container/SESValidateContainer.h"

#include "Render/StampAnnotRender.h"
#include "SES/V1/SES_ESPictrueInfo.h"
#include "SES/V1/SES_Header.h"
#include "common/ASN1Utils.h"
#include "common/Certificate.h"
#include "sm2strut/CertificateFacts.h"
#include "sm2strut/EncrDigestFactory.h"
#include "sm2strut/RecordText.h"
#include "sm2strut/SignTime.h"

#include "NanoLog.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cctype>
#include <memory>

namespace ofd {

namespace {

// The record and `checkTimes` both read times through this helper, so the time shown and the time
// judged come from the same parse. An empty result means the text could not be read as a time.
std::optional<std::int64_t> timeOf(const ASN1Ptr<asn1_string_st> &value)
{
    return readSignTime(textUpToNul(value));
}

// A value that is not exactly one byte leaves the field as it was, so the record keeps its earlier
// or default number.
void setOneByte(std::uint32_t &field, const ASN1Ptr<asn1_string_st> &value)
{
    if (const std::optional<std::uint32_t> byte = oneByteValue(value))
        field = *byte;
}

// Null covers two cases: an algorithm the factory does not know, and one it knows that is not SM2.
// The cast is needed because the same factory call also serves the certificate digests in the
// version 4 list check, so a non-null result alone does not prove a signature algorithm.
std::unique_ptr<EncrDigest> sm2Verifier(const std::string &algorithm)
{
    std::unique_ptr<EncrDigest> verifier = EncrDigestFactory::getInstance()->getSignatureAlgorithm(algorithm);
    if (!verifier || dynamic_cast<EncrDigest_SM2 *>(verifier.get()) == nullptr)
        return nullptr;
    return verifier;
}

// Draws a seal picture that is an OFD package through the page renderer, with its bounds. Drawing needs the
// fonts of a GUI application; without one (command-line tools) there is no picture.
QImage drawSealPackage(const std::vector<unsigned char> &package, const QSize &size, RenderControl &control)
{
    // The cast gives null both when no application object exists and when it is a plain
    // QCoreApplication, so one test covers both cases.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return QImage();
    const QImage image = StampAnnotRender(package).createImageByData(size, RenderOptions(), control);
    // An aborted drawing can also end without a picture, which says nothing about the package, so
    // only an unaborted failure is logged.
    if (image.isNull() && !control.isAborted())
        LOG_WARN << "the seal's OFD picture could not be drawn";
    return image;
}

// The seal's picture as the seal carries it; drawn only when shown (see SealPicture).
std::shared_ptr<const SealPicture> sealPictureOf(const SES_ESPictrueInfo &picture)
{
    std::vector<unsigned char> bytes = wholeBytes(picture.getData());
    // Without picture bytes the record gets a null picture instead of an empty one, so users of
    // the record need only test the pointer.
    if (bytes.empty())
        return nullptr;
    const ASN1String width = picture.getWidth();
    const ASN1String height = picture.getHeight();
    // The numbers come from the file, so they are limited to 0..1048576 before being narrowed to
    // int. A width of 42 stays 42, 2000000 becomes 1048576, and the -1 that ASN1_INTEGER_get
    // returns for a number it cannot represent becomes 0. A missing width or height is 0 as well.
    const QSize shape(width ? int(std::clamp<long>(ASN1_INTEGER_get(width.get()), 0, 1 << 20)) : 0,
                      height ? int(std::clamp<long>(ASN1_INTEGER_get(height.get()), 0, 1 << 20)) : 0);
    return std::make_shared<const SealPicture>(std::move(bytes), textUpToNul(picture.getType()), shape,
                                               drawSealPackage);
}

}  // namespace

// The result has three states: nothing for an unusable algorithm, true as soon as one form
// verifies, false when none does. An empty form is one the caller could not build and is skipped:
// for the forms {empty, seal information} only the second is tried. If all forms are empty the
// answer is false.
std::optional<bool> verifyAnyForm(const std::string &algorithm, const Certificate &certificate,
                                  const std::vector<Bytes> &forms, const Bytes &signature, VerifiedSignatures *known)
{
    const std::unique_ptr<EncrDigest> verifier = sm2Verifier(algorithm);
    if (!verifier)
        return std::nullopt;
    const std::unique_ptr<EvpPublicKey> key = certificate.getPublicKey();
    // The encoded certificate serves only as part of the lookup key, so it is not produced when
    // there is no store of earlier results.
    const Bytes der = known != nullptr ? certificate.getEncoded() : Bytes();
    for (const Bytes &form : forms) {
        if (form.empty())
            continue;
        // Wrapped in a lambda so that `known` can decide whether the verification has to run at
        // all. The key needs all four parts, because a change in the algorithm, certificate, form
        // or signature can change the answer.
        const auto check = [&] { return verifier->verify(form, key.get(), signature); };
        if (known != nullptr ? known->verifies({algorithm, der, form, signature}, check) : check())
            return true;
    }
    return false;
}

// Fields are filled as far as the value reaches, and absent parts leave their fields untouched. A
// missing seal also returns false, but by then the signing time, version, data hash and property
// info may already be set, so false does not mean an unchanged record. `check` ignores the result
// and makes its own tests for missing parts.
bool SESValidateContainer::fillSignatureAttributes(SESVersionHolder *holder, SignatureStatusInfo &record)
{
    SES *signature = holder ? holder->getSESObject() : nullptr;
    TBS_Sign *tbs = signature ? toSign(*signature) : nullptr;
    if (tbs == nullptr)
        return false;
    if (const ASN1Ptr<asn1_string_st> time = tbs->getTimeInfo())
        record.signTime = recordTime(timeOf(time));
    setOneByte(record.version, tbs->getVersion());
    if (const ASN1Ptr<asn1_string_st> hash = tbs->getDataHash())
        record.dataHash = upperHex(ASN1Utils::asn1OctetStringToVector(hash));
    if (const ASN1Ptr<asn1_string_st> property = tbs->getPropertyInfo())
        record.propertyInfo = textUpToNul(property);
    // Called before the seal is tested, so version 1, which takes the names from the signer's
    // certificate, still fills them when the seal is missing.
    fillVersionAttributes(*signature, record);

    SESeal *seal = tbs->getEseal();
    if (seal == nullptr)
        return false;
    const MakerSignature maker = makerSignature(*seal);
    // A version 1 seal without sign information yields an empty `MakerSignature`; the tests for
    // empty values keep it from overwriting what the record already holds.
    if (!maker.algorithm.empty()) {
        record.signatureAlgorithm = maker.algorithm;
        record.sealSignatureAlgorithm = maker.algorithm;
    }
    if (!maker.signature.empty())
        record.sealSignatureValue = upperHex(maker.signature);

    SES_SealInfo *sealInfo = seal->getEsealInfo();
    SES_ESPropertyInfo *property = sealInfo ? sealInfo->getProperty() : nullptr;
    // A seal without property information still counts as filled, but the id, picture and header
    // fields below are then left alone.
    if (property == nullptr)
        return true;
    std::string sealId = textUpToNul(sealInfo->getEsID());
    // The cast to unsigned char is required: std::toupper is undefined for negative values, which
    // a plain char above 127 may have. An id "seal01" is recorded as "SEAL01".
    for (char &c : sealId)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    record.sealId = sealId;
    setOneByte(record.sealType, property->getType());
    setOneByte(record.sealInfoType, property->getType());
    if (const ASN1Ptr<asn1_string_st> name = property->getName())
        record.sealName = textUpToNul(name);
    if (const ASN1Ptr<asn1_string_st> date = property->getCreateDate())
        record.sealCreateDate = recordTime(timeOf(date));
    if (const ASN1Ptr<asn1_string_st> date = property->getValidStart())
        record.sealValidStart = recordTime(timeOf(date));
    if (const ASN1Ptr<asn1_string_st> date = property->getValidEnd())
        record.sealValidEnd = recordTime(timeOf(date));
    if (const SES_ESPictrueInfo *picture = sealInfo->getPicture())
        record.sealPicture = sealPictureOf(*picture);
    if (SES_Header *header = sealInfo->getHeader()) {
        setOneByte(record.sealVersion, header->getVersion());
        if (const ASN1Ptr<asn1_string_st> vendor = header->getVid())
            record.sealVendorId = textUpToNul(vendor);
    }
    return true;
}

// The signature method stays unnamed because the algorithms are taken from the signed value
// itself. `contentDigest` must be the SM3 digest of the description, as `validate` computes it,
// not the description's bytes.
void SESValidateContainer::check(const SigType &type, const std::string &, const Bytes &contentDigest,
                                 const Bytes &value, SignatureStatusInfo &record, VerifyFindings &findings)
{
    if (type == 1) {
        LOG_INFO << "签名类型(type)必须是 Seal，不支持电子印章验证";
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::SignedValue, "a seal container was asked to check a signature of type Sign");
        return;
    }
    // A holder given through `useRead` wins and `value` is then not parsed, so it must have been
    // read from the same bytes.
    const std::shared_ptr<SESVersionHolder> holder =
        read ? read : std::shared_ptr<SESVersionHolder>(VersionParser::parseSES_SignatureVersion(value));
    SES *signature = holder ? holder->getSESObject() : nullptr;
    TBS_Sign *tbs = signature ? toSign(*signature) : nullptr;
    if (tbs == nullptr) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignedValue, std::string(name()) + ": the signature value is not a seal signature");
        return;
    }
    // Done before any comparison, so that a signature that fails can still be described to the
    // user.
    fillSignatureAttributes(holder.get(), record);

    const Bytes dataHash = wholeBytes(tbs->getDataHash());
    // The empty case is kept apart so that a missing hash is not reported as a changed
    // description. Neither outcome returns: the signatures, the certificate list and the times are
    // still checked.
    if (dataHash.empty()) {
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::SignedValue, "the seal signature holds no data hash");
    } else if (contentDigest != dataHash) {
        LOG_INFO << "Signature.xml expectDataHash invaild";
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::Description, "the signature description differs from the one that was signed");
    }

    // The `this->` is needed because the new variable hides the method of the same name from its
    // own initializer onwards.
    const Bytes signerCertificate = this->signerCertificate(*signature);
    const std::shared_ptr<const Certificate> signer = certificates.of(signerCertificate);
    const Bytes signatureBytes = wholeBytes(signature->getSignature());
    if (!signatureBytes.empty())
        record.signatureValue = upperHex(signatureBytes);
    const std::string algorithm = signerAlgorithm(*signature);
    // The branches run from missing input to real mismatch, and at most one finding comes out of
    // the chain. `ok` stays in scope for the last branch, which reads `*ok` only after the empty
    // result has been ruled out. The to-be-signed part is passed in its original DER, because
    // encoding it again could give other bytes than those signed.
    if (signatureBytes.empty()) {
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::SignedValue, "the seal signature holds no signature value");
    } else if (!signer->isLoaded()) {
        findings.fail(SealVerdict::CertificateFault, SignatureFinding::SignerCertificate, "the signer's certificate does not parse");
    } else if (const std::optional<bool> ok =
                   verifyAnyForm(algorithm, *signer, {tbs->getOriginalDer()}, signatureBytes,
                                 &certificates.verifications());
               !ok) {
        LOG_INFO << "没有找到 EncrDigest ,oid=" << algorithm;
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Algorithm, "the signer's algorithm " + algorithm + " is not a known SM2 signature");
    } else if (!*ok) {
        LOG_INFO << name() << " verify faild!";
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::SignedValue, "the signer's signature does not verify");
    }

    SESeal *seal = tbs->getEseal();
    if (seal == nullptr) {
        findings.fail(SealVerdict::CertificateFault, SignatureFinding::SignedValue, "the seal signature holds no seal");
        return;
    }
    const MakerSignature maker = makerSignature(*seal);
    const std::shared_ptr<const Certificate> makerCertificate = certificates.of(maker.certificate);
    // The list check gets the signer's certificate as raw bytes, since the list is compared by
    // bytes or digest, while the time checks need the decoded certificates.
    checkSeal(*seal, maker, *makerCertificate, signerCertificate, findings);
    checkTimes(*tbs, *seal, *signer, *makerCertificate, findings);
}

// Asks two independent questions, whether the maker signed this seal and whether the seal admits
// this signer, so up to two findings can result. In both, an unknown algorithm gives Uncheckable,
// while a definite no gives CertificateFault.
void SESValidateContainer::checkSeal(SESeal &seal, const MakerSignature &maker, const Certificate &makerCertificate,
                                     const Bytes &signerCertificate, VerifyFindings &findings) const
{
    if (!makerCertificate.isLoaded()) {
        findings.fail(SealVerdict::CertificateFault, SignatureFinding::SealMakerSignature, "the seal maker's certificate does not parse");
    } else if (const std::optional<bool> ok =
                   verifyAnyForm(maker.algorithm, makerCertificate, maker.signedForms, maker.signature,
                                 &certificates.verifications());
               !ok) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Algorithm, "the seal maker's algorithm " + maker.algorithm + " is not a known SM2 signature");
    } else if (!*ok) {
        findings.fail(SealVerdict::CertificateFault, SignatureFinding::SealMakerSignature, "the seal maker's signature does not verify");
    }

    const std::optional<bool> listed = listsCertificate(seal, signerCertificate);
    if (!listed)
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignerCertificate, "the seal's certificate list cannot be checked");
    else if (!*listed)
        findings.fail(SealVerdict::CertificateFault, SignatureFinding::SignerCertificate, "the signer's certificate is not in the seal's certificate list");
}

// An unreadable time gets its own Uncheckable finding and the comparisons that need it are
// skipped. When the seal has no property information, the validity and the creation date are both
// reported.
void SESValidateContainer::checkTimes(TBS_Sign &tbs, SESeal &seal, const Certificate &signer,
                                      const Certificate &maker, VerifyFindings &findings) const
{
    const std::optional<std::int64_t> signTime = timeOf(tbs.getTimeInfo());
    SES_SealInfo *sealInfo = seal.getEsealInfo();
    SES_ESPropertyInfo *property = sealInfo ? sealInfo->getProperty() : nullptr;
    const std::optional<std::int64_t> validStart = property ? timeOf(property->getValidStart()) : std::nullopt;
    const std::optional<std::int64_t> validEnd = property ? timeOf(property->getValidEnd()) : std::nullopt;
    const std::optional<std::int64_t> created = property ? timeOf(property->getCreateDate()) : std::nullopt;

    if (!signTime)
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Timestamp, "the signing time cannot be read");
    // One finding covers either or both limits. With a readable start and an unreadable end no
    // comparison is made, since the next step needs both.
    if (!validStart || !validEnd)
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Timestamp, "the seal's validity cannot be read");
    if (signTime && validStart && validEnd)
        findings.checkWithin(*signTime, validStart, validEnd, SignatureFinding::SignedBeforeSealValidity,
                             SignatureFinding::SignedAfterSealValidity, "the signing time against the seal's validity");

    // A certificate that did not load has no validity to compare, so it is passed over here
    // without a further finding.
    if (signTime && signer.isLoaded()) {
        const CertificateValidity validity = validityOf(signer.get());
        findings.checkWithin(*signTime, validity.notBefore, validity.notAfter,
                             SignatureFinding::SignedBeforeSignerCertificate,
                             SignatureFinding::SignedAfterSignerCertificate,
                             "the signing time against the signer certificate's validity");
    }

    // The maker's certificate is held against the day the seal was made, not the day of signing.
    // With a certificate valid from day 100 to 200, a seal made on day 150 fits even if it signs
    // on day 300.
    if (!created) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Timestamp, "the seal's creation date cannot be read");
    } else if (maker.isLoaded()) {
        const CertificateValidity validity = validityOf(maker.get());
        findings.checkWithin(*created, validity.notBefore, validity.notAfter,
                             SignatureFinding::SealMadeBeforeMakerCertificate,
                             SignatureFinding::SealMadeAfterMakerCertificate,
                             "the seal's creation date against its maker certificate's validity");
    }
}

}  // namespace ofd
