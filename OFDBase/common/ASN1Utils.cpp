/*
 * Copies values out of OpenSSL's ASN.1 types, builds new ones from plain C++ values, and splits
 * raw DER into its headers and contents. The functions share no state. Failure is reported in the
 * way each result type allows: the convertTo functions throw, the others return an empty value, a
 * null pointer or 0. Results in an ASN1Ptr free themselves, while the raw pointers returned by the
 * two creating functions belong to the caller.
 */
#include "common/ASN1Utils.h"

#include "common/DerEncoder.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/objects.h>

#include <climits>
#include <stdexcept>

namespace ofd {

namespace {

ASN1Ptr<asn1_string_st> copyStringOfType(asn1_type_st *element, int type, const char *message)
{
    // The type has to be checked before the value is touched, because the value is a union and the
    // type says which member is in use. ASN1_TYPE_get gives 0 for a string type whose value
    // pointer is null, so such an element throws as well.
    if (element == nullptr || ASN1_TYPE_get(element) != type)
        throw std::invalid_argument(message);
    return ASN1Ptr<asn1_string_st>::copyOf(element->value.asn1_string);
}

}  // namespace

ASN1Ptr<asn1_string_st> ASN1Utils::convertToInteger(asn1_type_st *element)
{
    return copyStringOfType(element, V_ASN1_INTEGER, "ASN1_TYPE is null or not an INTEGER");
}

ASN1Ptr<asn1_string_st> ASN1Utils::convertToBitString(asn1_type_st *element)
{
    return copyStringOfType(element, V_ASN1_BIT_STRING, "ASN1_TYPE is null or not a BIT_STRING");
}

ASN1Ptr<asn1_string_st> ASN1Utils::convertToOctetString(asn1_type_st *element)
{
    return copyStringOfType(element, V_ASN1_OCTET_STRING, "ASN1_TYPE is null or not an OCTET_STRING");
}

ASN1Ptr<asn1_string_st> ASN1Utils::convertToUTF8String(asn1_type_st *element)
{
    return copyStringOfType(element, V_ASN1_UTF8STRING, "ASN1_TYPE is null or not a UTF8STRING");
}

ASN1Ptr<asn1_object_st> ASN1Utils::convertToObject(asn1_type_st *element)
{
    // An OID sits in the union's object member and is no ASN1_STRING, so it cannot go through
    // copyStringOfType.
    if (element == nullptr || ASN1_TYPE_get(element) != V_ASN1_OBJECT)
        throw std::invalid_argument("ASN1_TYPE is null or not an OBJECT");
    return ASN1Ptr<asn1_object_st>::copyOf(element->value.object);
}

ASN1Ptr<asn1_string_st> ASN1Utils::convertToUTCTime(asn1_type_st *element)
{
    return copyStringOfType(element, V_ASN1_UTCTIME, "ASN1_TYPE is null or not a UTCTIME");
}

ASN1Ptr<asn1_string_st> ASN1Utils::convertToGeneralizedTime(asn1_type_st *element)
{
    return copyStringOfType(element, V_ASN1_GENERALIZEDTIME, "ASN1_TYPE is null or not a GENERALIZEDTIME");
}

ASN1Ptr<asn1_string_st> ASN1Utils::convertToIA5String(asn1_type_st *element)
{
    return copyStringOfType(element, V_ASN1_IA5STRING, "ASN1_TYPE is null or not an IA5STRING");
}

std::optional<ASN1Ptr<asn1_string_st>> ASN1Utils::setIntegerToASN1_INTEGER(long value)
{
    ASN1Ptr<asn1_string_st> integer(ASN1_INTEGER_new());
    if (!integer || ASN1_INTEGER_set(integer.get(), value) != 1)
        return std::nullopt;
    return integer;
}

std::optional<ASN1Ptr<asn1_string_st>> ASN1Utils::setStringToDERIA5String(const std::string &text)
{
    // The bound keeps the cast to int from turning negative; OpenSSL takes a negative length as a
    // request to measure the text up to its first zero byte.
    if (text.size() > INT_MAX)
        return std::nullopt;
    ASN1Ptr<asn1_string_st> string(ASN1_IA5STRING_new());
    if (!string || ASN1_STRING_set(string.get(), text.data(), static_cast<int>(text.size())) != 1)
        return std::nullopt;
    return string;
}

std::vector<unsigned char> ASN1Utils::asn1OctetStringToVector(const ASN1Ptr<asn1_string_st> &value)
{
    // The length is tested first, so an empty string value gives an empty vector and its data
    // pointer is never read.
    if (!value || ASN1_STRING_length(value.get()) <= 0)
        return {};
    const unsigned char *data = ASN1_STRING_get0_data(value.get());
    return std::vector<unsigned char>(data, data + ASN1_STRING_length(value.get()));
}

std::string ASN1Utils::asn1StringStToString(const ASN1Ptr<asn1_string_st> &value)
{
    // The bytes are taken over without any character conversion, so a BMPString would keep its two
    // bytes per character.
    const std::vector<unsigned char> bytes = asn1OctetStringToVector(value);
    return std::string(bytes.begin(), bytes.end());
}

int ASN1Utils::setASN1OctetString(ASN1Ptr<asn1_string_st> &target, const std::vector<unsigned char> &bytes)
{
    if (!target || bytes.size() > INT_MAX)
        return 0;
    return ASN1_OCTET_STRING_set(target.get(), bytes.data(), static_cast<int>(bytes.size())) == 1 ? 1 : 0;
}

std::string ASN1Utils::ASN1ObjectToString(const asn1_object_st *object)
{
    if (object == nullptr)
        return {};
    char text[128] = {};
    // The last argument asks for digits even where OpenSSL knows a name: 1.2.840.10045.2.1 comes
    // back in that form and not as id-ecPublicKey.
    const int length = OBJ_obj2txt(text, sizeof(text), object, 1);
    if (length <= 0)
        return {};
    return std::string(text);
}

std::string ASN1Utils::ASN1INTEGER2BNHex(asn1_string_st *integer)
{
    if (integer == nullptr)
        return {};
    // The detour through a BIGNUM gives the number's value rather than its encoding: 10 becomes
    // "0A", and -10 becomes "-0A".
    BIGNUM *number = ASN1_INTEGER_to_BN(integer, nullptr);
    if (number == nullptr)
        return {};
    char *hex = BN_bn2hex(number);
    BN_free(number);
    if (hex == nullptr)
        return {};
    // The text is copied first because BN_bn2hex allocates its result, which has to go back
    // through OPENSSL_free.
    std::string text(hex);
    OPENSSL_free(hex);
    return text;
}

asn1_string_st *ASN1Utils::vectorToAsn1BitString(const std::vector<unsigned char> &bytes)
{
    if (bytes.size() > INT_MAX)
        return nullptr;
    ASN1_BIT_STRING *bits = ASN1_BIT_STRING_new();
    if (bits == nullptr)
        return nullptr;
    // OpenSSL copies the bytes, so the vector may go away afterwards; on failure the half-made
    // value is freed here, as the caller gets only null.
    if (ASN1_BIT_STRING_set(bits, const_cast<unsigned char *>(bytes.data()), static_cast<int>(bytes.size())) != 1) {
        ASN1_BIT_STRING_free(bits);
        return nullptr;
    }
    return bits;
}

asn1_object_st *ASN1Utils::createASN1Object(const std::vector<unsigned char> &contentOctets)
{
    if (contentOctets.empty() || contentOctets.size() > INT_MAX)
        return nullptr;
    // Expects the octets without tag and length, such as 2A 86 48 CE 3D 02 01 for
    // 1.2.840.10045.2.1. OpenSSL copies them, and the new object carries no NID or name.
    return ASN1_OBJECT_create(NID_undef, const_cast<unsigned char *>(contentOctets.data()),
                              static_cast<int>(contentOctets.size()), nullptr, nullptr);
}

std::optional<ASN1ParsedObject> ASN1Utils::parseASN1Object(const std::vector<unsigned char> &der)
{
    if (der.empty())
        return std::nullopt;
    const unsigned char *cursor = der.data();
    ASN1ParsedObject parsed;
    // Moves the cursor past the header. For A0 03 02 01 02 it gives flags 0x20, class 0x80, tag 0
    // and length 3, with the cursor at offset 2, so the content becomes 02 01 02.
    const int flags = ASN1_get_object(&cursor, &parsed.length, &parsed.tag, &parsed.tagClass,
                                      static_cast<long>(der.size()));
    // Bit 0x80 also reports a length that runs past the end, so the copy below relies on this test
    // to stay within the bytes.
    if (flags & 0x80)
        return std::nullopt;
    parsed.flags = flags;
    const size_t start = static_cast<size_t>(cursor - der.data());
    parsed.content.assign(der.begin() + start, der.begin() + start + parsed.length);
    return parsed;
}

std::optional<std::vector<std::vector<unsigned char>>> ASN1Utils::extractSequence(
    const std::vector<unsigned char> &der, bool contentOnly)
{
    if (der.empty())
        return std::nullopt;
    std::vector<std::vector<unsigned char>> found;
    const unsigned char *cursor = der.data();
    const unsigned char *end = der.data() + der.size();
    // Every decoded header moves the cursor by at least two bytes, so the loop ends even with
    // zero-length objects. For 30 03 02 01 05 02 01 07 30 00 it finds the content 02 01 05, skips
    // the INTEGER 7 and then finds an empty sequence.
    while (cursor < end) {
        long length = 0;
        int tag = 0;
        int tagClass = 0;
        if (ASN1_get_object(&cursor, &length, &tag, &tagClass, end - cursor) & 0x80)
            break;
        if (tag == V_ASN1_SEQUENCE) {
            std::vector<unsigned char> content(cursor, cursor + length);
            found.push_back(contentOnly ? content : DerEncoder::encodeSeq(content));
        }
        // Steps over the whole content, so sequences nested inside a found one are not listed by
        // themselves.
        cursor += length;
    }
    // Bytes without a SEQUENCE give an empty list, which callers can tell from the missing result
    // for empty input.
    return found;
}

std::vector<unsigned char> ASN1Utils::getAsn1SetValueFromString(asn1_string_st *value)
{
    if (value == nullptr || ASN1_STRING_type(value) != V_ASN1_SET || ASN1_STRING_length(value) <= 0)
        return {};
    const unsigned char *data = ASN1_STRING_get0_data(value);
    return std::vector<unsigned char>(data, data + ASN1_STRING_length(value));
}

}  // namespace ofd
