/*
 * Sets up OpenSSL for the process by loading its legacy and default providers, and unloads them
 * again. A flag makes repeated calls of either entry point do nothing, and the provider handles
 * are kept between the two calls.
 */
#include "common/OpenSSLInitializer.h"

#include "NanoLog.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace ofd {

void OpenSSLInitializer::initializer()
{
    if (initialized)
        return;
    legacyPath = "legacy";
    if (!initializeOpenSSL())
        LOG_INFO << "############### Failed to initialize OpenSSL. legacy.dll";
    // Set even when the setup failed, so that unitializer still unloads whichever provider did
    // load.
    initialized = true;
}

bool OpenSSLInitializer::initializeOpenSSL()
{
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    OPENSSL_init_ssl(0, nullptr);
    OPENSSL_init_crypto(0, nullptr);

    if (legacyProvider == nullptr) {
        legacyProvider = OSSL_PROVIDER_load(nullptr, legacyPath.empty() ? "legacy" : legacyPath.c_str());
        if (legacyProvider == nullptr)
            printLastError();  // old algorithms are then unavailable; the seal checks do not need them
    }
    // Loading any provider explicitly turns off OpenSSL's automatic loading of the default one, so
    // it has to be loaded here too. Only its absence counts as failure.
    if (defaultProvider == nullptr)
        defaultProvider = OSSL_PROVIDER_load(nullptr, "default");
    if (defaultProvider == nullptr) {
        printLastError();
        return false;
    }
    return true;
}

void OpenSSLInitializer::unitializer()
{
    if (!initialized)
        return;
    initialized = false;
    if (legacyProvider != nullptr) {
        OSSL_PROVIDER_unload(legacyProvider);
        legacyProvider = nullptr;
    }
    if (defaultProvider != nullptr) {
        OSSL_PROVIDER_unload(defaultProvider);
        defaultProvider = nullptr;
    }
}

void OpenSSLInitializer::printLastError() const
{
    // Takes the oldest queued error and removes it; later ones stay queued.
    const unsigned long code = ERR_get_error();
    if (code == 0)
        return;
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof(text));
    LOG_INFO << "OpenSSL Error: " << text;
}

}  // namespace ofd
