#pragma once
// The AlgorithmIdentifier record: an algorithm OID and its optional parameters.

#include "common/ASN1Object.h"
#include "common/ASN1Sequence.h"

#include <any>
#include <memory>
#include <vector>

namespace ofd {

class AlgorithmIdentifier : public ASN1Object {
public:
    // Null for a null sequence, no elements, or more than two elements (logged); otherwise an identifier
    // whose algorithm is the first element when that is an OID. A second element becomes the parameter.
    static std::shared_ptr<AlgorithmIdentifier> getInstance(ASN1Sequence *seq);
    static std::shared_ptr<AlgorithmIdentifier> getInstance(const std::vector<unsigned char> &der);

    AlgorithmIdentifier() = default;
    ~AlgorithmIdentifier() override;

    void setAlgorithm(const ASN1Ptr<asn1_object_st> &value);
    ASN1Ptr<asn1_object_st> getAlgorithm() const { return algorithm.copy(); }
    void addParmaeter(const std::any &value) { parameters.push_back(value); }
    // A read parameter is an ASN1_TYPE* that lives as long as the identifier.
    const std::vector<std::any> &getParameters() const { return parameters; }

    // Writes the algorithm only; parameters are not encoded.
    void addASN1Primitive() const override;

private:
    ASN1Ptr<asn1_object_st> algorithm;
    std::vector<std::any> parameters;
    ASN1_TYPE *ownedParameter = nullptr;  // the copy behind a read parameter
};

}  // namespace ofd
