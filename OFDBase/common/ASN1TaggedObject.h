#pragma once
// One decoded tag-length-value header with its content octets: the context-tagged fields of signed data.

#include <vector>

namespace ofd {

class ASN1TaggedObject {
public:
    // Decodes the first header of the bytes; tag and class stay -1 when it does not decode.
    explicit ASN1TaggedObject(const std::vector<unsigned char> &der);
    ASN1TaggedObject(int tagClass, int tagNo, const std::vector<unsigned char> &content);

    // 0 when a header was decoded, -1 (nothing changed) otherwise.
    int readTagged(const std::vector<unsigned char> &der);

    int getTagNo() const { return tagNo; }
    int getTagClass() const { return tagClass; }
    // A context-specific tag with the constructed bit.
    bool isExplicit() const { return explicitTag; }
    const std::vector<unsigned char> &getContent() const { return content; }
    const std::vector<unsigned char> &getObject() const { return content; }
    int getSourceLength() const { return sourceLength; }

private:
    int tagNo = -1;
    int tagClass = -1;
    std::vector<unsigned char> content;
    bool explicitTag = false;
    int sourceLength = 0;
};

}  // namespace ofd
