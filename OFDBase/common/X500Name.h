#pragma once
// A distinguished name, compared through its one-line text ("/C=CN/O=..."), the same form certificates give.

#include "common/ASN1Object.h"

#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace ofd {

class X500Name : public ASN1Object {
public:
    // Null for empty bytes. Bytes that are no Name still give a name object: it holds no name and its text
    // is OpenSSL's text for a missing name, which equals no certificate's issuer.
    static std::shared_ptr<X500Name> getInstance(const std::vector<unsigned char> &der);

    X500Name() = default;
    explicit X500Name(const std::vector<unsigned char> &der);
    explicit X500Name(const X509_name_st *name);
    ~X500Name() override;

    // Decodes a DER Name; on failure holds no name (logged).
    void parseName(const std::vector<unsigned char> &der);

    std::string toString() const;
    std::string getName() const;
    // The first entry of that kind as UTF-8; empty when there is none. Throw std::length_error when the
    // value cannot be converted.
    std::string getCommonName() const;
    std::string getOrganization() const;
    std::string getCountry() const;

    // A name is compared through its text and is not re-encoded.
    void addASN1Primitive() const override {}

private:
    std::string entryText(int nid) const;
    X509_NAME *name = nullptr;
};

// The one-line text of a name (also for null), as certificates and names both give it.
std::string nameOneLine(const X509_NAME *name);

}  // namespace ofd
