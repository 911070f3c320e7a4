#pragma once
// The key and initialisation vector of the web service's message cipher (PhpCurrencyEncrypt).
//
// They are settings, not constants of the program: the settings service passes the values it reads
// (settings file "ZADIvevod.ini", group "AppParam", keys "MessageCipherKey" and "MessageCipherIv") to
// MessageCipherSettings::set at start-up, and tests inject their own. Until then the defaults below
// apply. Both keep the web service's form: the key is a text of 32 upper-case hexadecimal characters whose
// 32 ASCII bytes are the AES-256 key bytes (the text is not decoded from hexadecimal), the IV a text of 16
// such characters whose 16 ASCII bytes are the IV. The values must match the web service's; they are
// secrets and are never logged.
//
// Defaults: key "A3F1C98E5B2D7064E19F3C5A8D2B6E70", IV "5E8B2C91F4A7D036".

#include <string>

namespace business {

struct MessageCipherSettings {
    static constexpr size_t kKeyLength = 32;
    static constexpr size_t kIvLength = 16;

    std::string key;
    std::string iv;

    // A key of exactly 32 bytes and an IV of exactly 16.
    bool isValid() const;

    static MessageCipherSettings defaults();
    // The values in force now (process-wide; any thread).
    static MessageCipherSettings current();
    // Replaces the values in force; invalid values are refused (false) and change nothing.
    static bool set(const MessageCipherSettings &settings);
    // Back to the defaults.
    static void reset();
};

}  // namespace business
