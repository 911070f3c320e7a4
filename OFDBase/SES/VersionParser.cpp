/*
 * Chooses between the version-1 and version-4 readers by the element count of the outer SEQUENCE.
 * The constructor parses only that outer level, and getSESObject builds the full value on demand
 * from the kept sequence.
 */
#include "SES/VersionParser.h"

#include "SES/V1/SES_Signature_V1.h"
#include "SES/V4/SES_Signature_V4.h"

namespace ofd {

// Bytes that do not parse keep version 4 as well, so the version alone does not tell that there is
// a value.
SESVersionHolder::SESVersionHolder(const std::vector<unsigned char> &der)
{
    if (!der.empty())
        sequence = ASN1Sequence::getInstance(der);
    const int count = sequence ? sequence->getSequenceCount() : 0;
    if (count == 2)
        version = 1;
}

SES *SESVersionHolder::getSESObject()
{
    if (made)
        return sesObject.get();
    made = true;
    const int count = sequence ? sequence->getSequenceCount() : 0;
    // The count is tested again because version 4 is also the default: 5 elements are parsed as
    // version 4, while 3 match neither branch and leave sesObject null.
    if (version == 4 && count >= 4)
        sesObject = SES_Signature_V4::createInstance(sequence.get());
    else if (version == 1 && count == 2)
        sesObject = SES_Signature_V1::createInstance(sequence.get());
    return sesObject.get();
}

SESVersionHolder *VersionParser::parseSES_SignatureVersion(const std::vector<unsigned char> &der)
{
    if (der.empty())
        return nullptr;
    return new SESVersionHolder(der);
}

}  // namespace ofd
