#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for byte strings.

#include <string>

namespace base {

// "" for empty input.
std::string Base64Encode(const std::string &bytes);
// Leading and trailing white space is ignored; anything but whole padded groups of the standard
// alphabet answers "".
std::string Base64Decode(const std::string &text);

}  // namespace base
