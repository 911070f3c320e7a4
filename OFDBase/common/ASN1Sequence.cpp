/*
 * Reads DER bytes into a stack of elements that can be fetched by index, and opens nested
 * sequences over the same bytes. Bytes from outside pass through decodeCopy(), which makes a
 * shared copy, to decode(), which splits it; nested() skips the copy when the element lies in
 * bytes already held. Some elements own their value, while located ones only point into the shared
 * bytes, so freeSequence() must detach those before freeing. Decoded elements belong to the stack,
 * and only those listed in asn1TypeObjects are left to the base class.
 */
#include "common/ASN1Sequence.h"

#include "common/DerElements.h"
#include "common/ParsedBytes.h"

#include <algorithm>
#include <functional>

namespace ofd {

std::shared_ptr<ASN1Sequence> ASN1Sequence::getInstance(const std::vector<unsigned char> &der)
{
    if (der.empty())
        return nullptr;
    // The limit keeps the cast from going negative, which the pointer form would answer with an
    // empty instance.
    return getInstance(der.data(), static_cast<int>(std::min<size_t>(der.size(), INT32_MAX)));
}

std::shared_ptr<ASN1Sequence> ASN1Sequence::getInstance(const unsigned char *data, int length)
{
    if (data == nullptr || length == 0)
        return nullptr;
    auto result = std::make_shared<ASN1Sequence>();
    // A negative length gives an instance with an empty stack, and data is not read; a zero length
    // or bytes that do not decode give null.
    if (length < 0)
        return result;
    if (!result->decodeCopy(data, length))
        return nullptr;
    return result;
}

std::shared_ptr<ASN1Sequence> ASN1Sequence::nested(const ASN1_TYPE *element) const
{
    if (element == nullptr || element->value.asn1_string == nullptr)
        return nullptr;
    const ASN1_STRING *encoding = element->value.asn1_string;
    // Only a located element's encoding lies inside the bytes read (a decoded one is a copy of its own).
    const std::less<const unsigned char *> before;
    // In place means the whole encoding lies within the bytes held: with 100 bytes, an encoding at
    // offset 10 of length 20 ends at 30 and qualifies. std::less orders pointers into unrelated
    // buffers too, where a plain < promises nothing.
    const bool inPlace = derStart != nullptr && encoding->data != nullptr && !before(encoding->data, derStart) &&
                         !before(derStart + derLength, encoding->data + encoding->length);
    if (!inPlace)
        return getInstance(encoding->data, encoding->length);
    // The nested record shares derBytes, so it keeps the whole buffer alive even after this one is
    // gone.
    auto result = std::make_shared<ASN1Sequence>();
    if (!result->decode(derBytes, encoding->data, encoding->length))
        return nullptr;
    return result;
}

// Walks values laid end to end and keeps the sequences among them, up to the first value that does
// not decode. In 30 03 02 01 05 02 01 07 the first value takes 5 bytes and is a SEQUENCE; the
// second, an INTEGER of 3 bytes, is passed over.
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
            // The decoded object only told the type and where the value ends; the record is read
            // afresh from the same bytes.
            auto sequence = getInstance(start, static_cast<int>(cursor - start));
            if (sequence && !sequence->isNullObject())
                found.push_back(sequence);
        }
        ASN1_TYPE_free(object);
    }
    return found;
}

ASN1Sequence::ASN1Sequence() = default;

// Takes over the stack and its elements: they are not in asn1TypeObjects, so freeSequence() frees
// them. The empty stack made by the base constructor is dropped first.
ASN1Sequence::ASN1Sequence(STACK_OF(ASN1_TYPE) *stack)
{
    sk_ASN1_TYPE_free(sequence);
    sequence = stack;
}

ASN1Sequence::~ASN1Sequence()
{
    // Must happen before the base destructor, which frees the stack's array but not the decoded
    // elements on it.
    freeSequence();
}

bool ASN1Sequence::decodeCopy(const unsigned char *data, long length)
{
    // Only the sequence's own bytes are copied, not what follows it.
    const unsigned char *cursor = data;
    long contentLength = 0;
    int tag = 0;
    int tagClass = 0;
    const int header = ASN1_get_object(&cursor, &contentLength, &tag, &tagClass, length);
    // Header plus content: for 30 03 02 01 05 with 4 more bytes behind it, the header is 2 and the
    // content 3, so 5 of the 9 bytes are copied. When the header cannot be read (bit 0x80), all
    // the bytes are copied and decode() decides.
    const long own = (header & 0x80) == 0 ? long(cursor - data) + contentLength : length;
    std::vector<unsigned char> copy(data, data + std::min(own, length));
    parsedbytes::add(copy.size());
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::move(copy));
    return decode(bytes, bytes->data(), long(bytes->size()));
}

bool ASN1Sequence::decode(std::shared_ptr<const std::vector<unsigned char>> bytes, const unsigned char *data,
                          long length)
{
    // OpenSSL also reads BER's indefinite length; a DER reader refuses it (sequenceElements does).
    const unsigned char *end = nullptr;
    std::optional<std::vector<DerElement>> elements =
        length > 0 ? sequenceElements(data, std::size_t(length), &end) : std::nullopt;
    // The old content goes even when the new bytes were refused: the record then has no stack and
    // no original bytes, and counts 0 elements.
    freeSequence();
    // Without this a base of 2 from an earlier encoding would make the next getDerEncoded() cut a
    // new stack of 5 down to 2.
    restartEncoding();
    if (!elements) {
        shareOriginalDer(nullptr, nullptr, 0);
        return false;
    }
    sequence = sk_ASN1_TYPE_new_null();
    for (DerElement &element : *elements) {
        ASN1_TYPE *value = element.value.release();
        parsedbytes::add(sizeof(ASN1_TYPE));
        if (value != nullptr) {
            // A BOOLEAN sits in the union itself and a NULL has no value, so neither may be
            // followed as a pointer.
            if (value->type != V_ASN1_BOOLEAN && value->type != V_ASN1_NULL && value->value.ptr != nullptr)
                parsedbytes::add(value->type == V_ASN1_OBJECT ? std::size_t(OBJ_length(value->value.object)) + 64
                                                              : std::size_t(value->value.asn1_string->length) + 32);
        } else {
            // The element's string points at its encoding where it lies.
            value = ASN1_TYPE_new();
            ASN1_STRING *encoding = ASN1_STRING_type_new(element.type);
            parsedbytes::add(sizeof(ASN1_STRING));
            // The two are not joined yet and are freed one by one; the elements already pushed go
            // with freeSequence().
            if (value == nullptr || encoding == nullptr) {
                ASN1_TYPE_free(value);
                ASN1_STRING_free(encoding);
                freeSequence();
                shareOriginalDer(nullptr, nullptr, 0);
                return false;
            }
            // Borrowed, not owned: these bytes must be neither written nor freed through the
            // string. Listing the element in located is what lets freeSequence() clear the pointer
            // in time.
            encoding->data = const_cast<unsigned char *>(element.start);
            encoding->length = static_cast<int>(element.end - element.start);
            ASN1_TYPE_set(value, element.type, encoding);
            located.push_back(value);
        }
        sk_ASN1_TYPE_push(sequence, value);
    }
    // Uses data rather than the start of the buffer: a nested sequence at offset 40 of its
    // parent's bytes records that place.
    shareOriginalDer(std::move(bytes), data, std::size_t(end - data));
    return true;
}

// Empty input leaves the record unchanged, whereas bytes that do not decode leave it empty.
void ASN1Sequence::setSequence(const std::vector<unsigned char> &der)
{
    if (!der.empty())
        decodeCopy(der.data(), static_cast<long>(der.size()));
}

void ASN1Sequence::setSequence(const unsigned char *data, int length)
{
    if (data != nullptr && length > 0)
        decodeCopy(data, length);
}

void ASN1Sequence::freeSequence()
{
    // A located element's string points into the bytes read, which it does not own.
    for (ASN1_TYPE *element : located) {
        // Otherwise ASN1_TYPE_free would free an address inside the shared buffer. This has to
        // come before the pops, after which the elements are gone.
        element->value.asn1_string->data = nullptr;
        element->value.asn1_string->length = 0;
    }
    located.clear();
    if (sequence == nullptr)
        return;
    // The decoded elements belong to the sequence; wrappers made by add operations are freed by the base.
    while (sk_ASN1_TYPE_num(sequence) > 0) {
        ASN1_TYPE *element = sk_ASN1_TYPE_pop(sequence);
        if (std::find(asn1TypeObjects.begin(), asn1TypeObjects.end(), element) == asn1TypeObjects.end())
            ASN1_TYPE_free(element);
    }
    sk_ASN1_TYPE_free(sequence);
    // The base destructor then finds a null stack, which sk_ASN1_TYPE_free ignores.
    sequence = nullptr;
}

int ASN1Sequence::getSequenceCount() const
{
    return sequence == nullptr ? 0 : sk_ASN1_TYPE_num(sequence);
}

// The list is new but its elements still belong to the record; they must not be freed, nor used
// after it is decoded again or destroyed.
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
    // With 3 elements, index 3 has no element and gives -1, which is no ASN.1 tag number.
    return element == nullptr ? -1 : element->type;
}

}  // namespace ofd
