#include "common/ASN1Sequence.h"

#include "common/ParsedBytes.h"

#include <algorithm>

namespace ofd {

std::shared_ptr<ASN1Sequence> ASN1Sequence::getInstance(const std::vector<unsigned char> &der)
{
    if (der.empty())
        return nullptr;
    return getInstance(der.data(), static_cast<int>(std::min<size_t>(der.size(), INT32_MAX)));
}

std::shared_ptr<ASN1Sequence> ASN1Sequence::getInstance(const unsigned char *data, int length)
{
    if (data == nullptr || length == 0)
        return nullptr;
    auto result = std::make_shared<ASN1Sequence>();
    if (length < 0)
        return result;
    if (!result->decode(data, length))
        return nullptr;
    return result;
}

std::vector<std::shared_ptr<ASN1Sequence>> ASN1Sequence::parseSequences(const std::vector<unsigned char> &der)
{
    std::vector<std::shared_ptr<ASN1Sequence>> found;
    const unsigned char *cursor = der.data();
    const unsigned char *end = der.data() + der.size();
    while (cursor < end) {
        const unsigned char *start = cursor;
        ASN1_TYPE *object = d2i_ASN1_TYPE(nullptr, &cursor, end - cursor);
        if (object == nullptr)
            break;
        if (object->type == V_ASN1_SEQUENCE) {
            auto sequence = getInstance(start, static_cast<int>(cursor - start));
            if (sequence && !sequence->isNullObject())
                found.push_back(sequence);
        }
        ASN1_TYPE_free(object);
    }
    return found;
}

ASN1Sequence::ASN1Sequence() = default;

ASN1Sequence::ASN1Sequence(STACK_OF(ASN1_TYPE) *stack)
{
    sk_ASN1_TYPE_free(sequence);
    sequence = stack;
}

ASN1Sequence::~ASN1Sequence()
{
    freeSequence();
}

bool ASN1Sequence::decode(const unsigned char *data, long length)
{
    // OpenSSL also reads BER's indefinite length; a DER reader refuses it.
    const unsigned char *cursor = data;
    long contentLength = 0;
    int tag = 0;
    int tagClass = 0;
    const int header = ASN1_get_object(&cursor, &contentLength, &tag, &tagClass, length);
    const bool definite = (header & 0x80) == 0 && (header & 0x01) == 0;
    cursor = data;
    STACK_OF(ASN1_TYPE) *decoded = definite ? d2i_ASN1_SEQUENCE_ANY(nullptr, &cursor, length) : nullptr;
    // Each element is copied whole into a value of its own.
    for (int i = 0; decoded != nullptr && i < sk_ASN1_TYPE_num(decoded); ++i) {
        const ASN1_TYPE *element = sk_ASN1_TYPE_value(decoded, i);
        parsedbytes::add(sizeof(ASN1_TYPE));
        if (element->type != V_ASN1_BOOLEAN && element->type != V_ASN1_NULL && element->value.asn1_string != nullptr)
            parsedbytes::add(element->type == V_ASN1_OBJECT ? std::size_t(OBJ_length(element->value.object)) + 64
                                                            : std::size_t(element->value.asn1_string->length) + 32);
    }
    freeSequence();
    restartEncoding();
    sequence = decoded;
    if (decoded == nullptr) {
        setOriginalDer({});
        return false;
    }
    setOriginalDer(std::vector<unsigned char>(data, cursor));
    return true;
}

void ASN1Sequence::setSequence(const std::vector<unsigned char> &der)
{
    if (!der.empty())
        decode(der.data(), static_cast<long>(der.size()));
}

void ASN1Sequence::setSequence(const unsigned char *data, int length)
{
    if (data != nullptr && length > 0)
        decode(data, length);
}

void ASN1Sequence::freeSequence()
{
    if (sequence == nullptr)
        return;
    // The decoded elements belong to the sequence; wrappers made by add operations are freed by the base.
    while (sk_ASN1_TYPE_num(sequence) > 0) {
        ASN1_TYPE *element = sk_ASN1_TYPE_pop(sequence);
        if (std::find(asn1TypeObjects.begin(), asn1TypeObjects.end(), element) == asn1TypeObjects.end())
            ASN1_TYPE_free(element);
    }
    sk_ASN1_TYPE_free(sequence);
    sequence = nullptr;
}

int ASN1Sequence::getSequenceCount() const
{
    return sequence == nullptr ? 0 : sk_ASN1_TYPE_num(sequence);
}

std::list<ASN1_TYPE *> ASN1Sequence::getObjects() const
{
    std::list<ASN1_TYPE *> objects;
    for (int i = 0; i < getSequenceCount(); ++i)
        objects.push_back(sk_ASN1_TYPE_value(sequence, i));
    return objects;
}

ASN1_TYPE *ASN1Sequence::getSequenceValue(int index)
{
    if (index < 0 || index >= getSequenceCount())
        return nullptr;
    return sk_ASN1_TYPE_value(sequence, index);
}

int ASN1Sequence::getSequenceType(int index)
{
    ASN1_TYPE *element = getSequenceValue(index);
    return element == nullptr ? -1 : element->type;
}

}  // namespace ofd
