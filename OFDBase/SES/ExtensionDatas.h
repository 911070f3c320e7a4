#pragma once
// Extension data of the seal structures: one extension (id, critical flag, value) and the list of them.

#include "SES/SESFields.h"

namespace ofd {

class ExtData : public ASN1Object {
public:
    // extnID, critical, extnValue by position: an extension that leaves out its critical flag reads its
    // value where the flag belongs, so it keeps critical 0 and no value. Logs and gives null on exceptions.
    static std::shared_ptr<ExtData> createInstance(ASN1Sequence *sequence);

    void setExtnID(const ASN1Oid &value) { assignCopy(extnID, value); }
    void setCritical(int value) { critical = value; }
    void setExtnValue(const ASN1String &value) { assignCopy(extnValue, value); }
    ASN1Oid getExtnID() const { return extnID.copy(); }
    int getCritical() const { return critical; }
    ASN1String getExtnValue() const { return extnValue.copy(); }

    // extnID when set, the critical flag always, extnValue when set.
    void addASN1Primitive() const override;

private:
    ASN1Oid extnID;
    int critical = 0;
    ASN1String extnValue;
};

class ExtensionDatas : public ASN1Object {
public:
    ExtensionDatas() = default;
    // The list from the elements of a parsed SEQUENCE OF.
    explicit ExtensionDatas(ASN1Sequence *sequence);

    // From one element: an OCTET STRING holding the DER of a SEQUENCE OF extensions, or that SEQUENCE OF
    // itself (content that does not parse gives an empty list); null for any other element.
    static std::shared_ptr<ExtensionDatas> createInstance(ASN1_TYPE *element);

    void add(const std::shared_ptr<ExtData> &extension) { elements.push_back(extension); }
    ExtData *get(int index) const;
    int getSize() const { return static_cast<int>(elements.size()); }
    const std::vector<std::shared_ptr<ExtData>> &getElements() const { return elements; }

    // Always a SEQUENCE OF, whatever form the list was read from.
    void addASN1Primitive() const override;

private:
    void addAll(const ASN1Sequence &sequence);
    std::vector<std::shared_ptr<ExtData>> elements;
};

}  // namespace ofd
