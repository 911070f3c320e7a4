/*
 * Makes the test data at run time: SM2 keys, signatures and certificates through OpenSSL, DER
 * fixtures, bytes from corpus files and zip entries, and the text of the log. DER structures are
 * composed from the inside out: each builder gets finished child bytes and puts a tag and length
 * in front, while integers and object identifiers are encoded by OpenSSL through encodeWith.
 * Signing, certificate making and zip reading report failure as empty bytes, whereas hex throws.
 * The two log helpers share one folder per process, set up by whichever is called first.
 */
#include "SealTestSupport.h"

#include "NanoLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <openssl/x509v3.h>
#include <zip.h>

#include "common/DerEncoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <stdexcept>

namespace sealtest {

namespace {

// makeCertificate passes the length 16 as a literal, so a text of another length needs a change
// there too. The default argument of sm2Sign repeats this text.
const char kSm2DefaultId[] = "1234567812345678";

void addEntry(X509_NAME *name, const char *field, const std::string &value)
{
    // An empty value leaves the attribute out, which lets a request make a name without an
    // organisation. Each attribute is appended, so the order of the calls is the order in the
    // encoded name.
    if (!value.empty())
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(value.c_str()),
                                   -1, -1, 0);
}

}  // namespace

Bytes hex(const std::string &text)
{
    Bytes bytes;
    std::string digits;
    // Everything that is not a hex digit is skipped, not only spaces. "0x30" therefore leaves the
    // three digits 030 and throws below.
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    if (digits.size() % 2 != 0)
        throw std::invalid_argument("odd number of hex digits");
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string toHex(const Bytes &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

Bytes corpusBytes(const char *relative)
{
    const std::string bytes = marvane::test::readFileBytes(marvane::test::corpusPath(relative));
    return Bytes(bytes.begin(), bytes.end());
}

KeyPtr generateSm2Key()
{
    EVP_PKEY *key = nullptr;
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_from_name(nullptr, "SM2", nullptr);
    // When a step fails, key stays null and the returned pointer holds null, so callers have to
    // check it before use.
    if (context != nullptr && EVP_PKEY_keygen_init(context) == 1)
        EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);
    return KeyPtr(key, &EVP_PKEY_free);
}

Bytes sm2Sign(EVP_PKEY *key, const Bytes &data, const std::string &id)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_PKEY_CTX *keyContext = nullptr;
    Bytes signature;
    size_t size = 0;
    // The identifier has to be set between init and the first update, because SM2 hashes a value
    // derived from it and the public key ahead of the data. keyContext belongs to context and is
    // not freed separately.
    if (EVP_DigestSignInit(context, &keyContext, EVP_sm3(), nullptr, key) == 1 &&
        EVP_PKEY_CTX_set1_id(keyContext, id.data(), id.size()) > 0 &&
        EVP_DigestSignUpdate(context, data.data(), data.size()) == 1 &&
        EVP_DigestSignFinal(context, nullptr, &size) == 1) {
        // The first final call gives only an upper bound. The DER form of a signature varies in
        // length with its two integers, so the second resize cuts the buffer to the bytes written.
        signature.resize(size);
        if (EVP_DigestSignFinal(context, signature.data(), &size) == 1)
            signature.resize(size);
        else
            signature.clear();
    }
    EVP_MD_CTX_free(context);
    return signature;
}

Bytes makeCertificate(EVP_PKEY *subjectKey, EVP_PKEY *issuerKey, const CertificateRequest &request)
{
    X509 *certificate = X509_new();
    // X.509 versions count from zero, so 2 means v3, which the extensions below require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), request.serial);
    // Days become seconds relative to now: the default -1 gives -86400, a certificate valid since
    // yesterday.
    X509_gmtime_adj(X509_getm_notBefore(certificate), request.validFromDays * 86400L);
    X509_gmtime_adj(X509_getm_notAfter(certificate), request.validToDays * 86400L);
    X509_NAME *subject = X509_get_subject_name(certificate);
    addEntry(subject, "C", "CN");
    addEntry(subject, "O", request.subjectOrganisation);
    addEntry(subject, "CN", request.subjectCommonName);
    // The issuer name comes from the request, not from the issuer's certificate. For a chain to
    // match, the caller must repeat the issuer's subject names here; a self-signed certificate
    // needs equal names and the same key twice.
    X509_NAME *issuer = X509_get_issuer_name(certificate);
    addEntry(issuer, "C", "CN");
    addEntry(issuer, "O", request.issuerOrganisation);
    addEntry(issuer, "CN", request.issuerCommonName);
    X509_set_pubkey(certificate, subjectKey);
    if (request.authority) {
        X509V3_CTX extensionContext;
        X509V3_set_ctx_nodb(&extensionContext);
        // The certificate stands as its own issuer in this context, and no configuration database
        // is used. The extensions must be added before signing, since the signature covers them.
        X509V3_set_ctx(&extensionContext, certificate, certificate, nullptr, nullptr, 0);
        for (const auto &[nid, value] : {std::pair<int, const char *>{NID_basic_constraints, "critical,CA:TRUE"},
                                         {NID_key_usage, "critical,keyCertSign,cRLSign"}}) {
            X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &extensionContext, nid, value);
            X509_add_ext(certificate, extension, -1);
            // X509_add_ext stores a copy, so this one is still ours to free.
            X509_EXTENSION_free(extension);
        }
    }

    Bytes der;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_PKEY_CTX *keyContext = nullptr;
    // Signing goes through a prepared digest context because the SM2 identifier has to be set on
    // it first. der stays empty if any step fails.
    if (EVP_DigestSignInit(context, &keyContext, EVP_sm3(), nullptr, issuerKey) == 1 &&
        EVP_PKEY_CTX_set1_id(keyContext, kSm2DefaultId, 16) > 0 && X509_sign_ctx(certificate, context) > 0)
        der = encodeWith(i2d_X509, certificate);
    EVP_MD_CTX_free(context);
    X509_free(certificate);
    // This marks the test as failed but does not stop it, so the caller goes on with empty bytes.
    EXPECT_FALSE(der.empty()) << "test certificate could not be made";
    return der;
}

Bytes zipEntry(const char *corpusRelative, const std::string &entryName)
{
    const QByteArray path = marvane::test::corpusPath(corpusRelative).toLocal8Bit();
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return {};
    Bytes bytes;
    zip_stat_t stat;
    zip_file_t *file = nullptr;
    if (zip_stat(archive, entryName.c_str(), 0, &stat) == 0 && (file = zip_fopen(archive, entryName.c_str(), 0))) {
        bytes.resize(stat.size);
        // A short read gives empty bytes rather than a truncated entry.
        if (zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            bytes.clear();
        zip_fclose(file);
    }
    zip_close(archive);
    return bytes;
}

namespace der {

// The tag is a single byte and the content is taken as it is: tag 0x04 with the content 01 gives
// 04 01 01.
Bytes tlv(unsigned char tag, const Bytes &content)
{
    Bytes out{tag};
    const Bytes size = ofd::DerEncoder::encodeSize(content.size());
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

namespace {
Bytes joined(const std::vector<Bytes> &elements)
{
    Bytes content;
    for (const Bytes &element : elements)
        content.insert(content.end(), element.begin(), element.end());
    return content;
}
Bytes text(const std::string &value)
{
    return Bytes(value.begin(), value.end());
}
}  // namespace

// Elements are written in the order given. The same holds for set, which does not sort them.
Bytes seq(const std::vector<Bytes> &elements) { return tlv(0x30, joined(elements)); }
Bytes set(const std::vector<Bytes> &elements) { return tlv(0x31, joined(elements)); }
// OpenSSL picks the shortest signed form: 5 gives 02 01 05, and 128 gives 02 02 00 80, as a
// leading 80 would read as negative.
Bytes integer(long value)
{
    ASN1_INTEGER *number = ASN1_INTEGER_new();
    ASN1_INTEGER_set(number, value);
    const Bytes bytes = encodeWith(i2d_ASN1_INTEGER, number);
    ASN1_INTEGER_free(number);
    return bytes;
}
// DER allows only 0xFF for true.
Bytes boolean(bool value) { return tlv(0x01, {static_cast<unsigned char>(value ? 0xFF : 0x00)}); }
Bytes octets(const Bytes &content) { return tlv(0x04, content); }
Bytes octets(const std::string &content) { return tlv(0x04, text(content)); }
Bytes bits(const Bytes &content)
{
    // The first content byte counts the unused bits of the last byte, so 64 bytes of content make
    // a length of 65.
    Bytes withUnused{0x00};
    withUnused.insert(withUnused.end(), content.begin(), content.end());
    return tlv(0x03, withUnused);
}
Bytes ia5(const std::string &value) { return tlv(0x16, text(value)); }
Bytes utf8(const std::string &value) { return tlv(0x0C, text(value)); }
Bytes printable(const std::string &value) { return tlv(0x13, text(value)); }
Bytes utcTime(const std::string &value) { return tlv(0x17, text(value)); }
Bytes generalizedTime(const std::string &value) { return tlv(0x18, text(value)); }
Bytes oid(const std::string &dotted)
{
    ASN1_OBJECT *object = OBJ_txt2obj(dotted.c_str(), 1);
    const Bytes bytes = encodeWith(i2d_ASN1_OBJECT, object);
    ASN1_OBJECT_free(object);
    return bytes;
}
Bytes contextTag(int number, const Bytes &content, bool constructed)
{
    // Number 0 gives A0 when constructed, and number 1 gives 81 when not. Numbers must stay below
    // 31, the value that announces a longer tag. Constructed content has to be complete elements,
    // otherwise it is the raw value.
    return tlv(static_cast<unsigned char>(0x80 | (constructed ? 0x20 : 0x00) | number), content);
}

}  // namespace der

Bytes signedValueWithPicture(const std::string &type, const std::string &picture)
{
    const Bytes header = der::seq({der::ia5("ES"), der::integer(4), der::ia5("MarvaneTest")});
    const Bytes property = der::seq({der::integer(1), der::utf8("测试印章"), der::integer(1),
                                     der::seq({der::octets(std::string("certificate"))}),
                                     der::generalizedTime("20240101000000Z"), der::generalizedTime("20240101000000Z"),
                                     der::generalizedTime("20340101000000Z")});
    const Bytes pictureInfo = der::seq({der::ia5(type), der::octets(picture), der::integer(40), der::integer(40)});
    const Bytes info = der::seq({header, der::ia5("SEAL-0001"), property, pictureInfo});
    const Bytes algorithm = der::oid("1.2.156.10197.1.501");
    // Bytes(64, 1) with parentheses is 64 bytes of value 1; braces would make the two bytes 64 and
    // 1.
    const Bytes seal = der::seq({info, der::octets(std::string("maker")), algorithm, der::bits(Bytes(64, 1))});
    const Bytes toSign = der::seq({der::integer(4), seal, der::generalizedTime("20240501000000Z"),
                                   der::bits(Bytes(32, 2)), der::ia5("/Doc_0/Signs/Sign_0/Signature.xml")});
    return der::seq({toSign, der::octets(std::string("signer")), algorithm, der::bits(Bytes(64, 3))});
}

namespace {

QTemporaryDir *logFolder()
{
    // The static initialiser runs once, on the first call, and later calls return the same folder.
    // The name "Applog" must match the filter in loggedText.
    static QTemporaryDir *folder = [] {
        auto *dir = new QTemporaryDir;  // lives as long as the process writes into it
        nanolog::initialize(nanolog::GuaranteedLogger(), dir->path().toStdString() + "/", "Applog", 1);
        return dir;
    }();
    return folder;
}

}  // namespace

void startEngineLog()
{
    logFolder();
}

std::string loggedText()
{
    // Starts the log if nothing has yet. The text covers the whole process, so lines from earlier
    // tests are in it as well.
    QTemporaryDir *folder = logFolder();
    // Flushing comes before reading, or lines still queued in the logger could be absent from the
    // files.
    nanolog::flush();
    QString all;
    for (const QString &name : QDir(folder->path()).entryList({"Applog.*.txt"}, QDir::Files, QDir::Name)) {
        QFile file(folder->path() + "/" + name);
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all.toStdString();
}

}  // namespace sealtest
