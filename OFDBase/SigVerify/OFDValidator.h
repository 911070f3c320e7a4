#pragma once
// Checks every signature an opened OFD package lists and returns one status record per signature, in the
// order of the signatures list. For each signature: the digests of the package files it protects, the seal
// file against the seal embedded in the signature value, and the signature value itself (see the
// containers). Every signature gets a record; its status is the ranked outcome of all checks (see
// VerifyFindings); a signature whose description file is missing gets a failed record too, and one whose
// description is too large to read (Signatures::kMaxDescriptionBytes) one that says it cannot be checked. The
// validator only reads the package. One check (executeOFDVerify, or one signature or step asked on its own) digests each
// protected file once and decodes each certificate once (DecodedCertificates); each signature's check does a
// bounded amount of counted work (bytes inflated, references, certificates, names searched: see CheckReads),
// whatever the other signatures take, so that a verdict depends only on its signature and that signature's
// files, never on how fast the machine is, nor on the other signatures the list names or their order; its
// processor time is bounded far above that, as a backstop (OperationLimit). A signature whose work lies beyond
// its budget, or whose check spends its time, cannot be checked, and says which.
// No bound is shared by the signatures: the whole check does the sum of their own work, each bounded by its
// own allowance, a small floor and a fixed factor times what its own files store (CheckReads), so that it takes
// time in proportion to what the package stores.
// When the caller's control (the file's operation control) is aborted, the check ends at once: the signature
// it was checking cannot be checked, and those it had not reached get no record (the caller drops the result).

#include "SignatureStatusInfo.h"
#include "Signatures/Signatures.h"
#include "sm2strut/VerifyFindings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ofd {

class OFDFileHandler;
class CheckReads;
class DecodedCertificates;
class SignedValueReadings;
class SignedDataValidateContainer;
class RenderControl;

class Closeable {
public:
    virtual ~Closeable() = default;
    virtual void close() = 0;
};

class OFDValidator : public Closeable {
public:
    // The signatures of the handler's package (the handler must stay open while the validator works).
    explicit OFDValidator(OFDFileHandler *handler);
    // The signatures of a loaded list, read through the list's package, or through `files` when given:
    // another reader of the same package, so that the check needs nothing the engine's other work uses and
    // may run beside it (the list's descriptions too, when nothing has read them before).
    explicit OFDValidator(std::shared_ptr<const Signatures> signatures,
                          std::shared_ptr<const PackageFiles> files = nullptr);
    ~OFDValidator() override = default;

    std::vector<SignatureStatusInfo> executeOFDVerify();
    // One signature of the list, checked whole.
    SignatureStatusInfo verifySignature(const Signature &signature, const SignatureInfo &entry) const;

    // The three steps on their own: true when the step found nothing wrong. The seal match and the signed
    // value take their locations from the package root.
    bool checkFileIntegrity(const Signature *signature) const;
    bool checkSealMatch(const ST_Loc &sealFile, const ST_Loc &signedValueFile) const;
    bool checkSignedValue(SigType type, const std::string &signatureMethod, const ST_Loc &signatureFile,
                          const ST_Loc &signedValueFile, SignatureStatusInfo &record) const;

    // The bytes of the package file a location names, taken from the package root (exact entry, else the
    // first entry containing it); empty when not found.
    std::vector<unsigned char> getFileRefBytes(const ST_Loc &location) const;

    // The most units of work the check of each signature does, in place of its own bound made from what its
    // files store (for tests).
    void setCheckBudget(std::uint64_t bytes) { budget = bytes; }
    // The units of work the last executeOFDVerify did (each distinct file inflated once, and every step).
    std::uint64_t checkWork() const { return workDone; }
    // The caller's control of the checks (not owned), in place of the operation control of the file the
    // signatures belong to.
    void setControl(RenderControl *control) { this->control = control; }

    void close() override {}

private:
    struct SignatureFiles;
    struct NamedEntries;
    RenderControl *operationControl() const;
    // A new check's reads, with the check's limit.
    CheckReads startCheck() const;
    // The record of an entry whose description did not load: `overBound` names its entry when it was too large
    // to read, else it is missing or empty.
    static SignatureStatusInfo withoutDescription(const SignatureInfo &entry, const std::string *overBound);
    SignatureStatusInfo verifySignature(const Signature &signature, const SignatureInfo &entry, CheckReads &reads,
                                        DecodedCertificates &certificates, NamedEntries &named,
                                        SignedValueReadings &values) const;
    // Each step reads the files a description names through that description's locations, and says what
    // it found in their findings.
    void checkFileIntegrity(const Signature &signature, SignatureFiles &files) const;
    void checkSealMatch(const ST_Loc &sealFile, const ST_Loc &signedValueFile, SignatureFiles &files) const;
    // `description`: the one read from the signature file, when there is one (its digest taken as it was read
    // spares reading the file again).
    void checkSignedValue(SigType type, const std::string &signatureMethod, const ST_Loc &signatureFile,
                          const Signature *description, const ST_Loc &signedValueFile, SignatureFiles &files,
                          DecodedCertificates &certificates, SignatureStatusInfo &record) const;
    // The container that checks the value of a signature of the kind (the value read once for the check: see
    // SignedValueReadings); null when the kind or the value says what fails in the findings, or the
    // signature's check stopped.
    std::unique_ptr<SignedDataValidateContainer> containerFor(SigType kind, const std::string &valueEntry,
                                                              const std::vector<unsigned char> &value,
                                                              SignatureFiles &files,
                                                              DecodedCertificates &certificates) const;
    // Locations from the package root, for the steps asked on their own.
    DescriptionLocations rootLocations() const;
    // Locations from the description's folder.
    DescriptionLocations locationsOf(const Signature &signature) const;

    OFDFileHandler *handler = nullptr;
    std::shared_ptr<const Signatures> signatures;
    std::shared_ptr<const PackageFiles> files;  // what the checks read through
    std::optional<std::uint64_t> budget;
    RenderControl *control = nullptr;
    std::uint64_t workDone = 0;
};

}  // namespace ofd
