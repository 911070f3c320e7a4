#pragma once
// Holders of one reference of an OpenSSL key. Copies share the key (one reference each); every holder
// releases its own reference.

#include <openssl/evp.h>

#include <string>
#include <vector>

namespace ofd {

class EvpKey {
public:
    EvpKey() = default;
    // Takes over one reference of `key`.
    explicit EvpKey(evp_pkey_st *key) : pkey(key) {}
    EvpKey(const EvpKey &other);
    EvpKey &operator=(const EvpKey &other);
    EvpKey(EvpKey &&other) noexcept;
    EvpKey &operator=(EvpKey &&other) noexcept;
    virtual ~EvpKey();

    // Unless `key` is the held key: releases the held reference and takes over `key`.
    void reset(evp_pkey_st *key);
    // Releases the held reference; the holder is then empty.
    void release();
    evp_pkey_st *get() const { return pkey; }
    // The keys compare equal (EVP_PKEY_eq).
    bool operator==(const EvpKey &other) const;

    virtual std::vector<unsigned char> signData(const std::vector<unsigned char> &data) const { return {}; }
    virtual std::string toPEM() const { return {}; }
    virtual std::vector<unsigned char> toDEREncode() const { return {}; }

protected:
    evp_pkey_st *pkey = nullptr;
};

class EvpPublicKey : public EvpKey {
public:
    using EvpKey::EvpKey;

    // PEM of the SubjectPublicKeyInfo; empty when empty or on failure.
    std::string toPEM() const override;
    // DER of the SubjectPublicKeyInfo; empty when empty or on failure.
    std::vector<unsigned char> toDEREncode() const override;
    // Key size in bits; 0 when empty.
    int getKeyLength() const;
};

class EvpPrivateKey : public EvpKey {
public:
    using EvpKey::EvpKey;

    // Signature of the data with SHA-256; empty when empty or on failure.
    std::vector<unsigned char> signData(const std::vector<unsigned char> &data) const override;
    // Unencrypted PEM of the private key.
    std::string toPEM() const override;
    std::vector<unsigned char> toDEREncode() const override;
};

}  // namespace ofd
