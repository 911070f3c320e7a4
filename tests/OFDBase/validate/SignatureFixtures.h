#pragma once
// Signed OFD packages made at test time: SM2 keys and certificates from OpenSSL, a version 4 seal and its
// signed value, or a Sign-type GB/T 35275 signed data, assembled in DER over a small package. Options
// change one thing at a time so each tampering can be tested alone.

#include "SealTestSupport.h"
#include "ValidateTestSupport.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace validatetest {

// Seconds since the epoch as a GeneralizedTime text ("20240501083000Z").
std::string generalizedTimeText(std::int64_t seconds);
std::int64_t now();

constexpr std::int64_t kDay = 86400;

struct SealFixture {
    std::int64_t signTime = now() - 3600;
    std::int64_t sealCreated = now() - 10 * kDay;
    std::int64_t sealValidStart = now() - 10 * kDay;
    std::int64_t sealValidEnd = now() + 100 * kDay;
    long signerCertFromDays = -20;
    long signerCertToDays = 365;
    long makerCertFromDays = -400;
    long makerCertToDays = 365;
    std::string pictureType = "PNG";      // the seal picture's format text and bytes
    std::string pictureData = "picture";
    bool listSignerCertificate = true;    // the seal's certificate list holds the signer's certificate
    bool signWithOtherKey = false;        // the signer's signature is made by a key the certificate does not name
    bool makerSignsWithOtherKey = false;  // the maker's signature is made by another key
    bool makerSignsSequenceForm = false;  // maker signs SEQUENCE { seal information, certificate, algorithm }
    bool version1 = false;                // a version 1 seal and signed value (maker signs the SEQUENCE form)
    std::string checkMethod = "1.2.156.10197.1.401";
    std::string signatureMethod = "1.2.156.10197.1.501";
    std::string contentText = "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"/>";
    bool relativeLocations = false;       // the description names its seal and value files beside itself
    bool sameCertificates = false;        // every signature has the first one's keys and certificates
    bool sameSeal = false;                // every signature carries the first one's seal (and its keys)
    std::vector<std::pair<std::string, Bytes>> moreParts;  // further package parts
    std::vector<std::string> moreReferences;  // further protected files, after the usual ones (may repeat)
};

struct SignFixture {
    std::int64_t signTime = now() - 3600;
    bool withSigningTime = true;
    long signerCertFromDays = -20;
    long signerCertToDays = 365;
    bool includeCertificate = true;
    bool signWithOtherKey = false;
    bool wrongMessageDigest = false;
    std::string innerContent;  // "" none, "raw" the digest, "base64" the digest as Base64 text, "other"
    std::string signatureMethod = "1.2.156.10197.1.501";
    int otherCertificates = 0;  // distinct certificates of another serial number, listed before the signer's
};

// The seal of a fixture on its own (the DER a Seal.esl holds), and the signed value built around it.
struct SealParts {
    Bytes seal;
    Bytes signedValue;
    Bytes signerCertificate;
    Bytes makerCertificate;
};

// A package with Seal-type signatures (Doc_0/Signs/Sign_0, Sign_1, ...; one by default, each with keys, seal
// and value of its own) over OFD.xml, Document.xml and the page. `parts` receives the first one's.
std::shared_ptr<MemoryPackage> sealPackage(const SealFixture &options = {}, SealParts *parts = nullptr,
                                           int signatures = 1);
// A package with one Sign-type signature whose value is GB/T 35275 signed data.
std::shared_ptr<MemoryPackage> signPackage(const SignFixture &options = {});

// The GB/T 35275 signed value of `signedFile` made as the options say.
Bytes signedDataValue(const Bytes &signedFile, const SignFixture &options);

// Bytes that do not deflate.
std::string noise(std::size_t bytes, std::uint32_t seed);

// Where the junk signatures' parts lie: kHeavyPart, their number and ".bin".
constexpr char kHeavyPart[] = "Doc_0/Res/heavy_";

// What is added to tests/corpus/ofd/two_seals.ofd (verdicts 1 and 0) before it is zipped again: page 1's
// content changed by one blank, and heavy (junk) signatures listed before or after the seals. Each heavy
// signature's references name parts of its own (noise, which does not deflate, or zeros) and its signed value
// is the second seal's, unless it has one of its own with a stamp on page 1 (zeros, which hold no seal, or a seal
// that does not verify with a picture of its own); it may stamp page 1 with the second seal's value too; its
// description may end with blanks.
struct TwoSealsEdit {
    bool pageChanged = false;
    int heavy = 0;
    bool heavyFirst = true;
    int partsEach = 3;
    std::uint64_t partBytes = std::uint64_t(1) << 20;
    bool zeros = false;
    std::size_t descriptionBlanks = 0;
    std::uint64_t stampedValueBytes = 0;  // not 0: each heavy signature stamps page 1 with a value of these zeros
    // Not empty: each heavy signature stamps page 1 with a seal of its own whose picture, of this type, is these
    // bytes followed by the signature's number.
    std::string stampedPicture;
    std::string stampedPictureType = "PNG";
    bool stampedWithSecondSeal = false;  // each heavy signature stamps page 1 with the second seal's value
};
// `heavy` junk signatures listed first (or last), each naming one part of `partBytes` zeros of its own, each
// description ending with `blanks` blanks.
TwoSealsEdit junkOfZeros(int heavy, std::uint64_t partBytes, std::size_t blanks = 0, bool first = true);
// The edited package as zip bytes.
std::string twoSealsZip(const TwoSealsEdit &edit);

}  // namespace validatetest
