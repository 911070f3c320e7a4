/*
 * Computes file digests through OpenSSL's EVP interface and checks SM2 signatures made over SM3.
 * Hashing a whole buffer goes through the same piecewise digest object that serves large files,
 * with the subclass naming the algorithm. The certificate form of the signature check only takes
 * out the key and hands over to the key form, which counts and verifies. OpenSSL failures come
 * back as an empty digest or as false. The verification counters are the only state shared between
 * objects.
 */
#include "sm2strut/EncrDigest.h"

#include "common/EvpKey.h"
#include "common/SM3.h"

#include <openssl/x509.h>

#include <atomic>
#include <ctime>
#include <memory>

namespace ofd {

namespace {

// The distinguishing identifier every SM2 signature of this system is made with (GM/T 0009's default).
constexpr char kSm2UserId[] = "1234567812345678";

// Atomic because checks may run on several threads at once; the thread-local twin below needs no
// such care, as only its own thread touches it.
std::atomic<std::uint64_t> sm2Verifications{0};
thread_local std::uint64_t sm2VerificationsOfThread = 0;

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

}  // namespace

bool EncrDigest::checkFileIntegrity(const std::vector<unsigned char> &data,
                                    const std::vector<unsigned char> &expected) const
{
    return calcHash(data) == expected;
}

std::optional<std::vector<unsigned char>> EncrDigest::calcHashOpenSSL(const std::vector<unsigned char> &data,
                                                                      const EVP_MD *md) const
{
    DigestInPieces digest(md);
    digest.add(data.data(), data.size());
    std::vector<unsigned char> result = digest.finish();
    // Empty can stand for failure here because even a digest over no data has the algorithm's full
    // length, 32 bytes for SM3.
    if (result.empty())
        return std::nullopt;
    return result;
}

std::vector<unsigned char> EncrDigest::calcHash(const std::vector<unsigned char> &data) const
{
    return calcHashOpenSSL(data, fileDigestMethod()).value_or(std::vector<unsigned char>());
}

DigestInPieces::DigestInPieces(const EVP_MD *method) : context(EVP_MD_CTX_new())
{
    // The chain stops at the first failure, so a null context or method does not reach
    // EVP_DigestInit_ex, and add() and finish() then do nothing.
    good = context != nullptr && method != nullptr && EVP_DigestInit_ex(context, method, nullptr) == 1;
}

DigestInPieces::~DigestInPieces()
{
    EVP_MD_CTX_free(context);
}

bool DigestInPieces::add(const unsigned char *data, size_t length)
{
    good = good && EVP_DigestUpdate(context, data, length) == 1;
    return good;
}

std::vector<unsigned char> DigestInPieces::finish()
{
    // Call this once, after the last piece: EVP_DigestFinal_ex closes the context, and nothing
    // here initialises it again.
    const int size = good ? EVP_MD_CTX_get_size(context) : 0;
    if (size <= 0)
        return {};
    std::vector<unsigned char> digest(static_cast<size_t>(size), 0);
    unsigned int length = 0;
    good = EVP_DigestFinal_ex(context, digest.data(), &length) == 1;
    if (!good)
        return {};
    digest.resize(length);
    return digest;
}

bool EncrDigest::isCertificateExpired(X509 *certificate) const
{
    if (certificate == nullptr)
        return false;
    std::unique_ptr<ASN1_TIME, decltype(&ASN1_TIME_free)> now(ASN1_TIME_set(nullptr, std::time(nullptr)),
                                                              &ASN1_TIME_free);
    if (!now)
        return false;
    // ASN1_TIME_compare gives 1 when its first time is the later one and -1 when it is the
    // earlier. A certificate that is not yet valid therefore counts as well as one that has run
    // out, while a time equal to either bound does not.
    return ASN1_TIME_compare(X509_get0_notBefore(certificate), now.get()) == 1 ||
           ASN1_TIME_compare(X509_get0_notAfter(certificate), now.get()) == -1;
}

std::string EncrDigest_SM3::sign(const std::string &text)
{
    // No key is involved: the result is the plain digest, held in a string as raw bytes that may
    // include NUL, so take its length from size().
    const std::vector<unsigned char> bytes = digest(std::vector<unsigned char>(text.begin(), text.end()));
    return std::string(bytes.begin(), bytes.end());
}

std::vector<unsigned char> EncrDigest_SM3::digest(const std::vector<unsigned char> &data)
{
    SM3 sm3;
    sm3.update(data);
    return sm3.doFinal();
}

std::uint64_t EncrDigest_SM2::verificationsMade()
{
    return sm2Verifications.load();
}

std::uint64_t EncrDigest_SM2::verificationsOnThisThread()
{
    return sm2VerificationsOfThread;
}

bool EncrDigest_SM2::verify(const std::vector<unsigned char> &data, const std::vector<unsigned char> &certificate,
                            const std::vector<unsigned char> &signature)
{
    if (data.empty() || certificate.empty() || signature.empty())
        return false;
    // d2i_X509 advances the pointer it is given, so it gets a copy and not the vector's own.
    const unsigned char *cursor = certificate.data();
    std::unique_ptr<X509, decltype(&X509_free)> x509(
        d2i_X509(nullptr, &cursor, static_cast<long>(certificate.size())), &X509_free);
    if (!x509)
        return false;
    EVP_PKEY *key = X509_get_pubkey(x509.get());
    if (key == nullptr)
        return false;
    const std::unique_ptr<EvpKey> publicKey = std::make_unique<EvpPublicKey>(key);
    return verify(data, publicKey.get(), signature);
}

bool EncrDigest_SM2::verify(const std::vector<unsigned char> &data, const EvpKey *key,
                            const std::vector<unsigned char> &signature)
{
    if (key == nullptr || key->get() == nullptr || data.empty() || signature.empty())
        return false;
    // Counted after the argument checks and before any OpenSSL call: a call turned away for a null
    // key or empty input does not count, one that fails later does.
    ++sm2Verifications;
    ++sm2VerificationsOfThread;
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context)
        return false;
    EVP_PKEY_CTX *keyContext = nullptr;  // belongs to the digest context
    // The identifier must be set between this call, which creates the key context, and the first
    // update, because SM2 hashes it together with the public key ahead of the data. The length
    // leaves out the terminating NUL: 16 bytes are passed, not 17.
    if (EVP_DigestVerifyInit(context.get(), &keyContext, EVP_sm3(), nullptr, key->get()) != 1)
        return false;
    // OpenSSL does not assume the default identifier: without it no genuine SM2 signature verifies.
    if (EVP_PKEY_CTX_set1_id(keyContext, kSm2UserId, sizeof(kSm2UserId) - 1) <= 0)
        return false;
    if (EVP_DigestVerifyUpdate(context.get(), data.data(), data.size()) != 1)
        return false;
    // OpenSSL returns 0 for a signature that does not match and may return a negative value for
    // other errors; comparing with 1 turns both into false.
    return EVP_DigestVerifyFinal(context.get(), signature.data(), signature.size()) == 1;
}

}  // namespace ofd
