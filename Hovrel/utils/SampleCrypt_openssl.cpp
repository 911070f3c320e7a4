/*
 * Turns text into hexadecimal AES ciphertext and back through OpenSSL's EVP interface. Both
 * directions meet in runCipher, which takes the vector from RuleCipherConfig and the pass from the
 * caller. Decryption converts hex to bytes beforehand, and encryption converts bytes to hex
 * afterwards. The RefBuffer overloads append the result of the string versions.
 */
#include "utils/SampleCrypt_openssl.h"

#include "utils/Buffer.h"
#include "utils/MD5.h"
#include "utils/RuleCipherConfig.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <openssl/evp.h>

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// Bytes 0 to 15 take the first 16 characters of the pass, and bytes 16 to 31 the vector. A pass of
// 5 characters leaves bytes 5 to 15 zero, and characters after the sixteenth have no effect. Both
// sides must build the key the same way, so a change here makes existing ciphertext unreadable.
std::array<uint8_t, 32> makeKey(const char *pass, const std::array<uint8_t, 16> &iv)
{
    std::array<uint8_t, 32> key{};
    const size_t length = std::min<size_t>(std::strlen(pass), 16);
    std::memcpy(key.data(), pass, length);
    std::memcpy(key.data() + 16, iv.data(), iv.size());
    return key;
}

// Runs AES-256-CFB128 over input in one pass; false on any failure.
bool runCipher(bool encrypt, const uint8_t *input, size_t length, const char *pass, std::vector<uint8_t> &output)
{
    // EVP_CipherUpdate takes its length as an int, and the 16 spare bytes below must fit as well.
    if (length > static_cast<size_t>(INT32_MAX - 16))
        return false;
    // One copy supplies the vector for both the key and the cipher, so a change on another thread
    // cannot mix two vectors within a run.
    const hovrel::RuleCipherConfig config = hovrel::RuleCipherConfig::current();
    std::array<uint8_t, 32> key = makeKey(pass, config.iv);
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    output.assign(length + 16, 0);
    int written = 0;
    int finalWritten = 0;
    bool ok = context != nullptr &&
              EVP_CipherInit_ex(context.get(), EVP_aes_256_cfb128(), nullptr, key.data(), config.iv.data(),
                                encrypt ? 1 : 0) == 1 &&
              EVP_CipherUpdate(context.get(), output.data(), &written, input, static_cast<int>(length)) == 1 &&
              EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) == 1;
    // Wipes the key before either return. Unlike a plain memset, this call is not optimised away.
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok) {
        output.clear();
        return false;
    }
    // CFB gives as many bytes as it takes, so this cuts off the spare 16: 20 bytes in, 20 out.
    output.resize(static_cast<size_t>(written + finalWritten));
    return true;
}

}  // namespace

std::string SampleCrypt::pass()
{
    return hovrel::RuleCipherConfig::current().pass;
}

std::vector<uint8_t> SampleCrypt::hexToBin(const std::string &hex)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2 + 1);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const std::string pair = hex.substr(i, 2);
        // An odd last digit becomes a byte of its own: "4f1" gives 0x4F and 0x01. A pair that does
        // not start as a number, such as "zz", gives 0.
        bytes.push_back(static_cast<uint8_t>(std::strtol(pair.c_str(), nullptr, 16) & 0xFF));
    }
    return bytes;
}

std::string SampleCrypt::binToHex(const std::vector<uint8_t> &bytes)
{
    return MD5::bytesToHexString(bytes.data(), bytes.size());
}

std::string SampleCrypt::AESDecryptString(const char *hexCipher, const char *pass)
{
    if (hexCipher == nullptr || pass == nullptr)
        return {};
    const std::vector<uint8_t> input = hexToBin(hexCipher);
    std::vector<uint8_t> plain;
    // CFB does not notice a wrong pass: the run succeeds with meaningless bytes, so a non-empty
    // result does not prove that the pass was right.
    if (input.empty() || !runCipher(false, input.data(), input.size(), pass, plain))
        return {};
    return std::string(plain.begin(), plain.end());
}

int SampleCrypt::AESDecryptString(const char *hexCipher, const char *pass, RefBuffer *output)
{
    if (output == nullptr)
        return 0;
    const std::string plain = AESDecryptString(hexCipher, pass);
    // An empty result counts as a failure and leaves the buffer as it was; otherwise the text goes
    // after the bytes already there.
    return plain.empty() ? 0 : output->AppendData(plain.data(), static_cast<int64_t>(plain.size()));
}

std::string SampleCrypt::AESEncryptString(const char *plain, const char *pass)
{
    if (plain == nullptr || pass == nullptr)
        return {};
    std::vector<uint8_t> cipher;
    // strlen stops at the first zero byte, so only text before it is enciphered.
    if (!runCipher(true, reinterpret_cast<const uint8_t *>(plain), std::strlen(plain), pass, cipher))
        return {};
    return binToHex(cipher);
}

int SampleCrypt::AESEncryptString(const char *plain, const char *pass, RefBuffer *output)
{
    if (output == nullptr)
        return 0;
    const std::string hex = AESEncryptString(plain, pass);
    return hex.empty() ? 0 : output->AppendData(hex.data(), static_cast<int64_t>(hex.size()));
}
