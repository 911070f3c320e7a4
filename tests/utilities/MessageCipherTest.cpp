/*
 * Checks the message encryption at two levels: PhpCurrencyEncrypt, which takes key and IV from
 * MessageCipherSettings, and OpensslEncrypt, which is given them directly. Text is padded,
 * encrypted with AES-256-CBC and written as Base64; decoding goes the other way and gives an empty
 * string for malformed input. The settings are shared by the whole process, so the cases that use
 * them run in a fixture that resets them.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Base64.h"
#include "MessageCipherSettings.h"
#include "OpensslEncrypt.h"
#include "PhpCurrencyEncrypt.h"

namespace {

using business::MessageCipherSettings;
using business::PhpCurrencyEncrypt;

// Every case starts from the defaults and leaves them in force.
class MessageCipher : public testing::Test {
protected:
    // The settings are reached through static calls and outlive the fixture object; without the
    // resets, a pair set by one test would be used by the next.
    void SetUp() override { MessageCipherSettings::reset(); }
    void TearDown() override { MessageCipherSettings::reset(); }
};

// Puts a zero byte at index 3 and at each seventh place after it, with characters from 'A' to 'r'
// elsewhere. From length 4 on, code that took the text for a C string would lose its tail.
std::string patterned(size_t length)
{
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(i % 7 == 3 ? 0 : 'A' + i % 50);
    return text;
}

TEST_F(MessageCipher, RoundTripsEveryLengthClass)
{
    // The short lengths lie around the 16-byte block. The longer ones cross a Base64 size: 3071
    // bytes pad to 3072, which make 4096 characters, while 3072 bytes pad to 3088.
    for (size_t length : {1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 48u, 100u, 3071u, 3072u, 3073u, 10000u}) {
        const std::string plain = patterned(length);
        const std::string cipher = PhpCurrencyEncrypt::PhpEncode(plain);
        // PKCS#7 always pads, a whole block for a multiple of 16.
        EXPECT_EQ(base::Base64Decode(cipher).size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(cipher.find_first_of("\r\n"), std::string::npos) << length;
        EXPECT_EQ(PhpCurrencyEncrypt::PhpDecode(cipher), plain) << length;
    }
}

TEST_F(MessageCipher, EmptyInputGivesEmptyOutput)
{
    // Empty input is a case of its own: padding it like other text would give a block of 16 bytes,
    // not an empty result.
    EXPECT_EQ(PhpCurrencyEncrypt::PhpEncode(""), "");
    EXPECT_EQ(PhpCurrencyEncrypt::PhpDecode(""), "");
}

TEST_F(MessageCipher, KeyAndIvAreTheSettingsAsciiBytes)
{
    // Made with: printf hello | openssl enc -aes-256-cbc -K <hex of the key text> -iv <hex of the IV text>
    EXPECT_EQ(PhpCurrencyEncrypt::PhpEncode("hello"), "BQ5N/OEmLZqmYI3bYISSMA==");
    ASSERT_TRUE(MessageCipherSettings::set({"0123456789ABCDEF0123456789ABCDEF", "FEDCBA9876543210"}));
    // This text was not made by PhpEncode in the test, so it shows that decoding agrees with a
    // fixed outside form. Its 21 plain characters pad to 32 bytes.
    EXPECT_EQ(PhpCurrencyEncrypt::PhpDecode("hnZKYPvRzeLgYjyl7jkY1GLOGxeMVLNEecCxLIrfl6c="), "{\"code\":0,\"msg\":\"ok\"}");
}

TEST_F(MessageCipher, DefaultsKeepTheServiceForm)
{
    MessageCipherSettings defaults = MessageCipherSettings::defaults();
    // Each character of the settings counts as one byte, although it looks like a hex digit: 32
    // characters make the 256-bit key and 16 make the IV of one block.
    EXPECT_EQ(defaults.key.size(), 32u);
    EXPECT_EQ(defaults.iv.size(), 16u);
    EXPECT_EQ((defaults.key + defaults.iv).find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(MessageCipherSettings::current().key, defaults.key);
}

TEST_F(MessageCipher, InvalidSettingsAreRefused)
{
    // In turn: a key of 31 characters, an IV of 15, and both empty.
    const MessageCipherSettings invalid[] = {{"0123456789ABCDEF0123456789ABCDE", "FEDCBA9876543210"},
                                             {"0123456789ABCDEF0123456789ABCDEF", "FEDCBA987654321"},
                                             {"", ""}};
    for (const MessageCipherSettings &settings : invalid)
        EXPECT_FALSE(MessageCipherSettings::set(settings));
    // A refused pair must leave the settings in force as they were, not half replaced.
    EXPECT_EQ(MessageCipherSettings::current().key, MessageCipherSettings::defaults().key);
    EXPECT_EQ(MessageCipherSettings::current().iv, MessageCipherSettings::defaults().iv);
}

TEST_F(MessageCipher, OtherSettingsDoNotReadTheMessage)
{
    const std::string plain = "{\"userId\":12345,\"token\":\"abcdef\"}";
    const std::string cipher = PhpCurrencyEncrypt::PhpEncode(plain);
    ASSERT_TRUE(MessageCipherSettings::set({"0123456789ABCDEF0123456789ABCDEF", "FEDCBA9876543210"}));
    EXPECT_NE(PhpCurrencyEncrypt::PhpEncode(plain), cipher);
    // With the wrong key the result may be empty or unreadable bytes, depending on whether the
    // padding happens to look valid, so only the difference is checked.
    EXPECT_NE(PhpCurrencyEncrypt::PhpDecode(cipher), plain);
    MessageCipherSettings::reset();
    // The settings are looked up at each call, so after the reset the old cipher text can be read
    // again.
    EXPECT_EQ(PhpCurrencyEncrypt::PhpDecode(cipher), plain);
}

TEST_F(MessageCipher, MalformedCipherTextDecodesToNothing)
{
    // The 12 characters pad to one block of 16 bytes, which is 24 Base64 characters. The line
    // break at 12 therefore falls between two groups of four, and the break alone causes the
    // refusal.
    const std::string cipher = PhpCurrencyEncrypt::PhpEncode("some message");
    const std::string malformed[] = {
        "not base64 at all!",
        base::Base64Encode(std::string(15, 'x')),                      // not a whole block
        base::Base64Encode(base::Base64Decode(cipher).substr(0, 8)),   // cut short
        cipher.substr(0, 12) + "\n" + cipher.substr(12),               // not one line
    };
    for (const std::string &text : malformed)
        EXPECT_EQ(PhpCurrencyEncrypt::PhpDecode(text), "") << text;
}

TEST(OpensslEncrypt, MatchesTheAes256CbcKnownAnswer)
{
    // First block of the CBC-AES256 example of NIST SP 800-38A (F.2.5); padding adds a second block.
    const unsigned char key[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                                   0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                                   0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
    const unsigned char iv[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Neither literal contains a zero byte, so each string takes its full 16 bytes from the plain
    // pointer.
    const std::string plain = "\x6b\xc1\xbe\xe2\x2e\x40\x9f\x96\xe9\x3d\x7e\x11\x73\x93\x17\x2a";
    const std::string expected = "\xf5\x8c\x4c\x04\xd6\xe5\xf1\xba\x77\x9e\xab\xfb\x5f\x7b\xfb\xd6";
    opensslutil::OpensslEncrypt cipher;
    cipher.setKeyAndIv(key, iv);
    // The method has Ctr in its name, but the known answer holds for CBC mode. It returns Base64,
    // hence the decoding before the comparison.
    std::string encrypted = base::Base64Decode(cipher.OpensslAes256CbcCtrEncode(plain));
    ASSERT_EQ(encrypted.size(), 32u);
    EXPECT_EQ(encrypted.substr(0, 16), expected);
    EXPECT_EQ(cipher.OpensslAes256CbcCtrDecode(base::Base64Encode(encrypted)), plain);
}

TEST(OpensslEncrypt, Base64HelpersFollowTheLineBreakSetting)
{
    const std::string bytes(100, '\x7e');
    // The caller owns the returned buffers and releases them with std::free, so the helper must
    // allocate them with malloc or a relative of it.
    std::unique_ptr<char, decltype(&std::free)> oneLine(opensslutil::OpensslEncrypt::base64_encode(
                                                            bytes.data(), static_cast<int>(bytes.size()), false),
                                                        &std::free);
    std::unique_ptr<char, decltype(&std::free)> broken(opensslutil::OpensslEncrypt::base64_encode(
                                                           bytes.data(), static_cast<int>(bytes.size()), true),
                                                       &std::free);
    ASSERT_TRUE(oneLine && broken);
    EXPECT_EQ(std::string(oneLine.get()), base::Base64Encode(bytes));
    // 100 bytes give 136 characters, more than the 64 that OpenSSL puts on a line.
    EXPECT_NE(std::string(broken.get()).find('\n'), std::string::npos);

    // The decoded bytes are counted by this output argument; the string below is built with it and
    // does not rely on a terminating zero.
    int length = 0;
    std::string text = oneLine.get();
    std::unique_ptr<char, decltype(&std::free)> decoded(
        opensslutil::OpensslEncrypt::base64_decode(&text[0], static_cast<int>(text.size()), length, false),
        &std::free);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::string(decoded.get(), static_cast<size_t>(length)), bytes);
}

TEST(OpensslEncrypt, RawCipherCallsReportTheirLength)
{
    unsigned char key[32] = {1};
    unsigned char iv[16] = {2};
    unsigned char plain[20] = {'x'};
    // Encryption can add up to one block: the 20 bytes become 32, within these 36. OpenSSL asks
    // for input length plus one block when decrypting, 32 + 16 = 48, within the 52 of back.
    unsigned char cipher[20 + 16];
    unsigned char back[20 + 32];
    int encrypted = opensslutil::OpensslEncrypt::encrypt(plain, 20, key, iv, cipher);
    EXPECT_EQ(encrypted, 32);
    EXPECT_EQ(opensslutil::OpensslEncrypt::decrypt(cipher, encrypted, key, iv, back), 20);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(back), 20), std::string(reinterpret_cast<char *>(plain), 20));
    // 17 bytes are not a whole number of blocks; the failure is reported as length 0.
    EXPECT_EQ(opensslutil::OpensslEncrypt::decrypt(cipher, 17, key, iv, back), 0);
}

}  // namespace
