/*
 * Walks the direct children of one DER SEQUENCE without recursion, so a caller descends by passing
 * a located child's start and size back in. The elements point into the caller's buffer, which has
 * to outlive them.
 */
#include "common/DerElements.h"

namespace ofd {

std::optional<std::vector<DerElement>> sequenceElements(const unsigned char *data, std::size_t size,
                                                        const unsigned char **sequenceEnd)
{
    const unsigned char *cursor = data;
    long length = 0;
    int tag = 0;
    int tagClass = 0;
    // ASN1_get_object sets 0x80 on error and 0x01 for an indefinite length, so equality with the
    // constructed bit alone rejects both, along with primitive encodings.
    if (data == nullptr || size == 0 ||
        ASN1_get_object(&cursor, &length, &tag, &tagClass, static_cast<long>(size)) != V_ASN1_CONSTRUCTED ||
        tag != V_ASN1_SEQUENCE || tagClass != V_ASN1_UNIVERSAL)
        return std::nullopt;
    const unsigned char *end = cursor + length;
    std::vector<DerElement> elements;
    while (cursor < end) {
        // An end-of-contents marker has no place in a SEQUENCE of definite length.
        if (end - cursor >= 2 && cursor[0] == 0 && cursor[1] == 0)
            return std::nullopt;
        DerElement element;
        element.start = cursor;
        const unsigned char *content = cursor;
        // The limit is what is left of the SEQUENCE, not of the buffer, so a child claiming to run
        // past its parent is refused.
        const int form = ASN1_get_object(&content, &length, &tag, &tagClass, end - cursor);
        if ((form & 0x80) != 0)
            return std::nullopt;
        const bool keptEncoded = tagClass != V_ASN1_UNIVERSAL ||
                                 ((form & V_ASN1_CONSTRUCTED) != 0 && (tag == V_ASN1_SEQUENCE || tag == V_ASN1_SET));
        if (keptEncoded && (form & 0x01) == 0) {
            element.type = tagClass != V_ASN1_UNIVERSAL ? V_ASN1_OTHER : tag;
            element.end = content + length;
        } else {
            element.end = cursor;
            // d2i_ASN1_TYPE moves element.end past what it decoded, which gives the next start.
            element.value.reset(d2i_ASN1_TYPE(nullptr, &element.end, end - cursor));
            if (!element.value)
                return std::nullopt;
            element.type = element.value->type;
        }
        cursor = element.end;
        elements.push_back(std::move(element));
    }
    if (sequenceEnd != nullptr)
        *sequenceEnd = end;
    return elements;
}

}  // namespace ofd
