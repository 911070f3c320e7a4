/*
 * Turns plain text into Base64 cipher text and back, using OpenSSL's EVP ciphers and BIO chains.
 * Encoding goes through runCipher and then base64_encode; decoding goes through base64_decode and
 * then runCipher. setKeyAndIv has to come before either string method, as both use the object's
 * key and IV; the static functions work on their arguments alone.
 */
#include "OpensslEncrypt.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <openssl/bio.h>
#include <openssl/evp.h>

namespace opensslutil {
namespace {

constexpr int kBlockSize = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// Frees a whole chain, so once the memory BIO has been pushed, the filter's owner releases both.
struct BioDeleter {
    void operator()(BIO *bio) const { BIO_free_all(bio); }
};

// The Base64 buffers come from malloc or calloc, so they must go back through free, not delete.
struct MallocDeleter {
    void operator()(char *buffer) const { std::free(buffer); }
};

// Runs one whole AES-256-CBC pass; answers the bytes written or 0.
int runCipher(bool encrypting, const unsigned char *in, int length, const unsigned char *key,
              const unsigned char *iv, unsigned char *out)
{
    // A fresh context for each pass keeps one message's chaining state out of the next.
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    int updated = 0;
    int finished = 0;
    // The final step writes behind what the update wrote. Encrypting 20 bytes gives 16 from the
    // update and 16 from the final step, 32 in all. When decrypting, the final step checks the
    // padding, so out may already hold bytes when the pass fails.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypting ? 1 : 0) != 1 ||
        EVP_CipherUpdate(context.get(), out, &updated, in, length) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + updated, &finished) != 1)
        return 0;
    return updated + finished;
}

}  // namespace

OpensslEncrypt::OpensslEncrypt()
{
    std::memset(key_, 0, sizeof key_);
    std::memset(iv_, 0, sizeof iv_);
}

OpensslEncrypt::~OpensslEncrypt()
{
    // The key is a secret: do not leave it in freed memory.
    OPENSSL_cleanse(key_, sizeof key_);
    OPENSSL_cleanse(iv_, sizeof iv_);
}

void OpensslEncrypt::setKeyAndIv(const unsigned char *key, const unsigned char *iv)
{
    std::memcpy(key_, key, sizeof key_);
    std::memcpy(iv_, iv, sizeof iv_);
}

int OpensslEncrypt::encrypt(unsigned char *in, int length, unsigned char *key, unsigned char *iv, unsigned char *out)
{
    return runCipher(true, in, length, key, iv, out);
}

int OpensslEncrypt::decrypt(unsigned char *in, int length, unsigned char *key, unsigned char *iv, unsigned char *out)
{
    return runCipher(false, in, length, key, iv, out);
}

std::string OpensslEncrypt::OpensslAes256CbcCtrEncode(const std::string &plainText)
{
    // OpenSSL takes lengths as int. Half of INT_MAX leaves room for the padding and for Base64's
    // growth by a third.
    if (plainText.empty() || plainText.size() > static_cast<size_t>(INT_MAX / 2))
        return {};
    try {
        const int length = static_cast<int>(plainText.size());
        // Padding adds 1 to 16 bytes.
        std::vector<unsigned char> cipherText(static_cast<size_t>(length) + kBlockSize);
        int written = runCipher(true, reinterpret_cast<const unsigned char *>(plainText.data()), length, key_, iv_,
                                cipherText.data());
        if (written <= 0)
            return {};
        // Owned at once, so the buffer is freed even if building the string throws.
        std::unique_ptr<char, MallocDeleter> text(
            base64_encode(reinterpret_cast<const char *>(cipherText.data()), written, false));
        return text ? std::string(text.get()) : std::string();
    } catch (...) {
        // Reached when a buffer or string cannot be allocated; callers see the same empty result
        // as for other failures.
        return {};
    }
}

std::string OpensslEncrypt::OpensslAes256CbcCtrDecode(const std::string &base64Text)
{
    if (base64Text.empty() || base64Text.size() > static_cast<size_t>(INT_MAX / 2))
        return {};
    try {
        // base64_decode takes a writable pointer, hence the copy of the const input.
        std::string text = base64Text;
        int decodedLength = 0;
        std::unique_ptr<char, MallocDeleter> decoded(
            base64_decode(&text[0], static_cast<int>(text.size()), decodedLength, false));
        // Padded CBC output is a whole number of blocks, so 16 or 32 bytes go on, while 20 are
        // refused before the cipher runs.
        if (!decoded || decodedLength <= 0 || decodedLength % kBlockSize != 0)
            return {};
        // The plain text is never longer than the cipher text; the buffer follows the input's size.
        std::vector<unsigned char> plainText(static_cast<size_t>(decodedLength) + kBlockSize);
        int written = runCipher(false, reinterpret_cast<const unsigned char *>(decoded.get()), decodedLength, key_,
                                iv_, plainText.data());
        if (written <= 0)
            return {};
        // The explicit length keeps NUL bytes inside the plain text from cutting it short.
        return std::string(reinterpret_cast<const char *>(plainText.data()), static_cast<size_t>(written));
    } catch (...) {
        return {};
    }
}

char *OpensslEncrypt::base64_encode(const char *data, int length, bool lineBreaks)
{
    if (data == nullptr || length < 0)
        return nullptr;
    std::unique_ptr<BIO, BioDeleter> chain(BIO_new(BIO_f_base64()));
    BIO *memory = BIO_new(BIO_s_mem());
    // The two BIOs are not linked yet, so the chain's owner would not free memory; BIO_free
    // accepts null.
    if (!chain || memory == nullptr) {
        BIO_free(memory);
        return nullptr;
    }
    // Without this flag the filter breaks the text into lines of 64 characters and ends it with a
    // newline.
    if (!lineBreaks)
        BIO_set_flags(chain.get(), BIO_FLAGS_BASE64_NO_NL);
    BIO_push(chain.get(), memory);
    // The flush writes the last incomplete group with its "=" padding; without it, one or two
    // trailing bytes would stay in the filter.
    if ((length > 0 && BIO_write(chain.get(), data, length) != length) || BIO_flush(chain.get()) != 1)
        return nullptr;
    char *contents = nullptr;
    // contents points into the memory BIO's own storage, which goes away with the chain, so the
    // text is copied out and given its NUL.
    long size = BIO_get_mem_data(memory, &contents);
    char *text = static_cast<char *>(std::malloc(static_cast<size_t>(size) + 1));
    if (text == nullptr)
        return nullptr;
    if (size > 0)
        std::memcpy(text, contents, static_cast<size_t>(size));
    text[size] = '\0';
    return text;
}

char *OpensslEncrypt::base64_decode(char *text, int length, int &outLength, bool lineBreaks)
{
    outLength = 0;
    if (text == nullptr || length < 0)
        return nullptr;
    // Base64 never decodes to more bytes than it has characters.
    char *buffer = static_cast<char *>(std::calloc(static_cast<size_t>(length > 0 ? length : 1), 1));
    if (buffer == nullptr)
        return nullptr;
    std::unique_ptr<BIO, BioDeleter> chain(BIO_new(BIO_f_base64()));
    // This BIO reads straight from text without copying it, so text must outlive the chain.
    BIO *memory = BIO_new_mem_buf(text, length);
    if (!chain || memory == nullptr) {
        BIO_free(memory);
        std::free(buffer);
        return nullptr;
    }
    if (!lineBreaks)
        BIO_set_flags(chain.get(), BIO_FLAGS_BASE64_NO_NL);
    BIO_push(chain.get(), memory);
    // Empty input skips the read and reports 0 bytes with a valid buffer, so it is not mistaken
    // for an error.
    outLength = length > 0 ? BIO_read(chain.get(), buffer, length) : 0;
    return buffer;
}

}  // namespace opensslutil
