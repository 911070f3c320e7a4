/*
 * Computes keyed digests through OpenSSL's EVP_MAC interface and hands them out as raw bytes,
 * hexadecimal or Base64. Calculate does the cryptographic work; CalculateHex and getSign re-encode
 * its bytes, so a change to key or digest handling belongs in Calculate. Nothing but constant
 * tables outlives a call: each MAC gets a fresh context, which is released on every return path.
 */
#include "HmacUtil.h"

#include <chrono>
#include <memory>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include "Base64.h"

namespace {

// An enumerator value outside the list, possible through a cast, gives null, which Calculate turns
// into false.
const char *digestName(HmacUtil::Algorithm algorithm)
{
    switch (algorithm) {
    case HmacUtil::SHA256: return "SHA256";
    case HmacUtil::SHA512: return "SHA512";
    case HmacUtil::SHA1: return "SHA1";
    case HmacUtil::MD5: return "MD5";
    case HmacUtil::SHA224: return "SHA224";
    case HmacUtil::SHA384: return "SHA384";
    }
    return nullptr;
}

// One deleter serves both handle types: overload resolution picks the matching free function.
struct MacDeleter {
    void operator()(EVP_MAC *mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX *context) const { EVP_MAC_CTX_free(context); }
};

}  // namespace

bool HmacUtil::Calculate(Algorithm algorithm, const std::string &key, const std::string &data, std::string &out)
{
    const char *digest = digestName(algorithm);
    if (digest == nullptr)
        return false;
    std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac)
        return false;
    std::unique_ptr<EVP_MAC_CTX, MacDeleter> context(EVP_MAC_CTX_new(mac.get()));
    if (!context)
        return false;
    // OpenSSL gets no element count, so the end marker must stay last. The length 0 makes it
    // measure the digest name itself.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>(digest), 0),
        OSSL_PARAM_construct_end()};
    // A null key pointer means "no new key" to OpenSSL; an empty key still needs a real pointer.
    static const unsigned char kNoKeyBytes = 0;
    const auto *keyBytes = key.empty() ? &kNoKeyBytes : reinterpret_cast<const unsigned char *>(key.data());
    unsigned char result[EVP_MAX_MD_SIZE];
    size_t length = 0;
    if (EVP_MAC_init(context.get(), keyBytes, key.size(), params) != 1 ||
        EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char *>(data.data()), data.size()) != 1 ||
        EVP_MAC_final(context.get(), result, &length, sizeof result) != 1)
        return false;
    // length, not the buffer size, bounds the copy: SHA-256 fills 32 of the 64 bytes.
    out.assign(reinterpret_cast<const char *>(result), length);
    return true;
}

bool HmacUtil::CalculateHex(Algorithm algorithm, const std::string &key, const std::string &data, std::string &out)
{
    std::string raw;
    if (!Calculate(algorithm, key, data, raw))
        return false;
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(raw.size() * 2);
    // The byte must be unsigned: as a signed char, 0xa7 would shift to a negative index. Here it
    // gives 10 and 7, so "a7".
    for (unsigned char byte : raw) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    out = hex;
    return true;
}

HmacUtil::Algorithm HmacUtil::AlgorithmFromString(const std::string &name)
{
    // Folding just the ASCII letters keeps the result independent of the process's locale.
    std::string lower = name;
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    static const struct {
        const char *name;
        Algorithm algorithm;
    } kNames[] = {{"sha256", SHA256}, {"sha512", SHA512}, {"sha1", SHA1},
                  {"md5", MD5},       {"sha224", SHA224}, {"sha384", SHA384}};
    for (const auto &entry : kNames) {
        if (lower == entry.name)
            return entry.algorithm;
    }
    return SHA256;
}

std::string algoHMAC::getSign(const std::string &key, const std::string &data)
{
    std::string mac;
    HmacUtil::Calculate(HmacUtil::SHA256, key, data, mac);
    return base::Base64Encode(mac);
}

std::string algoHMAC::getCurrentTimestampMillis()
{
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}
