/*
 * Holds a seal picture as ASN.1 values, filled by createInstance, by the constructor or by
 * setters, and appended to its parent's encoding through addASN1Primitive.
 */
#pragma once
// The seal picture (both versions): format text, picture bytes, width and height.

#include "SES/SESFields.h"

namespace ofd {

class SES_ESPictrueInfo : public ASN1Object {
public:
    SES_ESPictrueInfo() = default;
    SES_ESPictrueInfo(const ASN1String &type, const ASN1String &data, const ASN1String &width,
                      const ASN1String &height);

    static std::shared_ptr<SES_ESPictrueInfo> createInstance(ASN1Sequence *sequence);

    ASN1String getType() const { return type.copy(); }
    void setType(const ASN1String &value) { assignCopy(type, value); }
    ASN1String getData() const { return data.copy(); }
    // Nothing here derives the size from the picture bytes: after new data is set, the old width
    // and height stay until they are set as well.
    void setData(const ASN1String &value) { assignCopy(data, value); }
    ASN1String getWidth() const { return width.copy(); }
    void setWidth(const ASN1String &value) { assignCopy(width, value); }
    // Takes a plain number and stores it as an ASN.1 integer; the other overload takes a value
    // already in ASN.1 form.
    void setWidth(long value) { assignInteger(width, value); }
    ASN1String getHeight() const { return height.copy(); }
    void setHeight(const ASN1String &value) { assignCopy(height, value); }
    void setHeight(long value) { assignInteger(height, value); }

    void addASN1Primitive() const override;

private:
    ASN1String type;
    ASN1String data;
    ASN1String width;
    ASN1String height;
};

}  // namespace ofd
