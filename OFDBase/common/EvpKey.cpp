/*
 * Manages references to OpenSSL keys and turns the keys into PEM, DER or signatures. Each
 * non-empty holder owns exactly one reference, which the copy, move, reset and release operations
 * keep balanced and the destructor gives back. The public and private classes add only the output
 * formats and signing, through two shared helpers that handle OpenSSL's buffers.
 */
#include "common/EvpKey.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <utility>

namespace ofd {

namespace {

// The text a BIO writer put into a memory BIO; empty when `write` fails.
template <typename Writer>
std::string writeToText(Writer write)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), &BIO_free);
    if (!memory || write(memory.get()) != 1)
        return {};
    char *data = nullptr;
    // The pointer leads into the BIO's own buffer, so the text is copied out before the BIO is
    // freed on return.
    const long length = BIO_get_mem_data(memory.get(), &data);
    return length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

// The bytes an i2d function writes for the key; empty on failure.
template <typename Encoder>
std::vector<unsigned char> encodeKey(const EVP_PKEY *key, Encoder encode)
{
    if (key == nullptr)
        return {};
    // A null output pointer makes the i2d function allocate the buffer itself, which then has to
    // be given back with OPENSSL_free.
    unsigned char *der = nullptr;
    const int length = encode(key, &der);
    if (length <= 0 || der == nullptr)
        return {};
    std::vector<unsigned char> bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

}  // namespace

EvpKey::EvpKey(const EvpKey &other) : pkey(other.pkey)
{
    if (pkey != nullptr)
        EVP_PKEY_up_ref(pkey);
}

EvpKey &EvpKey::operator=(const EvpKey &other)
{
    // Two holders of the same key already own a reference each, so nothing needs to change.
    if (this == &other || pkey == other.pkey)
        return *this;
    if (other.pkey != nullptr)
        EVP_PKEY_up_ref(other.pkey);
    EVP_PKEY_free(pkey);
    pkey = other.pkey;
    return *this;
}

EvpKey::EvpKey(EvpKey &&other) noexcept : pkey(std::exchange(other.pkey, nullptr)) {}

// The source is left empty, so its reference changes hands without the count being touched.
EvpKey &EvpKey::operator=(EvpKey &&other) noexcept
{
    if (this != &other) {
        EVP_PKEY_free(pkey);
        pkey = std::exchange(other.pkey, nullptr);
    }
    return *this;
}

EvpKey::~EvpKey()
{
    EVP_PKEY_free(pkey);
}

void EvpKey::reset(evp_pkey_st *key)
{
    // No reference is taken over in this case: one the caller passed in stays the caller's.
    if (key == pkey)
        return;
    EVP_PKEY_free(pkey);
    pkey = key;
}

void EvpKey::release()
{
    EVP_PKEY_free(pkey);
    pkey = nullptr;
}

// An empty holder equals nothing, not even another empty one.
bool EvpKey::operator==(const EvpKey &other) const
{
    if (pkey == nullptr || other.pkey == nullptr)
        return false;
    return EVP_PKEY_eq(pkey, other.pkey) == 1;
}

std::string EvpPublicKey::toPEM() const
{
    if (pkey == nullptr)
        return {};
    return writeToText([this](BIO *bio) { return PEM_write_bio_PUBKEY(bio, pkey); });
}

std::vector<unsigned char> EvpPublicKey::toDEREncode() const
{
    return encodeKey(pkey, [](const EVP_PKEY *key, unsigned char **out) { return i2d_PUBKEY(key, out); });
}

int EvpPublicKey::getKeyLength() const
{
    return pkey == nullptr ? 0 : EVP_PKEY_get_bits(pkey);
}

std::vector<unsigned char> EvpPrivateKey::signData(const std::vector<unsigned char> &data) const
{
    if (pkey == nullptr)
        return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t size = 0;
    // The Final call without a buffer only reports the largest size the signature can have.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, pkey) != 1 ||
        EVP_DigestSignUpdate(context.get(), data.data(), data.size()) != 1 ||
        EVP_DigestSignFinal(context.get(), nullptr, &size) != 1)
        return {};
    std::vector<unsigned char> signature(size);
    if (EVP_DigestSignFinal(context.get(), signature.data(), &size) != 1)
        return {};
    // The second call sets size to the bytes written. An ECDSA signature is often shorter than the
    // maximum, for example 70 of 72 bytes on a 256-bit curve, and the unused tail must not be
    // returned.
    signature.resize(size);
    return signature;
}

std::string EvpPrivateKey::toPEM() const
{
    if (pkey == nullptr)
        return {};
    // The null cipher and passphrase arguments are what leave the PEM unencrypted.
    return writeToText([this](BIO *bio) {
        return PEM_write_bio_PrivateKey(bio, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

std::vector<unsigned char> EvpPrivateKey::toDEREncode() const
{
    return encodeKey(pkey, [](const EVP_PKEY *key, unsigned char **out) { return i2d_PrivateKey(key, out); });
}

}  // namespace ofd
