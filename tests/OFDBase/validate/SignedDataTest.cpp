// GB/T 35275 signed data: reading its records, checking it against the signed file, and reading the
// times of seals and signatures.

#include "SignatureFixtures.h"
#include "common/ASN1Utils.h"
#include "sm2strut/EncrDigest.h"
#include "sm2strut/GBT35275Validate.h"
#include "sm2strut/SignTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace validatetest;
namespace der = sealtest::der;

namespace {

// The six bytes every value in these tests is made for and checked against.
const Bytes kSignedFile = {'<', 'o', 'f', 'd', '/', '>'};

// The elements of the SignedData inside a ContentInfo, and the value rebuilt from changed elements.
std::vector<Bytes> signedDataElements(const Bytes &value)
{
    // Unwraps the layers: the outer SEQUENCE gives the content type and the [0] element, which
    // gives the SignedData, whose parts are returned. The tests rely on their order: the
    // certificates are at index 3 and the signer infos come last. at() throws if a layer is
    // missing, so a malformed value cannot be indexed past its end.
    const std::vector<Bytes> outer = ofd::derElements(value);
    const std::vector<Bytes> tagged = ofd::derElements(outer.at(1));  // [0] holds one SignedData SEQUENCE
    return ofd::derElements(tagged.at(0));
}

// Lengths are encoded afresh but nothing is signed again. Adding certificates to the list leaves
// the signature valid, which the tests below depend on.
Bytes rebuilt(const std::vector<Bytes> &elements)
{
    return der::seq({der::oid("1.2.156.10197.6.1.4.2.2"), der::contextTag(0, der::seq(elements))});
}

// A self-signed certificate with the signer's serial number from another issuer: not the signer's.
Bytes otherIssuersCertificate()
{
    const sealtest::KeyPtr stranger = sealtest::generateSm2Key();
    sealtest::CertificateRequest sameSerialOtherIssuer;
    sameSerialOtherIssuer.serial = 4242;
    sameSerialOtherIssuer.issuerCommonName = "Another CA";
    return sealtest::makeCertificate(stranger.get(), stranger.get(), sameSerialOtherIssuer);
}

// Also checks that the returned bool and the status agree, for each value tried. In these tests 0
// means verified, 1 a signature that fails, 5 that the signer's certificate is not there and 6
// that the value cannot be checked.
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
    // A text without a zone is read as UTC, fractions of a second are dropped and surrounding
    // white space is ignored, so the first eight all give one instant. The year 2099 needs more
    // than a signed 32-bit number of seconds. A date without a time, month 13 and a point with no
    // digits after it give no time.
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
    // No time is recorded as -1, since 0 would be a real instant, the start of 1970.
    EXPECT_EQ(ofd::recordTime(std::nullopt), -1);
}

TEST(SignedDataRecords, ReadPositionally)
{
    const Bytes value = signedDataValue(kSignedFile, {});
    // Reading goes in two steps: the ContentInfo hands over the bytes under its [0] tag, and
    // SignedData reads those.
    auto info = ofd::ContentInfo::getInstance(value);
    ASSERT_TRUE(info);
    auto signedData = ofd::SignedData::getInstance(info->getContent());
    ASSERT_TRUE(signedData);
    EXPECT_EQ(ofd::ASN1Utils::ASN1INTEGER2BNHex(signedData->getVersion().get()), "01");
    EXPECT_TRUE(signedData->getDigestAlgorithms());
    ASSERT_NE(signedData->getContentInfo(), nullptr);
    // The inner content is empty because the signed file is not carried in the value; the check
    // has to be given the file or its digest separately.
    EXPECT_TRUE(signedData->getContentInfo()->getContent().empty());
    EXPECT_EQ(signedData->getCertificates().size(), 1u);
    ASSERT_EQ(signedData->getSignerInfos().size(), 1u);

    EXPECT_FALSE(ofd::ContentInfo::getInstance(der::seq({der::oid("1.2.156.10197.6.1.4.2.2"),
                                                          der::contextTag(1, der::seq({der::integer(1)}))})))
        << "a second element tagged [1] gives no ContentInfo";
    // An empty SEQUENCE lacks both elements, and 04 01 00 is an OCTET STRING and no SEQUENCE at
    // all.
    EXPECT_FALSE(ofd::ContentInfo::getInstance(Bytes{0x30, 0x00}));
    EXPECT_FALSE(ofd::SignedData::getInstance(Bytes{0x04, 0x01, 0x00}));
}

TEST(SignedDataRecords, RefusesWhatADerSequenceReaderRefuses)
{
    const Bytes type = der::oid("1.2.156.10197.6.1.4.2.2");
    const Bytes inner = der::contextTag(0, der::seq({der::integer(1)}));
    // Sets bytes side by side without adding a tag or length, so that headers can be written by
    // hand in forms DER does not allow.
    const auto joined = [](std::initializer_list<Bytes> parts) {
        Bytes bytes;
        for (const Bytes &part : parts)
            bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    };
    // Length byte 80 leaves the length open until a 00 00 marker, which DER forbids.
    const Bytes indefinite = joined({{0x30, 0x80}, type, inner, {0x00, 0x00}});
    // The 00 00 marker has a meaning only where it closes an open length, not between two
    // elements.
    const Bytes endMarkerInside = der::seq({type, Bytes{0x00, 0x00}, inner});
    // Tag 10 is SEQUENCE without the constructed bit; a proper one starts with 30.
    const Bytes primitiveSequence = der::seq({type, Bytes{0x10, 0x01, 0x00}});
    // The integer 1 written in two bytes, 00 01. DER wants the shortest form, 02 01 01.
    const Bytes badInteger = der::seq({type, Bytes{0x02, 0x02, 0x00, 0x01}, inner});
    // The header promises five bytes and only two follow.
    const Bytes tooLong = der::seq({type, Bytes{0xa0, 0x05, 0x30, 0x00}});
    const std::vector<std::pair<Bytes, bool>> cases = {
        {der::seq({type, inner}), true},
        {indefinite, false},
        {endMarkerInside, false},
        {primitiveSequence, false},
        {badInteger, false},
        {tooLong, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(ofd::ContentInfo::getInstance(cases[i].first) != nullptr, cases[i].second) << i;
        // SignedData gives the same answers as ContentInfo, even for the good case, whose first
        // element is an object identifier and not a version. An object returned here shows that
        // the encoding could be read, not that each part has the expected type.
        EXPECT_EQ(ofd::SignedData::getInstance(cases[i].first) != nullptr, cases[i].second) << i;
    }
    // Here the outer length is definite and covers the end marker; only the [0] element leaves its
    // length open. That is the difference from the refused case above, where the outer SEQUENCE
    // does.
    const Bytes indefiniteContent = der::seq({type, joined({{0xa0, 0x80}, der::seq({der::integer(1)}), {0, 0}})});
    const std::shared_ptr<ofd::ContentInfo> info = ofd::ContentInfo::getInstance(indefiniteContent);
    ASSERT_TRUE(info) << "a tagged element of indefinite length is read";
    EXPECT_TRUE(info->getContent().empty()) << "but holds no content of a known length";
}

// A value listing thousands of certificates before the signer's: the walk past them asks the check's stop
// every few hundred, and a stop said during it ends the walk at the next ask, decoding nothing more.
TEST(SignedDataCheck, TheWalkPastThousandsOfCertificatesHearsTheStop)
{
    std::vector<Bytes> elements = signedDataElements(signedDataValue(kSignedFile, {}));
    const Bytes certificate = otherIssuersCertificate();
    constexpr size_t kListed = 3000;
    // The certificates are set end to end so that a single [0] tag can hold them all. It goes in
    // at index 3, ahead of the signer's own certificate, and the check must pass all 3000 to reach
    // that one.
    Bytes many;
    for (size_t i = 0; i < kListed; ++i)
        many.insert(many.end(), certificate.begin(), certificate.end());
    elements.insert(elements.begin() + 3, der::contextTag(0, many));
    const Bytes value = rebuilt(elements);
    const Bytes digest = ofd::EncrDigest_SM3().calcHash(kSignedFile);

    const auto check = [&](std::uint64_t stopAtListed, std::vector<ofd::DecodedCertificates::Work> &asks,
                           ofd::DecodedCertificates &certificates) {
        // Each ask is kept and the listed counts are summed again from the start. With a limit of
        // 1, asks that report 0 listed go through and the first that reports some stops the check;
        // with UINT64_MAX it runs to its end. The function refers to asks, which therefore has to
        // outlive the certificates object.
        certificates.setStop([&asks, stopAtListed](const ofd::DecodedCertificates::Work &work) {
            asks.push_back(work);
            std::uint64_t listed = 0;
            for (const ofd::DecodedCertificates::Work &ask : asks)
                listed += ask.listed;
            return listed >= stopAtListed;
        });
        ofd::SignatureStatusInfo record;
        ofd::VerifyFindings findings("signed data");
        ofd::GBT35275Validate::check("1.2.156.10197.1.501", digest, value, record, findings, certificates);
        return findings.passed();
    };

    std::vector<ofd::DecodedCertificates::Work> asks;
    ofd::DecodedCertificates unstopped;
    EXPECT_TRUE(check(UINT64_MAX, asks, unstopped));
    std::uint64_t listed = 0;
    size_t walkAsks = 0;
    for (const ofd::DecodedCertificates::Work &ask : asks) {
        EXPECT_LE(ask.listed, 256u) << "one piece of the walk";
        listed += ask.listed;
        walkAsks += ask.listed != 0 ? 1 : 0;
    }
    // The last piece may be incomplete and go unreported: 3000 is 11 pieces of 256 and 184 more,
    // so 11 full asks tell of 2816, above the 2744 required here.
    EXPECT_GE(listed, kListed - 256) << "the walk is told of what it passes";
    EXPECT_GE(walkAsks, kListed / 256);

    // Asks left from the first run would count towards the new sum and stop the check before the
    // walk began.
    asks.clear();
    ofd::DecodedCertificates stopped;
    EXPECT_FALSE(check(1, asks, stopped));
    EXPECT_TRUE(stopped.stopped());
    // back() on an empty vector is undefined, so the test must end here if nothing was asked.
    ASSERT_FALSE(asks.empty());
    EXPECT_NE(asks.back().listed, 0u) << "stopped at the first piece of the walk";
    EXPECT_EQ(std::count_if(asks.begin(), asks.end(), [](const auto &ask) { return ask.listed != 0; }), 1)
        << "and not asked again";
    EXPECT_EQ(stopped.decodes(), 1u) << "only the first certificate, read before the walk, was decoded";
}

TEST(SignedDataCheck, FindsTheSignerAmongSeveralCertificates)
{
    std::vector<Bytes> elements = signedDataElements(signedDataValue(kSignedFile, {}));
    elements.insert(elements.begin() + 3, der::contextTag(0, otherIssuersCertificate()));
    EXPECT_EQ(statusOf(rebuilt(elements)), 0) << "the signer's certificate comes second";

    std::vector<Bytes> onlyStranger = elements;
    // The stranger's certificate was put in at index 3, which moved the signer's to 4; this takes
    // the signer's away. Matching by serial number alone would now pick the stranger's.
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
    // Puts the failing signer set in front of the last element, so the value holds two sets and
    // the good one comes second.
    elements.insert(elements.end() - 1, bad.back());
    EXPECT_EQ(statusOf(rebuilt(elements)), 1) << "the first signer fails, the second would verify";
}

TEST(SignedDataCheck, ValuesThatAreNoSignedDataCannotBeChecked)
{
    std::vector<Bytes> outer = ofd::derElements(signedDataValue(kSignedFile, {}));
    EXPECT_EQ(statusOf(der::seq({der::oid("1.2.156.10197.6.1.4.2.1"), outer.at(1)})), 6) << "content type data";
    EXPECT_EQ(statusOf(der::seq({der::integer(1), der::integer(2)})), 6) << "a bare SM2 value";
    EXPECT_EQ(statusOf(Bytes{0x01, 0x02}), 6);
    // This value verifies under the two method names below, so the 6 comes from the method alone.
    EXPECT_EQ(statusOf(signedDataValue(kSignedFile, {}), "SM3"), 6) << "a digest is no signature method";
    EXPECT_EQ(statusOf(signedDataValue(kSignedFile, {}), "SM2"), 0);
    EXPECT_EQ(statusOf(signedDataValue(kSignedFile, {}), "1.2.156.10197.1.301"), 0);
}

TEST(SignedDataCheck, FailedSignatureStillDescribesTheSigner)
{
    SignFixture options;
    options.wrongMessageDigest = true;
    // The record is filled in even though the check fails, so a signer's name in it says nothing
    // about the verdict; status has to be read for that.
    ofd::SignatureStatusInfo record;
    EXPECT_FALSE(ofd::GBT35275Validate::validate("1.2.156.10197.1.501", kSignedFile,
                                                 signedDataValue(kSignedFile, options), record));
    EXPECT_EQ(record.status, 1);
    EXPECT_EQ(record.signer, "Seal Signer");
    EXPECT_EQ(record.provider, "Seal Test CA");
    EXPECT_EQ(record.signTime, options.signTime);
    EXPECT_EQ(record.version, 1u);
    // Taken from the value itself: it differs from the method passed to validate.
    EXPECT_EQ(record.signatureAlgorithm, "1.2.156.10197.1.301.1");
    EXPECT_FALSE(record.dataHash.empty());
    EXPECT_FALSE(record.signatureValue.empty());
}

TEST(SignedDataCheck, MessageDigestAttribute)
{
    // No attribute set at all is a failure even when the expected digest is empty, unlike a set
    // without a message digest, tried last.
    EXPECT_FALSE(ofd::GBT35275Validate::validatePKCS9(nullptr, {}));
    const Bytes digest(32, 0x11);
    // Identifier 1.2.840.113549.1.9.4 is the PKCS #9 message digest attribute; the 1.9.3 used
    // further down is the content type, which must not be taken for it.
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
