/*
 * Builds signed OFD packages in memory, so that a test can vary one option and see how a reader
 * judges the result. Each package is made from the inside out. The document parts go in first,
 * then a description holding their digests, then a signed value computed over the finished
 * description. That order is essential, because each step digests bytes stored by an earlier one,
 * and changing a part afterwards breaks the chain. The seal and the Sign-type paths share the
 * document, list and reference helpers. The zip path instead adds junk signatures to an existing
 * corpus package and signs nothing over their descriptions.
 */
#include "SignatureFixtures.h"

#include "common/Base64.h"
#include "sm2strut/EncrDigest.h"

#include <openssl/x509.h>

#include "TestSupport.h"

#include <map>
#include <memory>

namespace validatetest {

namespace der = sealtest::der;
using sealtest::Bytes;

namespace {

const char kSignatures[] = "Doc_0/Signs/Signatures.xml";
// These two paths serve the Sign-type package, which has a single signature. They must agree with
// the Sign_0 folder that putList writes for index 0. The seal path builds its own paths from the
// index.
const char kSignature[] = "Doc_0/Signs/Sign_0/Signature.xml";
const char kValue[] = "Doc_0/Signs/Sign_0/SignedValue.dat";

Bytes sm3(const Bytes &data)
{
    return ofd::EncrDigest_SM3().calcHash(data);
}

std::string base64Digest(const Bytes &data)
{
    const Bytes digest = sm3(data);
    const Bytes text = Base64::encode(std::string(digest.begin(), digest.end()));
    return std::string(text.begin(), text.end());
}

Bytes concat(const std::vector<Bytes> &parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The common package parts; the signature description comes from `description(references)`.
void putDocument(MemoryPackage &package, const std::string &content)
{
    package.put("OFD.xml", std::string("<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:DocBody>"
                                       "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                                       "<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>"
                                       "</ofd:DocBody></ofd:OFD>"));
    package.put("Doc_0/Document.xml", std::string("<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"/>"));
    package.put("Doc_0/Pages/Page_0/Content.xml", content);
}

// `digests`: the files digested so far by this method, none of them changed since (a file named again is not
// digested again, so that a package of many signatures over large parts is made quickly).
std::string referencesXml(const MemoryPackage &package, const std::string &checkMethod,
                          const std::vector<std::string> &files, std::map<std::string, std::string> &digests)
{
    std::string xml = "<ofd:References CheckMethod=\"" + checkMethod + "\">";
    for (const std::string &file : files) {
        // Indexing the map adds an empty text for a file not seen before, and emptiness then means
        // "not digested yet". A Base64 digest has 44 characters for SM3's 32 bytes, so a stored
        // one is never mistaken for a missing one. The file must already be in the package at this
        // point.
        std::string &digest = digests[file];
        if (digest.empty())
            digest = base64Digest(package.get(file));
        xml += "<ofd:Reference FileRef=\"/" + file + "\"><ofd:CheckValue>" + digest +
               "</ofd:CheckValue></ofd:Reference>";
    }
    return xml + "</ofd:References>";
}

// The list of `count` signatures of one type, in Doc_0/Signs/Sign_0, Sign_1, ...
void putList(MemoryPackage &package, const std::string &type, int count = 1)
{
    std::string entries;
    for (int index = 0; index < count; ++index) {
        // IDs count from 1 but folders from 0: with a count of 2, ID 1 points to Sign_0 and ID 2
        // to Sign_1. MaxSignId therefore equals the count.
        entries += "<ofd:Signature ID=\"" + std::to_string(index + 1) + "\" Type=\"" + type +
                   "\" BaseLoc=\"/Doc_0/Signs/Sign_" + std::to_string(index) + "/Signature.xml\"/>";
    }
    package.put(kSignatures, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures "
                             "xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:MaxSignId>" + std::to_string(count) +
                                 "</ofd:MaxSignId>" + entries + "</ofd:Signatures>");
}

Bytes sealInfo(const SealFixture &options, const Bytes &signerCertificate, const std::string &pictureData)
{
    const int version = options.version1 ? 1 : 4;
    // Version 1 writes its dates as UTCTime and has no certificate list type.
    const auto date = [&](std::int64_t seconds) {
        // The text has a four-digit year and UTCTime a two-digit one, so the century is cut off:
        // "20240501083000Z" becomes "240501083000Z".
        const std::string text = generalizedTimeText(seconds);
        return options.version1 ? der::utcTime(text.substr(2)) : der::generalizedTime(text);
    };
    const Bytes header = der::seq({der::ia5("ES"), der::integer(version), der::ia5("MarvaneTest")});
    // Without the signer's certificate the list still holds one octet string, of three filler
    // bytes. The seal keeps its shape and only the match with the signer fails.
    const Bytes certificates = der::seq({der::octets(options.listSignerCertificate ? signerCertificate : Bytes{1, 2, 3})});
    std::vector<Bytes> property = {der::integer(1), der::utf8("测试印章")};
    if (!options.version1)
        property.push_back(der::integer(1));
    // The order of the fields is part of the format: the certificate list comes before the dates,
    // and in version 4 its type, added just above, comes before the list.
    property.insert(property.end(), {certificates, date(options.sealCreated), date(options.sealValidStart),
                                     date(options.sealValidEnd)});
    const Bytes picture = der::seq({der::ia5(options.pictureType), der::octets(pictureData), der::integer(40),
                                    der::integer(40)});
    return der::seq({header, der::ia5("SEAL-0001"), der::seq(property), picture});
}

// The text form of a version 1 signing time ("2020-01-25T07:31:56.377Z").
std::string isoTimeText(std::int64_t seconds)
{
    // Cuts the fixed-width text by position, so it relies on a four-digit year. "20200125073156Z"
    // gives "2020-01-25T07:31:56.377Z"; the milliseconds are constant because the input holds
    // whole seconds.
    const std::string g = generalizedTimeText(seconds);
    return g.substr(0, 4) + "-" + g.substr(4, 2) + "-" + g.substr(6, 2) + "T" + g.substr(8, 2) + ":" + g.substr(10, 2) +
           ":" + g.substr(12, 2) + ".377Z";
}

}  // namespace

std::int64_t now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string generalizedTimeText(std::int64_t seconds)
{
    const std::time_t value = static_cast<std::time_t>(seconds);
    // Conversion goes through UTC because the text ends in Z; local time would shift each date by
    // the machine's offset. A four-digit year gives 15 characters, well within the buffer.
    std::tm utc{};
    gmtime_r(&value, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d%H%M%SZ", &utc);
    return text;
}

namespace {

// The keys of a seal's maker and signer, a key of neither, and the maker's and signer's certificates.
struct SealKeys {
    // The member initializers run before the constructor body, so all three keys exist by the time
    // the certificates are made from them.
    sealtest::KeyPtr maker = sealtest::generateSm2Key();
    sealtest::KeyPtr signer = sealtest::generateSm2Key();
    sealtest::KeyPtr other = sealtest::generateSm2Key();
    Bytes makerCertificate;
    Bytes signerCertificate;

    explicit SealKeys(const SealFixture &options)
    {
        sealtest::CertificateRequest makerRequest;
        makerRequest.subjectCommonName = "Seal Maker";
        makerRequest.validFromDays = options.makerCertFromDays;
        makerRequest.validToDays = options.makerCertToDays;
        // The maker's key is passed in both roles here, while the signer's certificate below pairs
        // the signer's key with the maker's. The two validity periods come from separate options,
        // so one can be expired while the other is current.
        makerCertificate = sealtest::makeCertificate(maker.get(), maker.get(), makerRequest);
        sealtest::CertificateRequest signerRequest;
        signerRequest.serial = 7;
        signerRequest.validFromDays = options.signerCertFromDays;
        signerRequest.validToDays = options.signerCertToDays;
        signerCertificate = sealtest::makeCertificate(signer.get(), maker.get(), signerRequest);
    }
};

// One Seal-type signature of the options in Doc_0/Signs/Sign_<index>, over the document parts. Its description
// writes the seal and value locations from the package root, or relative to its own folder.
void putSealSignature(MemoryPackage &package, const SealFixture &options, const SealKeys &keys, int index,
                      SealParts *parts, std::map<std::string, std::string> &digests, Bytes &firstSeal)
{
    const std::string folder = "Doc_0/Signs/Sign_" + std::to_string(index) + "/";
    const std::string signatureEntry = folder + "Signature.xml";
    const std::string sealEntry = folder + "Seal.esl";
    const std::string valueEntry = folder + "SignedValue.dat";
    // An empty prefix leaves bare file names, as in "Seal.esl", which resolve beside the
    // description. Otherwise index 1 gives "/Doc_0/Signs/Sign_1/Seal.esl". Only the written text
    // changes; the entries are stored in the same place either way.
    const std::string written = options.relativeLocations ? std::string() : "/" + folder;

    EVP_PKEY *const makerKey = keys.maker.get();
    EVP_PKEY *const signerKey = keys.signer.get();
    EVP_PKEY *const otherKey = keys.other.get();
    const Bytes &makerCertificate = keys.makerCertificate;
    const Bytes &signerCertificate = keys.signerCertificate;

    // Each later signature's picture differs from the first's, so that a reader can tell them apart.
    const std::string pictureData = index == 0 ? options.pictureData : options.pictureData + "-" + std::to_string(index);
    const Bytes info = sealInfo(options, signerCertificate, pictureData);
    const Bytes makerCertElement = der::octets(makerCertificate);
    const Bytes algorithm = der::oid("1.2.156.10197.1.501");
    // Version 1 always has its maker sign the sequence of information, certificate and algorithm.
    // Version 4 signs the information alone unless the option asks for the longer form.
    const bool sequenceForm = options.makerSignsSequenceForm || options.version1;
    const Bytes makerSigned = sequenceForm ? der::seq({info, makerCertElement, algorithm}) : info;
    // With the other key the seal still embeds the maker's certificate, so everything parses and
    // only the check of this signature fails.
    const Bytes makerSignature =
        sealtest::sm2Sign(options.makerSignsWithOtherKey ? otherKey : makerKey, makerSigned);
    // Version 1 wraps certificate, algorithm and signature in a sequence of their own, while
    // version 4 lays them flat after the information.
    Bytes seal = options.version1
                     ? der::seq({info, der::seq({makerCertElement, algorithm, der::bits(makerSignature)})})
                     : der::seq({info, makerCertElement, algorithm, der::bits(makerSignature)});
    // On the first pass firstSeal is empty, so the seal just built is kept. Later passes with
    // sameSeal discard their own seal, including its numbered picture, and reuse the first byte
    // for byte.
    if (options.sameSeal && !firstSeal.empty())
        seal = firstSeal;
    // Without sameSeal this ends up holding the latest seal, which does no harm because it is read
    // only when sameSeal is set.
    firstSeal = seal;

    package.put(sealEntry, seal);
    // The seal is itself a protected file, so it has to be stored before the references are
    // digested. The signed value cannot be listed, since it is computed from the finished
    // description.
    std::vector<std::string> references{"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml", sealEntry};
    references.insert(references.end(), options.moreReferences.begin(), options.moreReferences.end());
    const std::string description =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\">"
        "<ofd:SignedInfo><ofd:Provider ProviderName=\"\" Company=\"Marvane\" Version=\"1.0\"/>"
        "<ofd:SignatureMethod>" + options.signatureMethod + "</ofd:SignatureMethod>" +
        referencesXml(package, options.checkMethod, references, digests) +
        "<ofd:StampAnnot ID=\"2\" PageRef=\"3\" Boundary=\"10 20 40 40\" Clip=\"0 0 40 40\"/>"
        "<ofd:Seal><ofd:BaseLoc>" + written + "Seal.esl</ofd:BaseLoc></ofd:Seal></ofd:SignedInfo>"
        "<ofd:SignedValue>" + written + "SignedValue.dat</ofd:SignedValue></ofd:Signature>";
    package.put(signatureEntry, description);

    // The digest is taken from the stored description, which carries the digests of all the
    // protected files. Signing this one hash therefore covers them indirectly.
    const Bytes dataHash = der::bits(sm3(package.get(signatureEntry)));
    const std::string timeText = isoTimeText(options.signTime);
    // The property names the description from the package root even when relativeLocations is set,
    // because that option affects only the seal and value locations.
    const Bytes property = der::ia5("/" + signatureEntry);
    // Version 1 places the signer's certificate and the algorithm inside the signed bytes and
    // writes the time as a bit string. Version 4 leaves both outside, so they are appended when
    // the value is assembled below.
    const Bytes toSign =
        options.version1
            ? der::seq({der::integer(1), seal, der::bits(Bytes(timeText.begin(), timeText.end())),
                        dataHash, property, der::octets(signerCertificate), algorithm})
            : der::seq({der::integer(4), seal, der::generalizedTime(generalizedTimeText(options.signTime)), dataHash,
                        property});
    // The value names the signer's certificate whichever key is used here, so the other key gives
    // a well-formed value whose signature does not match its certificate.
    const Bytes signature = sealtest::sm2Sign(options.signWithOtherKey ? otherKey : signerKey, toSign);
    const Bytes value = options.version1
                            ? der::seq({toSign, der::bits(signature)})
                            : der::seq({toSign, der::octets(signerCertificate), algorithm, der::bits(signature)});
    package.put(valueEntry, value);
    if (parts != nullptr)
        *parts = {seal, value, signerCertificate, makerCertificate};
}

}  // namespace

std::shared_ptr<MemoryPackage> sealPackage(const SealFixture &options, SealParts *parts, int signatures)
{
    auto package = std::make_shared<MemoryPackage>();
    putDocument(*package, options.contentText);
    // Further parts go in before any signature is made, so that moreReferences can name them.
    for (const auto &[name, bytes] : options.moreParts)
        package->put(name, bytes);
    putList(*package, "Seal", signatures);
    // The digests are shared by all the signatures, so the document parts are digested once
    // however many signatures there are. Each seal has a path of its own and so an entry of its
    // own.
    std::map<std::string, std::string> digests;
    std::unique_ptr<const SealKeys> keys;
    Bytes firstSeal;
    for (int index = 0; index < signatures; ++index) {
        // The first pass always makes keys. Later passes make new ones unless an option shares
        // them, so three signatures use three sets by default and one set with sameCertificates or
        // sameSeal. A shared seal needs shared keys because its certificate list holds the first
        // signer's certificate.
        if (!keys || !(options.sameCertificates || options.sameSeal))
            keys = std::make_unique<const SealKeys>(options);
        // Only index 0 gets the caller's pointer, so later signatures do not overwrite the parts
        // reported for the first.
        putSealSignature(*package, options, *keys, index, index == 0 ? parts : nullptr, digests, firstSeal);
    }
    return package;
}

Bytes signedDataValue(const Bytes &signedFile, const SignFixture &options)
{
    const sealtest::KeyPtr caKey = sealtest::generateSm2Key();
    const sealtest::KeyPtr signerKey = sealtest::generateSm2Key();
    sealtest::CertificateRequest request;
    request.serial = 4242;
    request.validFromDays = options.signerCertFromDays;
    request.validToDays = options.signerCertToDays;
    const Bytes certificateDer = sealtest::makeCertificate(signerKey.get(), caKey.get(), request);

    // Decoding advances the pointer it is given, so a separate cursor keeps the certificate's own
    // bytes untouched.
    const unsigned char *cursor = certificateDer.data();
    X509 *certificate = d2i_X509(nullptr, &cursor, static_cast<long>(certificateDer.size()));
    // Issuer and serial number are re-encoded from the certificate itself, so the signer
    // information names exactly that certificate. Both getters return pointers owned by the
    // certificate, so the encoding has to happen before it is freed.
    const Bytes issuer = sealtest::encodeWith(i2d_X509_NAME, X509_get_issuer_name(certificate));
    const Bytes serial = sealtest::encodeWith(i2d_ASN1_INTEGER, X509_get0_serialNumber(certificate));
    X509_free(certificate);

    const Bytes digest = sm3(signedFile);
    Bytes signedDigest = digest;
    // One bit is flipped in the attribute's copy only. The attributes are signed afterwards, so
    // the signature still verifies and the only mismatch is between this digest and the file.
    if (options.wrongMessageDigest)
        signedDigest[0] ^= 0x01;
    // The identifier in this set is the one that opens the inner content below, so the two must be
    // changed together. The attributes are appended in order of encoded length (25, 28 and 47
    // content bytes), which is also the order DER gives the elements of a set.
    std::vector<Bytes> attributes = {der::seq({der::oid("1.2.840.113549.1.9.3"), der::set({der::oid("1.2.156.10197.6.1.4.2.1")})})};
    if (options.withSigningTime) {
        attributes.push_back(der::seq({der::oid("1.2.840.113549.1.9.5"),
                                       der::set({der::utcTime(generalizedTimeText(options.signTime).substr(2))})}));
    }
    attributes.push_back(der::seq({der::oid("1.2.840.113549.1.9.4"), der::set({der::octets(signedDigest)})}));
    const Bytes attributeContent = concat(attributes);
    // The signature covers the attributes under the SET tag, although the signer information
    // stores the same content under context tag 0. A verifier has to put the SET tag back before
    // checking, so both uses must share the same attributeContent bytes.
    const Bytes signature = sealtest::sm2Sign(options.signWithOtherKey ? caKey.get() : signerKey.get(),
                                              der::tlv(0x31, attributeContent));

    const Bytes sm3Algorithm = der::seq({der::oid("1.2.156.10197.1.401")});
    const Bytes signerInfo = der::seq({der::integer(1), der::seq({issuer, serial}), sm3Algorithm,
                                       der::contextTag(0, attributeContent),
                                       der::seq({der::oid("1.2.156.10197.1.301.1")}), der::octets(signature)});
    Bytes inner = der::seq({der::oid("1.2.156.10197.6.1.4.2.1")});
    if (!options.innerContent.empty()) {
        // Any text other than "base64" or "other" leaves the raw digest, as "raw" does. The
        // "base64" form is 44 characters long, and "other" is 32 bytes of 0x5A, the right length
        // but the wrong value. The digest used here is the unflipped one, so wrongMessageDigest
        // does not reach it.
        Bytes content = digest;
        if (options.innerContent == "base64")
            content = Base64::encode(std::string(digest.begin(), digest.end()));
        else if (options.innerContent == "other")
            content = Bytes(32, 0x5A);
        inner = der::seq({der::oid("1.2.156.10197.6.1.4.2.1"), der::contextTag(0, der::octets(content))});
    }
    std::vector<Bytes> signedData = {der::integer(1), der::set({sm3Algorithm}), inner};
    // The certificates sit between the inner content and the signer information. When they are
    // left out, the whole field is absent rather than empty.
    if (options.includeCertificate) {
        // Others are of another serial number, and differ in the last bytes of their signature: each decodes,
        // each is its own.
        request.serial = 4243;
        // One certificate is made and then copied, so a long list costs a single signing
        // operation.
        const Bytes otherDer =
            options.otherCertificates > 0 ? sealtest::makeCertificate(signerKey.get(), caKey.get(), request) : Bytes();
        Bytes listed;
        for (int other = 0; other < options.otherCertificates; ++other) {
            Bytes copy = otherDer;
            // The low byte of the number goes into the last byte and the rest is mixed into the
            // byte before it. Numbers 0 and 256 both end in 0, but their other bytes are XORed
            // with 1 and 2, so they differ. Copies stay distinct up to 65536, and the length never
            // changes, so the DER headers stay valid.
            copy[copy.size() - 1] = static_cast<unsigned char>(other);
            copy[copy.size() - 2] = static_cast<unsigned char>(copy[copy.size() - 2] ^ (1 + (other >> 8)));
            listed.insert(listed.end(), copy.begin(), copy.end());
        }
        // The signer's certificate comes last, so a reader that simply takes the first one gets
        // the wrong serial number whenever others are listed.
        listed.insert(listed.end(), certificateDer.begin(), certificateDer.end());
        signedData.push_back(der::contextTag(0, listed));
    }
    signedData.push_back(der::set({signerInfo}));
    return der::seq({der::oid("1.2.156.10197.6.1.4.2.2"), der::contextTag(0, der::seq(signedData))});
}

std::shared_ptr<MemoryPackage> signPackage(const SignFixture &options)
{
    auto package = std::make_shared<MemoryPackage>();
    putDocument(*package, "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"/>");
    putList(*package, "Sign");
    std::map<std::string, std::string> digests;
    // The description must be complete and stored before the value is made, because
    // signedDataValue digests the stored bytes.
    const std::string description =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\">"
        "<ofd:SignedInfo><ofd:Provider ProviderName=\"Marvane Signer\" Company=\"Marvane\" Version=\"1.0\"/>"
        "<ofd:SignatureMethod>" + options.signatureMethod + "</ofd:SignatureMethod>" +
        referencesXml(*package, "1.2.156.10197.1.401", {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml"},
                      digests) +
        "</ofd:SignedInfo><ofd:SignedValue>/Doc_0/Signs/Sign_0/SignedValue.dat</ofd:SignedValue></ofd:Signature>";
    package->put(kSignature, description);
    package->put(kValue, signedDataValue(package->get(kSignature), options));
    return package;
}

std::string noise(std::size_t bytes, std::uint32_t seed)
{
    std::string text(bytes, '\0');
    for (char &c : text) {
        // The arithmetic wraps at 32 bits, and the same seed always gives the same bytes. Only the
        // top byte is used, since the low bits of such a generator repeat after short periods.
        // From seed 0 the states are 12345 and 3554416254, giving bytes 0 and 211.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return text;
}

TwoSealsEdit junkOfZeros(int heavy, std::uint64_t partBytes, std::size_t blanks, bool first)
{
    TwoSealsEdit edit;
    edit.heavy = heavy;
    edit.heavyFirst = first;
    // One part per signature replaces the default of three, so the zeros add up to heavy times
    // partBytes.
    edit.partsEach = 1;
    edit.partBytes = partBytes;
    edit.zeros = true;
    edit.descriptionBlanks = blanks;
    return edit;
}

std::string twoSealsZip(const TwoSealsEdit &edit)
{
    marvane::test::ZipEntries entries;
    // Runs of zeros are kept as a name and a length and handed to buildZip that way, so large
    // parts are not held here as text.
    std::map<std::string, std::uint64_t> zeros;
    const std::shared_ptr<MemoryPackage> corpus = corpusPackage("ofd/two_seals.ofd");
    for (const auto &[name, bytes] : corpus->entries) {
        // Folder entries, whose names end in a slash, are dropped; only files are carried over.
        if (!name.empty() && name.back() != '/')
            entries[name] = std::string(bytes.begin(), bytes.end());
    }
    // A trailing blank leaves the XML well formed but changes the page's digest, so signatures
    // that protect this page no longer match it.
    if (edit.pageChanged)
        entries.at("Doc_0/Pages/Page_1/Content.xml") += ' ';
    std::string heavyList;
    for (int signature = 0; signature < edit.heavy; ++signature) {
        std::string references;
        for (int part = 0; part < edit.partsEach; ++part) {
            // Numbers run on across signatures, so no two share a part: with three parts each,
            // signature 1 starts at 3 and ends at 5. The number also seeds the noise, which gives
            // each part its own bytes.
            const int number = signature * edit.partsEach + part;
            const std::string name = kHeavyPart + std::to_string(number) + ".bin";
            if (edit.zeros)
                zeros[name] = edit.partBytes;
            else
                entries[name] = noise(std::size_t(edit.partBytes), std::uint32_t(number));
            // The check value is far too short to be a 32-byte digest, so the reference cannot
            // match its part.
            references += "<ofd:Reference FileRef=\"/" + name + "\"><ofd:CheckValue>AAAA</ofd:CheckValue></ofd:Reference>";
        }
        const std::string folder = "Doc_0/Signs/Sign_H" + std::to_string(signature);
        const std::string description = folder + "/Signature.xml";
        std::string value = "/Doc_0/Signs/Sign_1/SignedValue.dat", stamp;
        // Either option gives the signature a value file of its own, and a picture wins over zeros
        // if both are set. The leading slash belongs to the location in the XML and is cut off for
        // the entry name.
        if (edit.stampedValueBytes != 0 || !edit.stampedPicture.empty()) {
            value = "/" + folder + "/SignedValue.dat";
            if (edit.stampedPicture.empty()) {
                zeros[value.substr(1)] = edit.stampedValueBytes;
            } else {
                // The signature's number is appended to the picture bytes, so no two heavy
                // signatures show the same picture.
                const Bytes seal = sealtest::signedValueWithPicture(edit.stampedPictureType,
                                                                    edit.stampedPicture + std::to_string(signature));
                entries[value.substr(1)] = std::string(seal.begin(), seal.end());
            }
        }
        // stampedWithSecondSeal alone adds the stamp but leaves the value pointing at Sign_1. With
        // none of the three options set, the signature has no stamp.
        if (edit.stampedValueBytes != 0 || !edit.stampedPicture.empty() || edit.stampedWithSecondSeal)
            stamp = "<ofd:StampAnnot ID=\"h" + std::to_string(signature) + "\" Boundary=\"0 0 40 40\" PageRef=\"1\"/>";
        // The blanks follow the closing root tag, where XML allows white space, so they enlarge
        // the file without changing its meaning.
        entries[description] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\">"
            "<ofd:SignedValue>" + value + "</ofd:SignedValue><ofd:SignedInfo>"
            "<ofd:Provider ProviderName=\"heavy\"/><ofd:SignatureMethod>1.2.156.10197.1.501</ofd:SignatureMethod>" +
            stamp + "<ofd:References CheckMethod=\"SM3\">" +
            references + "</ofd:References></ofd:SignedInfo></ofd:Signature>" +
            std::string(edit.descriptionBlanks, ' ');
        heavyList += "<ofd:Signature ID=\"h" + std::to_string(signature) + "\" Type=\"Seal\" BaseLoc=\"/" +
                     description + "\"/>";
    }
    std::string &list = entries.at(kSignatures);
    const std::string root = "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">";
    // The position is found by text search, so the opening tag has to match the corpus file
    // character for character, namespace included. Inserting after it lists the junk before the
    // real seals, and inserting at the closing tag lists it after them. With no heavy signatures
    // the inserted text is empty and the list stays as it was.
    list.insert(edit.heavyFirst ? list.find(root) + root.size() : list.find("</ofd:Signatures>"), heavyList);
    return marvane::test::buildZip(entries, zeros);
}

}  // namespace validatetest
