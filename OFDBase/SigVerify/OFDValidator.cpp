#include "SigVerify/OFDValidator.h"

#include "Engine/OFDFileHandler.h"
#include "SES/VersionParser.h"
#include "SigVerify/CheckReads.h"
#include "SigVerify/SignedValueReadings.h"
#include "SigVerify/verify/container/SESVersionContainers.h"
#include "common/Base64.h"
#include "common/DecodedCertificates.h"
#include "sm2strut/EncrDigest.h"
#include "sm2strut/EncrDigestFactory.h"
#include "sm2strut/GBT35275Validate.h"

#include "NanoLog.h"
#include "StrC.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <utility>

namespace ofd {

namespace {

// The namings, or list entries, a walk that charges no work goes through between looks at the caller's abort.
constexpr size_t kNamingsBetweenLooks = 4096;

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

// The entries the descriptions of one check name exactly, each location resolved once for the whole check:
// the signatures of a document sealed again and again name the same parts, and a thousand of them would
// otherwise each normalise and look up every name again. A location no entry has exactly is not kept (a long
// one would take room for nothing): each signature that names it looks it up and searches for it, its own work.
struct OFDValidator::NamedEntries {
    struct Entry {
        std::string name;  // as the package names it
        CheckReads::DigestPlace digest;  // where the check's reads keep its digest, once asked
    };

    // The entry `location`, written in the description read from `descriptionEntry`, names exactly; null for
    // none.
    Entry *of(const DescriptionLocations &locations, const std::string &descriptionEntry, const ST_Loc &location)
    {
        const std::string &written = location.text();
        // Only a location relative to its description depends on where that description is.
        const bool absolute = !written.empty() && (written.front() == '/' || written.front() == '\\');
        std::unordered_map<std::string, Entry> &known = absolute ? fromRoot : beside[descriptionEntry];
        if (const auto found = known.find(written); found != known.end())
            return &found->second;
        std::string name = locations.exactEntryOf(location);
        if (name.empty())
            return nullptr;
        Entry &entry = known[written];
        entry.name = std::move(name);
        return &entry;
    }

    // `of` for a location a reference of a description names, which stays where it is for the whole check:
    // one written from the root is known by the address of its text, as the descriptions read together hold
    // the texts they name alike once (SharedNamings), and a part named a thousand times is hashed once.
    // `place` is the reference's place in its description: the descriptions of a document sealed again and
    // again name the same parts in the same order, so that the text found last at that place is most often
    // the one asked for again, and then needs no look-up.
    Entry *ofNaming(const DescriptionLocations &locations, const std::string &descriptionEntry, const ST_Loc &location,
                    size_t place)
    {
        const std::string &written = location.text();
        if (written.empty() || (written.front() != '/' && written.front() != '\\'))
            return of(locations, descriptionEntry, location);
        if (place < byPlace.size() && byPlace[place].first == &written)
            return byPlace[place].second;
        Entry *entry = nullptr;
        if (const auto known = byText.find(&written); known != byText.end()) {
            entry = known->second;
        } else {
            entry = of(locations, descriptionEntry, location);
            byText.emplace(&written, entry);
        }
        if (place < kPlaces) {
            if (place >= byPlace.size())
                byPlace.resize(place + 1);
            byPlace[place] = {&written, entry};
        }
        return entry;
    }

private:
    // The places of a description's references whose last text is kept.
    static constexpr size_t kPlaces = 1 << 16;
    std::vector<std::pair<const std::string *, Entry *>> byPlace;
    // The entries of locations written from the root, by the address of the reference's text.
    std::unordered_map<const std::string *, Entry *> byText;
    // By the location as written: from the package root, and beside each description (by its entry).
    std::unordered_map<std::string, Entry> fromRoot;
    std::unordered_map<std::string, std::unordered_map<std::string, Entry>> beside;
};

// What the steps of one signature read: the files its description names, within the signature's budget and
// processor time. A read past the budget, work past it, or a check cut by the time or the caller, is said once
// per signature, as a check that cannot be made.
struct OFDValidator::SignatureFiles {
    enum class Got { Bytes, Missing, OverBudget, Stopped };
    using Bytes = CheckReads::Bytes;

    const DescriptionLocations &locations;
    CheckReads &reads;
    VerifyFindings &findings;
    NamedEntries &named;
    SignedValueReadings &values;
    bool overBudget = false;
    bool stopped = false;

    // Said once per signature, naming the file of its own that would pass its budget.
    void sayOverBudget(const std::string &path)
    {
        if (!overBudget)
            findings.fail(SealVerdict::Uncheckable, SignatureFinding::ContentDigest,
                          "the file " + path + " would take the signature's check past the " +
                              std::to_string(reads.budget()) + " units of work it may do (a unit a byte inflated; " +
                              std::to_string(reads.usedByFiles()) +
                              " taken by its files before it): the signature cannot be checked");
        overBudget = true;
    }

    static bool pastABound(CheckReads::Outcome outcome) { return outcome == CheckReads::Outcome::OverBudget; }

    // The check ended while doing `what`: by the signature's work budget (said once, as a read past it is),
    // its processor time or the caller. The operation's limit logged an end by the time or the caller, naming
    // the signature.
    void sayStopped(const std::string &what)
    {
        if (reads.workSpent()) {
            if (!overBudget)
                findings.fail(SealVerdict::Uncheckable, SignatureFinding::WorkLimit,
                              "the signature's check reached the " + std::to_string(reads.budget()) +
                                  " units of work one check may do (a unit a byte inflated or digested, other steps "
                                  "priced as bytes; " + std::to_string(reads.usedByFiles()) +
                                  " of them its files' bytes) while " + what + ": the signature cannot be checked");
            overBudget = true;
            return;
        }
        if (!stopped) {
            if (reads.abandoned())
                findings.failUnlogged(SealVerdict::Uncheckable, SignatureFinding::Stopped, stoppedReason());
            else
                findings.failUnlogged(SealVerdict::Uncheckable, SignatureFinding::TimeLimit,
                                      "the signature's check spent the " + secondsText(reads.backstop()) +
                                          " s of processor time one check may take, while " + what +
                                          ": the signature cannot be checked");
        }
        stopped = true;
    }

    // `bytes` is never null: empty for a file not read. `entry` is the entry read (empty: none).
    Got read(const ST_Loc &location, std::shared_ptr<const Bytes> &bytes, std::string &entry)
    {
        bytes = std::make_shared<const Bytes>();
        entry.clear();
        if (locations.find(location, reads.searchGate(), entry) == PackageFiles::SearchResult::Stopped) {
            sayStopped("searching the entry names for " + location.getOriginalLocPath());
            return Got::Stopped;
        }
        if (entry.empty())
            return Got::Missing;
        CheckReads::Result got = reads.bytesOf(entry);
        if (pastABound(got.outcome)) {
            sayOverBudget(location.getOriginalLocPath());
            return Got::OverBudget;
        }
        if (got.outcome == CheckReads::Outcome::Stopped) {
            sayStopped("reading " + location.getOriginalLocPath());
            return Got::Stopped;
        }
        bytes = std::move(got.bytes);
        return Got::Bytes;
    }

    Got read(const ST_Loc &location, std::shared_ptr<const Bytes> &bytes)
    {
        std::string entry;
        return read(location, bytes, entry);
    }

    // An entry read whole elsewhere, counted as reading it would be.
    Got counted(const ST_Loc &location, const std::string &entry, std::uint64_t bytes)
    {
        const CheckReads::Outcome outcome = reads.count(entry, bytes);
        if (pastABound(outcome)) {
            sayOverBudget(location.getOriginalLocPath());
            return Got::OverBudget;
        }
        if (outcome == CheckReads::Outcome::Stopped) {
            sayStopped("reading " + location.getOriginalLocPath());
            return Got::Stopped;
        }
        return Got::Bytes;
    }

    // The SM3 digest of a signed file into `digest`: the one its description took as the check read it for
    // the model, counted as a read of the file, else the file read now.
    Got sm3Of(const ST_Loc &location, const Signature *description, Bytes &digest)
    {
        if (description != nullptr && !description->getReadDigest().empty()) {
            digest = description->getReadDigest();
            return counted(location, description->getEntry(), description->getReadBytes());
        }
        std::shared_ptr<const Bytes> content;
        const Got got = read(location, content);
        if (got == Got::Bytes)
            digest = EncrDigest_SM3().calcHash(*content);
        return got;
    }

    static std::string secondsText(double seconds)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", seconds);
        return text;
    }

    static std::string stoppedReason()
    {
        return "the check of the package's signatures was stopped before this one was checked";
    }
};

OFDValidator::OFDValidator(OFDFileHandler *handler) : handler(handler)
{
    if (handler != nullptr && handler->hasSignature())
        signatures = handler->getSignaturesObject().lock();
    if (signatures)
        files = signatures->getPackage();
}

OFDValidator::OFDValidator(std::shared_ptr<const Signatures> signatures, std::shared_ptr<const PackageFiles> files)
    : signatures(std::move(signatures)), files(std::move(files))
{
    if (!this->files && this->signatures)
        this->files = this->signatures->getPackage();
}

DescriptionLocations OFDValidator::rootLocations() const
{
    return DescriptionLocations(files, std::string(), {});
}

DescriptionLocations OFDValidator::locationsOf(const Signature &signature) const
{
    return signatures ? signatures->locationsOf(signature, files) : rootLocations();
}

std::vector<unsigned char> OFDValidator::getFileRefBytes(const ST_Loc &location) const
{
    return rootLocations().read(location).value_or(std::vector<unsigned char>());
}

RenderControl *OFDValidator::operationControl() const
{
    if (control != nullptr)
        return control;
    const OFDFileHandler *owner = handler != nullptr ? handler : signatures ? signatures->getHandler() : nullptr;
    return owner != nullptr ? owner->operationControl() : nullptr;
}

CheckReads OFDValidator::startCheck() const
{
    return CheckReads(files, budget, "seal check", operationControl());
}

std::vector<SignatureStatusInfo> OFDValidator::executeOFDVerify()
{
    std::vector<SignatureStatusInfo> records;
    if (!signatures || !signatures->hasSignature())
        return records;
    const std::vector<SignatureInfo> &entries = signatures->getSignatureInfos();
    // Descriptions nothing has asked for yet are read through the check's own reader, under its control. A
    // caller that aborts drops the result: the check ends at once, with no record for a signature it did not
    // reach (a list of a hundred thousand entries would take longer to answer than to stop).
    if (!signatures->readDescriptions(operationControl(), files.get(), true))
        return records;
    // One check of every signature, each on its own account, in list order: a file that several signatures
    // protect is read once, a certificate that several name decoded once, and each signature's verdict is its
    // own, whatever the others named or took.
    CheckReads reads = startCheck();
    DecodedCertificates certificates;
    NamedEntries named;
    SignedValueReadings values(reads);
    // Entries of the list that name one description as one kind are one signature: checked once, they share
    // its verdict.
    std::map<std::pair<const Signature *, SigType>, SignatureStatusInfo> checked;
    // A signed value's reading is kept only for the signatures that name it after the one that read it.
    for (size_t index = 0; index < entries.size(); ++index) {
        if (index % kNamingsBetweenLooks == 0 && reads.abandoned())
            return records;
        const std::shared_ptr<Signature> description = signatures->getDescription(index);
        if (description && checked.try_emplace({description.get(), entries[index].getType()}).second)
            values.expect(locationsOf(*description).exactEntryOf(description->getSignedValue()));
    }
    checked.clear();
    records.reserve(entries.size());
    for (size_t index = 0; index < entries.size(); ++index) {
        if (reads.abandoned())
            break;
        const SignatureInfo &entry = entries[index];
        const std::shared_ptr<Signature> description = signatures->getDescription(index);
        if (!description) {
            records.push_back(withoutDescription(entry, signatures->descriptionOverBound(index)));
            continue;
        }
        const auto [known, fresh] = checked.try_emplace({description.get(), entry.getType()});
        if (fresh) {
            reads.nextSignature(describe(entry));
            known->second = verifySignature(*description, entry, reads, certificates, named, values);
        }
        records.push_back(known->second);
    }
    workDone = reads.wholeUsed();
    return records;
}

SignatureStatusInfo OFDValidator::withoutDescription(const SignatureInfo &entry, const std::string *overBound)
{
    // Removing a description must not make its signature disappear from the verdict; one too large to read
    // is no missing one: nothing is known to be wrong with it, and it cannot be checked.
    VerifyFindings findings(describe(entry));
    if (overBound != nullptr)
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::DescriptionLimit,
                      "the signature description " + *overBound + " holds more than the " +
                          std::to_string(Signatures::kMaxDescriptionBytes) +
                          " bytes one description may hold: the signature cannot be checked");
    else
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::Description,
                      "the signature description is missing or empty");
    SignatureStatusInfo record;
    record.sigType = entry.getType();
    record.status = findings.status();
    record.findings = findings.failures();
    return record;
}

SignatureStatusInfo OFDValidator::verifySignature(const Signature &signature, const SignatureInfo &entry) const
{
    CheckReads reads = startCheck();
    DecodedCertificates certificates;
    NamedEntries named;
    SignedValueReadings values(reads);
    return verifySignature(signature, entry, reads, certificates, named, values);
}

SignatureStatusInfo OFDValidator::verifySignature(const Signature &signature, const SignatureInfo &entry,
                                                  CheckReads &reads, DecodedCertificates &certificates,
                                                  NamedEntries &named, SignedValueReadings &values) const
{
    VerifyFindings findings(describe(entry));
    SignatureStatusInfo record;
    const SigType type = entry.getType();
    record.sigType = type;

    const DescriptionLocations locations = locationsOf(signature);
    SignatureFiles files{locations, reads, findings, named, values};
    const SignedInfo *info = signature.getSignedInfo();
    const ST_Loc signedValue = signature.getSignedValue();
    const Seal seal = type == 0 || !signedValue.isValid() ? info->getSeal() : Seal();
    // What the signature's own files store makes its allowance, whatever order they are read in: its
    // description, signed value and seal file now, its protected files as its integrity check starts.
    reads.allow(signature.getEntry());
    if (signedValue.isValid())
        reads.allow(locations.exactEntryOf(signedValue));
    if (!seal.isEmpty())
        reads.allow(locations.exactEntryOf(seal.getBaseLoc()));
    checkFileIntegrity(signature, files);
    if (!seal.isEmpty())
        checkSealMatch(seal.getBaseLoc(), signedValue, files);
    // The description's digest is checked over the very entry it was read from.
    const ST_Loc signatureFile = signature.getEntry().empty() ? entry.getBaseLoc() : ST_Loc("/" + signature.getEntry());
    checkSignedValue(type, info->getSignatureMethod(), signatureFile, &signature, signedValue, files, certificates,
                     record);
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
    CheckReads reads = startCheck();
    const DescriptionLocations locations = locationsOf(*signature);
    NamedEntries named;
    SignedValueReadings values(reads);
    SignatureFiles files{locations, reads, findings, named, values};
    checkFileIntegrity(*signature, files);
    return findings.passed();
}

void OFDValidator::checkFileIntegrity(const Signature &signature, SignatureFiles &files) const
{
    VerifyFindings &findings = files.findings;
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
    // What the namings held, for the words of a check they end.
    const size_t namings = references.getReferences().size();
    const auto namingFiles = [namings] { return "naming its " + std::to_string(namings) + " protected files"; };
    // A description naming one file again and again names it as written before: found once.
    const std::string *lastWritten = nullptr;
    // The entry of the naming: one the check's descriptions name exactly (`exact`), else one found by a search.
    const std::string *entry = nullptr;
    NamedEntries::Entry *exact = nullptr;
    std::string searched;
    const std::vector<Reference> &listed = references.getReferences();
    // Each file named exactly adds what it stores to the signature's allowance before any is read. The
    // namings are walked once more below, each charged its work; this walk is bounded by the description's
    // size, which the description's read has paid for, and hears the caller.
    for (size_t place = 0; place < listed.size(); ++place) {
        if (place % kNamingsBetweenLooks == 0 && files.reads.abandoned())
            break;
        const std::string &written = listed[place].getFileRef().text();
        if (lastWritten != nullptr && *lastWritten == written)
            continue;
        lastWritten = &written;
        NamedEntries::Entry *named =
            files.named.ofNaming(files.locations, signature.getEntry(), listed[place].getFileRef(), place);
        if (named != nullptr)
            files.reads.allow(named->name, digest->fileDigestMethod(), named->digest);
    }
    lastWritten = nullptr;
    for (size_t place = 0; place < listed.size(); ++place) {
        const Reference &reference = listed[place];
        // A file named many times over is digested once, yet each naming costs its work.
        if (files.reads.charge(CheckReads::kReferenceUnits) != CheckReads::Outcome::Read) {
            files.sayStopped(namingFiles());
            return;
        }
        // The name as written is wanted only to tell what failed.
        const auto path = [&reference] { return reference.getFileRef().getOriginalLocPath(); };
        const std::string &written = reference.getFileRef().text();
        if (lastWritten == nullptr || *lastWritten != written) {
            exact = files.named.ofNaming(files.locations, signature.getEntry(), reference.getFileRef(), place);
            if (exact != nullptr) {
                entry = &exact->name;
            } else if (files.locations.find(reference.getFileRef(), files.reads.searchGate(), searched) ==
                       PackageFiles::SearchResult::Stopped) {
                files.sayStopped("searching the entry names for " + path());
                return;
            } else {
                entry = &searched;
            }
            lastWritten = &written;
        }
        if (entry->empty()) {
            findings.fail(SealVerdict::ContentFailed, SignatureFinding::ContentDigest, "the protected file " + path() + " is missing");
            continue;
        }
        const CheckReads::Result actual = exact != nullptr
                                              ? files.reads.digestOf(*entry, digest->fileDigestMethod(), exact->digest)
                                              : files.reads.digestOf(*entry, digest->fileDigestMethod());
        if (SignatureFiles::pastABound(actual.outcome)) {
            files.sayOverBudget(path());
            continue;
        }
        if (actual.outcome == CheckReads::Outcome::Stopped) {
            files.sayStopped("digesting " + path());
            return;
        }
        if (!Base64::decodesTo(reference.getCheckValue(), *actual.bytes))
            findings.fail(SealVerdict::ContentFailed,
                          isSignatureList(path()) ? SignatureFinding::SignatureList : SignatureFinding::ContentDigest,
                          "the protected file " + path() + " changed after signing");
    }
}

bool OFDValidator::checkSealMatch(const ST_Loc &sealFile, const ST_Loc &signedValueFile) const
{
    VerifyFindings findings("seal match");
    CheckReads reads = startCheck();
    const DescriptionLocations locations = rootLocations();
    NamedEntries named;
    SignedValueReadings values(reads);
    SignatureFiles files{locations, reads, findings, named, values};
    checkSealMatch(sealFile, signedValueFile, files);
    return findings.passed();
}

void OFDValidator::checkSealMatch(const ST_Loc &sealFile, const ST_Loc &signedValueFile, SignatureFiles &files) const
{
    std::shared_ptr<const SignatureFiles::Bytes> value;
    std::string valueEntry;
    if (files.read(signedValueFile, value, valueEntry) != SignatureFiles::Got::Bytes)
        return;
    const std::optional<std::shared_ptr<SESVersionHolder>> holder = files.values.seal(valueEntry, *value);
    if (!holder) {
        files.sayStopped("parsing its signed value of " + std::to_string(value->size()) + " bytes");
        return;
    }
    SES *signature = *holder ? (*holder)->getSESObject() : nullptr;
    TBS_Sign *toSign = signature ? signature->getToSign() : nullptr;
    SESeal *seal = toSign ? toSign->getEseal() : nullptr;
    if (seal == nullptr) {
        // The signed value check tells what the value is instead.
        return;
    }
    std::shared_ptr<const SignatureFiles::Bytes> sealBytes;
    const SignatureFiles::Got got = files.read(sealFile, sealBytes);
    if (got == SignatureFiles::Got::Missing)
        files.findings.fail(SealVerdict::ContentFailed, SignatureFinding::SealFile, "the seal file " + sealFile.getOriginalLocPath() + " is missing");
    else if (got == SignatureFiles::Got::Bytes && *sealBytes != seal->getOriginalDer())
        files.findings.fail(SealVerdict::ContentFailed, SignatureFinding::SealFile, "the seal file differs from the seal in the signature value");
}

bool OFDValidator::checkSignedValue(SigType type, const std::string &signatureMethod, const ST_Loc &signatureFile,
                                    const ST_Loc &signedValueFile, SignatureStatusInfo &record) const
{
    VerifyFindings findings("signed value");
    CheckReads reads = startCheck();
    const DescriptionLocations locations = rootLocations();
    NamedEntries named;
    SignedValueReadings values(reads);
    SignatureFiles files{locations, reads, findings, named, values};
    DecodedCertificates certificates;
    checkSignedValue(type, signatureMethod, signatureFile, nullptr, signedValueFile, files, certificates, record);
    record.status = findings.status();
    record.findings = findings.failures();
    return findings.passed();
}

void OFDValidator::checkSignedValue(SigType type, const std::string &signatureMethod, const ST_Loc &signatureFile,
                                    const Signature *description, const ST_Loc &signedValueFile,
                                    SignatureFiles &files, DecodedCertificates &certificates,
                                    SignatureStatusInfo &record) const
{
    VerifyFindings &findings = files.findings;
    const SigType kind = type == -1 ? 0 : type;
    SignatureFiles::Bytes contentDigest;
    std::shared_ptr<const SignatureFiles::Bytes> valueBytes;
    const SignatureFiles::Got gotContent = files.sm3Of(signatureFile, description, contentDigest);
    std::string valueEntry;
    const SignatureFiles::Got gotValue = files.read(signedValueFile, valueBytes, valueEntry);
    for (const SignatureFiles::Got got : {gotContent, gotValue}) {
        if (got == SignatureFiles::Got::OverBudget || got == SignatureFiles::Got::Stopped)
            return;
    }
    const std::vector<unsigned char> &value = *valueBytes;
    if (gotContent == SignatureFiles::Got::Missing) {
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::Description, "the signature description cannot be read");
        return;
    }
    if (value.empty()) {
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::Description, "the signature value file is missing or empty");
        return;
    }

    // The value's parses and certificates are charged to the signature's work, whether this check reads them
    // now or an earlier signature naming the same value did: a value listing thousands of certificates ends
    // the check there, said as a check that stopped rather than by what the certificates not decoded would
    // have made the container say.
    certificates.setStop([&files](const DecodedCertificates::Work &work) {
        return files.reads.charge(SignedValueReadings::unitsOf(work)) != CheckReads::Outcome::Read;
    });
    const std::unique_ptr<SignedDataValidateContainer> container =
        containerFor(kind, valueEntry, value, files, certificates);
    if (container) {
        // The verifications are the whole check's work; the signature's budget leaves them out, as a check of
        // the same exact inputs is made once for all the signatures that ask it.
        VerifyFindings valueFindings(findings.subject());
        const std::uint64_t verifiedBefore = EncrDigest_SM2::verificationsOnThisThread();
        container->check(kind, signatureMethod, contentDigest, value, record, valueFindings);
        files.reads.chargeWhole((EncrDigest_SM2::verificationsOnThisThread() - verifiedBefore) *
                                CheckReads::kVerificationUnits);
        if (!certificates.stopped() && !files.reads.stopped())
            findings.add(valueFindings);
    }
    const bool certificatesStopped = certificates.stopped();
    certificates.setStop({});
    if (certificatesStopped || files.reads.stopped() || files.reads.workSpent())
        files.sayStopped("reading the certificates of its signed value of " + std::to_string(value.size()) + " bytes");
}

std::unique_ptr<SignedDataValidateContainer> OFDValidator::containerFor(SigType kind, const std::string &valueEntry,
                                                                        const std::vector<unsigned char> &value,
                                                                        SignatureFiles &files,
                                                                        DecodedCertificates &certificates) const
{
    VerifyFindings &findings = files.findings;
    if (kind == 1) {
        const std::shared_ptr<const GBT35275Validate::Reading> reading =
            files.values.signedData(valueEntry, value, certificates);
        if (!reading)
            return nullptr;
        std::shared_ptr<SESVersionHolder> seal;
        if (!reading->isSignedData()) {
            std::optional<std::shared_ptr<SESVersionHolder>> asSeal = files.values.seal(valueEntry, value);
            if (!asSeal)
                return nullptr;
            seal = std::move(*asSeal);
        }
        auto container = std::make_unique<GBT35275ValidateContainer>(certificates);
        container->useRead(reading, std::move(seal));
        return container;
    }
    if (kind != 0) {
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::Description, "the signature kind is unknown");
        return nullptr;
    }
    const std::optional<std::shared_ptr<SESVersionHolder>> holder = files.values.seal(valueEntry, value);
    if (!holder)
        return nullptr;
    SES *seal = *holder ? (*holder)->getSESObject() : nullptr;
    if (seal != nullptr && ((*holder)->getVersion() == 1 || (*holder)->getVersion() == 4)) {
        std::unique_ptr<SESValidateContainer> seals;
        if ((*holder)->getVersion() == 1)
            seals = std::make_unique<SESV1ValidateContainer>(certificates);
        else
            seals = std::make_unique<SESV4ValidateContainer>(certificates);
        seals->useRead(*holder);
        return seals;
    }
    const std::optional<bool> signedData = files.values.holdsSignedData(valueEntry, value);
    if (!signedData)
        return nullptr;
    if (*signedData)
        findings.fail(SealVerdict::ContentFailed, SignatureFinding::SignedValue, "a seal signature holds GB/T 35275 signed data");
    else
        findings.fail(SealVerdict::Uncheckable, SignatureFinding::SignedValue, "the signature value is neither a seal signature nor signed data");
    return nullptr;
}

}  // namespace ofd
