/*
 * Takes typed values out of a parsed SEQUENCE by position, and builds or copies the values that
 * setters store. A FieldReader holds one cursor, and its typed reads all move it through next(),
 * so they must be called in field order. The reader refers to the sequence without owning it, so
 * the sequence must outlive it.
 */
#include "SES/SESFields.h"

#include "common/ParsedBytes.h"

namespace ofd {

// The cursor points into the reader's own list, so m_elements must stay declared before
// m_position.
FieldReader::FieldReader(const ASN1Sequence &sequence)
    : m_sequence(sequence), m_elements(sequence.getObjects()), m_position(m_elements.cbegin())
{
}

ASN1_TYPE *FieldReader::next()
{
    if (m_position == m_elements.cend())
        return nullptr;
    return *m_position++;
}

ASN1String FieldReader::string(int type)
{
    ASN1_TYPE *element = next();
    if (element == nullptr || element->type != type || element->value.asn1_string == nullptr)
        return {};
    // Counts the content plus a fixed 32 for each string: 20 bytes add 52.
    parsedbytes::add(std::size_t(element->value.asn1_string->length) + 32);
    return ASN1String::copyOf(element->value.asn1_string);
}

ASN1Oid FieldReader::object()
{
    ASN1_TYPE *element = next();
    if (element == nullptr || element->type != V_ASN1_OBJECT || element->value.object == nullptr)
        return {};
    parsedbytes::add(std::size_t(OBJ_length(element->value.object)) + 64);
    return ASN1Oid::copyOf(element->value.object);
}

int FieldReader::boolean()
{
    ASN1_TYPE *element = next();
    // The number is passed on as held, so test it against 0, not 1.
    return element != nullptr && element->type == V_ASN1_BOOLEAN ? element->value.boolean : 0;
}

std::shared_ptr<ASN1Sequence> FieldReader::sequence()
{
    ASN1_TYPE *element = next();
    if (element == nullptr || element->type != V_ASN1_SEQUENCE)
        return nullptr;
    std::shared_ptr<ASN1Sequence> parsed = m_sequence.nested(element);
    return parsed && !parsed->isEmpty() ? parsed : nullptr;
}

std::shared_ptr<ASN1Sequence> parseElement(const ASN1_TYPE *element)
{
    // The type is not examined here: callers must pass an element whose value is held as a string,
    // as ExtensionDatas::createInstance checks first.
    if (element == nullptr || element->value.asn1_string == nullptr)
        return nullptr;
    const ASN1_STRING *encoding = element->value.asn1_string;
    return ASN1Sequence::getInstance(encoding->data, encoding->length);
}

void assignInteger(ASN1String &field, long value)
{
    if (auto integer = ASN1Utils::setIntegerToASN1_INTEGER(value))
        field = std::move(*integer);
}

void assignIA5Text(ASN1String &field, const std::string &text)
{
    if (auto string = ASN1Utils::setStringToDERIA5String(text))
        field = std::move(*string);
}

int assignBytes(ASN1String &field, const std::vector<unsigned char> &bytes)
{
    return ASN1Utils::setASN1OctetString(field, bytes);
}

}  // namespace ofd
