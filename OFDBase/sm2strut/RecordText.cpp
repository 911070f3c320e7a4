/*
 * Turns ASN.1 string values into the plain bytes, hexadecimal, text and small numbers that a
 * record holds.
 */
#include "sm2strut/RecordText.h"

#include "common/ASN1Utils.h"

namespace ofd {

std::vector<unsigned char> wholeBytes(const ASN1Ptr<asn1_string_st> &value)
{
    if (!value)
        return {};
    // The low three flag bits count the unused bits, and count only while BITS_LEFT is set: flags
    // 0x0B means three unused bits and gives empty, 0x08 means none and passes.
    if (ASN1_STRING_type(value.get()) == V_ASN1_BIT_STRING && (value.get()->flags & ASN1_STRING_FLAG_BITS_LEFT) != 0 &&
        (value.get()->flags & 0x07) != 0)
        return {};
    return ASN1Utils::asn1OctetStringToVector(value);
}

std::string upperHex(const std::vector<unsigned char> &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::string textUpToNul(const ASN1Ptr<asn1_string_st> &value)
{
    const std::string text = ASN1Utils::asn1StringStToString(value);
    // Without a NUL, find gives npos and the whole text is kept.
    return text.substr(0, text.find('\0'));
}

std::optional<std::uint32_t> oneByteValue(const ASN1Ptr<asn1_string_st> &value)
{
    const std::vector<unsigned char> bytes = ASN1Utils::asn1OctetStringToVector(value);
    if (bytes.size() != 1)
        return std::nullopt;
    return bytes[0];
}

}  // namespace ofd
