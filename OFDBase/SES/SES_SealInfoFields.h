/*
 * Carries the five parts of the seal information for a version's class, which supplies its
 * property type as the template argument and calls parse to build itself from a sequence. Parsing
 * fills the members in element order, and addASN1Primitive appends them in that same order. The
 * nested parts are held by shared pointer, while the seal identifier is copied.
 */
#pragma once
// The seal information shared by both versions: header, seal identifier, properties (of the version's own
// class), picture and extension data, read and written in this order.

#include "SES/ExtensionDatas.h"
#include "SES/SESInterfaces.h"
#include "SES/V1/SES_ESPictrueInfo.h"
#include "SES/V1/SES_Header.h"

namespace ofd {

template <typename Property>
class SES_SealInfoFields : public SES_SealInfo {
public:
    SES_SealInfoFields() = default;
    SES_SealInfoFields(const std::shared_ptr<SES_Header> &header, const ASN1String &esID,
                       const std::shared_ptr<Property> &property, const std::shared_ptr<SES_ESPictrueInfo> &picture,
                       const std::shared_ptr<ExtensionDatas> &extDatas)
        : header(header), esID(esID.copy()), property(property), picture(picture), extDatas(extDatas)
    {
    }

    SES_Header *getHeader() const override { return header.get(); }
    // The pointer is shared, not the header copied, so a later change to the header through the
    // caller's pointer shows here too.
    void setHeader(const std::shared_ptr<SES_Header> &value) override { header = value; }
    ASN1String getEsID() const override { return esID.copy(); }
    void setEsID(const ASN1String &value) override { assignCopy(esID, value); }
    void setEsID(const std::string &text) override { assignIA5Text(esID, text); }
    SES_ESPropertyInfo *getProperty() const override { return property.get(); }
    void setProperty(const std::shared_ptr<SES_ESPropertyInfo> &value) override
    {
        // Properties of another version become a null pointer, which also replaces the properties
        // held before; getProperty then returns null.
        property = ownVersion<Property>(value);
    }
    SES_ESPictrueInfo *getPicture() const override { return picture.get(); }
    void setPicture(const std::shared_ptr<SES_ESPictrueInfo> &value) override { picture = value; }
    ExtensionDatas *getExtDatas() const override { return extDatas.get(); }
    void setExtDatas(const std::shared_ptr<ExtensionDatas> &value) override { extDatas = value; }

    // The order must stay that of parse, which assigns fields by position; swapping two lines here
    // would write a sequence that parse reads into the wrong fields.
    void addASN1Primitive() const override
    {
        addASN1(header.get());
        addASN1(esID);
        addASN1(property.get());
        addASN1(picture.get());
        addASN1(extDatas.get());
    }

protected:
    // Element 5 may be an OCTET STRING wrapping the extension list or the list itself.
    template <typename Own>
    static std::shared_ptr<Own> parse(ASN1Sequence *sequence)
    {
        // Own is the version's final class, so its createInstance gets a pointer to its own type
        // and needs no cast from this base.
        return parseStructureOrNull<Own>(sequence, [](Own &info, FieldReader &reader) {
            info.setHeader(readNested<SES_Header>(reader));
            info.esID = reader.string(V_ASN1_IA5STRING);
            info.property = readNested<Property>(reader);
            info.setPicture(readNested<SES_ESPictrueInfo>(reader));
            // The raw element is passed on with its type unchecked, because a reader call for one
            // fixed type would shut out one of the two forms.
            info.setExtDatas(ExtensionDatas::createInstance(reader.next()));
        });
    }

    std::shared_ptr<SES_Header> header;
    ASN1String esID;
    std::shared_ptr<Property> property;
    std::shared_ptr<SES_ESPictrueInfo> picture;
    std::shared_ptr<ExtensionDatas> extDatas;
};

}  // namespace ofd
