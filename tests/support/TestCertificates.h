#pragma once
// A certificate authority made at test time, and TLS server contexts whose certificates it signs.

#include <memory>
#include <string>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace marvane::test {

struct SslContextFree {
    void operator()(SSL_CTX *context) const;
};
using SslContext = std::unique_ptr<SSL_CTX, SslContextFree>;

class TestCertificateAuthority {
public:
    TestCertificateAuthority();
    ~TestCertificateAuthority();

    // Writes the CA certificate as PEM (a CA bundle of one); false when the file cannot be written.
    bool writeCaFile(const std::string &path) const;
    // A server context whose certificate names these subject alternative names ("DNS:x", "IP:1.2.3.4").
    SslContext serverContext(const std::string &subjectAltNames) const;

private:
    EVP_PKEY *key_;
    X509 *certificate_;
};

}  // namespace marvane::test
