#pragma once
// Conversions between OpenSSL's ASN.1 values and plain C++ values, and readers of raw DER headers.

#include "common/ASN1Ptr.h"

#include <openssl/asn1.h>

#include <optional>
#include <string>
#include <vector>

namespace ofd {

// One decoded tag-length-value header with a copy of its content octets.
struct ASN1ParsedObject {
    int flags = 0;       // 0x20 constructed, 0x01 indefinite length
    long length = 0;     // stated content length (0 for an indefinite length)
    int tag = 0;         // tag number
    int tagClass = 0;    // 0x00 universal, 0x40 application, 0x80 context-specific, 0xC0 private
    std::vector<unsigned char> content;
};

class ASN1Utils {
public:
    // Copies of an element's value; throw std::invalid_argument when the element is null or of another type.
    static ASN1Ptr<asn1_string_st> convertToInteger(asn1_type_st *element);
    static ASN1Ptr<asn1_string_st> convertToBitString(asn1_type_st *element);
    static ASN1Ptr<asn1_string_st> convertToOctetString(asn1_type_st *element);
    static ASN1Ptr<asn1_string_st> convertToUTF8String(asn1_type_st *element);
    static ASN1Ptr<asn1_object_st> convertToObject(asn1_type_st *element);
    static ASN1Ptr<asn1_string_st> convertToUTCTime(asn1_type_st *element);
    static ASN1Ptr<asn1_string_st> convertToGeneralizedTime(asn1_type_st *element);
    static ASN1Ptr<asn1_string_st> convertToIA5String(asn1_type_st *element);

    // New values; empty when OpenSSL cannot build them.
    static std::optional<ASN1Ptr<asn1_string_st>> setIntegerToASN1_INTEGER(long value);
    static std::optional<ASN1Ptr<asn1_string_st>> setStringToDERIA5String(const std::string &text);

    // The data bytes of any string value; empty for null.
    static std::vector<unsigned char> asn1OctetStringToVector(const ASN1Ptr<asn1_string_st> &value);
    static std::string asn1StringStToString(const ASN1Ptr<asn1_string_st> &value);
    // Replaces the bytes of the held value (its type stays); 1 on success, 0 on failure or a null holder.
    static int setASN1OctetString(ASN1Ptr<asn1_string_st> &target, const std::vector<unsigned char> &bytes);

    // Dotted-decimal text of an OID (never a name); empty for null.
    static std::string ASN1ObjectToString(const asn1_object_st *object);
    // Upper-case hexadecimal of an INTEGER, two digits per byte, "-" before a negative value; empty for null.
    static std::string ASN1INTEGER2BNHex(asn1_string_st *integer);

    // New BIT STRING holding the bytes; null on failure. The caller owns it.
    static asn1_string_st *vectorToAsn1BitString(const std::vector<unsigned char> &bytes);
    // New OID from the content octets of an OBJECT IDENTIFIER; the caller owns it.
    static asn1_object_st *createASN1Object(const std::vector<unsigned char> &contentOctets);

    // The first header of the bytes; empty when it does not decode or states more content than there is.
    static std::optional<ASN1ParsedObject> parseASN1Object(const std::vector<unsigned char> &der);
    // The SEQUENCE objects found one after another: their content octets (contentOnly) or their DER. Empty
    // for empty input; the scan stops at the first header that does not decode or runs past the end.
    static std::optional<std::vector<std::vector<unsigned char>>> extractSequence(
        const std::vector<unsigned char> &der, bool contentOnly);

    // The data bytes of a string value of type SET with a positive length; empty otherwise.
    static std::vector<unsigned char> getAsn1SetValueFromString(asn1_string_st *value);
};

}  // namespace ofd
