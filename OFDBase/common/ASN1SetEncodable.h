#pragma once
// A SET OF attribute sequences taken from a tagged field (the authenticated attributes of a signer).

#include "common/ASN1Sequence.h"
#include "common/ASN1TaggedObject.h"

#include <memory>
#include <vector>

namespace ofd {

class ASN1SetEncodable {
public:
    // Nothing for empty bytes; otherwise the set inside the tagged field the bytes hold.
    explicit ASN1SetEncodable(const std::vector<unsigned char> &der);
    explicit ASN1SetEncodable(ASN1TaggedObject *tagged);
    virtual ~ASN1SetEncodable() = default;

    // One entry per element of the field's content, in order; null for an element that does not decode.
    void makeASN1Set(ASN1TaggedObject *tagged);

    bool isNull() const { return attributeTable.empty(); }
    // The content re-tagged as a universal SET (0x31): the form the attributes' digest is computed over.
    std::vector<unsigned char> getEncoded() const;
    const std::vector<std::shared_ptr<ASN1Sequence>> &getAttributeTable() const { return attributeTable; }

private:
    std::vector<std::shared_ptr<ASN1Sequence>> attributeTable;
    std::vector<unsigned char> encoded;
};

}  // namespace ofd
