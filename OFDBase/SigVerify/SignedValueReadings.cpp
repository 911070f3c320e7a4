/*
 * Keeps parsed forms of signature values and charges each signature for those it uses. A request
 * first finds the value's record, which also drops readings left from the signature before, then
 * either pays for a kept form or parses and keeps it. The signature number from the shared reads
 * tells when the checking has moved on and who has paid.
 */
#include "SigVerify/SignedValueReadings.h"

#include "common/ParsedBytes.h"

namespace ofd {

CheckReads::Units SignedValueReadings::unitsOf(const DecodedCertificates::Work &work)
{
    return work.listed * CheckReads::kListedCertificateUnits + work.decoded * CheckReads::kDecodedCertificateUnits +
           work.parsed * CheckReads::kParsedByteUnits;
}

void SignedValueReadings::expect(const std::string &entry)
{
    if (!entry.empty())
        ++values[entry].namings;
}

void SignedValueReadings::letGoOfUsed()
{
    for (const std::string &entry : used) {
        const auto found = values.find(entry);
        // An entry still awaited stays unless the total is too high. With 30 and 40 MiB held and
        // both awaited, the 70 MiB pass the 64 MiB bound: the first goes, and the second stays
        // because 40 is within it.
        if (found == values.end() || (found->second.namings > 0 && held <= kMaxKeptBytes))
            continue;
        held -= found->second.bytes;
        values.erase(found);
    }
    used.clear();
}

SignedValueReadings::Value &SignedValueReadings::valueOf(const std::string &entry)
{
    const std::uint64_t signature = reads.signatureNumber();
    if (signature != asking) {
        // Dropping happens before the lookup below, so a reference returned here holds only until
        // another signature makes its first request.
        letGoOfUsed();
        asking = signature;
    }
    Value &value = values[entry];
    // One signature may ask for several forms of a value, yet it uses up one naming and is listed
    // once.
    if (value.usedBy != signature) {
        value.usedBy = signature;
        if (value.namings > 0)
            --value.namings;
        used.push_back(entry);
    }
    return value;
}

template <typename Parse>
auto SignedValueReadings::weighed(Value &owner, Parse parse)
{
    // The counter belongs to this thread, so the difference is what this parse added, provided the
    // parse runs on the calling thread.
    const std::uint64_t before = parsedbytes::onThisThread();
    auto form = parse();
    const std::uint64_t bytes = parsedbytes::onThisThread() - before;
    owner.bytes += bytes;
    held += bytes;
    return form;
}

bool SignedValueReadings::pay(std::uint64_t &paidBy, CheckReads::Units units)
{
    if (paidBy == reads.signatureNumber())
        return true;
    if (reads.chargeAgain(units) != CheckReads::Outcome::Read)
        return false;
    // Set only after the charge succeeded, so a signature that could not pay is not taken as
    // having paid.
    paidBy = reads.signatureNumber();
    return true;
}

template <typename Form, typename Parse>
std::optional<Form> SignedValueReadings::parsedOnce(Value &owner, Kept<Form> &kept, const Bytes &value, Parse parse)
{
    const CheckReads::Units units = value.size() * CheckReads::kParsedByteUnits;
    if (kept.form)
        return pay(kept.paidBy, units) ? kept.form : std::nullopt;
    // Charged before parsing, so a value the budget cannot hold is not parsed at all. A null
    // holder still counts as a kept form, since the optional around it is set.
    if (reads.charge(units) != CheckReads::Outcome::Read)
        return std::nullopt;
    kept.form = weighed(owner, parse);
    kept.paidBy = reads.signatureNumber();
    return kept.form;
}

std::shared_ptr<const GBT35275Validate::Reading> SignedValueReadings::signedData(const std::string &entry,
                                                                                 const Bytes &value,
                                                                                 DecodedCertificates &certificates)
{
    Value &owner = valueOf(entry);
    Kept<std::shared_ptr<const GBT35275Validate::Reading>> &kept = owner.signedData;
    if (kept.form)
        return pay(kept.paidBy, unitsOf((*kept.form)->work)) ? *kept.form : nullptr;
    // No charge is made here, because the read charges its own work as it goes; that is why the
    // payer is recorded below without a call to pay.
    std::shared_ptr<const GBT35275Validate::Reading> reading =
        weighed(owner, [&] { return GBT35275Validate::read(value, certificates); });
    if (!reading->whole || reads.stopped())
        return nullptr;
    kept.form = reading;
    kept.paidBy = reads.signatureNumber();
    return reading;
}

std::optional<std::shared_ptr<SESVersionHolder>> SignedValueReadings::seal(const std::string &entry,
                                                                           const Bytes &value)
{
    Value &owner = valueOf(entry);
    return parsedOnce(owner, owner.seal, value, [&value] {
        return std::shared_ptr<SESVersionHolder>(VersionParser::parseSES_SignatureVersion(value));
    });
}

std::optional<bool> SignedValueReadings::holdsSignedData(const std::string &entry, const Bytes &value)
{
    Value &kept = valueOf(entry);
    if (kept.signedData.form) {
        // Costs the same as parsing the value afresh, so the price does not depend on whether an
        // earlier signature left a reading.
        if (!pay(kept.holdsSignedData.paidBy, value.size() * CheckReads::kParsedByteUnits))
            return std::nullopt;
        return (*kept.signedData.form)->isSignedData();
    }
    return parsedOnce(kept, kept.holdsSignedData, value, [&value] { return GBT35275Validate::isSignedData(value); });
}

}  // namespace ofd
