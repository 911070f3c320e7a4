#pragma once
// The text forms of the status record's fields.

#include "common/ASN1Ptr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ofd {

// Upper-case hexadecimal without separators.
std::string upperHex(const std::vector<unsigned char> &bytes);
// The value's bytes up to the first NUL byte; empty for null.
std::string textUpToNul(const ASN1Ptr<asn1_string_st> &value);
// The value of a one-byte INTEGER (or other string value); empty for null or any other length.
std::optional<std::uint32_t> oneByteValue(const ASN1Ptr<asn1_string_st> &value);

}  // namespace ofd
