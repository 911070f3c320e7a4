/*
 * Gives a seal property class its storage and accessors for five values, and leaves parsing,
 * element order and the certificate list to the derived class.
 */
#pragma once
// The seal property fields both versions have: type, name and the three dates.

#include "SES/SESInterfaces.h"

namespace ofd {

class SES_ESPropertyInfoFields : public SES_ESPropertyInfo {
public:
    ASN1String getType() const override { return type.copy(); }
    void setType(const ASN1String &value) override { assignCopy(type, value); }
    ASN1String getName() const override { return name.copy(); }
    void setName(const ASN1String &value) override { assignCopy(name, value); }
    ASN1String getCreateDate() const override { return createDate.copy(); }
    void setCreateDate(const ASN1String &value) override { assignCopy(createDate, value); }
    ASN1String getValidStart() const override { return validStart.copy(); }
    void setValidStart(const ASN1String &value) override { assignCopy(validStart, value); }
    ASN1String getValidEnd() const override { return validEnd.copy(); }
    void setValidEnd(const ASN1String &value) override { assignCopy(validEnd, value); }

protected:
    SES_ESPropertyInfoFields() = default;
    // The parameters hide the members of the same name, so in type(type.copy()) the outer type is
    // the member and the inner one the argument.
    SES_ESPropertyInfoFields(const ASN1String &type, const ASN1String &name, const ASN1String &createDate,
                             const ASN1String &validStart, const ASN1String &validEnd)
        : type(type.copy()), name(name.copy()), createDate(createDate.copy()), validStart(validStart.copy()),
          validEnd(validEnd.copy())
    {
    }

    // Protected because a derived parser assigns these fields directly and the derived
    // addASN1Primitive writes them around its certificate list, which in version 1 stands between
    // name and createDate.
    ASN1String type;
    ASN1String name;
    ASN1String createDate;
    ASN1String validStart;
    ASN1String validEnd;
};

}  // namespace ofd
