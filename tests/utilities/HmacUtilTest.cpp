/*
 * Checks HmacUtil against the published vectors of RFC 4231 and RFC 2202, then the signing and
 * timestamp helpers of algoHMAC. Calculate delivers raw bytes and CalculateHex lower-case hex,
 * both through an output argument with a bool for success. An unknown algorithm value is refused,
 * whereas an unknown algorithm name silently becomes SHA256. getSign gives the Base64 text of an
 * HMAC-SHA256.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "HmacUtil.h"

namespace {

// The table fills these fields by position, and the four digests share one type, so swapping two
// of them would still compile. Each digest is hex with two characters per byte: 56, 64, 96 and 128
// characters. Key and data are std::string because they can hold arbitrary bytes.
struct Rfc4231Case {
    std::string key;
    std::string data;
    const char *sha224;
    const char *sha256;
    const char *sha384;
    const char *sha512;
};

TEST(HmacUtil, PassesRfc4231)
{
    // Builds the 25-byte key 0x01, 0x02 and so on up to 0x19.
    std::string key4;
    for (char c = 1; c <= 25; ++c)
        key4 += c;
    // The RFC's case with truncated output is left out, since these calls deliver whole digests.
    // The 131-byte keys are longer than both block sizes, 64 bytes for SHA-224 and SHA-256 and 128
    // for SHA-384 and SHA-512, so the key is hashed first under each algorithm. The long SHA-512
    // texts are two adjacent literals that the compiler joins.
    const Rfc4231Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
         "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914e"
         "eb61f1702e696c203a126854"},
        {"Jefe", "what do ya want for nothing?", "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a3"
         "4d4a6b4b636e070a38bce737"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "7fb3cb3588c6c1f6ffa9694d7d6ad2649365b0c1f65d69d1ec8333ea",
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
         "88062608d3e6ad8a0aa2ace014c8a86f0aa635d947ac9febe83ef4e55966144b2a5ab39dc13814b94e3ab6e101a34f27",
         "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807b946a337"
         "bee8942674278859e13292fb"},
        {key4, std::string(50, '\xcd'), "6c11506874013cac6a2abc1bb382627cec6a90d86efc012de7afec5a",
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
         "3e8a69b7783c25851933ab6290af6ca77a9981480850009cc5577c6e1f573b4e6801dd23c4a7d679ccf8a386c674cffb",
         "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063a5f19741"
         "120c4f2de2adebeb10a298dd"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "95e9a0db962095adaebe9b2d6f0dbce2d499f112f2d2b7273fa6870e",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
         "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952",
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73"
         "f63f0aec8b915a985d786598"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
         "be hashed before being used by the HMAC algorithm.",
         "3a854166ac5d9f023f54d517d0b39dbd946770db9c2b95c9f6f565d1",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2",
         "6617178e941f020d351e2f254e8fd32c602420feb0b8fb9adccebb82461e99c5a678cc31e799176d3860e6110c46523e",
         "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb"
         "6de0446065c97440fa8c6a58"},
    };
    for (const Rfc4231Case &c : cases) {
        const std::pair<HmacUtil::Algorithm, const char *> expected[] = {
            {HmacUtil::SHA224, c.sha224}, {HmacUtil::SHA256, c.sha256},
            {HmacUtil::SHA384, c.sha384}, {HmacUtil::SHA512, c.sha512}};
        for (const auto &entry : expected) {
            std::string hex;
            // An ASSERT, because after a failed call hex holds no digest worth comparing.
            ASSERT_TRUE(HmacUtil::CalculateHex(entry.first, c.key, c.data, hex));
            EXPECT_EQ(hex, entry.second) << c.data << " / algorithm " << entry.first;
        }
    }
}

TEST(HmacUtil, Md5AndSha1FollowRfc2202)
{
    std::string hex;
    // The key is as long as the digest in these vectors: 16 bytes for MD5, 20 for SHA-1.
    ASSERT_TRUE(HmacUtil::CalculateHex(HmacUtil::MD5, std::string(16, '\x0b'), "Hi There", hex));
    EXPECT_EQ(hex, "9294727a3638bb1c13f48ef8158bfc9d");
    ASSERT_TRUE(HmacUtil::CalculateHex(HmacUtil::SHA1, std::string(20, '\x0b'), "Hi There", hex));
    EXPECT_EQ(hex, "b617318655057264e28bc0b6fb378c8ef146be00");
}

TEST(HmacUtil, RawMacHasTheDigestLength)
{
    // The lengths are in bytes, so SHA256 gives 256 / 8 = 32, half the length of its hex form.
    const std::pair<HmacUtil::Algorithm, size_t> lengths[] = {{HmacUtil::SHA256, 32}, {HmacUtil::SHA512, 64},
                                                              {HmacUtil::SHA1, 20},   {HmacUtil::MD5, 16},
                                                              {HmacUtil::SHA224, 28}, {HmacUtil::SHA384, 48}};
    for (const auto &entry : lengths) {
        std::string raw;
        // The explicit length 5 keeps the data whole; without it the string would end at the zero
        // byte after "d".
        ASSERT_TRUE(HmacUtil::Calculate(entry.first, "k", std::string("d\0ata", 5), raw));
        EXPECT_EQ(raw.size(), entry.second);
    }
}

TEST(HmacUtil, UnknownAlgorithmFailsAndLeavesOutAlone)
{
    // The same string goes through both failing calls, so its old content shows that neither
    // cleared nor wrote it. The values 9 and -1 stand for a number beyond the known algorithms and
    // a negative one.
    std::string out = "keep";
    EXPECT_FALSE(HmacUtil::Calculate(static_cast<HmacUtil::Algorithm>(9), "k", "d", out));
    EXPECT_FALSE(HmacUtil::CalculateHex(static_cast<HmacUtil::Algorithm>(-1), "k", "d", out));
    EXPECT_EQ(out, "keep");
}

TEST(HmacUtil, AlgorithmNames)
{
    // Letter case does not matter, but spelling does: "sha-1" with a hyphen is not recognised and
    // selects SHA256, not SHA1. A caller with a misspelt name gets a digest of another algorithm
    // and no error.
    const std::pair<const char *, HmacUtil::Algorithm> names[] = {
        {"sha256", HmacUtil::SHA256}, {"SHA512", HmacUtil::SHA512}, {"Sha1", HmacUtil::SHA1},
        {"md5", HmacUtil::MD5},       {"sha224", HmacUtil::SHA224}, {"SHA384", HmacUtil::SHA384},
        {"sha-1", HmacUtil::SHA256},  {"", HmacUtil::SHA256},       {"sha3-256", HmacUtil::SHA256}};
    for (const auto &entry : names)
        EXPECT_EQ(HmacUtil::AlgorithmFromString(entry.first), entry.second) << entry.first;
}

TEST(AlgoHmac, SignsWithBase64OfHmacSha256)
{
    // The 32 bytes of the MAC encode to 44 characters; the last group holds only two bytes, hence
    // the single "=".
    EXPECT_EQ(algoHMAC::getSign("key", "The quick brown fox jumps over the lazy dog"),
              "97yD9DBThCSxMpjmqm+xQ+9NWaFJRhdZl0edvC0aPNg=");
    // An empty key still signs.
    EXPECT_EQ(algoHMAC::getSign("", ""), "thNnmggU2ex3L5XXeMNfxf8Wl8STcVZTxscSFEKSxa0=");
}

TEST(AlgoHmac, TimestampIsTheCurrentMillisecond)
{
    using namespace std::chrono;
    // The clock is read before and after the call, so the stamp has to lie between the two. The
    // bounds are inclusive because all three readings can fall into the same millisecond.
    long long before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::string stamp = algoHMAC::getCurrentTimestampMillis();
    long long after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The digit check below would pass on an empty string and std::stoll would throw on it, so the
    // test stops here in that case.
    ASSERT_FALSE(stamp.empty());
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_GE(std::stoll(stamp), before);
    EXPECT_LE(std::stoll(stamp), after);
}

}  // namespace
