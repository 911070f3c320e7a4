#pragma once
// The interfaces through which callers read a seal signed value of either version without knowing which.
// An operation that only one version's layout has answers empty (or does nothing) in the other version.
//
// Getters of string and object fields return a new copy the caller owns; getters of nested structures
// return a plain pointer owned by the structure (valid while its holder lives). Setters of an interface
// type keep the value only when it is of the setter's own version, and an empty pointer otherwise.

#include "SES/SESFields.h"

namespace ofd {

class SES_Header;
class SES_ESPictrueInfo;
class ExtensionDatas;
class SES_CertList;
class SESeal;
class SES_SealInfo;
class SES_ESPropertyInfo;

// The seal properties.
class SES_ESPropertyInfo : public ASN1Object {
public:
    virtual ASN1String getType() const = 0;
    virtual void setType(const ASN1String &value) = 0;
    virtual ASN1String getName() const = 0;
    virtual void setName(const ASN1String &value) = 0;
    virtual ASN1String getCertListType() const { return {}; }
    virtual void setCertListType(const ASN1String &) {}
    virtual SES_CertList *getV4CertList() const { return nullptr; }
    virtual void setV4CertList(const std::shared_ptr<SES_CertList> &) {}
    virtual ASN1Sequence *getV1CertList() const { return nullptr; }
    virtual void setV1CertList(const std::shared_ptr<ASN1Sequence> &) {}
    virtual ASN1String getCreateDate() const = 0;
    virtual void setCreateDate(const ASN1String &value) = 0;
    virtual ASN1String getValidStart() const = 0;
    virtual void setValidStart(const ASN1String &value) = 0;
    virtual ASN1String getValidEnd() const = 0;
    virtual void setValidEnd(const ASN1String &value) = 0;
};

// The seal information.
class SES_SealInfo : public ASN1Object {
public:
    virtual SES_Header *getHeader() const = 0;
    virtual void setHeader(const std::shared_ptr<SES_Header> &value) = 0;
    virtual ASN1String getEsID() const = 0;
    virtual void setEsID(const ASN1String &value) = 0;
    virtual void setEsID(const std::string &text) = 0;
    virtual SES_ESPropertyInfo *getProperty() const = 0;
    virtual void setProperty(const std::shared_ptr<SES_ESPropertyInfo> &value) = 0;
    virtual SES_ESPictrueInfo *getPicture() const = 0;
    virtual void setPicture(const std::shared_ptr<SES_ESPictrueInfo> &value) = 0;
    virtual ExtensionDatas *getExtDatas() const = 0;
    virtual void setExtDatas(const std::shared_ptr<ExtensionDatas> &value) = 0;
};

// The electronic seal.
class SESeal : public ASN1Object {
public:
    virtual SES_SealInfo *getEsealInfo() const = 0;
    virtual void seteSealInfo(const std::shared_ptr<SES_SealInfo> &) {}
    virtual ASN1String getCert() const { return {}; }
    virtual void setCert(const ASN1String &) {}
    virtual ASN1Oid getSignAlgID() const { return {}; }
    virtual void setSignAlgID(const ASN1Oid &) {}
    virtual ASN1String getSignedValue() const { return {}; }
    virtual void setSignedValue(const ASN1String &) {}
    virtual int setSignedValue(const std::vector<unsigned char> &) { return 0; }
};

// The to-be-signed part of a signed value.
class TBS_Sign : public ASN1Object {
public:
    virtual ASN1String getVersion() const = 0;
    virtual void setVersion(const ASN1String &value) = 0;
    virtual SESeal *getEseal() const = 0;
    virtual void setEseal(const std::shared_ptr<SESeal> &value) = 0;
    virtual ASN1String getTimeInfo() const = 0;
    virtual ASN1String getDataHash() const = 0;
    virtual void setDataHash(const ASN1String &value) = 0;
    virtual int setDataHash(const std::vector<unsigned char> &) { return 0; }
    virtual ASN1String getPropertyInfo() const = 0;
    virtual void setPropertyInfo(const ASN1String &value) = 0;
    virtual void setPropertyInfo(const std::string &) {}
};

// The signed value: the to-be-signed part and the signer's signature.
class SES : public ASN1Object {
public:
    virtual TBS_Sign *getToSign() const = 0;
    virtual void setToSign(const std::shared_ptr<TBS_Sign> &value) = 0;
    virtual ASN1String getCert() const { return {}; }
    virtual void setCert(const ASN1String &) {}
    virtual ASN1Oid getSignatureAlgID() const { return {}; }
    virtual void setSignatureAlgID(const ASN1Oid &) {}
    virtual ASN1String getSignature() const = 0;
    virtual void setSignature(const ASN1String &value) = 0;
    virtual int setSignature(const std::vector<unsigned char> &bytes) = 0;
    virtual ASN1String getTimeStamp() const { return {}; }
    virtual void setTimeStamp(const ASN1String &) {}
};

}  // namespace ofd
