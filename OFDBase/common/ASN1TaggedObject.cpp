/*
 * Splits the first tag-length-value of some bytes into tag, class and content, leaving the parsing
 * to ASN1Utils::parseASN1Object.
 */
#include "common/ASN1TaggedObject.h"

#include "common/ASN1Utils.h"

#include <climits>

namespace ofd {

ASN1TaggedObject::ASN1TaggedObject(const std::vector<unsigned char> &der)
    : sourceLength(der.size() > INT_MAX ? INT_MAX : static_cast<int>(der.size()))
{
    readTagged(der);
}

ASN1TaggedObject::ASN1TaggedObject(int tagClass, int tagNo, const std::vector<unsigned char> &content)
    : tagNo(tagNo), tagClass(tagClass), content(content)
{
}

int ASN1TaggedObject::readTagged(const std::vector<unsigned char> &der)
{
    std::optional<ASN1ParsedObject> header = ASN1Utils::parseASN1Object(der);
    if (!header)
        return -1;
    tagNo = header->tag;
    tagClass = header->tagClass;
    content = std::move(header->content);
    // A first byte of 0xA0 has the constructed bit (0x20) and counts as explicit, 0x80 does not.
    if (tagClass == V_ASN1_CONTEXT_SPECIFIC)
        explicitTag = (der[0] & V_ASN1_CONSTRUCTED) != 0;
    return 0;
}

}  // namespace ofd
