// The rule cipher: hexadecimal forms, the round trip, the key made of the pass text and the vector, and
// the settings that hold both.

#include "HovrelFixtures.h"
#include "Rule/RuleBase.h"
#include "utils/Buffer.h"
#include "utils/RuleCipherConfig.h"
#include "utils/SampleCrypt_openssl.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

// A pass as braced GUID text and a vector of 32 hexadecimal digits, which spell the sixteen bytes
// 00 to 0f. Both must differ from the defaults, because the tests tell the two settings apart by
// the ciphertext they give.
const char kOtherPass[] = "{11111111-2222-3333-4444-555555555555}";
const char kOtherIv[] = "000102030405060708090a0b0c0d0e0f";

// The cipher settings belong to the whole process, so they go back to the defaults before and
// after a test. Without the reset in TearDown, an ASSERT that ends a test between setForTesting
// and resetForTesting would leave foreign settings to whatever runs next.
class RuleCipher : public ::testing::Test {
protected:
    void SetUp() override { hovrel::RuleCipherConfig::resetForTesting(); }
    void TearDown() override { hovrel::RuleCipherConfig::resetForTesting(); }
};

TEST_F(RuleCipher, HexadecimalForms)
{
    // Output is in lower case and keeps leading zeros, two digits a byte; the cases below show
    // that reading takes both cases of letters.
    EXPECT_EQ(SampleCrypt::binToHex({0x00, 0x0F, 0xA0}), "000fa0");
    struct Case {
        const char *hex;
        Bytes bytes;
    } cases[] = {
        {"000FA0", {0x00, 0x0F, 0xA0}},
        {"000fa0", {0x00, 0x0F, 0xA0}},
        {"abc", {0xAB, 0x0C}},  // an odd last digit stands alone
        {"1g", {0x01}},         // the second character is no digit
        {"g1", {0x00}},         // nor the first
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SampleCrypt::hexToBin(c.hex), c.bytes) << c.hex;
}

TEST_F(RuleCipher, RoundTripKeepsLengthAndText)
{
    const std::string pass = SampleCrypt::pass();
    // The log text is two characters of three UTF-8 bytes, all above 0x7F, so the round trip also
    // covers bytes that are negative as a signed char.
    const std::string plain = "<Rule><UpLogDiscript>\xe6\x96\xb0\xe7\x89\x88</UpLogDiscript></Rule>";
    const std::string hex = SampleCrypt::AESEncryptString(plain.c_str(), pass.c_str());
    // CFB adds no padding: one plain byte gives one cipher byte, written as two digits.
    EXPECT_EQ(hex.size(), plain.size() * 2);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(SampleCrypt::AESDecryptString(hex.c_str(), pass.c_str()), plain);

    // The forms with a buffer answer 1 or 0 and leave the text in the buffer. Its length is
    // exactly that of the text, with no terminating zero counted.
    RefBuffer output;
    EXPECT_EQ(SampleCrypt::AESDecryptString(hex.c_str(), pass.c_str(), &output), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(output.GetDataBuffer()), output.GetTotalBufferLen()), plain);
    RefBuffer encrypted;
    EXPECT_EQ(SampleCrypt::AESEncryptString(plain.c_str(), pass.c_str(), &encrypted), 1);
    EXPECT_EQ(encrypted.GetTotalBufferLen(), static_cast<int64_t>(hex.size()));

    // One hexadecimal digit is one byte, deciphered into one byte; nothing at all gives nothing.
    EXPECT_EQ(SampleCrypt::AESDecryptString("a", pass.c_str()).size(), 1u);
    EXPECT_EQ(SampleCrypt::AESDecryptString("", pass.c_str()), "");
    EXPECT_EQ(SampleCrypt::AESDecryptString(nullptr, pass.c_str()), "");
    EXPECT_EQ(SampleCrypt::AESDecryptString(hex.c_str(), nullptr), "");
    EXPECT_EQ(SampleCrypt::AESEncryptString(nullptr, pass.c_str()), "");
    // A third argument, even a null one, picks the form that answers with a status, so failure is
    // 0 here and not an empty text.
    EXPECT_EQ(SampleCrypt::AESDecryptString(hex.c_str(), pass.c_str(), nullptr), 0);
    RefBuffer untouched;
    EXPECT_EQ(SampleCrypt::AESDecryptString("", pass.c_str(), &untouched), 0);
    EXPECT_EQ(untouched.GetTotalBufferLen(), 0);
}

TEST_F(RuleCipher, OnlyTheFirstSixteenCharactersOfThePassCount)
{
    const std::string plain = "same key, same text";
    // The first sixteen characters are "{ABCDEF01-2345-6". The second pass shares them and differs
    // from the seventeenth on, so it deciphers the text; the third has 5 in place of the 6 at the
    // sixteenth, which is already another key.
    const std::string hex = SampleCrypt::AESEncryptString(plain.c_str(), "{ABCDEF01-2345-6789-0000-000000000000}");
    EXPECT_EQ(SampleCrypt::AESDecryptString(hex.c_str(), "{ABCDEF01-2345-6FFF-FFFF-FFFFFFFFFFFF}"), plain);
    // CFB gives bytes of the same length under a wrong key, never an error.
    const std::string wrong = SampleCrypt::AESDecryptString(hex.c_str(), "{ABCDEF01-2345-5789-0000-000000000000}");
    EXPECT_EQ(wrong.size(), plain.size());
    EXPECT_NE(wrong, plain);
    // A short pass is filled with zero bytes.
    const std::string shortHex = SampleCrypt::AESEncryptString(plain.c_str(), "abc");
    EXPECT_EQ(SampleCrypt::AESDecryptString(shortHex.c_str(), "abc"), plain);
}

TEST_F(RuleCipher, RuleEncipheredUnderOtherSettingsReadsAsTheDefaultRule)
{
    const std::string xml =
        "<Rule><Version><MaxVer>1.1</MaxVer><MinVer>8.10</MinVer></Version><Param><Download>"
        "<Url>http://h/p</Url></Download></Param></Rule>";
    ASSERT_TRUE(hovrel::RuleCipherConfig::setForTesting(kOtherPass, kOtherIv));
    // The pass is read again after the settings changed, so this text differs from the own one in
    // both key and vector.
    const std::string foreign = SampleCrypt::AESEncryptString(xml.c_str(), SampleCrypt::pass().c_str());
    hovrel::RuleCipherConfig::resetForTesting();
    const std::string own = SampleCrypt::AESEncryptString(xml.c_str(), SampleCrypt::pass().c_str());
    EXPECT_NE(foreign, own);

    // Both texts are read under the defaults, and the address in the loop tells which of the two
    // it is. Deciphering the foreign one still yields bytes, but no readable rule, and CreateRule
    // must answer with an object even then.
    for (const std::string *hex : {&own, &foreign}) {
        RefBuffer text;
        SampleCrypt::AESDecryptString(hex->c_str(), SampleCrypt::pass().c_str(), &text);
        std::unique_ptr<CRuleBase> rule(CRuleBase::CreateRule(&text));
        if (hex == &own) {
            // MaxVer 1.1 and MinVer 8.10 join into the four parts 1, 1, 8, 10.
            EXPECT_EQ(rule->GetNewVersion(), CVersion(1, 1, 8, 10));
            EXPECT_EQ(rule->GetDownloadUrl(), L"http://h/p");
        } else {
            EXPECT_EQ(rule->GetNewVersion(), CVersion(0, 0, 0, 0));
            EXPECT_EQ(rule->GetDownloadUrl(), L"");
        }
    }
}

TEST_F(RuleCipher, SettingsFileValuesTakeEffectAndMalformedOnesKeepTheDefaults)
{
    const std::string plain = "text";
    const std::string underDefaults = SampleCrypt::AESEncryptString(plain.c_str(), SampleCrypt::pass().c_str());
    ASSERT_TRUE(hovrel::RuleCipherConfig::setForTesting(kOtherPass, kOtherIv));
    // The vector is no argument of the call but comes from the settings, so this has to run before
    // the reset.
    const std::string underOther = SampleCrypt::AESEncryptString(plain.c_str(), kOtherPass);
    hovrel::RuleCipherConfig::resetForTesting();

    QTemporaryDir folder;
    const QString ini = folder.filePath(hovrel::RuleCipherDefaults::kSettingsFile);
    struct Case {
        const char *what;
        std::string contents;
        const std::string *expected;
    } cases[] = {
        {"both values from the file",
         std::string("[AppParam]\nUpdateRulePass=") + kOtherPass + "\nUpdateRuleIv=" + kOtherIv + "\n", &underOther},
        {"malformed values keep the defaults",
         "[AppParam]\nUpdateRulePass=not-a-guid\nUpdateRuleIv=0011zz\n", &underDefaults},
        {"another group is not read",
         std::string("[Other]\nUpdateRulePass=") + kOtherPass + "\nUpdateRuleIv=" + kOtherIv + "\n", &underDefaults},
    };
    // Nothing is reset between the cases. The malformed file follows one that put other values in
    // force and still expects the defaults, so a load must not keep what an earlier load set.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(marvane::test::writeBytes(ini, c.contents));
        hovrel::RuleCipherConfig::loadFromFolder(folder.path().toStdString());
        EXPECT_EQ(SampleCrypt::AESEncryptString(plain.c_str(), SampleCrypt::pass().c_str()), *c.expected);
    }
    hovrel::RuleCipherConfig::loadFromFolder(folder.filePath("missing").toStdString());
    EXPECT_EQ(SampleCrypt::pass(), hovrel::RuleCipherDefaults::kPass);

    // Braces and dashes alone do not make a pass, and "00" is one byte where the vector needs
    // sixteen. One bad value is enough for the pair to be refused.
    EXPECT_FALSE(hovrel::RuleCipherConfig::setForTesting("{1-2-3-4-5}", kOtherIv));
    EXPECT_FALSE(hovrel::RuleCipherConfig::setForTesting(kOtherPass, "00"));
}

}  // namespace
