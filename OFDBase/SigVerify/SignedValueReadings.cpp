#include "SigVerify/SignedValueReadings.h"

namespace ofd {

CheckReads::Units SignedValueReadings::unitsOf(const DecodedCertificates::Work &work)
{
    return work.listed * CheckReads::kListedCertificateUnits + work.decoded * CheckReads::kDecodedCertificateUnits +
           work.parsed * CheckReads::kParsedByteUnits;
}

SignedValueReadings::Value &SignedValueReadings::valueOf(const std::string &entry, const Bytes &value)
{
    const std::uint64_t signature = reads.signatureNumber();
    auto found = values.find(entry);
    if (found == values.end()) {
        if (keptBytes > kMaxKeptBytes) {
            for (auto kept = values.begin(); kept != values.end();) {
                if (kept->second.usedBy == signature) {
                    ++kept;
                    continue;
                }
                keptBytes -= kept->second.bytes;
                kept = values.erase(kept);
            }
        }
        found = values.emplace(entry, Value{}).first;
        found->second.bytes = 2 * std::uint64_t(value.size());
        keptBytes += found->second.bytes;
    }
    found->second.usedBy = signature;
    return found->second;
}

bool SignedValueReadings::pay(std::uint64_t &paidBy, CheckReads::Units units)
{
    if (paidBy == reads.signatureNumber())
        return true;
    if (reads.chargeAgain(units) != CheckReads::Outcome::Read)
        return false;
    paidBy = reads.signatureNumber();
    return true;
}

template <typename Form, typename Parse>
std::optional<Form> SignedValueReadings::parsedOnce(Kept<Form> &kept, const Bytes &value, Parse parse)
{
    const CheckReads::Units units = value.size() * CheckReads::kParsedByteUnits;
    if (kept.form)
        return pay(kept.paidBy, units) ? kept.form : std::nullopt;
    if (reads.charge(units) != CheckReads::Outcome::Read)
        return std::nullopt;
    kept.form = parse();
    kept.paidBy = reads.signatureNumber();
    return kept.form;
}

std::shared_ptr<const GBT35275Validate::Reading> SignedValueReadings::signedData(const std::string &entry,
                                                                                 const Bytes &value,
                                                                                 DecodedCertificates &certificates)
{
    Kept<std::shared_ptr<const GBT35275Validate::Reading>> &kept = valueOf(entry, value).signedData;
    if (kept.form)
        return pay(kept.paidBy, unitsOf((*kept.form)->work)) ? *kept.form : nullptr;
    std::shared_ptr<const GBT35275Validate::Reading> reading = GBT35275Validate::read(value, certificates);
    if (!reading->whole || reads.stopped())
        return nullptr;
    kept.form = reading;
    kept.paidBy = reads.signatureNumber();
    return reading;
}

std::optional<std::shared_ptr<SESVersionHolder>> SignedValueReadings::seal(const std::string &entry,
                                                                           const Bytes &value)
{
    return parsedOnce(valueOf(entry, value).seal, value, [&value] {
        return std::shared_ptr<SESVersionHolder>(VersionParser::parseSES_SignatureVersion(value));
    });
}

std::optional<bool> SignedValueReadings::holdsSignedData(const std::string &entry, const Bytes &value)
{
    Value &kept = valueOf(entry, value);
    if (kept.signedData.form) {
        if (!pay(kept.holdsSignedData.paidBy, value.size() * CheckReads::kParsedByteUnits))
            return std::nullopt;
        return (*kept.signedData.form)->isSignedData();
    }
    return parsedOnce(kept.holdsSignedData, value, [&value] { return GBT35275Validate::isSignedData(value); });
}

}  // namespace ofd
