#include "SigVerify/OFDValidator.h"

#include "Engine/OFDFileHandler.h"
#include "SES/VersionParser.h"
#include "SigVerify/ProtectedFileDigests.h"
#include "SigVerify/verify/container/SESVersionContainers.h"
#include "common/Base64.h"
#include "sm2strut/EncrDigestFactory.h"
#include "sm2strut/GBT35275Validate.h"

#include <algorithm>
#include <cctype>

namespace ofd {

namespace {

std::string describe(const SignatureInfo &entry)
{
    return "ID=" + entry.getID() + " " + entry.getBaseLoc().getOriginalLocPath();
}

// The document's signature list: a signature that protects it is broken by every later signature, which
// rewrites the list; the user is told that rather than that the document changed.
bool isSignatureList(const std::string &path)
{
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name.size() == 14 && std::equal(name.begin(), name.end(), "signatures.xml", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

OFDValidator::OFDValidator(OFDFileHandler *handler) : handler(handler)
{
    if (handler != nullptr && handler->hasSignature())
        signatures = handler->getSignaturesObject().lock();
}

OFDValidator::OFDValidator(std::shared_ptr<const Signatures> signatures) : signatures(std::move(signatures)) {}

DescriptionLocations OFDValidator::rootLocations() const
{
    return DescriptionLocations(signatures ? signatures->getPackage() : nullptr, std::string(), {});
}

std::vector<unsigned char> OFDValidator::getFileRefBytes(const ST_Loc &location) const
{
    return rootLocations().read(location).value_or(std::vector<unsigned char>());
}

ProtectedFileDigests OFDValidator::startCheck() const
{
    std::shared_ptr<const PackageFiles> package = signatures ? signatures->getPackage() : nullptr;
    const std::uint64_t bytes = budget ? *budget : package ? ProtectedFileDigests::budgetFor(*package) : 0;
    return ProtectedFileDigests(std::move(package), bytes);
}

std::vector<SignatureStatusInfo> OFDValidator::executeOFDVerify()
{
    std::vector<SignatureStatusInfo> records;
    if (!signatures || !signatures->hasSignature())
        return records;
    // One check of every signature: a file that several signatures protect is read once.
    ProtectedFileDigests digests = startCheck();
    const std::vector<SignatureInfo> entries = signatures->getSignatureInfos();
    for (size_t index = 0; index < entries.size(); ++index) {
        if (const std::shared_ptr<Signature> description = signatures->getDescription(index)) {
            records.push_back(verifySignature(*description, entries[index], digests));
            continue;
        }
        // Removing a description must not make its signature disappear from the verdict.
        VerifyFindings findings(describe(entries[index]));
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::Description, "the signature description is missing or empty");
        SignatureStatusInfo record;
        record.sigType = entries[index].getType();
        record.status = findings.status();
        record.findings = findings.failures();
        records.push_back(record);
    }
    return records;
}

SignatureStatusInfo OFDValidator::verifySignature(const Signature &signature, const SignatureInfo &entry) const
{
    ProtectedFileDigests digests = startCheck();
    return verifySignature(signature, entry, digests);
}

SignatureStatusInfo OFDValidator::verifySignature(const Signature &signature, const SignatureInfo &entry,
                                                  ProtectedFileDigests &digests) const
{
    VerifyFindings findings(describe(entry));
    SignatureStatusInfo record;
    const SigType type = entry.getType();
    record.sigType = type;

    const DescriptionLocations files = signatures ? signatures->locationsOf(signature) : rootLocations();
    checkFileIntegrity(signature, files, digests, findings);
    const SignedInfo *info = signature.getSignedInfo();
    const ST_Loc signedValue = signature.getSignedValue();
    if (type == 0 || !signedValue.isValid()) {
        const Seal seal = info->getSeal();
        if (!seal.isEmpty())
            checkSealMatch(seal.getBaseLoc(), signedValue, files, findings);
    }
    // The description's digest is checked over the very entry it was read from.
    const ST_Loc signatureFile = signature.getEntry().empty() ? entry.getBaseLoc() : ST_Loc("/" + signature.getEntry());
    checkSignedValue(type, info->getSignatureMethod(), signatureFile, signedValue, files, record, findings);
    if (signatures)
        record.sealPicture = signatures->keepSealPicture(record.sealPicture);

    record.status = findings.status();
    record.findings = findings.failures();
    record.sigType = type;
    const std::string providerName = info->getProvider().getProviderName();
    if (!providerName.empty())
        record.provider = providerName;
    return record;
}

bool OFDValidator::checkFileIntegrity(const Signature *signature) const
{
    if (signature == nullptr)
        return false;
    VerifyFindings findings("file integrity");
    ProtectedFileDigests digests = startCheck();
    checkFileIntegrity(*signature, signatures ? signatures->locationsOf(*signature) : rootLocations(), digests,
                       findings);
    return findings.passed();
}

void OFDValidator::checkFileIntegrity(const Signature &signature, const DescriptionLocations &files,
                                      ProtectedFileDigests &digests, VerifyFindings &findings) const
{
    const References &references = signature.getSignedInfo()->getReferences();
    const std::string method = references.getCheckMethod();
    const std::unique_ptr<EncrDigest> digest = EncrDigestFactory::getInstance()->getSignatureAlgorithm(method);
    if (!digest) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Algorithm, "the check method \"" + method + "\" names no known digest");
        return;
    }
    if (references.getReferences().empty()) {
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::ContentDigest, "the signature protects no package file");
        return;
    }
    bool overBudget = false;
    for (const Reference &reference : references.getReferences()) {
        const std::string path = reference.getFileRef().getOriginalLocPath();
        const std::string entry = files.entryOf(reference.getFileRef());
        if (entry.empty()) {
            findings.fail(SealVerdict::ContentFailed, SignatureFinding::ContentDigest, "the protected file " + path + " is missing");
            continue;
        }
        const ProtectedFileDigests::Result actual = digests.digestOf(entry, digest->fileDigestMethod());
        if (actual.outcome == ProtectedFileDigests::Outcome::OverBudget) {
            // Said once: every further file past the bound would say the same.
            if (!overBudget)
                findings.fail(SealVerdict::Uncheckable, SignatureFinding::ContentDigest,
                              "the protected file " + path + " would take the check past the " +
                                  std::to_string(digests.budget()) + " bytes it may inflate: it cannot be checked");
            overBudget = true;
            continue;
        }
        const std::vector<unsigned char> expected = Base64::decode(reference.getCheckValue());
        if (expected.empty() || actual.digest != expected)
            findings.fail(SealVerdict::ContentFailed,
                          isSignatureList(path) ? SignatureFinding::SignatureList : SignatureFinding::ContentDigest,
                          "the protected file " + path + " changed after signing");
    }
}

bool OFDValidator::checkSealMatch(const ST_Loc &sealFile, const ST_Loc &signedValueFile) const
{
    VerifyFindings findings("seal match");
    checkSealMatch(sealFile, signedValueFile, rootLocations(), findings);
    return findings.passed();
}

void OFDValidator::checkSealMatch(const ST_Loc &sealFile, const ST_Loc &signedValueFile,
                                  const DescriptionLocations &files, VerifyFindings &findings) const
{
    const std::vector<unsigned char> value = files.read(signedValueFile).value_or(std::vector<unsigned char>());
    std::unique_ptr<SESVersionHolder> holder(VersionParser::parseSES_SignatureVersion(value));
    SES *signature = holder ? holder->getSESObject() : nullptr;
    TBS_Sign *toSign = signature ? signature->getToSign() : nullptr;
    SESeal *seal = toSign ? toSign->getEseal() : nullptr;
    if (seal == nullptr) {
        // The signed value check tells what the value is instead.
        return;
    }
    const std::optional<std::vector<unsigned char>> sealBytes = files.read(sealFile);
    if (!sealBytes)
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::SealFile, "the seal file " + sealFile.getOriginalLocPath() + " is missing");
    else if (*sealBytes != seal->getOriginalDer())
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::SealFile, "the seal file differs from the seal in the signature value");
}

bool OFDValidator::checkSignedValue(SigType type, const std::string &signatureMethod, const ST_Loc &signatureFile,
                                    const ST_Loc &signedValueFile, SignatureStatusInfo &record) const
{
    VerifyFindings findings("signed value");
    checkSignedValue(type, signatureMethod, signatureFile, signedValueFile, rootLocations(), record, findings);
    record.status = findings.status();
    record.findings = findings.failures();
    return findings.passed();
}

void OFDValidator::checkSignedValue(SigType type, const std::string &signatureMethod, const ST_Loc &signatureFile,
                                    const ST_Loc &signedValueFile, const DescriptionLocations &files,
                                    SignatureStatusInfo &record, VerifyFindings &findings) const
{
    const SigType kind = type == -1 ? 0 : type;
    const std::optional<std::vector<unsigned char>> content = files.read(signatureFile);
    const std::optional<std::vector<unsigned char>> value = files.read(signedValueFile);
    if (!content) {
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::Description, "the signature description cannot be read");
        return;
    }
    if (!value || value->empty()) {
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::Description, "the signature value file is missing or empty");
        return;
    }

    std::unique_ptr<SignedDataValidateContainer> container;
    if (kind == 1) {
        container = std::make_unique<GBT35275ValidateContainer>();
    } else if (kind == 0) {
        std::unique_ptr<SESVersionHolder> holder(VersionParser::parseSES_SignatureVersion(*value));
        SES *seal = holder ? holder->getSESObject() : nullptr;
        if (seal != nullptr && holder->getVersion() == 1)
            container = std::make_unique<SESV1ValidateContainer>();
        else if (seal != nullptr && holder->getVersion() == 4)
            container = std::make_unique<SESV4ValidateContainer>();
        else if (GBT35275Validate::isSignedData(*value))
            findings.fail(SealVerdict::ContentFailed, SignatureFinding::SignedValue, "a seal signature holds GB/T 35275 signed data");
        else
            findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignedValue, "the signature value is neither a seal signature nor signed data");
    } else {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Description, "the signature kind is unknown");
    }
    if (container)
        container->check(kind, signatureMethod, *content, *value, record, findings);
}

}  // namespace ofd
