/*
 * Runs the check of one signature value and turns its findings into the record's status, and holds
 * the check for type Sign. `validate` hashes the content with SM3, passes the digest to the
 * virtual `check`, and copies status and failures once it returns, so early exits are covered too.
 * The type Sign check lets only a completely read signed-data value through to `GBT35275Validate`.
 */
#include "SigVerify/verify/container/SignedDataValidateContainer.h"

#include "SES/VersionParser.h"
#include "sm2strut/EncrDigest.h"
#include "sm2strut/GBT35275Validate.h"

#include "NanoLog.h"

#include <memory>

namespace ofd {

bool SignedDataValidateContainer::validate(const SigType &type, const std::string &signatureMethod,
                                           const Bytes &content, const Bytes &value, SignatureStatusInfo &record)
{
    VerifyFindings findings("signature value");
    check(type, signatureMethod, EncrDigest_SM3().calcHash(content), value, record, findings);
    record.status = findings.status();
    record.findings = findings.failures();
    return findings.passed();
}

void GBT35275ValidateContainer::check(const SigType &type, const std::string &signatureMethod,
                                      const Bytes &contentDigest, const Bytes &value, SignatureStatusInfo &record,
                                      VerifyFindings &findings)
{
    if (type != 1) {
        LOG_INFO << "签名类型(type)必须是 Sign，不支持电子印章验证";
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::SignedValue, "a signature container was asked to check a seal");
        return;
    }
    // The value is read once: the ContentInfo that says it is signed data is the one checked.
    const std::shared_ptr<const GBT35275Validate::Reading> reading =
        read ? read : GBT35275Validate::read(value, certificates);
    // Tested before the kind of value, so that an interrupted reading is not reported as a value
    // of the wrong kind.
    if (!reading->whole) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Stopped, "the check stopped before the signed value was read");
        return;
    }
    if (!reading->isSignedData()) {
        // The seal parser runs only to tell two faults apart: a seal signature under type Sign is
        // a definite failure, anything else is Uncheckable.
        const std::shared_ptr<SESVersionHolder> holder =
            readSeal ? readSeal : std::shared_ptr<SESVersionHolder>(VersionParser::parseSES_SignatureVersion(value));
        SES *seal = holder ? holder->getSESObject() : nullptr;
        if (seal != nullptr && seal->getToSign() != nullptr)
            findings.fail(SealVerdict::ContentFailed, SignatureFinding::SignedValue, "a signature of type Sign holds a seal signature");
        else
            findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignedValue, "the signature value is neither signed data nor a seal signature");
        return;
    }
    // `findings` may already hold failures, so only growth counts: 2 before and 3 after is logged,
    // 2 and 2 is not.
    const size_t before = findings.failures().size();
    GBT35275Validate::check(signatureMethod, contentDigest, *reading, record, findings, &certificates.verifications());
    if (findings.failures().size() != before)
        LOG_INFO << "GBT35275ValidateContainer 验证失败";
}

}  // namespace ofd
