/*
 * Builds, reads and writes the seal header, with defaults for its first two fields.
 */
#include "SES/V1/SES_Header.h"

namespace ofd {

SES_Header::SES_Header()
{
    assignIA5Text(ID, "ES");
    assignInteger(version, 4);
}

// Sets no defaults: the arguments alone decide the ID and the version.
SES_Header::SES_Header(const ASN1String &id, const ASN1String &version, const ASN1String &vid)
    : ID(id.copy()), version(version.copy()), Vid(vid.copy())
{
}

std::shared_ptr<SES_Header> SES_Header::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<SES_Header>(sequence, [](SES_Header &header, FieldReader &reader) {
        if (ASN1String id = reader.string(V_ASN1_IA5STRING))
            header.ID = std::move(id);
        // A sequence with version 1 replaces the default 4; without a version INTEGER the test
        // fails and 4 stays. Vid has no such test because it has no default.
        if (ASN1String version = reader.string(V_ASN1_INTEGER))
            header.version = std::move(version);
        header.Vid = reader.string(V_ASN1_IA5STRING);
    });
}

void SES_Header::addASN1Primitive() const
{
    addASN1(ID);
    addASN1(version);
    addASN1(Vid);
}

}  // namespace ofd
