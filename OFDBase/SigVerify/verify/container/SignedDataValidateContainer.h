#pragma once
// The checks of one signature value against its signature description, one container per kind of value:
// GB/T 35275 signed data (type Sign) and seal signatures of version 1 and 4 (type Seal). A container keeps
// nothing of its own, is made for one signature's check and dropped after it; the certificates it reads come
// from the whole check's DecodedCertificates, so that each is decoded once however many signatures name it.

#include "SignatureStatusInfo.h"
#include "common/DecodedCertificates.h"
#include "SES/VersionParser.h"
#include "sm2strut/GBT35275Validate.h"
#include "sm2strut/SignedDataRecords.h"
#include "sm2strut/VerifyFindings.h"

#include <memory>
#include <string>

namespace ofd {

class SignedDataValidateContainer {
public:
    explicit SignedDataValidateContainer(DecodedCertificates &certificates) : certificates(certificates) {}
    // Runs the check, sets the record's status explicitly and returns whether it is 0.
    virtual bool validate(const SigType &type, const std::string &signatureMethod, const Bytes &content,
                          const Bytes &value, SignatureStatusInfo &record);
    virtual ~SignedDataValidateContainer() = default;

    // The check itself, given the SM3 digest of the signature description (all it needs of the file): what
    // fails goes to `findings`; the record's descriptive fields are filled whenever the value parses.
    virtual void check(const SigType &type, const std::string &signatureMethod, const Bytes &contentDigest,
                       const Bytes &value, SignatureStatusInfo &record, VerifyFindings &findings) = 0;

protected:
    DecodedCertificates &certificates;
};

class SignatureAttributesValidateContainer : public SignedDataValidateContainer {
public:
    using SignedDataValidateContainer::SignedDataValidateContainer;
};

// Type Sign: GB/T 35275 signed data over the signature description file.
class GBT35275ValidateContainer : public SignatureAttributesValidateContainer {
public:
    using SignatureAttributesValidateContainer::SignatureAttributesValidateContainer;
    void check(const SigType &type, const std::string &signatureMethod, const Bytes &contentDigest,
               const Bytes &value, SignatureStatusInfo &record, VerifyFindings &findings) override;
    // The value `check` will be given, as its caller already read it (whole), and, when it is no signed data,
    // as a seal signature: checked as read instead of read again.
    void useRead(std::shared_ptr<const GBT35275Validate::Reading> reading,
                 std::shared_ptr<SESVersionHolder> seal = nullptr)
    {
        read = std::move(reading);
        readSeal = std::move(seal);
    }

private:
    std::shared_ptr<const GBT35275Validate::Reading> read;
    std::shared_ptr<SESVersionHolder> readSeal;
};

}  // namespace ofd
