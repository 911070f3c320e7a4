/*
 * Makes a certificate authority and TLS server certificates in memory with OpenSSL. The authority
 * creates its key and self-signed certificate on construction, then signs a certificate for a new
 * key each time a server context is asked for. A client that loads the written CA file can verify
 * those servers. Each certificate is filled in first, then given its extensions and signed last,
 * because the signature covers everything before it.
 */
#include "TestCertificates.h"

#include <cstdio>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace marvane::test {

namespace {

// The value uses OpenSSL's configuration syntax. Values such as "hash" and "keyid:always" are
// worked out from the two certificates in the context, so the subject's key, or the issuer's key
// identifier, must already be set.
void addExtension(X509 *certificate, X509 *issuer, int nid, const std::string &value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    // Position -1 appends; the certificate takes a copy, so the extension is freed here.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

X509 *makeCertificate(EVP_PKEY *key, const std::string &commonName, X509 *issuer, long serial)
{
    X509 *certificate = X509_new();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // Valid from an hour ago until a day ahead, which leaves room for small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName.c_str()),
                               -1, -1, 0);
    // Without an issuer the certificate names itself, so the subject must be filled in before this
    // line.
    X509_set_issuer_name(certificate, X509_get_subject_name(issuer != nullptr ? issuer : certificate));
    return certificate;
}

}  // namespace

void SslContextFree::operator()(SSL_CTX *context) const
{
    SSL_CTX_free(context);
}

TestCertificateAuthority::TestCertificateAuthority() : key_(EVP_EC_gen("P-256"))
{
    certificate_ = makeCertificate(key_, "Marvane Test CA", nullptr, 1);
    addExtension(certificate_, certificate_, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate_, certificate_, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Server certificates copy this identifier into their authority key identifier.
    addExtension(certificate_, certificate_, NID_subject_key_identifier, "hash");
    X509_sign(certificate_, key_, EVP_sha256());
}

TestCertificateAuthority::~TestCertificateAuthority()
{
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

bool TestCertificateAuthority::writeCaFile(const std::string &path) const
{
    FILE *file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    bool ok = PEM_write_X509(file, certificate_) == 1;
    std::fclose(file);
    return ok;
}

SslContext TestCertificateAuthority::serverContext(const std::string &subjectAltNames) const
{
    // Shared by all authorities and raised before use, so the first server gets 101 and none
    // repeats the CA's 1.
    static long serial = 100;
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *certificate = makeCertificate(key, "Marvane Test Server", certificate_, ++serial);
    addExtension(certificate, certificate_, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate, certificate_, NID_key_usage, "critical,digitalSignature");
    addExtension(certificate, certificate_, NID_ext_key_usage, "serverAuth");
    addExtension(certificate, certificate_, NID_subject_alt_name, subjectAltNames);
    addExtension(certificate, certificate_, NID_authority_key_identifier, "keyid:always");
    // Signed with the authority's key, not the server's new one.
    X509_sign(certificate, key_, EVP_sha256());

    SslContext context(SSL_CTX_new(TLS_server_method()));
    SSL_CTX_use_certificate(context.get(), certificate);
    SSL_CTX_use_PrivateKey(context.get(), key);
    // The context holds its own references to both, so it stays usable after these are released
    // and after the authority is gone.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return context;
}

}  // namespace marvane::test
