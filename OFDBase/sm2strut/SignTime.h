#pragma once
// Reading the times of seals, signed data and certificates into seconds since the epoch (UTC).
// Accepted: ASN.1 UTCTime ("yyMMddHHmmss[Z]", years 50-99 in the 1900s) and GeneralizedTime
// ("yyyyMMddHHmmss[.fraction][Z]"), and the text forms "yyyy-MM-dd HH:mm:ss" and
// "yyyy-MM-ddTHH:mm:ss[.fraction][Z]" that some seal makers write. Fractions are dropped; times in the
// future are valid. Anything else is unreadable, and an unreadable time never passes a validity check.

#include <openssl/asn1.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ofd {

std::optional<std::int64_t> readSignTime(const std::string &text);
// A UTCTime or GeneralizedTime value of a certificate or seal.
std::optional<std::int64_t> readAsn1Time(const ASN1_TIME *time);

// The record's form of a time: its seconds, -1 when unreadable.
inline std::int64_t recordTime(const std::optional<std::int64_t> &time) { return time ? *time : -1; }

}  // namespace ofd
