/*
 * Encodes and decodes Base64 by chaining OpenSSL's filter to a memory BIO, and compares a text
 * with expected bytes. Each call builds and frees its own chain, so no state is shared.
 */
#include "common/Base64.h"

#include <openssl/bio.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace {

// A one-line Base64 filter in front of `memory`; null (and `memory` freed) when it cannot be made.
BIO *base64Chain(BIO *memory)
{
    BIO *filter = BIO_new(BIO_f_base64());
    if (filter == nullptr || memory == nullptr) {
        BIO_free(filter);
        BIO_free(memory);
        return nullptr;
    }
    // Without this flag the encoder breaks its output into lines and the decoder expects line
    // ends.
    BIO_set_flags(filter, BIO_FLAGS_BASE64_NO_NL);
    return BIO_push(filter, memory);
}

}  // namespace

std::vector<unsigned char> Base64::encode(const std::string &data)
{
    BIO *memory = BIO_new(BIO_s_mem());
    BIO *chain = base64Chain(memory);
    if (chain == nullptr)
        return {};
    std::vector<unsigned char> out;
    // Empty data skips the write, since writing nothing would not return a positive count.
    const bool written = data.empty() || BIO_write(chain, data.data(), static_cast<int>(data.size())) > 0;
    // The flush writes out the last incomplete group with its padding; without it "ab" would not
    // yet have become "YWI=".
    if (written && BIO_flush(chain) == 1) {
        char *contents = nullptr;
        const long length = BIO_get_mem_data(memory, &contents);
        if (length > 0 && contents != nullptr)
            out.assign(contents, contents + length);
    }
    BIO_free_all(chain);
    return out;
}

std::vector<unsigned char> Base64::decode(const std::string &text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    BIO *chain = base64Chain(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    if (chain == nullptr)
        return {};
    // The decoded bytes are never more than the characters of the text.
    std::vector<unsigned char> out(text.size());
    size_t total = 0;
    int read = 0;
    // A read may deliver only part of the data, so reading goes on until 0 (the end) or a negative
    // value (an error, which discards everything).
    while (total < out.size() &&
           (read = BIO_read(chain, out.data() + total, static_cast<int>(out.size() - total))) > 0)
        total += static_cast<size_t>(read);
    BIO_free_all(chain);
    if (read < 0)
        return {};
    out.resize(total);
    return out;
}

bool Base64::decodesTo(const std::string &text, const std::vector<unsigned char> &bytes)
{
    if (bytes.empty() || bytes.size() > INT_MAX / 2)
        return false;
    // Four characters per started group of three bytes, plus the zero byte that EVP_EncodeBlock
    // appends: 5 bytes need 2 * 4 + 1 = 9, and the resize below leaves 8.
    std::string encoded((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(encoded.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    encoded.resize(static_cast<std::size_t>(std::max(length, 0)));
    // A text that differs from the usual encoding may still decode to the same bytes, so a
    // mismatch falls back to decoding.
    return text == encoded || decode(text) == bytes;
}
