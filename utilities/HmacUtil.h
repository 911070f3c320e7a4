#pragma once
// Keyed hashing (HMAC, RFC 2104) with a choice of digest, and the web request signature built on it.

#include <string>

class HmacUtil {
public:
    enum Algorithm { SHA256 = 0, SHA512 = 1, SHA1 = 2, MD5 = 3, SHA224 = 4, SHA384 = 5 };

    // The raw MAC of data under key (any length, empty included); out is untouched on failure.
    static bool Calculate(Algorithm algorithm, const std::string &key, const std::string &data, std::string &out);
    // The MAC in lower-case hexadecimal.
    static bool CalculateHex(Algorithm algorithm, const std::string &key, const std::string &data, std::string &out);
    // "sha256", "sha512", "sha1", "md5", "sha224" or "sha384" in any letter case; anything else is SHA256.
    static Algorithm AlgorithmFromString(const std::string &name);
};

class algoHMAC {
public:
    // Base64 of HMAC-SHA-256(key, data); "" when the MAC cannot be computed.
    static std::string getSign(const std::string &key, const std::string &data);
    // Milliseconds since the Unix epoch, in decimal.
    static std::string getCurrentTimestampMillis();
};
