#pragma once
// Small DER encoders: length octets and INTEGER, SEQUENCE, OCTET STRING and SET around given content.

#include <vector>

namespace ofd {

class DerEncoder {
public:
    // Short form up to 127; otherwise 0x80 + k and the length in k big-endian octets (k = 1..4).
    static std::vector<unsigned char> encodeSize(unsigned long length);
    // INTEGER in the fewest two's-complement octets.
    static std::vector<unsigned char> encodeInt(int value);
    static std::vector<unsigned char> encodeSeq(const std::vector<unsigned char> &content);
    static std::vector<unsigned char> encodeStr(const std::vector<unsigned char> &content);
    static std::vector<unsigned char> encodeSet(const std::vector<unsigned char> &content);
};

}  // namespace ofd
