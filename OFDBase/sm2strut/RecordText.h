#pragma once
// The text forms of the status record's fields.

#include "common/ASN1Ptr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ofd {

// The data bytes of a signature or digest value; empty for null and for a BIT STRING that declares unused
// bits (its value is not the bytes as written, and a value with unused bits is no signature or digest).
std::vector<unsigned char> wholeBytes(const ASN1Ptr<asn1_string_st> &value);
// Upper-case hexadecimal without separators.
std::string upperHex(const std::vector<unsigned char> &bytes);
// The value's bytes up to the first NUL byte; empty for null.
std::string textUpToNul(const ASN1Ptr<asn1_string_st> &value);
// The value of a one-byte INTEGER (or other string value); empty for null or any other length.
std::optional<std::uint32_t> oneByteValue(const ASN1Ptr<asn1_string_st> &value);

}  // namespace ofd
