#include "SigVerify/verify/container/SESValidateContainer.h"

#include "SES/V1/SES_Header.h"
#include "common/ASN1Utils.h"
#include "common/Certificate.h"
#include "sm2strut/CertificateFacts.h"
#include "sm2strut/EncrDigestFactory.h"
#include "sm2strut/RecordText.h"
#include "sm2strut/SignTime.h"

#include "NanoLog.h"

#include <cctype>
#include <memory>

namespace ofd {

namespace {

std::optional<std::int64_t> timeOf(const ASN1Ptr<asn1_string_st> &value)
{
    return readSignTime(textUpToNul(value));
}

void setOneByte(std::uint32_t &field, const ASN1Ptr<asn1_string_st> &value)
{
    if (const std::optional<std::uint32_t> byte = oneByteValue(value))
        field = *byte;
}

std::unique_ptr<EncrDigest> sm2Verifier(const std::string &algorithm)
{
    std::unique_ptr<EncrDigest> verifier = EncrDigestFactory::getInstance()->getSignatureAlgorithm(algorithm);
    if (!verifier || dynamic_cast<EncrDigest_SM2 *>(verifier.get()) == nullptr)
        return nullptr;
    return verifier;
}

}  // namespace

std::optional<bool> verifyAnyForm(const std::string &algorithm, const Bytes &certificate,
                                  const std::vector<Bytes> &forms, const Bytes &signature)
{
    const std::unique_ptr<EncrDigest> verifier = sm2Verifier(algorithm);
    if (!verifier)
        return std::nullopt;
    for (const Bytes &form : forms) {
        if (!form.empty() && verifier->verify(form, certificate, signature))
            return true;
    }
    return false;
}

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
    fillVersionAttributes(*signature, record);

    SESeal *seal = tbs->getEseal();
    if (seal == nullptr)
        return false;
    const MakerSignature maker = makerSignature(*seal);
    if (!maker.algorithm.empty()) {
        record.signatureAlgorithm = maker.algorithm;
        record.sealSignatureAlgorithm = maker.algorithm;
    }
    if (!maker.signature.empty())
        record.sealSignatureValue = upperHex(maker.signature);

    SES_SealInfo *sealInfo = seal->getEsealInfo();
    SES_ESPropertyInfo *property = sealInfo ? sealInfo->getProperty() : nullptr;
    if (property == nullptr)
        return true;
    std::string sealId = textUpToNul(sealInfo->getEsID());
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
    if (SES_Header *header = sealInfo->getHeader()) {
        setOneByte(record.sealVersion, header->getVersion());
        if (const ASN1Ptr<asn1_string_st> vendor = header->getVid())
            record.sealVendorId = textUpToNul(vendor);
    }
    return true;
}

void SESValidateContainer::check(const SigType &type, const std::string &, const Bytes &content, const Bytes &value,
                                 SignatureStatusInfo &record, VerifyFindings &findings)
{
    if (type == 1) {
        LOG_INFO << "签名类型(type)必须是 Seal，不支持电子印章验证";
        findings.fail(ContentFailed, "a seal container was asked to check a signature of type Sign");
        return;
    }
    std::unique_ptr<SESVersionHolder> holder(VersionParser::parseSES_SignatureVersion(value));
    SES *signature = holder ? holder->getSESObject() : nullptr;
    TBS_Sign *tbs = signature ? toSign(*signature) : nullptr;
    if (tbs == nullptr) {
        findings.fail(Uncheckable, std::string(name()) + ": the signature value is not a seal signature");
        return;
    }
    fillSignatureAttributes(holder.get(), record);

    const Bytes dataHash = wholeBytes(tbs->getDataHash());
    if (dataHash.empty()) {
        findings.fail(ContentFailed, "the seal signature holds no data hash");
    } else if (EncrDigest_SM3().calcHash(content) != dataHash) {
        LOG_INFO << "Signature.xml expectDataHash invaild";
        findings.fail(ContentFailed, "the signature description differs from the one that was signed");
    }

    const Bytes signerCertificate = this->signerCertificate(*signature);
    const Bytes signatureBytes = wholeBytes(signature->getSignature());
    if (!signatureBytes.empty())
        record.signatureValue = upperHex(signatureBytes);
    const std::string algorithm = signerAlgorithm(*signature);
    if (signatureBytes.empty()) {
        findings.fail(ContentFailed, "the seal signature holds no signature value");
    } else if (!Certificate(signerCertificate).isLoaded()) {
        findings.fail(CertificateFault, "the signer's certificate does not parse");
    } else if (const std::optional<bool> ok =
                   verifyAnyForm(algorithm, signerCertificate, {tbs->getOriginalDer()}, signatureBytes);
               !ok) {
        LOG_INFO << "没有找到 EncrDigest ,oid=" << algorithm;
        findings.fail(Uncheckable, "the signer's algorithm " + algorithm + " is not a known SM2 signature");
    } else if (!*ok) {
        LOG_INFO << name() << " verify faild!";
        findings.fail(ContentFailed, "the signer's signature does not verify");
    }

    SESeal *seal = tbs->getEseal();
    if (seal == nullptr) {
        findings.fail(CertificateFault, "the seal signature holds no seal");
        return;
    }
    checkSeal(*seal, signerCertificate, findings);
    checkTimes(*tbs, *seal, signerCertificate, findings);
}

void SESValidateContainer::checkSeal(SESeal &seal, const Bytes &signerCertificate, VerifyFindings &findings) const
{
    const MakerSignature maker = makerSignature(seal);
    if (!Certificate(maker.certificate).isLoaded()) {
        findings.fail(CertificateFault, "the seal maker's certificate does not parse");
    } else if (const std::optional<bool> ok =
                   verifyAnyForm(maker.algorithm, maker.certificate, maker.signedForms, maker.signature);
               !ok) {
        findings.fail(Uncheckable, "the seal maker's algorithm " + maker.algorithm + " is not a known SM2 signature");
    } else if (!*ok) {
        findings.fail(CertificateFault, "the seal maker's signature does not verify");
    }

    const std::optional<bool> listed = listsCertificate(seal, signerCertificate);
    if (!listed)
        findings.fail(Uncheckable, "the seal's certificate list cannot be checked");
    else if (!*listed)
        findings.fail(CertificateFault, "the signer's certificate is not in the seal's certificate list");
}

void SESValidateContainer::checkTimes(TBS_Sign &tbs, SESeal &seal, const Bytes &signerCertificate,
                                      VerifyFindings &findings) const
{
    const std::optional<std::int64_t> signTime = timeOf(tbs.getTimeInfo());
    SES_SealInfo *sealInfo = seal.getEsealInfo();
    SES_ESPropertyInfo *property = sealInfo ? sealInfo->getProperty() : nullptr;
    const std::optional<std::int64_t> validStart = property ? timeOf(property->getValidStart()) : std::nullopt;
    const std::optional<std::int64_t> validEnd = property ? timeOf(property->getValidEnd()) : std::nullopt;
    const std::optional<std::int64_t> created = property ? timeOf(property->getCreateDate()) : std::nullopt;

    if (!signTime)
        findings.fail(Uncheckable, "the signing time cannot be read");
    if (!validStart || !validEnd)
        findings.fail(Uncheckable, "the seal's validity cannot be read");
    if (signTime && validStart && validEnd && (*signTime < *validStart || *signTime > *validEnd))
        findings.fail(OutsideValidity, "the signing time lies outside the seal's validity");

    const Certificate signer(signerCertificate);
    if (signTime && signer.isLoaded() && !validityOf(signer.get()).contains(*signTime))
        findings.fail(OutsideValidity, "the signing time lies outside the signer certificate's validity");

    const Certificate maker(makerSignature(seal).certificate);
    if (!created)
        findings.fail(Uncheckable, "the seal's creation date cannot be read");
    else if (maker.isLoaded() && !validityOf(maker.get()).contains(*created))
        findings.fail(OutsideValidity, "the seal was made outside its maker certificate's validity");
}

}  // namespace ofd
