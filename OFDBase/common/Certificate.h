#pragma once
// An X.509 certificate read from DER or a PEM file, with the texts the seal checks and details need.

#include "common/EvpKey.h"

#include <openssl/x509.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ofd {

class Certificate {
public:
    Certificate() = default;
    // Takes over `x`.
    explicit Certificate(x509_st *x) : x509(x) {}
    // One DER certificate; no certificate for empty or undecodable bytes.
    explicit Certificate(const std::vector<unsigned char> &der);
    // One DER certificate for a seal check, which reads its names, dates, serial number, encoding and key:
    // the same as Certificate(der) for those, made cheaper. OpenSSL 3.0 decodes a certificate's key through a
    // chain of decoders it builds anew for each certificate, which costs several times the rest of the decode;
    // an SM2 key named by its curve is made from its point directly instead, as that decoder makes it (any
    // other key is decoded the usual way). Checking it against an issuer decodes it whole first.
    static std::shared_ptr<const Certificate> forCheck(const std::vector<unsigned char> &der);
    // How many certificates the process has decoded from DER bytes so far, for tests that count a check's
    // work (OpenSSL's decode of a certificate's key is dear).
    static std::uint64_t decodedFromDer();
    // One PEM certificate from the file.
    explicit Certificate(const std::filesystem::path &file);
    ~Certificate();

    Certificate(const Certificate &) = delete;
    Certificate &operator=(const Certificate &) = delete;

    // Reads one PEM certificate from the file; failures are logged and leave no certificate.
    void loadCertificate(const std::filesystem::path &file);

    bool isLoaded() const { return x509 != nullptr; }
    x509_st *get() const { return x509; }

    // Names in the one-line form ("/C=CN/O=..."); empty without a certificate.
    std::string getSubject() const;
    std::string getIssuer() const;
    // Upper-case hexadecimal, two digits per byte; empty without a certificate.
    std::string getSerialNumber() const;
    // The certificate's key, owned by the caller; null without a certificate or key.
    std::unique_ptr<EvpPublicKey> getPublicKey() const;
    std::vector<unsigned char> getEncoded() const;
    std::string getStartDate() const;
    std::string getEndDate() const;
    // Version in decimal ("3" for a version-3 certificate); empty without a certificate.
    std::string getVersion() const;
    // Whether the certificate verifies against `issuer` as the only trusted certificate.
    bool verifyCertificate(x509_st *issuer) const;
    std::string toString() const;
    // The subject's common name, else the subject alternative names; empty otherwise.
    std::string getSignerName() const;
    // The issuer's organisation, else the issuer's one-line name; empty without a certificate.
    std::string getSignatureProvider() const;
    // The "signingTime" extension's time, else the validity start.
    std::string getSignDate() const;
    // The "contentReference" extension's data when present and not empty, else the certificate's DER.
    std::vector<unsigned char> getOriginalData() const;

private:
    X509 *x509 = nullptr;
    // The key made from the certificate's point (forCheck), for a certificate read without its key.
    EVP_PKEY *keyMadeApart = nullptr;
    bool readWithoutKey = false;
};

// The data bytes of a string value; empty for null.
std::vector<unsigned char> extractDataFromASN1(asn1_string_st *value);

}  // namespace ofd
