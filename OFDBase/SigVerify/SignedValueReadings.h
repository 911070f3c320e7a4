#pragma once
// The signed values one check of a package's signatures reads, each read once however many signatures name it:
// kept by the entry read, as CheckReads keeps the entry's bytes. A GB/T 35275 value is parsed and its
// certificates walked once; a seal signature's value parsed once. Each signature that uses a reading is
// charged, on its own account and once, the work the reading took (CheckReads::chargeAgain), as if it had read
// the value itself: a signature whose budget cannot pay it cannot be checked, and the others are as they would
// be without that signature. A reading its signature's budget, time or caller cut short is not kept: the next
// signature naming the value reads it on its own account.
//
// A reading outlives the signature that used it only while a later signature of the check names its value
// (expect), and only while what is kept stays within kMaxKeptBytes, each reading weighed by the bytes its
// parses allocated (parsedbytes): a check of many signatures, each with a value of its own, holds one reading
// at a time.

#include "SES/VersionParser.h"
#include "SigVerify/CheckReads.h"
#include "common/DecodedCertificates.h"
#include "sm2strut/GBT35275Validate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ofd {

class SignedValueReadings {
public:
    static constexpr std::uint64_t kMaxKeptBytes = std::uint64_t(64) << 20;

    // The units the certificates' stop is told of.
    static CheckReads::Units unitsOf(const DecodedCertificates::Work &work);

    explicit SignedValueReadings(CheckReads &reads) : reads(reads) {}

    // A signature of the check, not yet checked, names the value of `entry` (as the package names it): its
    // reading is kept for it.
    void expect(const std::string &entry);
    // What the readings kept hold, as their parses allocated it.
    std::uint64_t keptBytes() const { return held; }

    // The value of `entry` (its bytes, `value`) read as signed data, the work charged through `certificates`'
    // stop the first time, and to the signature's account after; null when the signature's check stopped
    // before it was read whole (its budget, time or caller: `reads` and `certificates` tell which).
    std::shared_ptr<const GBT35275Validate::Reading> signedData(const std::string &entry, const Bytes &value,
                                                                DecodedCertificates &certificates);
    // The value read as a seal signature (a parse priced as its bytes): the holder, whatever the bytes hold;
    // nothing when the signature's check stopped first.
    std::optional<std::shared_ptr<SESVersionHolder>> seal(const std::string &entry, const Bytes &value);
    // Whether the value is a ContentInfo of signed data (a parse priced as its bytes): told by its signed data
    // reading when there is one; nothing when the signature's check stopped first.
    std::optional<bool> holdsSignedData(const std::string &entry, const Bytes &value);

private:
    // One form of a value, and the signature that paid for it last.
    template <typename Form>
    struct Kept {
        std::optional<Form> form;
        std::uint64_t paidBy = 0;
    };
    struct Value {
        std::uint64_t bytes = 0;  // what its parses allocated
        std::uint64_t usedBy = 0;  // the signature that used it last
        std::uint64_t namings = 0;  // by signatures that have not used it yet
        Kept<std::shared_ptr<const GBT35275Validate::Reading>> signedData;
        Kept<std::shared_ptr<SESVersionHolder>> seal;
        Kept<bool> holdsSignedData;
    };

    // The value kept for the entry, used by the current signature; the first ask of a signature lets go of the
    // readings the signatures before it used that no later one names, or that pass kMaxKeptBytes.
    Value &valueOf(const std::string &entry);
    void letGoOfUsed();
    // Parses with `parse`, adding what its parses allocated to the value's weight.
    template <typename Parse>
    auto weighed(Value &kept, Parse parse);
    // Charges `units` of a kept form to the current signature, once: true while its budget holds them.
    bool pay(std::uint64_t &paidBy, CheckReads::Units units);
    // Parses the value as its bytes price it, `parse` giving the form, once for the check.
    template <typename Form, typename Parse>
    std::optional<Form> parsedOnce(Value &owner, Kept<Form> &kept, const Bytes &value, Parse parse);

    CheckReads &reads;
    std::map<std::string, Value> values;  // by the entry as read
    std::uint64_t held = 0;
    std::uint64_t asking = 0;  // the signature that asked last
    std::vector<std::string> used;  // the entries it used

};

}  // namespace ofd
