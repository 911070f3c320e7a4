#pragma once
// The rule cipher: AES-256 in CFB mode (128-bit feedback) over OpenSSL, with the cipher text written as
// hexadecimal. The key is the first 16 bytes of the pass text (zero bytes fill a shorter one) followed by
// the 16 bytes of the initialisation vector (RuleCipherConfig). CFB is a stream mode: the cipher text is as
// long as the plain text and a wrong key gives bytes of the same length, never an error.

#include <cstdint>
#include <string>
#include <vector>

class RefBuffer;

class SampleCrypt {
public:
    // The pass text in force (a setting; see RuleCipherSettings.h).
    static std::string pass();

    // Two characters per byte, each pair read like strtol in base 16 (no validation: "1g" gives 0x01, a pair
    // that starts with a non-digit gives 0); an odd last character is read alone.
    static std::vector<uint8_t> hexToBin(const std::string &hex);
    // Lower-case, two digits per byte.
    static std::string binToHex(const std::vector<uint8_t> &bytes);

    // The plain text; empty on any failure.
    static std::string AESDecryptString(const char *hexCipher, const char *pass);
    // Appends the plain text: 1 when a non-empty text was appended, else 0.
    static int AESDecryptString(const char *hexCipher, const char *pass, RefBuffer *output);
    // The lower-case hexadecimal cipher text; empty on any failure.
    static std::string AESEncryptString(const char *plain, const char *pass);
    static int AESEncryptString(const char *plain, const char *pass, RefBuffer *output);
};
