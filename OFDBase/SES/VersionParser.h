#pragma once
// Reading one seal signed value: the version is told by the number of elements of its top-level SEQUENCE
// (2: version 1; 4 or more: version 4), and the signed value object is made on first request.

#include "SES/SESInterfaces.h"

namespace ofd {

class SESVersionHolder {
public:
    // Parses the bytes and detects the version (4 unless the value has exactly 2 elements).
    explicit SESVersionHolder(const std::vector<unsigned char> &der);

    SESVersionHolder(const SESVersionHolder &) = delete;
    SESVersionHolder &operator=(const SESVersionHolder &) = delete;

    int getVersion() const { return version; }
    // The signed value, owned by the holder; null for bytes that are not a SEQUENCE or have 0, 1 or 3
    // elements. Made once, a failed attempt too: one check asks a value many signatures name again and again.
    SES *getSESObject();
    // The top-level SEQUENCE; null when the bytes did not parse.
    ASN1Sequence *getSequence() const { return sequence.get(); }

private:
    int version = 4;
    std::shared_ptr<ASN1Sequence> sequence;
    std::shared_ptr<SES> sesObject;
    bool made = false;
};

class VersionParser {
public:
    // A new holder the caller deletes; null for empty bytes.
    static SESVersionHolder *parseSES_SignatureVersion(const std::vector<unsigned char> &der);
};

}  // namespace ofd
