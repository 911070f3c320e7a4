/*
 * Takes the content octets out of a tagged field, splits them into attribute sequences and can
 * hand the same octets back under a SET tag.
 */
#include "common/ASN1SetEncodable.h"

#include "common/ASN1Utils.h"
#include "common/DerEncoder.h"

namespace ofd {

ASN1SetEncodable::ASN1SetEncodable(const std::vector<unsigned char> &der)
{
    if (der.empty())
        return;
    ASN1TaggedObject tagged(der);
    makeASN1Set(&tagged);
}

ASN1SetEncodable::ASN1SetEncodable(ASN1TaggedObject *tagged)
{
    makeASN1Set(tagged);
}

void ASN1SetEncodable::makeASN1Set(ASN1TaggedObject *tagged)
{
    if (tagged == nullptr)
        return;
    // Kept without tag and length; getEncoded adds the SET header.
    encoded = tagged->getContent();
    // Each piece keeps its header, as getInstance expects a whole SEQUENCE.
    const auto pieces = ASN1Utils::extractSequence(encoded, false);
    if (!pieces)
        return;
    for (const std::vector<unsigned char> &piece : *pieces)
        attributeTable.push_back(ASN1Sequence::getInstance(piece));
}

std::vector<unsigned char> ASN1SetEncodable::getEncoded() const
{
    return DerEncoder::encodeSet(encoded);
}

}  // namespace ofd
