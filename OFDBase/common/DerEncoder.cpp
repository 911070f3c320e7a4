/*
 * Builds DER from the inside out: callers encode the innermost values first, join the bytes, then
 * wrap them. The wrappers all go through encodeTagged, which takes the length octets from
 * encodeSize, and the content is copied as it stands without being checked.
 */
#include "common/DerEncoder.h"

#include <cstdint>

namespace ofd {

namespace {

std::vector<unsigned char> encodeTagged(unsigned char tag, const std::vector<unsigned char> &content)
{
    std::vector<unsigned char> out{tag};
    const std::vector<unsigned char> size = DerEncoder::encodeSize(content.size());
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

}  // namespace

// For 300 (0x012C) two octets are needed, giving 82 01 2C; 127 still fits the short form as 7F.
std::vector<unsigned char> DerEncoder::encodeSize(unsigned long length)
{
    if (length <= 0x7F)
        return {static_cast<unsigned char>(length)};
    int octets = 4;
    if (length <= 0xFF)
        octets = 1;
    else if (length <= 0xFFFF)
        octets = 2;
    else if (length <= 0xFFFFFF)
        octets = 3;
    std::vector<unsigned char> out{static_cast<unsigned char>(0x80 + octets)};
    for (int i = octets - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>((length >> (8 * i)) & 0xFF));
    return out;
}

// Starts from all four big-endian octets and trims. 128 is 00 00 00 80 and stops at 00 80, because
// dropping the last zero would make it negative, so the result is 02 02 00 80; -128 trims to the
// single octet 80.
std::vector<unsigned char> DerEncoder::encodeInt(int value)
{
    std::vector<unsigned char> content;
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 3; i >= 0; --i)
        content.push_back(static_cast<unsigned char>((bits >> (8 * i)) & 0xFF));
    // Drop leading octets that only repeat the sign of the next one.
    while (content.size() > 1 && ((content[0] == 0x00 && (content[1] & 0x80) == 0) ||
                                  (content[0] == 0xFF && (content[1] & 0x80) != 0)))
        content.erase(content.begin());
    return encodeTagged(0x02, content);
}

std::vector<unsigned char> DerEncoder::encodeSeq(const std::vector<unsigned char> &content)
{
    return encodeTagged(0x30, content);
}

std::vector<unsigned char> DerEncoder::encodeStr(const std::vector<unsigned char> &content)
{
    return encodeTagged(0x04, content);
}

// Elements keep the order given; any sorting DER asks of a SET is up to the caller.
std::vector<unsigned char> DerEncoder::encodeSet(const std::vector<unsigned char> &content)
{
    return encodeTagged(0x31, content);
}

}  // namespace ofd
