#pragma once
// AES-256 in CBC mode with PKCS#7 padding, carried as one line of Base64. The key and the initialisation
// vector are the object's; the same IV is used for every message, as the web service expects.

#include <string>

namespace opensslutil {

class OpensslEncrypt {
public:
    OpensslEncrypt();
    virtual ~OpensslEncrypt();

    // Copies exactly 32 key bytes and 16 IV bytes.
    void setKeyAndIv(const unsigned char *key, const unsigned char *iv);

    // One line of Base64; "" for empty input or on failure.
    std::string OpensslAes256CbcCtrEncode(const std::string &plainText);
    // The plain bytes (NUL bytes included); "" for empty input, text that is not one line of Base64,
    // a wrong length, bad padding or a wrong key.
    std::string OpensslAes256CbcCtrDecode(const std::string &base64Text);

    // out needs room for length + 16 bytes. Answer: bytes written, 0 on failure.
    static int encrypt(unsigned char *in, int length, unsigned char *key, unsigned char *iv, unsigned char *out);
    static int decrypt(unsigned char *in, int length, unsigned char *key, unsigned char *iv, unsigned char *out);

    // NUL-terminated Base64 from malloc (the caller frees it); null on failure. Without line breaks the
    // text is one line.
    static char *base64_encode(const char *data, int length, bool lineBreaks);
    // A zero-filled buffer of length bytes from calloc holding the decoded bytes (the caller frees it);
    // outLength is their number, negative on a read error. Without line breaks the input must be one line.
    static char *base64_decode(char *text, int length, int &outLength, bool lineBreaks);

private:
    unsigned char key_[32];
    unsigned char iv_[16];
};

}  // namespace opensslutil
