#pragma once
// The checks of one signature value against its signature description, one container per kind of value:
// GB/T 35275 signed data (type Sign) and seal signatures of version 1 and 4 (type Seal). A container is
// stateless, made for one check and dropped after it.

#include "SignatureStatusInfo.h"
#include "sm2strut/SignedDataRecords.h"
#include "sm2strut/VerifyFindings.h"

#include <string>

namespace ofd {

class SignedDataValidateContainer {
public:
    // Runs the check, sets the record's status explicitly and returns whether it is 0.
    virtual bool validate(const SigType &type, const std::string &signatureMethod, const Bytes &content,
                          const Bytes &value, SignatureStatusInfo &record);
    virtual ~SignedDataValidateContainer() = default;

    // The check itself: what fails goes to `findings`; the record's descriptive fields are filled whenever
    // the value parses.
    virtual void check(const SigType &type, const std::string &signatureMethod, const Bytes &content,
                       const Bytes &value, SignatureStatusInfo &record, VerifyFindings &findings) = 0;
};

class SignatureAttributesValidateContainer : public SignedDataValidateContainer {};

// Type Sign: GB/T 35275 signed data over the signature description file.
class GBT35275ValidateContainer : public SignatureAttributesValidateContainer {
public:
    void check(const SigType &type, const std::string &signatureMethod, const Bytes &content, const Bytes &value,
               SignatureStatusInfo &record, VerifyFindings &findings) override;
};

}  // namespace ofd
