// The validator on signed packages made at test time: the untouched package verifies, and each tampering
// gives its own status (1 content, 3 validity, 5 certificate, 6 cannot be checked), ranked 1 > 5 > 3 > 6.

#include "SigVerify/OFDValidator.h"
#include "SignatureFixtures.h"
#include "sm2strut/SignedDataRecords.h"

#include <gtest/gtest.h>

#include <functional>

#include <QColor>
#include <QImage>

#include "TestSupport.h"

using namespace validatetest;

namespace {

// These names must equal the entries that the fixtures write. Tests change, remove or replace a
// part by name after the package is signed, so a name that misses its entry would leave the part
// under test as it was.
const char kList[] = "Doc_0/Signs/Signatures.xml";
const char kSignature[] = "Doc_0/Signs/Sign_0/Signature.xml";
const char kValue[] = "Doc_0/Signs/Sign_0/SignedValue.dat";
const char kSeal[] = "Doc_0/Signs/Sign_0/Seal.esl";
const char kPage[] = "Doc_0/Pages/Page_0/Content.xml";

// Each call loads the list again and builds a new validator, so callers get one record per
// signature in list order. A test that needs two checks of the same loaded document has to hold
// its own Signatures object, as the picture test does.
std::vector<ofd::SignatureStatusInfo> verify(const std::shared_ptr<MemoryPackage> &package)
{
    ofd::OFDValidator validator(loadSignatures(package, kList));
    return validator.executeOFDVerify();
}

// Only for packages with one signature. Another count fails the calling test without ending it;
// -100 is a status no case expects and keeps front() from being called on an empty vector.
int statusOf(const std::shared_ptr<MemoryPackage> &package)
{
    const std::vector<ofd::SignatureStatusInfo> records = verify(package);
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? -100 : records.front().status;
}

// Baseline for the seal tests: the default options give status 0, so another status elsewhere
// comes from what that case changed. Times are compared with the fixture's own options, which
// keeps the test independent of the day it runs.
TEST(SealValidation, UntouchedSealVerifiesAndDescribesItself)
{
    const SealFixture options;
    SealParts parts;
    const auto records = verify(sealPackage(options, &parts));
    ASSERT_EQ(records.size(), 1u);
    const ofd::SignatureStatusInfo &record = records.front();
    EXPECT_EQ(record.status, 0);
    // Seals are recorded as 0 and signed data as 1. A Type that is neither gives -1, and a missing
    // Type counts as a seal, as the list test further down expects.
    EXPECT_EQ(record.sigType, 0);
    EXPECT_EQ(record.signTime, options.signTime);
    EXPECT_EQ(record.sealValidStart, options.sealValidStart);
    EXPECT_EQ(record.sealValidEnd, options.sealValidEnd) << "a validity end in the future is a date, not -1";
    EXPECT_EQ(record.sealCreateDate, options.sealCreated);
    EXPECT_EQ(record.sealName, "测试印章");
    EXPECT_EQ(record.sealId, "SEAL-0001");
    EXPECT_EQ(record.sealVendorId, "MarvaneTest");
    EXPECT_EQ(record.sealVersion, 4u);
    EXPECT_EQ(record.version, 4u);
    EXPECT_EQ(record.sealType, 1u);
    EXPECT_EQ(record.sealInfoType, 1u);
    EXPECT_EQ(record.signatureAlgorithm, "1.2.156.10197.1.501");
    EXPECT_EQ(record.sealSignatureAlgorithm, "1.2.156.10197.1.501");
    // The same field holds "Seal Signer" for a version 1 seal, so the two versions fill it from
    // different places.
    EXPECT_EQ(record.signer, "Seal Maker");
    EXPECT_EQ(record.provider, "Seal Test CA") << "no ProviderName: the seal certificate's issuer";
    EXPECT_EQ(record.propertyInfo, "/Doc_0/Signs/Sign_0/Signature.xml");
    // 64 characters are a 32-byte digest written in hexadecimal, two characters for each byte.
    EXPECT_EQ(record.dataHash.size(), 64u);
    EXPECT_FALSE(record.signatureValue.empty());
    EXPECT_FALSE(record.sealSignatureValue.empty());
}

// Version 1 takes its own path through the parser, so after the untouched package the test repeats
// four of the faults in that form. The statuses must be the same ones that the tampering table
// expects for the newer form.
TEST(SealValidation, Version1SealVerifiesAndNamesItsSigner)
{
    SealFixture options;
    options.version1 = true;
    const auto records = verify(sealPackage(options));
    ASSERT_EQ(records.size(), 1u);
    const ofd::SignatureStatusInfo &record = records.front();
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(record.version, 1u);
    EXPECT_EQ(record.sealVersion, 1u);
    EXPECT_EQ(record.signTime, options.signTime) << "the text form of the signing time is read";
    EXPECT_EQ(record.sealValidEnd, options.sealValidEnd);
    EXPECT_EQ(record.signer, "Seal Signer") << "version 1: from the signed value's certificate";
    EXPECT_EQ(record.provider, "Seal Test CA");
    EXPECT_EQ(record.signatureAlgorithm, "1.2.156.10197.1.501");
    EXPECT_FALSE(record.sealSignatureValue.empty());
    EXPECT_FALSE(record.signatureValue.empty());

    // Each function changes one option of a fixture that is already switched to version 1, before
    // anything is signed.
    const std::vector<std::pair<const char *, std::function<void(SealFixture &)>>> faults = {
        {"signed by another key", [](SealFixture &o) { o.signWithOtherKey = true; }},
        {"signer not listed", [](SealFixture &o) { o.listSignerCertificate = false; }},
        {"maker's signature by another key", [](SealFixture &o) { o.makerSignsWithOtherKey = true; }},
        {"signed after the seal's validity", [](SealFixture &o) { o.sealValidEnd = o.signTime - kDay; }},
    };
    // Matched to the faults by index: the wrong signing key gives 1, the unlisted signer and the
    // wrong maker key give 5, and the late signing gives 3. Adding a fault needs a status at the
    // same position, or the loop reads past the end of this list.
    const std::vector<int> expected = {1, 5, 5, 3};
    for (size_t i = 0; i < faults.size(); ++i) {
        SealFixture faulty;
        faulty.version1 = true;
        faults[i].second(faulty);
        EXPECT_EQ(statusOf(sealPackage(faulty)), expected[i]) << "version 1, " << faults[i].first;
    }
}

// The maker's signature can cover the seal data in two encodings. The other tests use the
// fixture's default form, so this one is what keeps the second form accepted.
TEST(SealValidation, MakerSignatureOverEitherFormVerifies)
{
    SealFixture options;
    options.makerSignsSequenceForm = true;
    EXPECT_EQ(statusOf(sealPackage(options)), 0);
}

// A case can act at two moments. What options sets is in place before signing, so the signatures
// cover it and only its meaning is at fault; what change does comes after signing, so the finished
// package no longer fits what was signed.
struct Tampering {
    const char *name;
    std::function<void(SealFixture &)> options;
    std::function<void(MemoryPackage &)> change;
    int status;
};

// Every case starts from a new fixture and a new package, so faults never add up between cases.
// The cases with two faults show the ranking, and the cases that expect 0 mark differences that
// must not be reported.
TEST(SealValidation, EachTamperingGivesItsStatus)
{
    // Both functions of a case are called without a check, and calling an empty std::function
    // throws, so a case fills the side it does not use with one of these.
    const auto none = [](SealFixture &) {};
    const auto untouched = [](MemoryPackage &) {};
    const std::vector<Tampering> cases = {
        {"a changed byte in a protected part", none, [](MemoryPackage &p) { p.flipByte(kPage, 5); }, 1},
        {"a protected part removed", none, [](MemoryPackage &p) { p.remove(kPage); }, 1},
        {"a changed signature value", none, [](MemoryPackage &p) { p.flipByte(kValue, -3); }, 1},
        {"a changed seal file", none, [](MemoryPackage &p) { p.flipByte(kSeal, -3); }, 1},
        {"the seal file removed", none, [](MemoryPackage &p) { p.remove(kSeal); }, 1},
        {"the signature value file removed", none, [](MemoryPackage &p) { p.remove(kValue); }, 1},
        {"a changed signature description", none,
         [](MemoryPackage &p) { p.put(kSignature, p.text(kSignature) + " "); }, 1},
        {"signed by another key than the certificate's", [](SealFixture &o) { o.signWithOtherKey = true; },
         untouched, 1},
        {"signed before the seal's validity", [](SealFixture &o) { o.signTime = o.sealValidStart - kDay; },
         untouched, 3},
        {"signed after the seal's validity", [](SealFixture &o) { o.sealValidEnd = o.signTime - kDay; }, untouched,
         3},
        {"signed outside the signer certificate's validity",
         [](SealFixture &o) {
             // The certificate becomes valid two days ago and the signing lies five days ago, so
             // the signature is three days too early for it.
             o.signerCertFromDays = -2;
             o.signTime = now() - 5 * kDay;
         },
         untouched, 3},
        {"seal made outside the maker certificate's validity",
         [](SealFixture &o) { o.sealCreated = now() - 1000 * kDay; }, untouched, 3},
        {"signer certificate not in the seal's list", [](SealFixture &o) { o.listSignerCertificate = false; },
         untouched, 5},
        {"maker's signature by another key", [](SealFixture &o) { o.makerSignsWithOtherKey = true; }, untouched, 5},
        {"certificate fault ranks before a validity fault",
         [](SealFixture &o) {
             // Alone, the unlisted certificate gives 5 and the early signing gives 3. Together
             // they must give 5, although 3 is the smaller number.
             o.listSignerCertificate = false;
             o.signTime = o.sealValidStart - kDay;
         },
         untouched, 5},
        {"content fault ranks before a certificate fault", [](SealFixture &o) { o.listSignerCertificate = false; },
         [](MemoryPackage &p) { p.flipByte(kPage, 5); }, 1},
        {"a check method the system does not know", [](SealFixture &o) { o.checkMethod = "1.2.156.10197.1.401.2"; },
         untouched, 6},
        {"a check method written in lower case", [](SealFixture &o) { o.checkMethod = "sm3"; }, untouched, 6},
        {"a signature method that is not SM2", [](SealFixture &o) { o.signatureMethod = "1.2.840.10045.4.3.2"; },
         untouched, 0},
        {"an empty protected part, signed empty", [](SealFixture &o) { o.contentText.clear(); }, untouched, 0},
        {"an empty protected part that was not empty when signed", none,
         [](MemoryPackage &p) { p.put(kPage, std::string()); }, 1},
    };
    for (const Tampering &c : cases) {
        SealFixture options;
        c.options(options);
        // Signing happens in this call, so the options have to be applied before it and the change
        // after it.
        auto package = sealPackage(options);
        c.change(*package);
        EXPECT_EQ(statusOf(package), c.status) << c.name;
    }
}

// Each time check names what it found, so that the user can be told a seal made before its maker's
// certificate from one used after it expired.
TEST(SealValidation, EachTimeCheckNamesItsFinding)
{
    using F = ofd::SignatureFinding;
    // There is no package change here, because a wrong date has to be signed as it stands. Editing
    // it afterwards would be a content fault with status 1 and hide the time check.
    struct Case {
        const char *name;
        std::function<void(SealFixture &)> options;
        F::Check check;
    };
    // Each case may break one time check only, since the loop demands exactly one finding. A new
    // case has to keep its other dates inside their ranges.
    const std::vector<Case> cases = {
        {"signed before the seal's validity", [](SealFixture &o) { o.signTime = o.sealValidStart - kDay; },
         F::SignedBeforeSealValidity},
        {"signed after the seal's validity", [](SealFixture &o) { o.sealValidEnd = o.signTime - kDay; },
         F::SignedAfterSealValidity},
        {"signed before the signer certificate",
         [](SealFixture &o) {
             // These are the dates of the tampering case above. There status 3 was enough; here
             // the finding must also say which end of the certificate's validity was missed.
             o.signerCertFromDays = -2;
             o.signTime = now() - 5 * kDay;
         },
         F::SignedBeforeSignerCertificate},
        {"signed after the signer certificate",
         [](SealFixture &o) {
             // The certificate is valid from twenty to three days ago. The signing time is left
             // alone, so the case relies on the fixture's default being later than three days ago.
             o.signerCertFromDays = -20;
             o.signerCertToDays = -3;
         },
         F::SignedAfterSignerCertificate},
        {"seal made before the maker certificate (one day, as real seals of one maker)",
         [](SealFixture &o) {
             // The maker's certificate starts thirty days ago and the seal was made thirty-one
             // days ago, so one day is enough to be reported.
             o.makerCertFromDays = -30;
             o.sealCreated = now() - 31 * kDay;
         },
         F::SealMadeBeforeMakerCertificate},
        {"seal made after the maker certificate",
         [](SealFixture &o) {
             // The mirror case: the certificate ended twelve days ago and the seal was made eleven
             // days ago, one day too late.
             o.makerCertToDays = -12;
             o.sealCreated = now() - 11 * kDay;
         },
         F::SealMadeAfterMakerCertificate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SealFixture options;
        c.options(options);
        const std::vector<ofd::SignatureStatusInfo> records = verify(sealPackage(options));
        // The lines below index the record and its finding, so a wrong count has to end the test
        // here instead of reading past the end.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].status, 3);
        ASSERT_EQ(records[0].findings.size(), 1u);
        EXPECT_EQ(records[0].findings[0].check, c.check);
        EXPECT_EQ(records[0].findings[0].status, 3);
        EXPECT_FALSE(records[0].findings[0].reason.empty());
    }
    // The opposite case: checks that pass must leave no entry, or a reader of the findings could
    // not tell a fault from a success.
    const std::vector<ofd::SignatureStatusInfo> untouched = verify(sealPackage());
    ASSERT_EQ(untouched.size(), 1u);
    EXPECT_TRUE(untouched[0].findings.empty());
}

// A record carries every check that failed, not only the one its status ranks first.
TEST(SealValidation, EveryFailedCheckReachesTheRecord)
{
    using F = ofd::SignatureFinding;
    // Three independent faults in one package: the early signing (3) and the unlisted certificate
    // (5) are set before signing, and the flipped page byte (1) comes after it.
    SealFixture options;
    options.listSignerCertificate = false;
    options.signTime = options.sealValidStart - kDay;
    auto package = sealPackage(options);
    package->flipByte(kPage, 5);
    const std::vector<ofd::SignatureStatusInfo> records = verify(package);
    ASSERT_EQ(records.size(), 1u);
    // Of 1, 5 and 3, the content fault ranks first and becomes the status of the record.
    EXPECT_EQ(records[0].status, 1);
    std::vector<F::Check> checks;
    for (const ofd::SignatureFinding &finding : records[0].findings)
        checks.push_back(finding.check);
    // Comparing whole vectors also fixes the order and rules out extra entries. For these three
    // faults the findings come in rank order: content, certificate, validity.
    EXPECT_EQ(checks, (std::vector<F::Check>{F::ContentDigest, F::SignerCertificate, F::SignedBeforeSealValidity}));
}

// The check keeps the seal's picture as the seal carries it and draws nothing; a picture that is an OFD
// package is drawn when first shown, and every later check of the same open document hands out that same
// picture, so it is drawn once per seal.
TEST(SealValidation, SealPictureIsDrawnWhenShownOncePerSeal)
{
    // These bytes begin like an image but cannot be decoded. The record must still hand them out
    // unchanged, and only the request for an image comes back empty.
    SealFixture plain;
    plain.pictureData = "GIF89a-bytes";
    std::vector<ofd::SignatureStatusInfo> records = verify(sealPackage(plain));
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].sealPicture);
    EXPECT_EQ(std::string(records[0].sealPicture->bytes().begin(), records[0].sealPicture->bytes().end()),
              "GIF89a-bytes");
    EXPECT_TRUE(records[0].sealPicture->image().isNull()) << "bytes no image reader takes give no picture";

    // A 40 x 40 mm page with a red square filling its middle.
    const std::string page =
        marvane::test::buildZip({{"OFD.xml", "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:DocBody>"
                              "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>"},
                  {"Doc_0/Document.xml",
                   "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData><ofd:MaxUnitID>9"
                   "</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 40 40</ofd:PhysicalBox></ofd:PageArea>"
                   "</ofd:CommonData><ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                   "</ofd:Pages></ofd:Document>"},
                  {"Doc_0/Pages/Page_0/Content.xml",
                   "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content><ofd:Layer ID=\"2\">"
                   "<ofd:PathObject ID=\"3\" Boundary=\"10 10 20 20\" Fill=\"true\" Stroke=\"false\">"
                   "<ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C"
                   "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>"}});
    SealFixture drawn;
    drawn.pictureType = "ofd";
    drawn.pictureData = page;
    const auto package = sealPackage(drawn);
    // Loaded once and kept, because the drawn picture is shared between checks of the same loaded
    // document. Calling verify() twice would load the list twice and could not show the sharing.
    const std::shared_ptr<ofd::Signatures> signatures = loadSignatures(package, kList);
    ofd::OFDValidator validator(signatures);
    records = validator.executeOFDVerify();
    ASSERT_EQ(records.size(), 1u);
    const std::shared_ptr<const ofd::SealPicture> picture = records[0].sealPicture;
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->isPackage());
    EXPECT_EQ(std::string(picture->bytes().begin(), picture->bytes().end()), page);
    // This has to come before the call of image() below, which does the drawing; afterwards the
    // flag would be true and prove nothing.
    EXPECT_FALSE(picture->isMade()) << "the check draws nothing";

    const QImage image = picture->image();
    ASSERT_FALSE(image.isNull());
    // The size is fixed by the class and does not follow the page, which is 40 mm on each side.
    EXPECT_EQ(image.size(), QSize(ofd::SealPicture::kDrawnSide, ofd::SealPicture::kDrawnSide));
    // The square covers 10 to 30 mm in both directions, so the centre at 20 mm lies inside it. The
    // limits ask for a clear red, not for an exact 255, 0, 0.
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    // The margin is a quarter of the side, so pixel 2 lies outside the square for any side above 8
    // pixels. A transparent background passes by its alpha, and a white one because red minus
    // green is 0.
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_TRUE(corner.alpha() < 50 || corner.red() - corner.green() < 60) << "outside the square nothing is red";

    // The next check of the same document hands out the picture already drawn.
    const std::vector<ofd::SignatureStatusInfo> again = ofd::OFDValidator(signatures).executeOFDVerify();
    ASSERT_EQ(again.size(), 1u);
    // Shared pointers compare by address, so this shows that it is the same object and not an
    // equal copy drawn a second time.
    EXPECT_EQ(again[0].sealPicture, picture);
    EXPECT_TRUE(again[0].sealPicture->isMade());
}

// Two signatures whose descriptions name files of the same names (Seal.esl, SignedValue.dat), written beside
// the description or from the package root: each signature checks its own files, and a change to one
// signature's files fails that signature only.
TEST(SealValidation, EachSignatureReadsTheFilesOfItsOwnFolder)
{
    // The statuses stand in list order, one for each signature, so {0, 1} means that only the
    // second signature fails.
    struct Case {
        const char *name;
        const char *altered;  // the entry whose last byte is flipped; none when null
        std::vector<int> statuses;
    };
    const Case cases[] = {
        {"untouched", nullptr, {0, 0}},
        {"second value altered", "Doc_0/Signs/Sign_1/SignedValue.dat", {0, 1}},
        {"first value altered", "Doc_0/Signs/Sign_0/SignedValue.dat", {1, 0}},
        {"second seal file altered", "Doc_0/Signs/Sign_1/Seal.esl", {0, 1}},
    };
    // Both ways of writing a location are run, because equal file names could be mixed up
    // differently when they are resolved against the description's folder than when they start at
    // the root.
    for (const bool relative : {true, false}) {
        SealFixture options;
        options.relativeLocations = relative;
        // Signed once for each form of location, with two signatures; the cases below work on
        // copies of it.
        const auto signedPackage = sealPackage(options, nullptr, 2);
        // Makes sure that the fixture did what was asked: the absolute path must be missing from
        // the second description exactly when relative locations were chosen. Otherwise both
        // rounds could test the same form unnoticed.
        ASSERT_EQ(signedPackage->text("Doc_0/Signs/Sign_1/Signature.xml").find("/Doc_0/Signs/Sign_1/SignedValue.dat") ==
                      std::string::npos,
                  relative);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (relative ? ", relative locations" : ", absolute locations"));
            // The flip changes the package itself, so each case needs its own copy; without it the
            // second case's damage would still be there in the third.
            auto package = std::make_shared<MemoryPackage>(*signedPackage);
            if (c.altered != nullptr)
                package->flipByte(c.altered, -1);
            std::vector<int> statuses;
            for (const ofd::SignatureStatusInfo &record : verify(package))
                statuses.push_back(record.status);
            EXPECT_EQ(statuses, c.statuses);
        }
    }
}

// Two content faults at once, a foreign signing key and a missing page. Neither may stop the seal
// from being read, since a user still needs to see whose seal failed and when it was applied.
TEST(SealValidation, FailedRecordsKeepTheSealsDescription)
{
    SealFixture options;
    options.signWithOtherKey = true;
    auto package = sealPackage(options);
    package->remove(kPage);
    const auto records = verify(package);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].status, 1);
    EXPECT_EQ(records[0].sealName, "测试印章");
    EXPECT_EQ(records[0].signer, "Seal Maker");
    EXPECT_EQ(records[0].signTime, options.signTime);
}

TEST(SealValidation, ValueThatIsNoSealCannotBeChecked)
{
    // The replacement is well-formed DER, a sequence of two integers, so it gets past decoding and
    // fails only because its structure is neither of the known ones.
    auto package = sealPackage();
    package->put(kValue, sealtest::der::seq({sealtest::der::integer(1), sealtest::der::integer(2)}));
    package->remove(kSeal);
    const auto records = verify(package);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].status, 1) << "the removed seal file is a protected part";

    // The same value with the seal file left in place. Nothing outranks the 6 now, while in the
    // first half the removed file's 1 came before it.
    auto intact = sealPackage();
    intact->put(kValue, sealtest::der::seq({sealtest::der::integer(1), sealtest::der::integer(2)}));
    EXPECT_EQ(statusOf(intact), 6) << "the value is neither a seal nor signed data";
}

// Baseline for the signed-data tests. The record is the same type as for seals, so the fields that
// describe a seal must stay at their empty values.
TEST(SignValidation, UntouchedSignedDataVerifies)
{
    const SignFixture options;
    const auto records = verify(signPackage(options));
    ASSERT_EQ(records.size(), 1u);
    const ofd::SignatureStatusInfo &record = records.front();
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(record.sigType, 1);
    EXPECT_EQ(record.signer, "Seal Signer");
    EXPECT_EQ(record.provider, "Marvane Signer") << "ProviderName wins over the certificate's issuer";
    EXPECT_EQ(record.signTime, options.signTime);
    EXPECT_EQ(record.version, 1u);
    EXPECT_EQ(record.signatureAlgorithm, "1.2.156.10197.1.301.1");
    EXPECT_EQ(record.sealSignatureAlgorithm, "1.2.156.10197.1.301.1");
    EXPECT_EQ(record.dataHash.size(), 64u);
    // 31 is the DER tag of a SET in hexadecimal, so the recorded value begins with an encoded set
    // and not with the bare signature bytes.
    EXPECT_EQ(record.signatureValue.substr(0, 2), "31");
    EXPECT_TRUE(record.sealName.empty());
    EXPECT_EQ(record.sealValidEnd, 0);
}

// Works like the seal table's case: options act before signing, change acts on the finished
// package, and status is what the validator must then report.
struct SignCase {
    const char *name;
    std::function<void(SignFixture &)> options;
    std::function<void(MemoryPackage &)> change;
    int status;
};

TEST(SignValidation, EachFaultGivesItsStatus)
{
    const auto untouched = [](MemoryPackage &) {};
    // The first three cases concern content carried inside the signed data: the digest is accepted
    // raw or in Base64, and anything else is a content fault. A missing signing time is no fault
    // either.
    const std::vector<SignCase> cases = {
        {"inner content is the digest", [](SignFixture &o) { o.innerContent = "raw"; }, untouched, 0},
        {"inner content is the digest in Base64", [](SignFixture &o) { o.innerContent = "base64"; }, untouched, 0},
        {"inner content is something else", [](SignFixture &o) { o.innerContent = "other"; }, untouched, 1},
        {"no signing time", [](SignFixture &o) { o.withSigningTime = false; }, untouched, 0},
        {"signed message digest differs", [](SignFixture &o) { o.wrongMessageDigest = true; }, untouched, 1},
        {"signed by another key", [](SignFixture &o) { o.signWithOtherKey = true; }, untouched, 1},
        {"signer certificate missing", [](SignFixture &o) { o.includeCertificate = false; }, untouched, 5},
        {"signed outside the certificate's validity",
         [](SignFixture &o) {
             o.signerCertFromDays = -2;
             o.signTime = now() - 5 * kDay;
         },
         untouched, 3},
        {"signature method not known", [](SignFixture &o) { o.signatureMethod = "1.2.840.113549.1.1.11"; },
         untouched, 6},
        {"a protected part changed", [](SignFixture &) {}, [](MemoryPackage &p) { p.flipByte(kPage, 3); }, 1},
        {"the description changed after signing", [](SignFixture &) {},
         [](MemoryPackage &p) { p.put(kSignature, p.text(kSignature) + "\n"); }, 1},
        {"a seal where signed data belongs", [](SignFixture &) {},
         [](MemoryPackage &p) {
             // The value comes from a separate seal package that is built only to fill parts, so
             // its return value is dropped. A real seal in the wrong place gives 1, unlike the 6
             // for a value that is neither kind.
             SealParts parts;
             sealPackage({}, &parts);
             p.put(kValue, parts.signedValue);
         },
         1},
    };
    for (const SignCase &c : cases) {
        SignFixture options;
        c.options(options);
        auto package = signPackage(options);
        c.change(*package);
        EXPECT_EQ(statusOf(package), c.status) << c.name;
    }
}

// Three entries replace the list: a seal, an unknown Type that names the same description, and one
// without a Type whose description does not exist. A bad entry must keep its place, because
// callers match records to signatures by position.
TEST(Validation, EverySignatureOfTheListGetsARecordInOrder)
{
    auto package = sealPackage();
    package->put(kList, std::string("<ofd:Signatures xmlns:ofd=\"x\"><ofd:Signature ID=\"1\" Type=\"Seal\" "
                                    "BaseLoc=\"/Doc_0/Signs/Sign_0/Signature.xml\"/><ofd:Signature ID=\"2\" "
                                    "Type=\"Odd\" BaseLoc=\"/Doc_0/Signs/Sign_0/Signature.xml\"/>"
                                    "<ofd:Signature ID=\"3\" BaseLoc=\"/Doc_0/Signs/Sign_9/Signature.xml\"/>"
                                    "</ofd:Signatures>"));
    package->flipByte(kPage, 2);
    const auto records = verify(package);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].status, 1);
    EXPECT_EQ(records[0].sigType, 0);
    EXPECT_EQ(records[1].status, 1);
    EXPECT_EQ(records[1].sigType, -1);
    EXPECT_EQ(records[2].status, 1) << "a missing description file is a failed signature, not a missing one";
    EXPECT_EQ(records[2].sigType, 0);
}

// Nothing to check can reach the validator in two ways, as a package without a signature list and
// as a null pointer. Both must end in an empty result.
TEST(Validation, PackageWithoutSignaturesGivesNoRecord)
{
    auto package = std::make_shared<MemoryPackage>();
    package->put("OFD.xml", std::string("<ofd:OFD xmlns:ofd=\"x\"/>"));
    EXPECT_TRUE(verify(package).empty());
    ofd::OFDValidator empty(std::shared_ptr<const ofd::Signatures>{});
    EXPECT_TRUE(empty.executeOFDVerify().empty());
}

// Where the bytes a signed-data signer covers begin: its issuer and serial number (its version is not
// signed); every byte from there to the end is part of the signer's information.
size_t firstSignedByteOfSigner(const Bytes &value)
{
    // Steps down through the nesting: element 1 of the outer sequence is the wrapper after the
    // content type, its element 0 is the signed data, and that one's fields are returned. The
    // sizes below work only because each element comes back with its own header.
    const std::vector<Bytes> signedData = ofd::derElements(ofd::derElements(ofd::derElements(value).at(1)).at(0));
    // The signer set is the last field and nothing follows it in the value, so its start can be
    // counted back from the end.
    const Bytes &signerSet = signedData.back();
    const Bytes signerInfo = ofd::derElements(signerSet).at(0);
    const std::vector<Bytes> fields = ofd::derElements(signerInfo);
    // DER headers vary in length. Adding up the fields gives the content length, and what is left
    // of the sequence is its header.
    size_t fieldBytes = 0;
    for (const Bytes &field : fields)
        fieldBytes += field.size();
    const size_t setStart = value.size() - signerSet.size();
    const size_t setHeader = signerSet.size() - signerInfo.size();
    const size_t sequenceHeader = signerInfo.size() - fieldBytes;
    // With a value of 1000 bytes, a set of 300, signer information of 296, fields of 292 in total
    // and a version of 3, this is 700 + 4 + 4 + 3 = 711.
    return setStart + setHeader + sequenceHeader + fields.at(0).size();
}

// Every changed or cut byte that a signature covers makes it fail, and no damage crashes the validator. A
// seal signature covers its whole value; signed data covers its signer information (the certificates it
// carries are not signed by the signer: without a trust anchor their identity is not judged).
TEST(Validation, DamagedValuesNeverVerify)
{
    SealFixture version1;
    version1.version1 = true;
    // 4 is the default seal, 1 the version 1 seal and 0 signed data.
    for (const int kind : {4, 1, 0}) {
        const bool seal = kind != 0;
        const auto original = kind == 4 ? sealPackage() : kind == 1 ? sealPackage(version1) : signPackage();
        const Bytes value = original->get(kValue);
        // The undamaged value has to verify first, or a failure after the damage would say nothing
        // about the damage.
        ASSERT_EQ(statusOf(original), 0);
        const std::vector<Bytes> outer = ofd::derElements(value);
        const size_t covered = seal ? 0 : firstSignedByteOfSigner(value);
        // Every fifth byte is tried, since each position costs two full checks.
        for (size_t at = 0; at < value.size(); at += 5) {
            auto flipped = std::make_shared<MemoryPackage>(*original);
            flipped->flipByte(kValue, static_cast<long>(at));
            // The check runs for bytes outside the covered range too. Their status is left open,
            // but the validator must survive them and still return one record.
            const int status = statusOf(flipped);
            if (at >= covered)
                EXPECT_NE(status, 0) << (seal ? "seal" : "signed data") << " value (" << kind << "), bit flipped at " << at;
            auto cut = std::make_shared<MemoryPackage>(*original);
            // Keeps the first bytes only, and at position 0 the value is empty. A shortened value
            // must fail wherever it is cut, so the covered range plays no part here.
            cut->put(kValue, Bytes(value.begin(), value.begin() + static_cast<long>(at)));
            EXPECT_NE(statusOf(cut), 0) << (seal ? "seal" : "signed data") << " value (" << kind << ") cut at " << at;
        }
    }
}

// The log has to be started before the check runs, or its message is not there to read. The
// comparison covers the ID, path, status and reason together, so rewording the message means
// changing this text as well.
TEST(Validation, FailuresAreLoggedWithTheSignatureAndTheReason)
{
    sealtest::startEngineLog();
    auto package = sealPackage();
    package->flipByte(kPage, 5);
    verify(package);
    EXPECT_NE(sealtest::loggedText().find("signature check ID=1 /Doc_0/Signs/Sign_0/Signature.xml failed (1): the "
                                          "protected file /Doc_0/Pages/Page_0/Content.xml changed after signing"),
              std::string::npos);
}

}  // namespace
