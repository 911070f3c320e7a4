/*
 * Reads an algorithm OID and an optional parameter from a sequence of one or two elements. The
 * byte overload decodes a sequence and passes it to the other one, which copies what it needs, so
 * the OID and parameter outlive the source elements.
 */
#include "common/AlgorithmIdentifier.h"

#include "NanoLog.h"

namespace ofd {

namespace {

// An independent copy of an element (through its DER), so the identifier does not depend on its source.
ASN1_TYPE *duplicateElement(const ASN1_TYPE *element)
{
    // Given a null pointer, i2d allocates the buffer itself. The decode advances its cursor, so
    // der keeps the start for the release.
    unsigned char *der = nullptr;
    const int length = i2d_ASN1_TYPE(element, &der);
    if (length <= 0)
        return nullptr;
    const unsigned char *cursor = der;
    ASN1_TYPE *copy = d2i_ASN1_TYPE(nullptr, &cursor, length);
    OPENSSL_free(der);
    return copy;
}

}  // namespace

std::shared_ptr<AlgorithmIdentifier> AlgorithmIdentifier::getInstance(ASN1Sequence *seq)
{
    if (seq == nullptr)
        return nullptr;
    const std::list<ASN1_TYPE *> elements = seq->getObjects();
    if (elements.empty())
        return nullptr;
    if (elements.size() > 2) {
        LOG_INFO << "Bad sequence size: " << static_cast<unsigned long>(elements.size());
        return nullptr;
    }
    auto identifier = std::make_shared<AlgorithmIdentifier>();
    identifier->shareOriginalDer(*seq);
    ASN1_TYPE *first = elements.front();
    // A first element that is no OID leaves the algorithm unset, yet an identifier is still
    // returned.
    if (first != nullptr && first->type == V_ASN1_OBJECT && first->value.object != nullptr)
        identifier->algorithm = ASN1Ptr<asn1_object_st>::copyOf(first->value.object);
    if (elements.size() == 2 && elements.back() != nullptr) {
        identifier->ownedParameter = duplicateElement(elements.back());
        // The any holds just the pointer and frees nothing; ownedParameter is what the destructor
        // releases.
        if (identifier->ownedParameter != nullptr)
            identifier->parameters.emplace_back(identifier->ownedParameter);
    }
    return identifier;
}

std::shared_ptr<AlgorithmIdentifier> AlgorithmIdentifier::getInstance(const std::vector<unsigned char> &der)
{
    if (der.empty())
        return nullptr;
    std::shared_ptr<ASN1Sequence> seq = ASN1Sequence::getInstance(der);
    return seq ? getInstance(seq.get()) : nullptr;
}

AlgorithmIdentifier::~AlgorithmIdentifier()
{
    ASN1_TYPE_free(ownedParameter);
}

void AlgorithmIdentifier::setAlgorithm(const ASN1Ptr<asn1_object_st> &value)
{
    // Setting the held algorithm to itself changes nothing.
    if (&value == &algorithm)
        return;
    algorithm = value.copy();
}

void AlgorithmIdentifier::addASN1Primitive() const
{
    addASN1(algorithm);
}

}  // namespace ofd
