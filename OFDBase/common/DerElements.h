#pragma once
// The elements of a DER SEQUENCE, walked where they lie: read as OpenSSL's d2i_ASN1_SEQUENCE_ANY reads them and
// refused where it refuses them, one element at a time. A SEQUENCE, SET or tagged element of definite length,
// which that reader keeps as its encoding without looking inside, is only located, never copied: the records
// nested in a signed value are then read from the value's own bytes, not from a copy made at each level.
// Other elements (small values) are decoded.

#include <openssl/asn1.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace ofd {

// One element: where its whole encoding lies, its type as an ASN1_TYPE's, and its value decoded unless it is
// only located.
struct DerElement {
    int type = V_ASN1_UNDEF;
    const unsigned char *start = nullptr;
    const unsigned char *end = nullptr;
    std::unique_ptr<ASN1_TYPE, decltype(&ASN1_TYPE_free)> value{nullptr, &ASN1_TYPE_free};
};

// The elements of the SEQUENCE the `size` bytes at `data` start with (bytes after it are not looked at); where
// it ends into `sequenceEnd` when given. Nothing for an indefinite or malformed SEQUENCE.
std::optional<std::vector<DerElement>> sequenceElements(const unsigned char *data, std::size_t size,
                                                        const unsigned char **sequenceEnd = nullptr);

}  // namespace ofd
