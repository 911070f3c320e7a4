// Certificates, names, keys, the SM3 digest, the OpenSSL start-up and the digest factory with its
// algorithm objects. SM2 keys and certificates are made with OpenSSL at test time.

#include "SealTestSupport.h"

#include "common/ASN1Sequence.h"
#include "common/Certificate.h"
#include "common/DecodedCertificates.h"
#include "common/EvpKey.h"
#include "common/OpenSSLInitializer.h"
#include "common/SM3.h"
#include "common/VerifiedSignatures.h"
#include "common/X500Name.h"
#include "sm2strut/EncrDigestFactory.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <openssl/core_names.h>

#include <algorithm>

#include <fstream>

using namespace ofd;
using sealtest::Bytes;
using sealtest::hex;
using sealtest::toHex;

namespace {

// Both constants are upper-case hex without spaces, so that they can be compared as text with
// toHex and also turned into bytes with hex; 64 digits stand for the 32 bytes of an SM3 digest.
const char kSm3OfEmpty[] = "1AB21D8355CFA17F8E61194831E81A8F22BEC8C728FEFB747ED035EB5082AA2B";
const char kSm3OfAbc[] = "66C7F0F462EEEDD9D1F2D46BDC10E4E24167C4875CF2F7A2297DA02B8F4BA8E0";

// Only the characters of the string are copied, without a terminator, so bytesOf("abc") is three
// bytes and a digest of it is the digest of "abc" itself.
Bytes bytesOf(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

// The caller owns the object it gets, and an unknown name gives null, so a test has to know the
// name is a good one, or check the result, before it uses the object.
std::unique_ptr<EncrDigest> lookUp(const std::string &name)
{
    return EncrDigestFactory::getInstance()->getSignatureAlgorithm(name);
}

// The DER of a Name with the given entries (short name, value).
Bytes nameDer(const std::vector<std::pair<const char *, const char *>> &entries)
{
    X509_NAME *name = X509_NAME_new();
    // The length -1 tells OpenSSL to measure the text itself. The position -1 with the set flag 0
    // appends the entry as a separate part at the end, so the order of the vector is the order in
    // the name: C then O reads "/C=CN/O=Test".
    for (const auto &[field, value] : entries)
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(value), -1, -1,
                                   0);
    // The encoding is a copy, so the name can be freed before the bytes are returned.
    const Bytes bytes = sealtest::encodeWith(i2d_X509_NAME, name);
    X509_NAME_free(name);
    return bytes;
}

// The length comes from the ASN.1 string and not from a terminator, because DER and signatures may
// hold zero bytes anywhere.
Bytes stringBytes(const ASN1_STRING *value)
{
    return Bytes(value->data, value->data + value->length);
}

}  // namespace

TEST(Certificate, ReadsTheCorpusCertificateFromPem)
{
    const std::string path = marvane::test::corpusPath("ses/sign_cert.pem").toStdString();
    // The braces matter: with round brackets this line would declare a function taking a parameter
    // called path, not create a certificate. Naming the path type also picks the constructor that
    // reads a file over the one that takes DER bytes.
    Certificate certificate{std::filesystem::path(path)};
    ASSERT_TRUE(certificate.isLoaded());
    EXPECT_EQ(certificate.getSubject(), "/C=CN/O=OFD R&W/ST=Zhejiang/L=Hangzhou/CN=Test Certificate");
    EXPECT_EQ(certificate.getIssuer(),
              "/C=CN/O=OFD R&W/ST=Zhejiang/L=Hangzhou/CN=OFD Reader and WriterROOT Certificate");
    // The leading zero is part of the expected text: the serial number is six bytes, written as
    // twelve digits.
    EXPECT_EQ(certificate.getSerialNumber(), "017AF20E3374");
    // This is the version as people write it; X.509 encodes version 3 as the number 2.
    EXPECT_EQ(certificate.getVersion(), "3");
    EXPECT_EQ(certificate.getStartDate(), "Jul 29 11:37:34 2021 GMT");
    EXPECT_EQ(certificate.getEndDate(), "Jul 29 11:37:34 2023 GMT");
    EXPECT_EQ(certificate.getSignerName(), "Test Certificate");
    EXPECT_EQ(certificate.getSignatureProvider(), "OFD R&W");
    // The sign date of a certificate is the start of its validity, not a separate field.
    EXPECT_EQ(certificate.getSignDate(), certificate.getStartDate());
    auto key = certificate.getPublicKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->getKeyLength(), 256);
    EXPECT_NE(key->toPEM().find("BEGIN PUBLIC KEY"), std::string::npos);

    // The DER form reads to the same certificate.
    const Bytes der = certificate.getEncoded();
    Certificate fromDer(der);
    EXPECT_EQ(fromDer.getSubject(), certificate.getSubject());
    EXPECT_EQ(fromDer.getOriginalData(), der);
    const std::string summary = certificate.toString();
    // rfind with position 0 can match only at the very start, so this is a prefix test; any other
    // beginning gives npos and not 0.
    EXPECT_EQ(summary.rfind("Version: 3\nSerialNumber: 017AF20E3374\nIssuerDN: /C=CN/O=OFD R&W", 0), 0u) << summary;
    EXPECT_NE(summary.find("Public Key: EC Public Key []\nSignature Algorithm: SM2-SM3\n"), std::string::npos)
        << summary;
}

TEST(Certificate, WithoutACertificateEverythingIsEmpty)
{
    // Three ways to be no certificate: no bytes, a well-formed SEQUENCE that holds only the
    // INTEGER 1, and a value whose length byte promises two bytes where just one follows. The
    // constructor must take them without throwing and leave an object whose getters still answer.
    for (const Bytes &bytes : {Bytes{}, hex("30 03 02 01 01"), hex("01 02 03")}) {
        Certificate certificate(bytes);
        EXPECT_FALSE(certificate.isLoaded());
        EXPECT_EQ(certificate.getIssuer(), "");
        EXPECT_EQ(certificate.getSubject(), "");
        EXPECT_EQ(certificate.getSerialNumber(), "");
        EXPECT_EQ(certificate.getPublicKey(), nullptr);
        EXPECT_TRUE(certificate.getEncoded().empty());
        EXPECT_EQ(certificate.getStartDate(), "");
        EXPECT_EQ(certificate.getSignatureProvider(), "");
        // The input is not kept when it fails to decode, so this is empty even for the two cases
        // that were given bytes.
        EXPECT_TRUE(certificate.getOriginalData().empty());
        EXPECT_FALSE(certificate.verifyCertificate(nullptr));
        EXPECT_EQ(certificate.toString(), "Certificate: [No certificate loaded]");
    }
}

TEST(Certificate, UnreadableFilesAreLogged)
{
    // The log is started before the first load, since the messages looked for at the end are
    // written while the certificates are being constructed.
    sealtest::startEngineLog();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path missing = dir.path().toStdString() + "/missing.pem";
    Certificate none{missing};
    EXPECT_FALSE(none.isLoaded());
    const std::filesystem::path garbage = dir.path().toStdString() + "/garbage.pem";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
    // text is on disk before the certificate reads the file.
    std::ofstream(garbage) << "not a certificate";
    Certificate unreadable{garbage};
    EXPECT_FALSE(unreadable.isLoaded());
    const std::string log = sealtest::loggedText();
    EXPECT_NE(log.find("Unable to open file: " + missing.string()), std::string::npos) << log;
    EXPECT_NE(log.find("Unable to read certificate: "), std::string::npos) << log;
}

TEST(Certificate, SerialNumbersAreTwoDigitsPerByte)
{
    auto key = sealtest::generateSm2Key();
    // 200 is the case with a catch: DER stores it as 00 C8, because a lone C8 would read as a
    // negative INTEGER, yet the text must be "C8" without the sign byte. 1 needs its leading zero,
    // and 4096 is 0x1000, two bytes with a zero one at the end.
    for (const auto &[serial, text] : std::vector<std::pair<long, std::string>>{{1, "01"}, {200, "C8"}, {4096, "1000"}}) {
        sealtest::CertificateRequest request;
        request.serial = serial;
        // The first key is the one the certificate carries and the second is the one that signs
        // it; the same key twice makes it self-signed.
        Certificate certificate(sealtest::makeCertificate(key.get(), key.get(), request));
        EXPECT_EQ(certificate.getSerialNumber(), text) << serial;
    }
}

TEST(Certificate, VerifiesAgainstItsSm2Issuer)
{
    auto caKey = sealtest::generateSm2Key();
    auto signerKey = sealtest::generateSm2Key();
    sealtest::CertificateRequest caRequest;
    // The authority takes as its subject the name that requests use for the issuer by default. The
    // signer below is made with a default request, so its issuer text matches this subject.
    caRequest.subjectCommonName = caRequest.issuerCommonName;
    caRequest.subjectOrganisation = caRequest.issuerOrganisation;
    caRequest.authority = true;
    Certificate authority(sealtest::makeCertificate(caKey.get(), caKey.get(), caRequest));
    Certificate signer(sealtest::makeCertificate(signerKey.get(), caKey.get()));
    ASSERT_TRUE(authority.isLoaded());
    ASSERT_TRUE(signer.isLoaded());
    EXPECT_EQ(signer.getIssuer(), authority.getSubject());
    EXPECT_TRUE(signer.verifyCertificate(authority.get()));

    auto otherKey = sealtest::generateSm2Key();
    // The names are those of the real authority and only the key differs, so a check that compared
    // names alone would accept this certificate.
    Certificate impostor(sealtest::makeCertificate(otherKey.get(), otherKey.get(), caRequest));
    EXPECT_FALSE(signer.verifyCertificate(impostor.get())) << "same name, another key";
}

// The certificates one check keeps are charged and bounded: past the bound a certificate is decoded for its
// ask alone, and asked again decodes again; each decode asks the stop first, and once it says so nothing more
// is decoded and asks get a certificate that is not loaded.
TEST(DecodedCertificates, KeepsWithinItsBoundAndStopsDecodingWhenTold)
{
    auto key = sealtest::generateSm2Key();
    const Bytes der = sealtest::makeCertificate(key.get(), key.get());
    // Copies that differ in the last byte of their signature: each decodes, each its own.
    const auto copy = [&der](size_t index) {
        // The low byte of the index goes into the last byte, and its higher part changes the byte
        // before it. Indexes 44 and 300 both end in 0x2C, but the byte before is XORed with 1 for
        // the first and with 2 for the second, so the copies stay distinct past 256. The length is
        // unchanged, which keeps the DER well formed.
        Bytes bytes = der;
        bytes[bytes.size() - 1] = static_cast<unsigned char>(index);
        bytes[bytes.size() - 2] = static_cast<unsigned char>(bytes[bytes.size() - 2] ^ (1 + (index >> 8)));
        return bytes;
    };
    // A kept certificate is charged its DER length plus a fixed amount for the decoded form. The
    // division rounds down, so this is the number of copies that can be kept, and the loop below
    // asks for ten more than that.
    const size_t fits = DecodedCertificates::kMaxKeptBytes / (der.size() + DecodedCertificates::kDecodedBytes);
    DecodedCertificates certificates;
    for (size_t index = 0; index < fits + 10; ++index)
        ASSERT_TRUE(certificates.of(copy(index))->isLoaded()) << index;
    EXPECT_LE(certificates.keptBytes(), DecodedCertificates::kMaxKeptBytes);
    // What is left unused is the remainder of the division above, which is smaller than one
    // charge. A lower total would mean that keeping stopped too early.
    EXPECT_GE(certificates.keptBytes(), DecodedCertificates::kMaxKeptBytes - der.size() - DecodedCertificates::kDecodedBytes);
    // The copies all differ, so each ask decodes once, whether or not the result could be kept.
    EXPECT_EQ(certificates.decodes(), fits + 10);
    certificates.of(copy(0));
    EXPECT_EQ(certificates.decodes(), fits + 10) << "a certificate kept is not decoded again";
    // This copy was the last one asked for, when the bound was already reached, so it was not kept
    // and has to be decoded a second time.
    certificates.of(copy(fits + 9));
    EXPECT_EQ(certificates.decodes(), fits + 11) << "one past the bound is";

    int asked = 0;
    // The stop lets two decodes pass and refuses the third. The asks for fits + 20 and fits + 21
    // bring the count from fits + 11 to fits + 13; fits + 22 is refused, and fits + 23 is refused
    // without a further call.
    certificates.setStop([&asked](const DecodedCertificates::Work &) { return ++asked == 3; });
    EXPECT_TRUE(certificates.of(copy(fits + 20))->isLoaded());
    EXPECT_TRUE(certificates.of(copy(fits + 21))->isLoaded());
    EXPECT_FALSE(certificates.of(copy(fits + 22))->isLoaded());
    EXPECT_FALSE(certificates.of(copy(fits + 23))->isLoaded());
    EXPECT_TRUE(certificates.stopped());
    EXPECT_EQ(asked, 3) << "not asked again once it said so";
    EXPECT_EQ(certificates.decodes(), fits + 13);
    // Copy 1 is among those kept, so no decode is needed and the stop has no say in it.
    EXPECT_TRUE(certificates.of(copy(1))->isLoaded()) << "what was kept is still given";
}

// A certificate read for a check gives what a whole decode gives: its names, serial number, dates, encoding,
// whether it is loaded, a key that verifies what the decoded key verifies (or no key where that has none), and
// the same answer against its issuer; whatever its key (an SM2 point, a point off the curve, another curve).
TEST(Certificate, ReadForACheckGivesWhatAWholeDecodeGives)
{
    auto issuerKey = sealtest::generateSm2Key();
    auto sm2Key = sealtest::generateSm2Key();
    sealtest::KeyPtr p256Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free);
    ASSERT_TRUE(p256Key);
    const Bytes sm2Der = sealtest::makeCertificate(sm2Key.get(), issuerKey.get());
    // The same certificate with the last byte of its key's point changed: off the curve.
    Bytes offCurve = sm2Der;
    {
        // An uncompressed point on a 256-bit curve takes 65 bytes: one byte for the form and 32
        // for each of the two coordinates.
        unsigned char point[65] = {};
        size_t length = 0;
        ASSERT_EQ(EVP_PKEY_get_octet_string_param(sm2Key.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point,
                                                  sizeof point, &length), 1);
        // The certificate carries the encoded point byte for byte, so a plain search finds it. The
        // check that follows keeps the change below from writing past the end if it were not
        // found.
        const auto at = std::search(offCurve.begin(), offCurve.end(), point, point + length);
        ASSERT_NE(at, offCurve.end());
        // For a given x only two values of y lie on the curve, so flipping the lowest bit of y
        // takes the point off it. No length changes, so the certificate still parses, and only its
        // key is unusable.
        at[static_cast<std::ptrdiff_t>(length) - 1] ^= 0x01;
    }
    const Bytes data = bytesOf("the to-be-signed bytes of a seal");
    const Bytes signature = sealtest::sm2Sign(sm2Key.get(), data);
    // The outer SEQUENCE still announces the full length, so half of the bytes cannot be decoded.
    const Bytes cut(sm2Der.begin(), sm2Der.begin() + static_cast<std::ptrdiff_t>(sm2Der.size() / 2));
    // The two flags are separate because a certificate can load and still give no key, as the
    // point off the curve does.
    struct Case {
        const char *what;
        Bytes der;
        bool loaded;
        bool keyed;
    };
    const Case cases[] = {
        {"an SM2 key", sm2Der, true, true},
        {"an SM2 point off the curve", offCurve, true, false},
        {"a key on another curve", sealtest::makeCertificate(p256Key.get(), issuerKey.get()), true, true},
        {"cut short", cut, false, false},
        {"no bytes", Bytes(), false, false},
    };
    sealtest::CertificateRequest authorityRequest;
    authorityRequest.subjectCommonName = authorityRequest.issuerCommonName;
    authorityRequest.subjectOrganisation = authorityRequest.issuerOrganisation;
    authorityRequest.authority = true;
    // This self-signed authority has the key and the name that the certificates in the table were
    // issued with, so the issuer check has a real positive case.
    const Certificate issuer(sealtest::makeCertificate(issuerKey.get(), issuerKey.get(), authorityRequest));
    ASSERT_TRUE(issuer.isLoaded());
    auto sm2 = lookUp("1.2.156.10197.1.501");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Certificate whole(c.der);
        const std::shared_ptr<const Certificate> forCheck = Certificate::forCheck(c.der);
        ASSERT_TRUE(forCheck);
        EXPECT_EQ(whole.isLoaded(), c.loaded);
        EXPECT_EQ(forCheck->isLoaded(), c.loaded);
        EXPECT_EQ(forCheck->getSubject(), whole.getSubject());
        EXPECT_EQ(forCheck->getIssuer(), whole.getIssuer());
        EXPECT_EQ(forCheck->getSerialNumber(), whole.getSerialNumber());
        EXPECT_EQ(forCheck->getStartDate(), whole.getStartDate());
        EXPECT_EQ(forCheck->getEndDate(), whole.getEndDate());
        EXPECT_EQ(forCheck->getEncoded(), whole.getEncoded());
        // Comparing with the input as well as with the whole decode makes sure that the two
        // readings do not agree on a wrong encoding.
        EXPECT_EQ(forCheck->getEncoded(), c.loaded ? c.der : Bytes());
        EXPECT_EQ(forCheck->toString(), whole.toString());
        const std::unique_ptr<EvpPublicKey> wholeKey = whole.getPublicKey();
        const std::unique_ptr<EvpPublicKey> checkKey = forCheck->getPublicKey();
        EXPECT_EQ(wholeKey != nullptr, c.keyed);
        EXPECT_EQ(checkKey != nullptr, c.keyed);
        if (wholeKey && checkKey) {
            EXPECT_EQ(checkKey->toDEREncode(), wholeKey->toDEREncode());
            // Only agreement is asked here, because the P-256 key cannot verify this SM2 signature
            // and both readings must say so alike.
            EXPECT_EQ(sm2->verify(data, checkKey.get(), signature), sm2->verify(data, wholeKey.get(), signature));
        }
        EXPECT_EQ(forCheck->verifyCertificate(issuer.get()), whole.verifyCertificate(issuer.get()));
    }
    const std::shared_ptr<const Certificate> checked = Certificate::forCheck(sm2Der);
    // The loop would also pass if both readings wrongly refused everything, so the SM2 case is
    // asked once more for a definite yes.
    EXPECT_TRUE(sm2->verify(data, checked->getPublicKey().get(), signature));
    EXPECT_TRUE(checked->verifyCertificate(issuer.get()));
}

// A signature check is made once per exact inputs: asked again with the same algorithm, certificate, bytes
// and signature it gives the first outcome without checking, and a change of any one byte is checked anew.
// Past the bound of what it keeps, a check is made for its ask alone.
TEST(VerifiedSignatures, ChecksEachExactInputsOnceWithinItsBound)
{
    // The bytes are only filler: the outcome comes from the callback given to verifies, so no
    // signature is computed in this test.
    const VerifiedSignatures::Inputs inputs{"1.2.156.10197.1.501", Bytes(300, 0x30), Bytes(40, 0x41), Bytes(72, 0x5A)};
    VerifiedSignatures verified;
    int checks = 0;
    // Makes a callback that counts its runs and returns a chosen outcome. The count shows whether
    // verifies ran the check or answered from what it keeps.
    const auto check = [&checks](bool outcome) {
        return [&checks, outcome] {
            ++checks;
            return outcome;
        };
    };
    EXPECT_TRUE(verified.verifies(inputs, check(true)));
    // The callback would now say false, so a true answer can only be the kept one.
    EXPECT_TRUE(verified.verifies(inputs, check(false))) << "the outcome of the first ask";
    EXPECT_EQ(checks, 1);

    struct Change {
        const char *what;
        void (*apply)(VerifiedSignatures::Inputs &);
    };
    const Change changes[] = {
        {"algorithm", [](VerifiedSignatures::Inputs &in) { in.algorithm.back() = '2'; }},
        {"certificate", [](VerifiedSignatures::Inputs &in) { in.certificate.back() ^= 1; }},
        {"form", [](VerifiedSignatures::Inputs &in) { in.form.front() ^= 1; }},
        {"form's length", [](VerifiedSignatures::Inputs &in) { in.form.push_back(0x41); }},
        {"signature", [](VerifiedSignatures::Inputs &in) { in.signature[10] ^= 1; }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        VerifiedSignatures::Inputs changed = inputs;
        change.apply(changed);
        const int before = checks;
        EXPECT_FALSE(verified.verifies(changed, check(false)));
        EXPECT_EQ(checks, before + 1) << "checked anew";
        // A refusal is kept just like a success: the callback would now say true, yet the first
        // answer, false, is given without running it.
        EXPECT_FALSE(verified.verifies(changed, check(true)));
        EXPECT_EQ(checks, before + 1) << "and kept";
    }

    VerifiedSignatures bounded;
    // One form is just over half the bound, so the first fits and a second cannot fit beside it.
    // With a bound of 1000, each would be 501 bytes and the two together 1002.
    const VerifiedSignatures::Inputs large{"x", {}, Bytes(VerifiedSignatures::kMaxKeptBytes / 2 + 1, 0x42), {}};
    bounded.verifies(large, check(true));
    VerifiedSignatures::Inputs other = large;
    other.form.back() ^= 1;
    const int before = checks;
    bounded.verifies(other, check(true));
    bounded.verifies(other, check(true));
    EXPECT_EQ(checks, before + 2) << "past the bound, checked for each ask";
    EXPECT_LE(bounded.keptBytes(), VerifiedSignatures::kMaxKeptBytes);
    // The entry kept first was not pushed out by the later asks, so this callback does not run.
    bounded.verifies(large, check(false));
    EXPECT_EQ(checks, before + 2) << "what was kept is still given";
}

TEST(X500Name, NamesAndTheirTexts)
{
    // No bytes at all give a null pointer, while bytes that are no name give an object, as the
    // next test shows; callers have to be ready for both.
    EXPECT_EQ(X500Name::getInstance(Bytes{}), nullptr);

    auto name = X500Name::getInstance(nameDer({{"C", "CN"}, {"O", "Test"}}));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getName(), "/C=CN/O=Test");
    EXPECT_EQ(name->toString(), "/C=CN/O=Test");
    EXPECT_EQ(name->getCountry(), "CN");
    EXPECT_EQ(name->getOrganization(), "Test");
    EXPECT_EQ(name->getCommonName(), "");

    // Two characters of three UTF-8 bytes each. The common name must come back as the same UTF-8
    // bytes, not escaped or in another encoding.
    auto chinese = X500Name::getInstance(nameDer({{"CN", "\xe6\xb5\x8b\xe8\xaf\x95"}}));  // "test" in Chinese
    ASSERT_NE(chinese, nullptr);
    EXPECT_EQ(chinese->getCommonName(), "\xe6\xb5\x8b\xe8\xaf\x95");
    // 30 00 is an empty SEQUENCE: the entries read from the input do not show up in this encoding.
    EXPECT_EQ(chinese->getDerEncoded(), hex("30 00")) << "a name is not re-encoded from fields";
}

TEST(X500Name, BytesThatAreNoNameStillGiveANameObject)
{
    // The issuer match of signed data relies on this: the text never equals a certificate's issuer.
    sealtest::startEngineLog();
    // This is sound DER of the wrong kind, an OCTET STRING of three bytes where a Name is a
    // SEQUENCE.
    auto notAName = X500Name::getInstance(hex("04 03 01 02 03"));
    ASSERT_NE(notAName, nullptr);
    EXPECT_EQ(notAName->getName(), "NO X509_NAME");
    EXPECT_EQ(notAName->getCommonName(), "");
    Certificate certificate{std::filesystem::path(marvane::test::corpusPath("ses/sign_cert.pem").toStdString())};
    EXPECT_NE(notAName->getName(), certificate.getIssuer());
    EXPECT_NE(sealtest::loggedText().find("Failed to parse X509_NAME from DER data"), std::string::npos);
}

TEST(EvpKey, CopiesShareOneKeyAndEachReleasesItsOwn)
{
    auto generated = sealtest::generateSm2Key();
    EVP_PKEY *raw = generated.get();
    // The generated pointer frees its own reference at the end of the test and the holder frees
    // the one it was given. Without this extra reference the key would be freed twice.
    EVP_PKEY_up_ref(raw);  // the holder takes over this reference
    {
        EvpPublicKey first(raw);
        {
            EvpPublicKey second(first);
            EXPECT_EQ(second.get(), raw);
            EXPECT_TRUE(second == first);
            EvpPublicKey third;
            third = second;
            // An assignment that released its old key before taking the new one could free the key
            // it is about to copy.
            third = third;  // self-assignment changes nothing
            third = second;  // the very same key keeps one reference
            EXPECT_EQ(third.get(), raw);
            EvpPublicKey moved(std::move(third));
            // The move leaves null behind, so the destructor of the emptied holder has nothing to
            // give back.
            EXPECT_EQ(third.get(), nullptr);
            EXPECT_EQ(moved.get(), raw);
        }
        first.release();
        EXPECT_EQ(first.get(), nullptr);
        first.release();  // releasing an empty holder is harmless
    }
    // Every holder gave back exactly its own reference: the test's own one is still good (sanitizer run).
    EXPECT_EQ(EVP_PKEY_get_bits(raw), 256);

    // A holder without a key is not equal even to itself, so equality cannot be used to test
    // whether two holders are both empty.
    EvpPublicKey a;
    EXPECT_FALSE(a == a) << "empty keys do not compare equal";
}

TEST(EvpKey, PrivateKeySignsAndExports)
{
    // Signing uses SHA-256, which an SM2 key does not sign with: use a P-256 key.
    EvpPrivateKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    // Only the presence of a signature is checked, because ECDSA uses a fresh random number for
    // each signature and the bytes differ from run to run.
    EXPECT_FALSE(key.signData(bytesOf("data")).empty());
    EXPECT_NE(key.toPEM().find("BEGIN PRIVATE KEY"), std::string::npos);
    EXPECT_FALSE(key.toDEREncode().empty());
    EvpPublicKey publicKey;
    // A holder without a key answers with empty values and a length of 0 instead of failing, and
    // signing with an empty private key gives no bytes.
    EXPECT_TRUE(publicKey.toPEM().empty());
    EXPECT_TRUE(publicKey.toDEREncode().empty());
    EXPECT_EQ(publicKey.getKeyLength(), 0);
    EvpPrivateKey empty;
    EXPECT_TRUE(empty.signData(bytesOf("x")).empty());
}

TEST(SM3, MatchesItsTestVectors)
{
    SM3 sm3;
    EXPECT_EQ(sm3.getDigestLength(), 32);
    EXPECT_EQ(toHex(sm3.doFinal()), kSm3OfEmpty);
    EXPECT_EQ(toHex(sm3.doFinal()), kSm3OfEmpty) << "doFinal starts a new message";
    sm3.update(bytesOf("abc"));
    EXPECT_EQ(toHex(sm3.doFinal()), kSm3OfAbc);
    // 64 bytes of "abcd" (the standard's second example), fed in two parts.
    const std::string abcd = "abcdabcdabcdabcdabcdabcdabcdabcdabcdabcdabcdabcdabcdabcdabcdabcd";
    // The split at 10 falls inside a 64-byte block, so the object must hold an unfinished block
    // between the two calls. The whole message fills exactly one block, which leaves the padding
    // to a second one.
    sm3.update(reinterpret_cast<const unsigned char *>(abcd.data()), 10);
    sm3.update(reinterpret_cast<const unsigned char *>(abcd.data()) + 10, abcd.size() - 10);
    EXPECT_EQ(toHex(sm3.doFinal()), "DEBE9FF92275B8A138604889C18E5A4D6FDB70E5387E5765293DCBA39C0C5732");
    sm3.update(bytesOf("x"));
    // If reset left the pending "x" in place, the digest below would be that of "x" and not that
    // of the empty message.
    sm3.reset();
    EXPECT_EQ(toHex(sm3.doFinal()), kSm3OfEmpty);
}

TEST(EncrDigestFactory, GivesTheObjectOfEachIdentifier)
{
    // Several names lead to the same digest: the SM2 identifiers hash with SM3, so their rows
    // expect the SM3 digest of "abc", and the short names give the same values as the dotted ones.
    struct Case {
        const char *name;
        Bytes abcDigest;  // calcHash("abc")
    } cases[] = {
        {"1.2.156.10197.1.401", hex(kSm3OfAbc)},
        {"SM3", hex(kSm3OfAbc)},
        {"1.2.156.10197.1.301", hex(kSm3OfAbc)},
        {"1.2.156.10197.1.501", hex(kSm3OfAbc)},
        {"SM2", hex(kSm3OfAbc)},
        {"2.16.840.1.101.3.4.2.1", hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD")},
        {"2.16.840.1.101.3.4.2.3", hex("DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                                       "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F")},
        {"1.2.840.113549.2.5", hex("900150983CD24FB0D6963F7D28E17F72")},
        {"MD5", hex("900150983CD24FB0D6963F7D28E17F72")},
        {"1.3.14.3.2.26", hex("A9993E364706816ABA3E25717850C26C9CD0D89D")},
        {"2.16.840.1.101.3.4.2.2", hex("CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED"
                                       "8086072BA1E7CC2358BAECA134C825A7")},
    };
    for (const Case &c : cases) {
        auto digest = lookUp(c.name);
        ASSERT_NE(digest, nullptr) << c.name;
        // The object reports the name it was looked up by, so one found as "SM3" says "SM3" and
        // not the dotted identifier.
        EXPECT_EQ(digest->getOid(), c.name);
        EXPECT_EQ(digest->calcHash(bytesOf("abc")), c.abcDigest) << c.name;
        EXPECT_TRUE(digest->checkFileIntegrity(bytesOf("abc"), c.abcDigest)) << c.name;
        EXPECT_FALSE(digest->checkFileIntegrity(bytesOf("abd"), c.abcDigest)) << c.name;
        // A prefix of the right digest is not the digest.
        EXPECT_FALSE(digest->checkFileIntegrity(bytesOf("abc"), Bytes(c.abcDigest.begin(), c.abcDigest.end() - 1)))
            << c.name;
    }
    // The digests alone do not tell which class was made, since the SM2 object hashes with SM3
    // too. The temporary object lives until the comparison is finished, so the cast pointer is
    // still good there.
    EXPECT_NE(dynamic_cast<EncrDigest_SM3 *>(lookUp("SM3").get()), nullptr);
    EXPECT_NE(dynamic_cast<EncrDigest_SM2 *>(lookUp("1.2.156.10197.1.501").get()), nullptr);
    EXPECT_NE(dynamic_cast<EncrDigest_256Hash *>(lookUp("2.16.840.1.101.3.4.2.1").get()), nullptr);
    EXPECT_NE(dynamic_cast<EncrDigest_512Hash *>(lookUp("2.16.840.1.101.3.4.2.3").get()), nullptr);
    EXPECT_NE(dynamic_cast<EncrDigest_MD5 *>(lookUp("MD5").get()), nullptr);
}

// Names are matched whole and exactly: lower case, a space on either side, an identifier cut short
// and one with a further part are all unknown. The answer is null, with no nearest match or
// default.
TEST(EncrDigestFactory, UnknownTextsGiveNoObject)
{
    // "1.2.156.10197.1.401.2" is SM3 used with a key, not plain SM3: it must never be checked as SM3.
    for (const char *name : {"sm3", "", " SM3", "SM3 ", "1.2.156.10197.1.401.2", "1.2.156.10197.1.40", "SHA256",
                             "1.2.840.10045.4.3.2"})
        EXPECT_EQ(lookUp(name), nullptr) << '"' << name << '"';
}

TEST(EncrDigest, Sm3DigestAndSignAgreeWithCalcHash)
{
    auto sm3 = lookUp("SM3");
    // The lengths cover no data, less than one block and many blocks: 1000 bytes are fifteen
    // blocks of 64 and 40 bytes over.
    for (const std::string &text : {std::string(), std::string("abc"), std::string(1000, 'z')}) {
        EXPECT_EQ(sm3->digest(bytesOf(text)), sm3->calcHash(bytesOf(text)));
        // For the SM3 object, sign uses no key: it returns the raw digest bytes in a string, not
        // hex text.
        EXPECT_EQ(bytesOf(sm3->sign(text)), sm3->calcHash(bytesOf(text)));
    }
    EXPECT_EQ(toHex(sm3->calcHash({})), kSm3OfEmpty);
    // Empty data has a proper digest and can be checked, unlike in verify, which refuses empty
    // data.
    EXPECT_TRUE(sm3->checkFileIntegrity({}, hex(kSm3OfEmpty)));

    auto sm2 = lookUp("SM2");
    EXPECT_TRUE(sm2->digest(bytesOf("abc")).empty()) << "only the SM3 object digests";
    EXPECT_EQ(sm2->sign("abc"), "");
    EXPECT_EQ(toHex(sm2->calcHash(bytesOf("abc"))), kSm3OfAbc);
}

TEST(EncrDigest, Sm2VerifiesWithTheDefaultUserId)
{
    auto key = sealtest::generateSm2Key();
    const Bytes data = bytesOf("the to-be-signed bytes of a seal");
    const Bytes signature = sealtest::sm2Sign(key.get(), data);
    ASSERT_FALSE(signature.empty());
    const Bytes certificate = sealtest::makeCertificate(key.get(), key.get());

    // The holder below frees the key it is given, so it needs a reference of its own beside that
    // of the generated key.
    EVP_PKEY_up_ref(key.get());
    EvpPublicKey publicKey(key.get());
    auto sm2 = lookUp("1.2.156.10197.1.501");
    EXPECT_TRUE(sm2->verify(data, &publicKey, signature));
    // This form takes the certificate's DER and gets the key from it, so both ways must reach the
    // same answer.
    EXPECT_TRUE(sm2->verify(data, certificate, signature));

    Bytes changedData = data;
    changedData[3] ^= 0x01;
    EXPECT_FALSE(sm2->verify(changedData, &publicKey, signature));
    Bytes changedSignature = signature;
    // The middle byte is chosen to hit the signature's numbers and not its outer header. In a
    // 72-byte signature it is byte 36, the last byte of the first number, so the encoding still
    // parses and the mathematics has to refuse it.
    changedSignature[signature.size() / 2] ^= 0x01;
    EXPECT_FALSE(sm2->verify(data, &publicKey, changedSignature));
    EXPECT_FALSE(sm2->verify(data, certificate, changedSignature));
    // SM2 hashes the user id and the public key ahead of the message, so the right key and data do
    // not verify when the id differs.
    const Bytes otherId = sealtest::sm2Sign(key.get(), data, "8765432187654321");
    EXPECT_FALSE(sm2->verify(data, &publicKey, otherId)) << "signed with another user id";
    auto otherKey = sealtest::generateSm2Key();
    EXPECT_FALSE(sm2->verify(data, sealtest::makeCertificate(otherKey.get(), otherKey.get()), signature));
}

TEST(EncrDigest, ImpossibleChecksAreFalse)
{
    auto key = sealtest::generateSm2Key();
    EVP_PKEY_up_ref(key.get());
    EvpPublicKey publicKey(key.get());
    const Bytes data = bytesOf("data");
    const Bytes signature = sealtest::sm2Sign(key.get(), data);
    const Bytes certificate = sealtest::makeCertificate(key.get(), key.get());
    auto sm2 = lookUp("SM2");
    EvpPublicKey empty;
    EXPECT_FALSE(sm2->verify({}, &publicKey, signature));
    EXPECT_FALSE(sm2->verify(data, &publicKey, Bytes{}));
    // The cast gives the null a type, so the form that takes a key is the one called.
    EXPECT_FALSE(sm2->verify(data, static_cast<const EvpKey *>(nullptr), signature));
    EXPECT_FALSE(sm2->verify(data, &empty, signature));
    EXPECT_FALSE(sm2->verify(data, Bytes{}, signature));
    EXPECT_FALSE(sm2->verify(data, hex("30 03 02 01 01"), signature));
    // An empty SEQUENCE is readable DER but lacks the two numbers that make up an SM2 signature.
    EXPECT_FALSE(sm2->verify(data, certificate, hex("30 00")));
    // The digest-only objects never check a signature.
    for (const char *name : {"SM3", "2.16.840.1.101.3.4.2.1", "2.16.840.1.101.3.4.2.3", "MD5"}) {
        auto digest = lookUp(name);
        // The signature is a true one for this key and data, so the refusal comes from the kind of
        // object and not from bad input.
        EXPECT_FALSE(digest->verify(data, &publicKey, signature)) << name;
        EXPECT_FALSE(digest->verify(data, certificate, signature)) << name;
    }
}

TEST(EncrDigest, VerifiesTheSignerOfTheCorpusSignedValue)
{
    // A version-4 signed value: to-be-signed part, signer certificate, algorithm, signature.
    const Bytes signedValue = sealtest::corpusBytes("ses/signed_value_v4.dat");
    auto sequence = ASN1Sequence::getInstance(signedValue);
    ASSERT_NE(sequence, nullptr);
    ASSERT_GE(sequence->getSequenceCount(), 4);
    // For a SEQUENCE, OpenSSL keeps the whole encoding with its tag and length, which is the form
    // that was signed. For the OCTET STRING and BIT STRING below it keeps the contents alone, so
    // those are the bare certificate and signature. The union member read must match the type of
    // the element.
    const Bytes toSign = stringBytes(sequence->getSequenceValue(0)->value.sequence);
    const Bytes certificate = stringBytes(sequence->getSequenceValue(1)->value.octet_string);
    const Bytes signature = stringBytes(sequence->getSequenceValue(3)->value.bit_string);
    auto sm2 = lookUp("1.2.156.10197.1.501");
    EXPECT_TRUE(sm2->verify(toSign, certificate, signature));
    Bytes changed = toSign;
    changed[changed.size() - 1] ^= 0x01;
    EXPECT_FALSE(sm2->verify(changed, certificate, signature));
}

TEST(EncrDigest, CertificateValidityTest)
{
    auto key = sealtest::generateSm2Key();
    auto digest = lookUp("SM3");
    // Without a certificate the answer is "not expired", so a caller must find out separately
    // whether there is one.
    EXPECT_FALSE(digest->isCertificateExpired(nullptr));
    struct Case {
        long from;
        long to;
        bool expired;
    } cases[] = {{-1, 1, false}, {-10, -1, true}, {1, 10, true}};
    for (const Case &c : cases) {
        sealtest::CertificateRequest request;
        request.validFromDays = c.from;
        request.validToDays = c.to;
        Certificate certificate(sealtest::makeCertificate(key.get(), key.get(), request));
        EXPECT_EQ(digest->isCertificateExpired(certificate.get()), c.expired) << c.from << ".." << c.to;
    }
}

// Runs in its own process under ctest, and last in this file otherwise: it ends by unloading the providers,
// as the program does at shut-down, after which OpenSSL computes nothing more in this process.
TEST(OpenSSLInitializer, LoadsTheProvidersOnceUntilStopped)
{
    // The object is shared by the whole process, so its state carries over from whatever ran
    // before; the first check below expects that nothing has started it yet.
    OpenSSLInitializer *initializer = OpenSSLInitializer::getInstance();
    initializer->unitializer();  // without a start: nothing happens
    EXPECT_FALSE(initializer->isInitialized());

    initializer->initializer();
    EXPECT_TRUE(initializer->isInitialized());
    EXPECT_TRUE(initializer->hasDefaultProvider());
    EXPECT_TRUE(OSSL_PROVIDER_available(nullptr, "default"));
    // The legacy provider is not installed everywhere, so its presence is noted and compared with
    // what OpenSSL reports, not demanded.
    const bool legacy = initializer->hasLegacyProvider();
    EXPECT_EQ(legacy, OSSL_PROVIDER_available(nullptr, "legacy") == 1);
    initializer->initializer();  // a second start loads nothing more
    EXPECT_TRUE(initializer->hasDefaultProvider());
    EXPECT_EQ(toHex(lookUp("SM3")->calcHash(bytesOf("abc"))), kSm3OfAbc);

    initializer->unitializer();
    EXPECT_FALSE(initializer->isInitialized());
    EXPECT_FALSE(initializer->hasDefaultProvider());
    EXPECT_FALSE(initializer->hasLegacyProvider());

    // A start after a stop has to load the providers anew. The digest, the key and the signature
    // check below show that they work again, and not merely that the flags are set.
    initializer->initializer();
    EXPECT_TRUE(initializer->hasDefaultProvider());
    EXPECT_EQ(initializer->hasLegacyProvider(), legacy);
    EXPECT_EQ(toHex(lookUp("SM3")->calcHash(bytesOf("abc"))), kSm3OfAbc);
    auto key = sealtest::generateSm2Key();
    ASSERT_NE(key, nullptr);
    const Bytes signature = sealtest::sm2Sign(key.get(), bytesOf("data"));
    EXPECT_TRUE(lookUp("SM2")->verify(bytesOf("data"), sealtest::makeCertificate(key.get(), key.get()), signature));
    // The key is freed while the providers are still loaded, because a key's data is managed by
    // the provider that made it.
    key.reset();

    initializer->unitializer();
    EXPECT_FALSE(initializer->isInitialized());
}
