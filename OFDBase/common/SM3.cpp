/*
 * Feeds message bytes into one OpenSSL digest context, which start() replaces for each message.
 * Construction, reset() and doFinal() all end in start(), so update() may follow any of them
 * directly.
 */
#include "common/SM3.h"

#include <stdexcept>

SM3::SM3()
{
    start();
}

SM3::~SM3()
{
    EVP_MD_CTX_free(ctx);
}

void SM3::start()
{
    // Null on the first call, which EVP_MD_CTX_free accepts.
    EVP_MD_CTX_free(ctx);
    ctx = EVP_MD_CTX_new();
    if (ctx == nullptr)
        throw std::runtime_error("Failed to create EVP_MD_CTX");
    if (EVP_DigestInit_ex(ctx, EVP_sm3(), nullptr) != 1) {
        // A throw out of the constructor skips the destructor, so the context is freed here; the
        // null makes later update() and doFinal() calls throw.
        EVP_MD_CTX_free(ctx);
        ctx = nullptr;
        throw std::runtime_error("Failed to initialize SM3 digest");
    }
}

void SM3::reset()
{
    start();
}

void SM3::update(const std::vector<unsigned char> &data)
{
    update(data.data(), data.size());
}

void SM3::update(const unsigned char *data, unsigned long length)
{
    if (ctx == nullptr || EVP_DigestUpdate(ctx, data, length) != 1)
        throw std::runtime_error("Failed to update SM3 digest");
}

std::vector<unsigned char> SM3::doFinal()
{
    std::vector<unsigned char> digest(static_cast<size_t>(getDigestLength()));
    unsigned int length = 0;
    if (ctx == nullptr || EVP_DigestFinal_ex(ctx, digest.data(), &length) != 1)
        throw std::runtime_error("Failed to finalize SM3 digest");
    digest.resize(length);
    // A finalised context takes no more data until it is initialised again.
    start();
    return digest;
}

int SM3::getDigestLength() const
{
    return EVP_MD_get_size(EVP_sm3());
}
