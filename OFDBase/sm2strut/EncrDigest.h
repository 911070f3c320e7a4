#pragma once
// Algorithm objects of the seal engine, made by EncrDigestFactory from an identifier text: digests of
// protected files (SM3, SHA-1, SHA-256, SHA-384, SHA-512, MD5) and the SM2 signature check over SM3.
// Nothing here throws (except the SM3 class's own errors passing through digest()) or logs; only a digest
// taken in pieces keeps state.

#include <openssl/evp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ofd {

class EvpKey;

class EncrDigest {
public:
    virtual ~EncrDigest() = default;

    virtual std::string sign(const std::string &text) { return {}; }
    virtual std::vector<unsigned char> digest(const std::vector<unsigned char> &data) { return {}; }
    // Signature check with the key of a DER X.509 certificate.
    virtual bool verify(const std::vector<unsigned char> &data, const std::vector<unsigned char> &certificate,
                        const std::vector<unsigned char> &signature)
    {
        return false;
    }
    // Signature check with a key.
    virtual bool verify(const std::vector<unsigned char> &data, const EvpKey *key,
                        const std::vector<unsigned char> &signature)
    {
        return false;
    }
    // Whether this object's digest of the data equals the expected bytes (same length, same bytes).
    virtual bool checkFileIntegrity(const std::vector<unsigned char> &data,
                                    const std::vector<unsigned char> &expected) const;
    // The digest checkFileIntegrity uses; empty when it fails.
    std::vector<unsigned char> calcHash(const std::vector<unsigned char> &data) const;
    // The algorithm of that digest, so that a large file can be digested in pieces (see DigestInPieces).
    virtual const EVP_MD *fileDigestMethod() const = 0;

    void setOid(const std::string &oid) { m_oid = oid; }
    std::string getOid() const { return m_oid; }

    std::optional<std::vector<unsigned char>> calcHashOpenSSL(const std::vector<unsigned char> &data,
                                                              const EVP_MD *md) const;
    // Whether the current time lies outside the certificate's validity; false for null.
    bool isCertificateExpired(X509 *certificate) const;

private:
    std::string m_oid;
};

class EncrDigest_SM3 : public EncrDigest {
public:
    // The raw 32 digest bytes of the text.
    std::string sign(const std::string &text) override;
    std::vector<unsigned char> digest(const std::vector<unsigned char> &data) override;
    const EVP_MD *fileDigestMethod() const override { return EVP_sm3(); }
};

class EncrDigest_SM2 : public EncrDigest {
public:
    using EncrDigest::verify;
    bool verify(const std::vector<unsigned char> &data, const std::vector<unsigned char> &certificate,
                const std::vector<unsigned char> &signature) override;
    // SM2 over SM3 with the default user identifier "1234567812345678"; the signature is the DER
    // SEQUENCE of r and s.
    bool verify(const std::vector<unsigned char> &data, const EvpKey *key,
                const std::vector<unsigned char> &signature) override;
    // How many signatures with a key the process has checked so far, for tests that count a check's work.
    static std::uint64_t verificationsMade();
    // The same made by the calling thread, for a check that counts its own work beside others.
    static std::uint64_t verificationsOnThisThread();
    // A file reference that names SM2 is compared with its SM3 digest.
    const EVP_MD *fileDigestMethod() const override { return EVP_sm3(); }
};

class EncrDigest_256Hash : public EncrDigest {
public:
    const EVP_MD *fileDigestMethod() const override { return EVP_sha256(); }
};

class EncrDigest_512Hash : public EncrDigest {
public:
    const EVP_MD *fileDigestMethod() const override { return EVP_sha512(); }
};

class EncrDigest_MD5 : public EncrDigest {
public:
    const EVP_MD *fileDigestMethod() const override { return EVP_md5(); }
};

// Files may also name SHA-1 and SHA-384; their digests are those algorithms' own.
class EncrDigest_SHA1 : public EncrDigest {
public:
    const EVP_MD *fileDigestMethod() const override { return EVP_sha1(); }
};

class EncrDigest_384Hash : public EncrDigest {
public:
    const EVP_MD *fileDigestMethod() const override { return EVP_sha384(); }
};

// One digest taken over bytes that arrive in pieces: the same digest as over the whole, without holding it.
class DigestInPieces {
public:
    explicit DigestInPieces(const EVP_MD *method);
    ~DigestInPieces();
    DigestInPieces(const DigestInPieces &) = delete;
    DigestInPieces &operator=(const DigestInPieces &) = delete;

    // False once anything failed; later pieces are then ignored.
    bool add(const unsigned char *data, size_t length);
    // The digest of every piece added; empty when any step failed.
    std::vector<unsigned char> finish();

private:
    EVP_MD_CTX *context = nullptr;
    bool good = false;
};

}  // namespace ofd
