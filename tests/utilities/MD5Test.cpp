/*
 * Checks cMD5 against the RFC 1321 digests and, for other inputs, against OpenSSL. The same bytes
 * go in as one string or, through digestInChunks, as a series of updates, and both ways must give
 * the same digest. A separate case covers the progress counter of MD5Callback.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "MD5.h"

namespace {

// The digest as OpenSSL computes it, for inputs the RFC does not list.
std::string referenceMd5(const std::string &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits and the terminating zero.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Feeds the bytes in parts of chunk size, the last one possibly shorter. Empty input makes no
// update at all, so Init and Final alone must give the digest of nothing. A chunk of 0 would loop
// forever on non-empty input.
std::string digestInChunks(const std::string &bytes, size_t chunk)
{
    cMD5 md5;
    md5.MD5Init();
    for (size_t offset = 0; offset < bytes.size(); offset += chunk) {
        std::string part = bytes.substr(offset, chunk);
        md5.MD5Update(reinterpret_cast<unsigned char *>(&part[0]), static_cast<unsigned int>(part.size()));
    }
    return md5.MD5FinalToString();
}

TEST(MD5, PassesTheRfc1321Suite)
{
    const std::pair<const char *, const char *> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // One object serves all entries, so each digest must be independent of the one before.
    cMD5 md5;
    for (const auto &entry : suite) {
        EXPECT_EQ(md5.CalcMD5FromString(entry.first), entry.second) << entry.first;
        EXPECT_EQ(digestInChunks(entry.first, 3), entry.second) << entry.first;
    }
}

TEST(MD5, LengthsAroundTheBlockSize)
{
    cMD5 md5;
    // Padding needs one marker byte and eight length bytes: 55 + 1 + 8 = 64 just fills a block,
    // while 56 spills into a second. 119 and 120 do the same one block later.
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 129u}) {
        std::string text(length, 'x');
        for (size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        EXPECT_EQ(md5.CalcMD5FromString(text.c_str()), referenceMd5(text)) << length;
    }
}

TEST(MD5, ChunkedUpdatesMatchOneCall)
{
    // The pattern contains zero bytes, which a C string could not carry, so only the update path
    // is used.
    std::string bytes(1000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
    const std::string expected = referenceMd5(bytes);
    for (size_t chunk : {1u, 7u, 63u, 64u, 65u, 500u, 1000u})
        EXPECT_EQ(digestInChunks(bytes, chunk), expected) << chunk;
}

TEST(MD5, FinalWritesRawBytesAndContextIsReusableAfterInit)
{
    cMD5 md5;
    unsigned char abc[] = {'a', 'b', 'c'};
    // No MD5Init here: a newly constructed object must already be ready for input.
    md5.MD5Update(abc, 3);
    unsigned char digest[16];
    md5.MD5Final(digest);
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
    md5.MD5Init();
    md5.MD5Update(abc, 3);
    EXPECT_EQ(md5.MD5FinalToString(), "900150983cd24fb0d6963f7d28e17f72");
}

class CountingCallback : public MD5Callback {
public:
    void OnProgress() override { ++calls; }
    unsigned long long current() const { return current_; }
    int calls = 0;
};

TEST(MD5, ProgressNeverPassesTheTotal)
{
    CountingCallback callback;
    callback.SetTotal(100);
    EXPECT_EQ(callback.current(), 0u);
    callback.UpdateCurrent(60);
    EXPECT_EQ(callback.current(), 60u);
    // 60 + 60 would be 120, so the value stops at the total of 100.
    callback.UpdateCurrent(60);
    EXPECT_EQ(callback.current(), 100u);
    // A plain 64-bit addition would wrap from 100 to 99; the value must stay at 100.
    callback.UpdateCurrent(~0ULL);
    EXPECT_EQ(callback.current(), 100u);
    // Four matches one SetTotal and three updates, including the update that moved nothing.
    EXPECT_EQ(callback.calls, 4);
    callback.SetTotal(10);
    EXPECT_EQ(callback.current(), 0u);
}

}  // namespace
