#pragma once
// The seal header (both versions): ID (IA5String, "ES" by default), version (INTEGER, 4 by default) and
// vendor identifier. An ID or version element that is missing or of another type keeps its default.

#include "SES/SESFields.h"

namespace ofd {

class SES_Header : public ASN1Object {
public:
    SES_Header();
    SES_Header(const ASN1String &id, const ASN1String &version, const ASN1String &vid);

    static std::shared_ptr<SES_Header> createInstance(ASN1Sequence *sequence);

    ASN1String getId() const { return ID.copy(); }
    void setID(const ASN1String &value) { assignCopy(ID, value); }
    ASN1String getVersion() const { return version.copy(); }
    void setVersion(const ASN1String &value) { assignCopy(version, value); }
    void setVersion(int value) { assignInteger(version, value); }
    ASN1String getVid() const { return Vid.copy(); }
    void setVid(const ASN1String &value) { assignCopy(Vid, value); }
    void setVid(const std::string &text) { assignIA5Text(Vid, text); }

    void addASN1Primitive() const override;

private:
    ASN1String ID;
    ASN1String version;
    ASN1String Vid;
};

}  // namespace ofd
