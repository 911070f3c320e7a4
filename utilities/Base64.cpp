/*
 * Wraps OpenSSL's block functions, which take and return int lengths, in checks of size and form.
 * Encoding and decoding both answer an empty string for input they refuse, so a caller cannot tell
 * that from an empty input.
 */
#include "Base64.h"

#include <climits>

#include <openssl/evp.h>

namespace base {
namespace {

bool isAlphabet(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string Base64Encode(const std::string &bytes)
{
    // Four characters come out for every three bytes, so this limit keeps the encoded length
    // within int.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX / 4 * 3))
        return {};
    // The extra byte holds the NUL that EVP_EncodeBlock appends: 5 bytes need 8 characters plus 1,
    // and the resize below drops it.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&text[0]),
                                  reinterpret_cast<const unsigned char *>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    if (written < 0)
        return {};
    text.resize(static_cast<size_t>(written));
    return text;
}

std::string Base64Decode(const std::string &text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    size_t length = end - begin;
    if (length == 0 || length % 4 != 0 || length > static_cast<size_t>(INT_MAX))
        return {};

    // EVP_DecodeBlock skips inner white space and ignores padding: check the whole text ourselves.
    size_t padding = 0;
    // Stops at two, so a third "=" fails the alphabet check below.
    while (padding < 2 && text[end - 1 - padding] == '=')
        ++padding;
    for (size_t i = begin; i < end - padding; ++i) {
        if (!isAlphabet(static_cast<unsigned char>(text[i])))
            return {};
    }

    std::string bytes(length / 4 * 3, '\0');
    int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(&bytes[0]),
                                  reinterpret_cast<const unsigned char *>(text.data() + begin),
                                  static_cast<int>(length));
    if (decoded < 0 || static_cast<size_t>(decoded) != bytes.size())
        return {};
    // Padding was decoded as zero bytes: "QQ==" gives 3 bytes, of which 1 remains.
    bytes.resize(bytes.size() - padding);
    return bytes;
}

}  // namespace base
