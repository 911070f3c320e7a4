#pragma once
// Base of every DER record of the seal engine. A record appends its fields, in the order of its ASN.1
// definition, to its element stack (addASN1Primitive) and getDerEncoded() writes that stack as one DER
// SEQUENCE. A record read from DER also keeps the bytes it was read from (getOriginalDer): signatures are
// checked over the bytes as they were signed, which a re-encoding does not always reproduce. A record read
// from a part of a larger value (a seal's records nested in its signed value) keeps where in that value it
// lies, sharing the value's bytes, not a copy of its own.

#include "common/ASN1Ptr.h"

#include <openssl/asn1.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace ofd {

class ASN1Object {
public:
    ASN1Object();
    virtual ~ASN1Object();

    ASN1Object(const ASN1Object &) = delete;
    ASN1Object &operator=(const ASN1Object &) = delete;

    // Appends the record's fields with the addASN1 operations below; absent fields add nothing.
    virtual void addASN1Primitive() const = 0;

    // The record as one DER SEQUENCE of its fields; empty when it cannot be encoded. Calling it again gives
    // the same bytes: the elements of the previous encoding are dropped first.
    std::vector<unsigned char> getDerEncoded() const;

    // One element of the string's own type (a copy of it); nothing for a null holder.
    void addASN1(const ASN1Ptr<asn1_string_st> &value) const;
    // One OBJECT IDENTIFIER element (a copy of it); nothing for a null holder.
    void addASN1(const ASN1Ptr<asn1_object_st> &value) const;
    // One BOOLEAN element: TRUE (0xFF) when non-zero, FALSE (0x00) otherwise. Always written.
    void addASN1(const int &value) const;
    // A nested record, embedded as the element decoded from its own encoding; nothing for null or an empty
    // or undecodable encoding.
    void addASN1(const ASN1Object *child) const;
    // Pushes an element the caller keeps owning.
    void addASN1(const asn1_type_st *element) const;

    // Replaces the stack with the elements of the DER SEQUENCE in the bytes; true on success.
    bool decodeFromDER(const std::vector<unsigned char> &der);

    STACK_OF(ASN1_TYPE) *getSequence() const { return sequence; }
    const std::vector<ASN1_TYPE *> &getAsn1TypeObjects() const { return asn1TypeObjects; }

    // True exactly for the two bytes of an empty SEQUENCE (0x30 0x00).
    bool isEmptyDer(const unsigned char *data, int length) const;

    // The DER bytes the record was read from (a copy); empty for a record built in code.
    std::vector<unsigned char> getOriginalDer() const;
    void setOriginalDer(std::vector<unsigned char> der);
    // Read from the bytes `from` was read from: shares them.
    void shareOriginalDer(const ASN1Object &from);

protected:
    // Frees the wrappers this record created (they may still sit on the stack; the caller removes them).
    void releaseCreatedElements() const;
    // The stack was replaced: the next encoding starts from the new stack as it is.
    void restartEncoding() { m_stackBase = -1; }

    // Elements created by the add operations; owned.
    mutable std::vector<ASN1_TYPE *> asn1TypeObjects;
    // The elements the encoding is made from.
    mutable STACK_OF(ASN1_TYPE) *sequence = nullptr;

private:
    void pushCreated(ASN1_TYPE *element) const;
    // Stack and wrapper counts before the first encoding, so a later encoding can start from there.
    mutable int m_stackBase = -1;
    mutable size_t m_createdBase = 0;
protected:
    // The bytes the record was read from: `derLength` bytes at `derStart`, inside `derBytes`.
    std::shared_ptr<const std::vector<unsigned char>> derBytes;
    const unsigned char *derStart = nullptr;
    std::size_t derLength = 0;
    void shareOriginalDer(std::shared_ptr<const std::vector<unsigned char>> bytes, const unsigned char *start,
                          std::size_t length);
};

}  // namespace ofd
