// GB/T 35275 signed data: reading its records, checking it against the signed file, and reading the
// times of seals and signatures.

#include "SignatureFixtures.h"
#include "common/ASN1Utils.h"
#include "sm2strut/GBT35275Validate.h"
#include "sm2strut/SignTime.h"

#include <gtest/gtest.h>

using namespace validatetest;
namespace der = sealtest::der;

namespace {

const Bytes kSignedFile = {'<', 'o', 'f', 'd', '/', '>'};

// The elements of the SignedData inside a ContentInfo, and the value rebuilt from changed elements.
std::vector<Bytes> signedDataElements(const Bytes &value)
{
    const std::vector<Bytes> outer = ofd::derElements(value);
    const std::vector<Bytes> tagged = ofd::derElements(outer.at(1));  // [0] holds one SignedData SEQUENCE
    return ofd::derElements(tagged.at(0));
}

Bytes rebuilt(const std::vector<Bytes> &elements)
{
    return der::seq({der::oid("1.2.156.10197.6.1.4.2.2"), der::contextTag(0, der::seq(elements))});
}

int statusOf(const Bytes &value, const std::string &method = "1.2.156.10197.1.501")
{
    ofd::SignatureStatusInfo record;
    const bool ok = ofd::GBT35275Validate::validate(method, kSignedFile, value, record);
    EXPECT_EQ(ok, record.status == 0);
    return record.status;
}

TEST(SignTime, ReadsTheFormsSealsAndSignaturesUse)
{
    const std::int64_t instant = 1672907400;  // 2023-01-05 08:30:00 UTC
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"230105083000Z", instant},
        {"20230105083000Z", instant},
        {"20230105083000", instant},
        {"20230105083000.250Z", instant},
        {"2023-01-05 08:30:00", instant},
        {"2023-01-05T08:30:00.377Z", instant},
        {"2023-01-05T08:30:00Z", instant},
        {" 20230105083000Z\n", instant},
        {"20990101000000Z", 4070908800},
        {"2023-01-05", std::nullopt},
        {"20231305083000Z", std::nullopt},
        {"2023-01-05T08:30:00.Z", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ofd::readSignTime(text), expected) << "\"" << text << "\"";
    EXPECT_EQ(ofd::recordTime(std::nullopt), -1);
}

TEST(SignedDataRecords, ReadPositionally)
{
    const Bytes value = signedDataValue(kSignedFile, {});
    auto info = ofd::ContentInfo::getInstance(value);
    ASSERT_TRUE(info);
    auto signedData = ofd::SignedData::getInstance(info->getContent());
    ASSERT_TRUE(signedData);
    EXPECT_EQ(ofd::ASN1Utils::ASN1INTEGER2BNHex(signedData->getVersion().get()), "01");
    EXPECT_TRUE(signedData->getDigestAlgorithms());
    ASSERT_NE(signedData->getContentInfo(), nullptr);
    EXPECT_TRUE(signedData->getContentInfo()->getContent().empty());
    EXPECT_EQ(signedData->getCertificates().size(), 1u);
    ASSERT_EQ(signedData->getSignerInfos().size(), 1u);

    EXPECT_FALSE(ofd::ContentInfo::getInstance(der::seq({der::oid("1.2.156.10197.6.1.4.2.2"),
                                                          der::contextTag(1, der::seq({der::integer(1)}))})))
        << "a second element tagged [1] gives no ContentInfo";
    EXPECT_FALSE(ofd::ContentInfo::getInstance(Bytes{0x30, 0x00}));
    EXPECT_FALSE(ofd::SignedData::getInstance(Bytes{0x04, 0x01, 0x00}));
}

TEST(SignedDataCheck, FindsTheSignerAmongSeveralCertificates)
{
    std::vector<Bytes> elements = signedDataElements(signedDataValue(kSignedFile, {}));
    const sealtest::KeyPtr stranger = sealtest::generateSm2Key();
    sealtest::CertificateRequest sameSerialOtherIssuer;
    sameSerialOtherIssuer.serial = 4242;
    sameSerialOtherIssuer.issuerCommonName = "Another CA";
    elements.insert(elements.begin() + 3,
                    der::contextTag(0, sealtest::makeCertificate(stranger.get(), stranger.get(), sameSerialOtherIssuer)));
    EXPECT_EQ(statusOf(rebuilt(elements)), 0) << "the signer's certificate comes second";

    std::vector<Bytes> onlyStranger = elements;
    onlyStranger.erase(onlyStranger.begin() + 4);
    EXPECT_EQ(statusOf(rebuilt(onlyStranger)), 5) << "same serial number, other issuer: not the signer's";
}

TEST(SignedDataCheck, OnlyTheFirstSignerSetCounts)
{
    SignFixture otherKey;
    otherKey.signWithOtherKey = true;
    const std::vector<Bytes> bad = signedDataElements(signedDataValue(kSignedFile, otherKey));
    const std::vector<Bytes> good = signedDataElements(signedDataValue(kSignedFile, {}));
    std::vector<Bytes> elements = good;
    elements.insert(elements.end() - 1, bad.back());
    EXPECT_EQ(statusOf(rebuilt(elements)), 1) << "the first signer fails, the second would verify";
}

TEST(SignedDataCheck, ValuesThatAreNoSignedDataCannotBeChecked)
{
    std::vector<Bytes> outer = ofd::derElements(signedDataValue(kSignedFile, {}));
    EXPECT_EQ(statusOf(der::seq({der::oid("1.2.156.10197.6.1.4.2.1"), outer.at(1)})), 6) << "content type data";
    EXPECT_EQ(statusOf(der::seq({der::integer(1), der::integer(2)})), 6) << "a bare SM2 value";
    EXPECT_EQ(statusOf(Bytes{0x01, 0x02}), 6);
    EXPECT_EQ(statusOf(signedDataValue(kSignedFile, {}), "SM3"), 6) << "a digest is no signature method";
    EXPECT_EQ(statusOf(signedDataValue(kSignedFile, {}), "SM2"), 0);
    EXPECT_EQ(statusOf(signedDataValue(kSignedFile, {}), "1.2.156.10197.1.301"), 0);
}

TEST(SignedDataCheck, FailedSignatureStillDescribesTheSigner)
{
    SignFixture options;
    options.wrongMessageDigest = true;
    ofd::SignatureStatusInfo record;
    EXPECT_FALSE(ofd::GBT35275Validate::validate("1.2.156.10197.1.501", kSignedFile,
                                                 signedDataValue(kSignedFile, options), record));
    EXPECT_EQ(record.status, 1);
    EXPECT_EQ(record.signer, "Seal Signer");
    EXPECT_EQ(record.provider, "Seal Test CA");
    EXPECT_EQ(record.signTime, options.signTime);
    EXPECT_EQ(record.version, 1u);
    EXPECT_EQ(record.signatureAlgorithm, "1.2.156.10197.1.301.1");
    EXPECT_FALSE(record.dataHash.empty());
    EXPECT_FALSE(record.signatureValue.empty());
}

TEST(SignedDataCheck, MessageDigestAttribute)
{
    EXPECT_FALSE(ofd::GBT35275Validate::validatePKCS9(nullptr, {}));
    const Bytes digest(32, 0x11);
    const Bytes attributes = der::contextTag(
        0, der::seq({der::oid("1.2.840.113549.1.9.4"), der::set({der::octets(digest)})}));
    const ofd::ASN1SetEncodable set(attributes);
    EXPECT_TRUE(ofd::GBT35275Validate::validatePKCS9(&set, digest));
    EXPECT_FALSE(ofd::GBT35275Validate::validatePKCS9(&set, Bytes(32, 0x12)));
    const ofd::ASN1SetEncodable without(
        der::contextTag(0, der::seq({der::oid("1.2.840.113549.1.9.3"), der::set({der::oid("1.2.3")})})));
    EXPECT_TRUE(ofd::GBT35275Validate::validatePKCS9(&without, {})) << "no digest matches only an empty one";
    EXPECT_FALSE(ofd::GBT35275Validate::validatePKCS9(&without, digest));
}

}  // namespace
