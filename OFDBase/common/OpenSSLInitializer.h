#pragma once
// Starts OpenSSL for the engine with its providers, once until it is stopped again. The process holds one
// instance as a service (Singleton); start-up and shut-down call it on the GUI thread.
//
// On this platform the providers are loaded by name from OpenSSL's own module folder: "legacy" when it is
// available (its absence is logged and not fatal), and always "default": once any provider is loaded
// explicitly OpenSSL no longer loads the default one by itself, and nothing would verify without it.

#include "Singleton.h"

#include <openssl/provider.h>

#include <string>

namespace ofd {

class OpenSSLInitializer : public Singleton<OpenSSLInitializer> {
public:
    OpenSSLInitializer() = default;
    ~OpenSSLInitializer() override = default;  // providers stay loaded until unitializer()

    // Runs the start-up once until unitializer() runs; a failed start is not tried again before that.
    void initializer();
    // The start-up steps; true when the default provider is loaded.
    bool initializeOpenSSL();
    // Unloads what initializer() loaded (legacy first, then default); nothing when not initialised.
    void unitializer();
    // Logs OpenSSL's oldest queued error, if any.
    void printLastError() const;

    bool isInitialized() const { return initialized; }
    bool hasLegacyProvider() const { return legacyProvider != nullptr; }
    bool hasDefaultProvider() const { return defaultProvider != nullptr; }

private:
    OSSL_PROVIDER *legacyProvider = nullptr;
    OSSL_PROVIDER *defaultProvider = nullptr;
    std::string legacyPath;  // the legacy provider's module name
    bool initialized = false;
};

}  // namespace ofd
