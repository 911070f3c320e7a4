/*
 * Builds, encodes and decodes a record as an OpenSSL stack of ASN1_TYPE elements. Encoding runs
 * from getDerEncoded() into the subclass's addASN1Primitive(), whose addASN1 calls push onto the
 * stack, which is then written out in one go. Freeing the stack here frees no element:
 * asn1TypeObjects lists the ones to free, so code that replaces the stack must deal with both. The
 * bytes a record was read from are held apart and do not change when it is encoded again.
 */
#include "common/ASN1Object.h"

#include "common/ParsedBytes.h"

#include <openssl/objects.h>

namespace ofd {

void releaseAsn1String(asn1_string_st *value)
{
    ASN1_STRING_free(value);
}

namespace {

// A new element of the given type that owns `copy`; null when either is missing.
template <typename T>
ASN1_TYPE *wrapCopy(int type, ASN1Ptr<T> copy)
{
    ASN1_TYPE *element = copy ? ASN1_TYPE_new() : nullptr;
    // ASN1_TYPE_set takes over the released value. When no element could be made, nothing is
    // released and the holder frees its duplicate on return.
    if (element != nullptr)
        ASN1_TYPE_set(element, type, copy.release());
    return element;
}

}  // namespace

ASN1Object::ASN1Object() : sequence(sk_ASN1_TYPE_new_null()) {}

ASN1Object::~ASN1Object()
{
    releaseCreatedElements();
    sk_ASN1_TYPE_free(sequence);
}

void ASN1Object::releaseCreatedElements() const
{
    for (ASN1_TYPE *element : asn1TypeObjects)
        ASN1_TYPE_free(element);
    asn1TypeObjects.clear();
}

// Takes ownership whatever happens: an element that cannot be pushed is freed at once, so callers
// may pass a fresh element, or null, unchecked.
void ASN1Object::pushCreated(ASN1_TYPE *element) const
{
    if (element == nullptr)
        return;
    if (sequence == nullptr || sk_ASN1_TYPE_push(sequence, element) <= 0) {
        ASN1_TYPE_free(element);
        return;
    }
    asn1TypeObjects.push_back(element);
}

std::vector<unsigned char> ASN1Object::getDerEncoded() const
{
    if (sequence == nullptr)
        return {};
    // The first encoding notes both counts and later ones cut back to them. With 2 decoded
    // elements and 3 added fields the base is 2: the next call pops the 3, frees their wrappers
    // and has them pushed anew. The counts are separate because an element the caller owns is on
    // the stack but not in the list.
    if (m_stackBase < 0) {
        m_stackBase = sk_ASN1_TYPE_num(sequence);
        m_createdBase = asn1TypeObjects.size();
    } else {
        // Drop what the previous encoding appended, so the fields are not written twice.
        while (sk_ASN1_TYPE_num(sequence) > m_stackBase)
            sk_ASN1_TYPE_pop(sequence);
        for (size_t i = m_createdBase; i < asn1TypeObjects.size(); ++i)
            ASN1_TYPE_free(asn1TypeObjects[i]);
        asn1TypeObjects.resize(m_createdBase);
    }
    addASN1Primitive();

    // Given a null pointer, OpenSSL allocates the output itself, hence the copy and OPENSSL_free.
    unsigned char *out = nullptr;
    const int length = i2d_ASN1_SEQUENCE_ANY(sequence, &out);
    if (length < 0 || out == nullptr)
        return {};
    std::vector<unsigned char> der(out, out + length);
    OPENSSL_free(out);
    return der;
}

void ASN1Object::addASN1(const ASN1Ptr<asn1_string_st> &value) const
{
    if (!value)
        return;
    // A negative INTEGER or ENUMERATED carries a marker bit in its string type; the element type has none.
    const int type = ASN1_STRING_type(value.get()) & ~V_ASN1_NEG;
    // A negative INTEGER, for example, has type 0x102; without the 0x100 bit it is 2,
    // V_ASN1_INTEGER.
    pushCreated(wrapCopy(type, value.copy()));
}

void ASN1Object::addASN1(const ASN1Ptr<asn1_object_st> &value) const
{
    if (value)
        pushCreated(wrapCopy(V_ASN1_OBJECT, value.copy()));
}

void ASN1Object::addASN1(const int &value) const
{
    ASN1_TYPE *element = ASN1_TYPE_new();
    if (element == nullptr)
        return;
    static int trueMarker = 1;  // OpenSSL reads any non-null value pointer as TRUE
    // A boolean is stored as a number and the pointer is not kept, so one static marker can serve
    // all calls.
    ASN1_TYPE_set(element, V_ASN1_BOOLEAN, value != 0 ? &trueMarker : nullptr);
    pushCreated(element);
}

void ASN1Object::addASN1(const ASN1Object *child) const
{
    if (child == nullptr)
        return;
    const std::vector<unsigned char> der = child->getDerEncoded();
    if (der.empty())
        return;
    const unsigned char *cursor = der.data();
    pushCreated(d2i_ASN1_TYPE(nullptr, &cursor, static_cast<long>(der.size())));
}

// The element stays out of asn1TypeObjects, so it is not freed with the created ones and must
// outlive its place on the stack.
void ASN1Object::addASN1(const asn1_type_st *element) const
{
    if (element != nullptr && sequence != nullptr)
        sk_ASN1_TYPE_push(sequence, const_cast<ASN1_TYPE *>(element));
}

bool ASN1Object::decodeFromDER(const std::vector<unsigned char> &der)
{
    if (der.empty())
        return false;
    const unsigned char *cursor = der.data();
    STACK_OF(ASN1_TYPE) *decoded = d2i_ASN1_SEQUENCE_ANY(nullptr, &cursor, static_cast<long>(der.size()));
    if (decoded == nullptr)
        return false;
    // Reached only once the new stack exists, so input that does not decode leaves the record as
    // it was.
    releaseCreatedElements();
    sk_ASN1_TYPE_free(sequence);
    sequence = decoded;
    // The decoded elements belong to this record from now on.
    for (int i = 0; i < sk_ASN1_TYPE_num(sequence); ++i)
        asn1TypeObjects.push_back(sk_ASN1_TYPE_value(sequence, i));
    m_stackBase = -1;
    // The cursor now stands just past the SEQUENCE, so bytes that follow it are not kept.
    setOriginalDer(std::vector<unsigned char>(der.data(), cursor));
    return true;
}

std::vector<unsigned char> ASN1Object::getOriginalDer() const
{
    return std::vector<unsigned char>(derStart, derStart + derLength);
}

void ASN1Object::setOriginalDer(std::vector<unsigned char> der)
{
    if (der.empty()) {
        shareOriginalDer(nullptr, nullptr, 0);
        return;
    }
    parsedbytes::add(der.size());
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::move(der));
    shareOriginalDer(bytes, bytes->data(), bytes->size());
}

void ASN1Object::shareOriginalDer(const ASN1Object &from)
{
    shareOriginalDer(from.derBytes, from.derStart, from.derLength);
}

// Keeps the three fields in step: without bytes, start and length are cleared too, and
// getOriginalDer() copies an empty range. Holding derBytes is what keeps derStart valid.
void ASN1Object::shareOriginalDer(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                  const unsigned char *start, std::size_t length)
{
    derBytes = std::move(bytes);
    derStart = derBytes ? start : nullptr;
    derLength = derBytes ? length : 0;
}

bool ASN1Object::isEmptyDer(const unsigned char *data, int length) const
{
    return data != nullptr && length == 2 && data[0] == 0x30 && data[1] == 0x00;
}

}  // namespace ofd
