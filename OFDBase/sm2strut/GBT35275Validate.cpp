/*
 * Checks a GB/T 35275 signed data value against the digest of the file it signs and fills a status
 * record. The work has two stages: read() parses the value and looks up its certificates without
 * judging them, then check() compares digests, verifies the SM2 signature over the authenticated
 * attributes and holds the signing time against the certificate's validity. Faults are collected
 * as findings, and the check goes on after one where it can, so a single value may yield several.
 * It returns early where the next step would lack its input. validate() runs both stages for one
 * file and copies the outcome into the record.
 */
#include "sm2strut/GBT35275Validate.h"

#include "common/ASN1Utils.h"
#include "common/Base64.h"
#include "common/DerEncoder.h"
#include "sm2strut/CertificateFacts.h"
#include "sm2strut/EncrDigestFactory.h"
#include "sm2strut/OIDs.h"
#include "sm2strut/RecordText.h"
#include "sm2strut/SignTime.h"

#include "NanoLog.h"

#include <openssl/x509.h>

namespace ofd {

namespace {

// A null algorithm gives an empty text, which check() then reports as an algorithm that is not SM3
// or not SM2.
std::string oidText(const AlgorithmIdentifier *algorithm)
{
    if (algorithm == nullptr)
        return {};
    const ASN1Ptr<asn1_object_st> oid = algorithm->getAlgorithm();
    return ASN1Utils::ASN1ObjectToString(oid.get());
}

// The first SignerInfo of the first SET that holds a readable one, with that SET's encoding.
struct FirstSigner {
    std::shared_ptr<SignerInfo> info;
    // The SET with its own tag and length, as check() writes it to the record's signature value.
    Bytes setEncoding;
};

// The SET's header is stripped and its content read as a SEQUENCE, which is where its first member
// begins. A SET that does not parse is passed over for the next one; when none is readable the
// result has a null info and an empty encoding.
FirstSigner firstSigner(const SignedData &signedData)
{
    for (const ASN1Ptr<asn1_string_st> &set : signedData.getSignerInfos()) {
        const Bytes encoding = ASN1Utils::asn1OctetStringToVector(set);
        const std::optional<ASN1ParsedObject> header = ASN1Utils::parseASN1Object(encoding);
        if (!header)
            continue;
        std::shared_ptr<ASN1Sequence> sequence = ASN1Sequence::getInstance(header->content);
        if (auto info = SignerInfo::getInstance(sequence.get()))
            return {info, encoding};
    }
    return {};
}

// The signing time attribute: absent (nullopt), or present with its seconds (nullopt inside when unreadable).
std::optional<std::optional<std::int64_t>> signingTimeOf(const SignerInfo &signer)
{
    const Bytes value = GBT35275Validate::attributeValue(signer.getAuthenticatedAttributes(), OIDs::signingTime);
    if (value.empty())
        return std::nullopt;
    // The attribute's value still carries its own tag and length, so it can be decoded as a time
    // directly; d2i_ASN1_TIME advances the pointer it is given, hence the separate cursor.
    const unsigned char *cursor = value.data();
    std::unique_ptr<ASN1_TIME, decltype(&ASN1_TIME_free)> time(
        d2i_ASN1_TIME(nullptr, &cursor, static_cast<long>(value.size())), &ASN1_TIME_free);
    return std::optional<std::int64_t>(readAsn1Time(time.get()));
}

// Whether an inner content names the digest: as raw bytes or Base64 text, either as written or inside an
// OCTET STRING that fills the content (data content is written as one).
bool innerContentMatches(const Bytes &content, const Bytes &digest)
{
    std::vector<Bytes> forms = {content};
    // The content is unwrapped only if encoding the inner bytes again gives the whole content
    // back, so an OCTET STRING with further bytes behind it stays as it is. For a 32-byte digest
    // the content is 04 20 and the digest, 34 bytes; the encoding of those 32 bytes is the same
    // 34, and the bare digest becomes a second form to compare.
    const std::optional<ASN1ParsedObject> header = ASN1Utils::parseASN1Object(content);
    if (header && header->tagClass == V_ASN1_UNIVERSAL && header->tag == V_ASN1_OCTET_STRING &&
        DerEncoder::encodeStr(header->content) == content)
        forms.push_back(header->content);
    for (const Bytes &form : forms) {
        // A 32-byte digest matches either as its 32 raw bytes or as 44 characters of Base64.
        if (form == digest || Base64::decode(std::string(form.begin(), form.end())) == digest)
            return true;
    }
    return false;
}

// The signer's algorithm field may name SM2 by any of these three identifiers; they are treated
// alike.
bool isSm2Algorithm(const std::string &oid)
{
    return oid == OIDs::sm2 || oid == OIDs::sm2Sign || oid == OIDs::sm2WithSm3;
}

void describeSigner(const X509 *certificate, SignatureStatusInfo &record)
{
    if (certificate == nullptr)
        return;
    record.signer = displayName(X509_get_subject_name(certificate));
    record.provider = displayName(X509_get_issuer_name(certificate));
}

}  // namespace

bool GBT35275Validate::isSignedData(const Bytes &value)
{
    return isSignedData(ContentInfo::getInstance(value).get());
}

// Looks at the content type alone, so true does not mean that the content parses as signed data;
// check() tests that separately.
bool GBT35275Validate::isSignedData(const ContentInfo *value)
{
    if (value == nullptr)
        return false;
    const ASN1Ptr<asn1_object_st> type = value->getContentType();
    return ASN1Utils::ASN1ObjectToString(type.get()) == OIDs::signedData;
}

// An attribute is a SEQUENCE of a type and a SET of values. The first attribute of the wanted type
// decides, even if its SET is empty, and later ones of that type are not looked at. An empty
// result means that there is no such attribute or that it has no value.
Bytes GBT35275Validate::attributeValue(const ASN1SetEncodable *attributes, const std::string &type)
{
    if (attributes == nullptr)
        return {};
    for (const std::shared_ptr<ASN1Sequence> &attribute : attributes->getAttributeTable()) {
        // Both elements are read below by index, so a shorter attribute has to be skipped first.
        if (!attribute || attribute->getSequenceCount() < 2)
            continue;
        ASN1_TYPE *oid = attribute->getSequenceValue(0);
        if (oid->type != V_ASN1_OBJECT || ASN1Utils::ASN1ObjectToString(oid->value.object) != type)
            continue;
        // Splits the SET into its members and returns the first with its own tag and length, which
        // is why callers parse the result once more.
        const std::vector<Bytes> values = derElements(elementEncoding(attribute->getSequenceValue(1)));
        return values.empty() ? Bytes() : values.front();
    }
    return {};
}

bool GBT35275Validate::validatePKCS9(const ASN1SetEncodable *attributes, const Bytes &expected)
{
    if (attributes == nullptr)
        return false;
    // The attribute's value must be an OCTET STRING, whose content is the digest. Anything else
    // leaves the found digest empty, which cannot equal a 32-byte one.
    const std::optional<ASN1ParsedObject> digest =
        ASN1Utils::parseASN1Object(attributeValue(attributes, OIDs::messageDigest));
    const Bytes found = digest && digest->tag == V_ASN1_OCTET_STRING && digest->tagClass == V_ASN1_UNIVERSAL
                            ? digest->content
                            : Bytes();
    return found == expected;
}

bool GBT35275Validate::validate(const std::string &signatureMethod, const Bytes &signedFile,
                                const Bytes &signedValue, SignatureStatusInfo &record)
{
    VerifyFindings findings("signed data");
    DecodedCertificates certificates;
    // The file is digested with SM3 whatever the signature method says; the method only chooses
    // the verifier.
    check(signatureMethod, EncrDigest_SM3().calcHash(signedFile), signedValue, record, findings, certificates);
    // Status and failures are copied after the check has returned, as each of its steps may still
    // add a finding.
    record.status = findings.status();
    record.findings = findings.failures();
    return findings.passed();
}

void GBT35275Validate::check(const std::string &signatureMethod, const Bytes &signedFileDigest,
                             const Bytes &signedValue, SignatureStatusInfo &record, VerifyFindings &findings,
                             DecodedCertificates &certificates)
{
    const std::shared_ptr<const Reading> reading = read(signedValue, certificates);
    // Tested before the parts are looked at: a stopped read leaves the later parts null, and these
    // would otherwise be reported as a malformed value. The reading itself is not null, since
    // read() returns one even when it stops.
    if (!reading->whole) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Stopped, "the check stopped before the signed value was read");
        return;
    }
    if (!reading->contentInfo) {
        LOG_INFO << "无法解析ContentInfo结构";
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignedValue, "the signature value is not GB/T 35275 signed data");
        return;
    }
    check(signatureMethod, signedFileDigest, *reading, record, findings);
}

std::shared_ptr<const GBT35275Validate::Reading> GBT35275Validate::read(const Bytes &value,
                                                                       DecodedCertificates &certificates)
{
    auto reading = std::make_shared<Reading>();
    reading->valueSize = value.size();
    // Work done through the certificates is tallied into this reading until the tally is detached
    // below.
    certificates.tallyInto(&reading->work);
    // Each parse of the value is one step of work as long as the value: the stop is told of it.
    const auto walked = [&] {
        reading->contentInfo = ContentInfo::getInstance(value);
        // The stop is told of the parse before its result is looked at, so a value that turns out
        // not to be signed data is still accounted for. A value of 4096 bytes that parses both
        // times is announced as 4096 twice, once after each parse.
        if (certificates.stopNow({0, 0, value.size()}) || !reading->isSignedData())
            return;
        reading->signedData = SignedData::getInstance(reading->contentInfo->getContent());
        if (certificates.stopNow({0, 0, value.size()}) || !reading->signedData)
            return;
        reading->firstCertificate = reading->signedData->firstCertificate(certificates);
        FirstSigner first = firstSigner(*reading->signedData);
        reading->signer = std::move(first.info);
        reading->signerSet = std::move(first.setEncoding);
        // The certificate is looked up only for a signer with authenticated attributes, because
        // check() ends before it needs the certificate when there are none.
        if (reading->signer && reading->signer->getAuthenticatedAttributes() != nullptr)
            reading->signerCertificate =
                reading->signedData->getSignCert(reading->signer->getIssuerAngSerialNumber(), certificates);
    };
    // The steps sit in a lambda so that each early return in it still reaches the lines below,
    // which detach the tally and set the flag.
    walked();
    // The tally points into the reading, which may be freed before the certificates object is, so
    // it must not stay attached.
    certificates.tallyInto(nullptr);
    // Asked last, so that a stop during the signer or certificate lookups also marks the reading
    // as incomplete.
    reading->whole = !certificates.stopped();
    return reading;
}

void GBT35275Validate::check(const std::string &signatureMethod, const Bytes &signedFileDigest, const Reading &value,
                             SignatureStatusInfo &record, VerifyFindings &findings, VerifiedSignatures *known)
{
    if (!value.isSignedData()) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignedValue, "the signature value's content type is not signed data");
        return;
    }
    const SignedData *signedData = value.signedData.get();
    if (signedData == nullptr) {
        LOG_INFO << "无法解析签名值格式，不符 GBT35275";
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignedValue, "the signed data does not parse");
        return;
    }

    // Version, signer and provider (from the first certificate), signing time and algorithm (from the first
    // readable signer).
    if (const std::optional<std::uint32_t> version = oneByteValue(signedData->getVersion()))
        record.version = *version;
    // Provisional names: they are replaced below once the signer's own certificate is found, and
    // remain in the record when the check ends before that.
    if (value.firstCertificate)
        describeSigner(value.firstCertificate->get(), record);
    if (value.signer) {
        if (const auto time = signingTimeOf(*value.signer))
            record.signTime = recordTime(*time);
        const std::string algorithm = oidText(value.signer->getDigestEncryptionAlgorithm());
        if (!algorithm.empty()) {
            record.signatureAlgorithm = algorithm;
            record.sealSignatureAlgorithm = algorithm;
        }
    }
    record.dataHash = upperHex(signedFileDigest);

    // Inner content is optional. When it is missing or empty nothing is reported here, and the
    // file is tied to the signature by the message digest attribute checked below.
    if (const ContentInfo *inner = signedData->getContentInfo()) {
        const Bytes content = inner->getContent();
        if (!content.empty() && !innerContentMatches(content, signedFileDigest))
            findings.fail(SealVerdict::ContentFailed, SignatureFinding::ContentDigest, "the signed data's content is not the digest of the signed file");
    }

    // The record's version, names and data hash are already filled at this point, so a value
    // without a readable signer still shows them.
    if (!value.signer) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignedValue, "the signed data names no readable signer");
        return;
    }
    const SignerInfo &signer = *value.signer;
    record.signatureValue = upperHex(value.signerSet);

    // A wrong algorithm here or in the next test is recorded without returning: the steps below
    // use SM3 and SM2 regardless of what the signer declares, and their findings are still wanted.
    const std::string digestAlgorithm = oidText(signer.getDigestAlgorithm());
    if (digestAlgorithm != OIDs::sm3)
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Algorithm, "the signer's digest algorithm \"" + digestAlgorithm + "\" is not SM3");
    const std::string signerAlgorithm = oidText(signer.getDigestEncryptionAlgorithm());
    if (!isSm2Algorithm(signerAlgorithm))
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Algorithm, "the signer's algorithm \"" + signerAlgorithm + "\" is not SM2");

    // The signature is verified over these attributes and not over the file, so without them there
    // is nothing to verify.
    const ASN1SetEncodable *attributes = signer.getAuthenticatedAttributes();
    if (attributes == nullptr) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignedValue, "the signer has no authenticated attributes");
        return;
    }
    // This links the file to the signature: the attributes hold the file's digest, and the
    // signature covers the attributes. If only the file changed, this test fails while the
    // signature below can still verify; if an attribute changed, the signature fails.
    if (!validatePKCS9(attributes, signedFileDigest))
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::ContentDigest, "the signed message digest differs from the signed file's digest");

    const std::shared_ptr<const Certificate> &certificate = value.signerCertificate;
    if (!certificate) {
        findings.fail(SealVerdict::CertificateFault, SignatureFinding::SignerCertificate, "the signer's certificate is not in the signed data");
        return;
    }
    describeSigner(certificate->get(), record);

    // The factory also makes objects for plain digests. Asked for "SM3" it returns one whose
    // inherited verify() is always false, which would look like a bad signature, so the cast sorts
    // such a method out as uncheckable first.
    const std::unique_ptr<EncrDigest> verifier =
        EncrDigestFactory::getInstance()->getSignatureAlgorithm(signatureMethod);
    if (!verifier || dynamic_cast<EncrDigest_SM2 *>(verifier.get()) == nullptr) {
        LOG_INFO << "没有找到 EncrDigest ,oid=" << signatureMethod;
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Algorithm, "the signature method " + signatureMethod + " is not an SM2 signature");
        return;
    }
    const Bytes signature = ASN1Utils::asn1OctetStringToVector(signer.getEncryptedDigest());
    const Bytes attributesDer = attributes->getEncoded();
    // Wrapped in a lambda so that the key is taken out and the signature checked only when it is
    // called. A null key needs no test here, as verify() answers it with false.
    const auto verifies = [&] {
        const std::unique_ptr<EvpPublicKey> key = certificate->getPublicKey();
        return verifier->verify(attributesDer, key.get(), signature);
    };
    // With a store of known signatures the question goes through it, identified by all that the
    // answer depends on: method, certificate, signed bytes and signature. Without one the check
    // runs directly.
    if (!(known != nullptr
              ? known->verifies({signatureMethod, certificate->getEncoded(), attributesDer, signature}, verifies)
              : verifies())) {
        LOG_INFO << "GBT35275Validate verify faild!";
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::SignedValue, "the signer's signature does not verify");
    }

    // This step runs even after a failed signature, so the record can show both faults. The outer
    // optional says whether the attribute is there, the inner one whether its time could be read,
    // hence the double dereference below. Without the attribute there is no time to compare.
    if (const auto signingTime = signingTimeOf(signer)) {
        const CertificateValidity validity = validityOf(certificate->get());
        if (!*signingTime)
            findings.fail(SealVerdict::Uncheckable, SignatureFinding::Timestamp, "the signing time cannot be read");
        else
            findings.checkWithin(**signingTime, validity.notBefore, validity.notAfter,
                                 SignatureFinding::SignedBeforeSignerCertificate,
                                 SignatureFinding::SignedAfterSignerCertificate,
                                 "the signing time against the signer certificate's validity");
    }
}

}  // namespace ofd
