#pragma once
// The certificate list of version-4 seal properties, in one of two forms chosen by the certificate list
// type: certificates (1) or certificate digests (2). Both forms are an untagged SEQUENCE OF.

#include "SES/SESFields.h"

namespace ofd {

// One certificate digest: algorithm text (PrintableString) and digest value.
class CertDigestObj : public ASN1Object {
public:
    CertDigestObj() = default;
    CertDigestObj(const ASN1String &type, const ASN1String &value) : type(type.copy()), value(value.copy()) {}

    static std::shared_ptr<CertDigestObj> createInstance(ASN1Sequence *sequence);

    ASN1String getType() const { return type.copy(); }
    void setType(const ASN1String &text) { assignCopy(type, text); }
    void setType(const std::string &text) { assignIA5Text(type, text); }
    ASN1String getValue() const { return value.copy(); }
    void setValue(const ASN1String &digest) { assignCopy(value, digest); }
    int setValue(const std::vector<unsigned char> &bytes) { return assignBytes(value, bytes); }

    void addASN1Primitive() const override;

private:
    ASN1String type;
    ASN1String value;
};

// SEQUENCE OF OCTET STRING, each one DER certificate.
class CertInfoList : public ASN1Object {
public:
    static std::shared_ptr<CertInfoList> createInstance(ASN1Sequence *sequence);

    void add(const ASN1String &certificate) { certs.push_back(certificate.copy()); }
    const std::vector<ASN1String> &getCertInfoList() const { return certs; }

    void addASN1Primitive() const override;

private:
    std::vector<ASN1String> certs;
};

// SEQUENCE OF certificate digests.
class CertDigestList : public ASN1Object {
public:
    static std::shared_ptr<CertDigestList> createInstance(ASN1Sequence *sequence);

    void add(const std::shared_ptr<CertDigestObj> &digest) { digests.push_back(digest); }
    const std::vector<std::shared_ptr<CertDigestObj>> &getCertDigestList() const { return digests; }

    void addASN1Primitive() const override;

private:
    std::vector<std::shared_ptr<CertDigestObj>> digests;
};

class SES_CertList {
public:
    explicit SES_CertList(const std::shared_ptr<CertInfoList> &certs) : certs(certs) {}
    explicit SES_CertList(const std::shared_ptr<CertDigestList> &digests) : certDigestList(digests) {}

    // The form certListType names (1 certificates, 2 digests); null for another type, an empty type, or a
    // null or empty sequence. Exceptions are logged and give null.
    static std::shared_ptr<SES_CertList> createInstance(const ASN1String &certListType, ASN1Sequence *sequence);

    CertInfoList *getCerts() const { return certs.get(); }
    CertDigestList *getCertDigestList() const { return certDigestList.get(); }

    // Appends the held list to `target` as one element.
    void addASN1Primitive(const ASN1Object *target) const;

private:
    std::shared_ptr<CertInfoList> certs;
    std::shared_ptr<CertDigestList> certDigestList;
};

}  // namespace ofd
