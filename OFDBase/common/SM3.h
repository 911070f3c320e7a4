#pragma once
// Incremental SM3 digest. Failing OpenSSL calls throw std::runtime_error.

#include <openssl/evp.h>

#include <vector>

class SM3 {
public:
    SM3();
    ~SM3();
    SM3(const SM3 &) = delete;
    SM3 &operator=(const SM3 &) = delete;

    // Starts a new message.
    void reset();
    void update(const std::vector<unsigned char> &data);
    void update(const unsigned char *data, unsigned long length);
    // The 32-byte digest of the message so far; a new message starts at once.
    std::vector<unsigned char> doFinal();
    int getDigestLength() const;

private:
    void start();
    EVP_MD_CTX *ctx = nullptr;
};
