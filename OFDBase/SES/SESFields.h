#pragma once
// The common pattern of the seal structures: positional reading of a parsed SEQUENCE into fields, and the
// copy rules of their getters and setters.
//
// Field k is read from element k only: an element of the field's universal type fills it, any other element
// (another type, a context-specific tag) leaves it empty and the next field still reads the next element.

#include "common/ASN1Sequence.h"
#include "common/ASN1Utils.h"
#include "common/ParsedBytes.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace ofd {

using ASN1String = ASN1Ptr<asn1_string_st>;
using ASN1Oid = ASN1Ptr<asn1_object_st>;

class FieldReader {
public:
    explicit FieldReader(const ASN1Sequence &sequence);

    // The next element (null when they ran out); every read below consumes exactly one element.
    ASN1_TYPE *next();
    // A copy of the next element's value when it has this string type; empty otherwise.
    ASN1String string(int type);
    ASN1Oid object();
    // The next element's value when it is a BOOLEAN; 0 otherwise.
    int boolean();
    // The next element parsed as a SEQUENCE when it is one and has at least one element (reading the bytes
    // where they lie); null otherwise.
    std::shared_ptr<ASN1Sequence> sequence();

private:
    const ASN1Sequence &m_sequence;
    std::list<ASN1_TYPE *> m_elements;
    std::list<ASN1_TYPE *>::const_iterator m_position;
};

// A SEQUENCE element parsed on its own (a copy of its bytes: ASN1Sequence::nested reads an element of a
// sequence where it lies); null when it does not decode.
std::shared_ptr<ASN1Sequence> parseElement(const ASN1_TYPE *element);

// Parses a structure: null for a null sequence or one without elements; otherwise a new T filled by
// `fill(T&, FieldReader&)`, keeping the sequence's bytes. Exceptions pass through.
template <typename T, typename Fill>
std::shared_ptr<T> parseStructure(const ASN1Sequence *sequence, Fill fill)
{
    if (sequence == nullptr || sequence->isEmpty())
        return nullptr;
    auto structure = std::make_shared<T>();
    parsedbytes::add(sizeof(T) + 16);
    FieldReader reader(*sequence);
    fill(*structure, reader);
    structure->shareOriginalDer(*sequence);
    return structure;
}

// As parseStructure, with an escaping std::exception giving null.
template <typename T, typename Fill>
std::shared_ptr<T> parseStructureOrNull(const ASN1Sequence *sequence, Fill fill)
{
    try {
        return parseStructure<T>(sequence, fill);
    } catch (const std::exception &) {
        return nullptr;
    }
}

// A nested structure from the reader's next element: Nested::createInstance on its parsed SEQUENCE.
template <typename Nested>
std::shared_ptr<Nested> readNested(FieldReader &reader)
{
    std::shared_ptr<ASN1Sequence> sequence = reader.sequence();
    return sequence ? Nested::createInstance(sequence.get()) : nullptr;
}

// Setter rules: a copy of the value (empty clears); setting a field to its own value changes nothing.
template <typename T>
void assignCopy(ASN1Ptr<T> &field, const ASN1Ptr<T> &value)
{
    if (value.get() != field.get())
        field = value.copy();
}
// A new INTEGER or IA5String; the field keeps its value when it cannot be built.
void assignInteger(ASN1String &field, long value);
void assignIA5Text(ASN1String &field, const std::string &text);
// Writes the bytes into the value already in the field (its type stays); 1 on success, 0 for an empty field.
int assignBytes(ASN1String &field, const std::vector<unsigned char> &bytes);

// Keeps `value` only when it is of the setter's own class.
template <typename Own, typename Interface>
std::shared_ptr<Own> ownVersion(const std::shared_ptr<Interface> &value)
{
    return std::dynamic_pointer_cast<Own>(value);
}

}  // namespace ofd
