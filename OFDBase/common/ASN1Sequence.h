#pragma once
// A decoded DER SEQUENCE: the input of every record reader. Its elements are OpenSSL ASN1_TYPE values owned
// by the sequence; a nested SEQUENCE, SET or tagged element stays one element holding its full encoding, which
// lies in the bytes the sequence was read from (walked in place: see sequenceElements), and a sequence nested
// in it (nested) reads those same bytes, so that a value is held once however deep its records go.

#include "common/ASN1Object.h"

#include <list>
#include <memory>
#include <vector>

namespace ofd {

class ASN1Sequence : public ASN1Object {
public:
    // Null for empty bytes or bytes that do not start with a DER SEQUENCE; bytes after it are ignored.
    static std::shared_ptr<ASN1Sequence> getInstance(const std::vector<unsigned char> &der);
    // Null for null data or a length of 0; a negative length gives a sequence without elements.
    static std::shared_ptr<ASN1Sequence> getInstance(const unsigned char *data, int length);
    // The sequence the element holds (a SEQUENCE, SET or tagged element of this sequence, or a copy of one
    // from elsewhere), as getInstance gives it: one of this sequence's own reads the bytes where they lie.
    std::shared_ptr<ASN1Sequence> nested(const ASN1_TYPE *element) const;

    // The SEQUENCE objects found one after another in the bytes; other objects are skipped and the first
    // object that does not decode ends the list.
    static std::vector<std::shared_ptr<ASN1Sequence>> parseSequences(const std::vector<unsigned char> &der);

    ASN1Sequence();
    // Takes over the stack and its elements.
    explicit ASN1Sequence(STACK_OF(ASN1_TYPE) *stack);
    ~ASN1Sequence() override;

    // A sequence re-encodes as its decoded elements: it has no fields of its own.
    void addASN1Primitive() const override {}

    // Replace the elements with those decoded from the bytes (null stack when they do not decode);
    // nothing for empty bytes or a length <= 0.
    void setSequence(const std::vector<unsigned char> &der);
    void setSequence(const unsigned char *data, int length);
    void freeSequence();

    bool isNullObject() const { return sequence == nullptr; }
    bool isEmpty() const { return getSequenceCount() == 0; }
    int getSequenceCount() const;
    // Borrowed elements, valid while the sequence lives.
    std::list<ASN1_TYPE *> getObjects() const;
    ASN1_TYPE *getSequenceValue(int index);
    int getSequenceType(int index);

private:
    // Reads the sequence `data` starts with, in `bytes` (which it keeps).
    bool decode(std::shared_ptr<const std::vector<unsigned char>> bytes, const unsigned char *data, long length);
    // Copies the sequence `data` starts with and reads the copy.
    bool decodeCopy(const unsigned char *data, long length);

    // The elements whose encoding lies in the bytes read: their strings do not own what they point to.
    std::vector<ASN1_TYPE *> located;
};

}  // namespace ofd
