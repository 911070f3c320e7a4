#pragma once
// The records of a GB/T 35275 signed-data value, read positionally from DER: ContentInfo, SignedData,
// SignerInfo and IssuerAndSerialNumber. Each keeps private copies of what it reads (and SignerInfo and
// IssuerAndSerialNumber the bytes they were read from; ContentInfo and SignedData, which nothing is checked
// over and which may hold megabytes of certificates, do not); a missing or malformed element leaves its member
// empty. Nothing here throws or writes DER.

#include "common/ASN1Object.h"
#include "common/ASN1Sequence.h"
#include "common/ASN1SetEncodable.h"
#include "common/AlgorithmIdentifier.h"
#include "common/Certificate.h"
#include "common/DecodedCertificates.h"
#include "common/X500Name.h"

#include <memory>
#include <vector>

namespace ofd {

using Bytes = std::vector<unsigned char>;

class ContentInfo : public ASN1Object {
public:
    // Null for bytes that are not a DER SEQUENCE, an empty SEQUENCE, or a second element tagged other than [0].
    static std::shared_ptr<ContentInfo> getInstance(const Bytes &der);

    void setContentType(const ASN1Ptr<asn1_object_st> &value) { contentType = value.copy(); }
    void setContent(const Bytes &value) { content = value; }
    ASN1Ptr<asn1_object_st> getContentType() const { return contentType.copy(); }
    const Bytes &getContent() const { return content; }

    void addASN1Primitive() const override { addASN1(contentType); }

private:
    ASN1Ptr<asn1_object_st> contentType;
    Bytes content;
};

class IssuerAndSerialNumber : public ASN1Object {
public:
    // A record for any sequence with elements, even when neither member was found.
    static std::shared_ptr<IssuerAndSerialNumber> getInstance(ASN1Sequence *sequence);
    static std::shared_ptr<IssuerAndSerialNumber> getInstance(const Bytes &der);

    void setX500Name(const std::shared_ptr<X500Name> &value) { issuer = value; }
    void setCertSerialNumber(const ASN1Ptr<asn1_string_st> &value) { serialNumber = value.copy(); }
    X500Name *getX500Name() const { return issuer.get(); }
    ASN1Ptr<asn1_string_st> getCertSerialNumber() const { return serialNumber.copy(); }
    // The issuer name's DER as read; empty when there was none.
    const Bytes &getIssuerDer() const { return issuerDer; }

    void addASN1Primitive() const override {}

private:
    std::shared_ptr<X500Name> issuer;
    Bytes issuerDer;
    ASN1Ptr<asn1_string_st> serialNumber;
};

class SignerInfo : public ASN1Object {
public:
    static std::shared_ptr<SignerInfo> getInstance(ASN1Sequence *sequence);

    void setVersion(const ASN1Ptr<asn1_string_st> &value) { version = value.copy(); }
    void setEncryptedDigest(const ASN1Ptr<asn1_string_st> &value) { encryptedDigest = value.copy(); }
    void setIssuerAngSerialNumber(const std::shared_ptr<IssuerAndSerialNumber> &value) { issuerAndSerial = value; }
    void setDigestAlgorithm(const std::shared_ptr<AlgorithmIdentifier> &value) { digestAlgorithm = value; }
    void setAuthenticatedAttributes(const std::shared_ptr<ASN1SetEncodable> &value) { authenticatedAttributes = value; }
    void setDigestEncryptionAlgorithm(const std::shared_ptr<AlgorithmIdentifier> &value)
    {
        digestEncryptionAlgorithm = value;
    }
    void setUnauthenticatedAttributes(asn1_string_st *value) { unauthenticatedAttributes = value; }

    ASN1Ptr<asn1_string_st> getVersion() const { return version.copy(); }
    ASN1Ptr<asn1_string_st> getEncryptedDigest() const { return encryptedDigest.copy(); }
    IssuerAndSerialNumber *getIssuerAngSerialNumber() const { return issuerAndSerial.get(); }
    AlgorithmIdentifier *getDigestAlgorithm() const { return digestAlgorithm.get(); }
    ASN1SetEncodable *getAuthenticatedAttributes() const { return authenticatedAttributes.get(); }
    AlgorithmIdentifier *getDigestEncryptionAlgorithm() const { return digestEncryptionAlgorithm.get(); }
    asn1_string_st *getUnauthenticatedAttributes() const { return unauthenticatedAttributes; }

    void addASN1Primitive() const override {}

private:
    ASN1Ptr<asn1_string_st> version;
    std::shared_ptr<IssuerAndSerialNumber> issuerAndSerial;
    std::shared_ptr<AlgorithmIdentifier> digestAlgorithm;
    std::shared_ptr<ASN1SetEncodable> authenticatedAttributes;
    std::shared_ptr<AlgorithmIdentifier> digestEncryptionAlgorithm;
    ASN1Ptr<asn1_string_st> encryptedDigest;
    asn1_string_st *unauthenticatedAttributes = nullptr;  // never filled, not owned
};

class SignedData : public ASN1Object {
public:
    // Null for bytes that are not a DER SEQUENCE or an empty SEQUENCE.
    static std::shared_ptr<SignedData> getInstance(const Bytes &der);

    void setVersion(const ASN1Ptr<asn1_string_st> &value) { version = value.copy(); }
    void setDigestAlgorithms(const ASN1Ptr<asn1_string_st> &value) { digestAlgorithms = value.copy(); }
    void setContentInfo(const std::shared_ptr<ContentInfo> &value) { contentInfo = value; }
    void setCertificate(const Bytes &value) { certificates.push_back(value); }
    void setCrl(const Bytes &value) { crls.push_back(value); }
    void setSignerInfo(const ASN1Ptr<asn1_string_st> &value) { signerInfos.push_back(value.copy()); }

    ASN1Ptr<asn1_string_st> getVersion() const { return version.copy(); }
    ASN1Ptr<asn1_string_st> getDigestAlgorithms() const { return digestAlgorithms.copy(); }
    ContentInfo *getContentInfo() const { return contentInfo.get(); }
    // Each entry: the content octets of one [0] element (one or more DER certificates one after another).
    const std::vector<Bytes> &getCertificates() const { return certificates; }
    const std::vector<Bytes> &getCrls() const { return crls; }
    // Each entry: the complete encoding of one SET OF SignerInfo.
    const std::vector<ASN1Ptr<asn1_string_st>> &getSignerInfos() const { return signerInfos; }

    // The certificate the signer names: the same serial number and the same issuer name (compared as
    // names, not as texts). Every certificate of every [0] element is considered, in order, the check's stop
    // asked every few hundred (see DecodedCertificates); one whose DER names another serial number or issuer
    // is passed over undecoded, and an entry's certificates end at one that does not decode (through
    // `certificates`). Null when none matches, or when the stop says so.
    std::shared_ptr<const Certificate> getSignCert(const IssuerAndSerialNumber *signer,
                                                   DecodedCertificates &certificates) const;
    // The first certificate of the [0] elements that decodes, through `certificates`; null when none does.
    std::shared_ptr<const Certificate> firstCertificate(DecodedCertificates &certificates) const;

    void addASN1Primitive() const override {}

private:
    ASN1Ptr<asn1_string_st> version;
    ASN1Ptr<asn1_string_st> digestAlgorithms;
    std::shared_ptr<ContentInfo> contentInfo;
    std::vector<Bytes> certificates;
    std::vector<Bytes> crls;
    std::vector<ASN1Ptr<asn1_string_st>> signerInfos;
};

// The complete encodings of the elements of a DER SEQUENCE or SET, in order; empty when it does not decode.
std::vector<Bytes> derElements(const Bytes &der);
// The complete encoding of a decoded SEQUENCE, SET or tagged element; empty for other kinds.
Bytes elementEncoding(const ASN1_TYPE *element);

}  // namespace ofd
