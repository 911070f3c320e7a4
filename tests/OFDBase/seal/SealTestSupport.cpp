#include "SealTestSupport.h"

#include "NanoLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <openssl/x509v3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <stdexcept>

namespace sealtest {

namespace {

const char kSm2DefaultId[] = "1234567812345678";

void addEntry(X509_NAME *name, const char *field, const std::string &value)
{
    if (!value.empty())
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(value.c_str()),
                                   -1, -1, 0);
}

}  // namespace

Bytes hex(const std::string &text)
{
    Bytes bytes;
    std::string digits;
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
    if (EVP_DigestSignInit(context, &keyContext, EVP_sm3(), nullptr, key) == 1 &&
        EVP_PKEY_CTX_set1_id(keyContext, id.data(), id.size()) > 0 &&
        EVP_DigestSignUpdate(context, data.data(), data.size()) == 1 &&
        EVP_DigestSignFinal(context, nullptr, &size) == 1) {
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
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), request.serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), request.validFromDays * 86400L);
    X509_gmtime_adj(X509_getm_notAfter(certificate), request.validToDays * 86400L);
    X509_NAME *subject = X509_get_subject_name(certificate);
    addEntry(subject, "C", "CN");
    addEntry(subject, "O", request.subjectOrganisation);
    addEntry(subject, "CN", request.subjectCommonName);
    X509_NAME *issuer = X509_get_issuer_name(certificate);
    addEntry(issuer, "C", "CN");
    addEntry(issuer, "O", request.issuerOrganisation);
    addEntry(issuer, "CN", request.issuerCommonName);
    X509_set_pubkey(certificate, subjectKey);
    if (request.authority) {
        X509V3_CTX extensionContext;
        X509V3_set_ctx_nodb(&extensionContext);
        X509V3_set_ctx(&extensionContext, certificate, certificate, nullptr, nullptr, 0);
        for (const auto &[nid, value] : {std::pair<int, const char *>{NID_basic_constraints, "critical,CA:TRUE"},
                                         {NID_key_usage, "critical,keyCertSign,cRLSign"}}) {
            X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &extensionContext, nid, value);
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
    }

    Bytes der;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_PKEY_CTX *keyContext = nullptr;
    if (EVP_DigestSignInit(context, &keyContext, EVP_sm3(), nullptr, issuerKey) == 1 &&
        EVP_PKEY_CTX_set1_id(keyContext, kSm2DefaultId, 16) > 0 && X509_sign_ctx(certificate, context) > 0) {
        unsigned char *out = nullptr;
        const int length = i2d_X509(certificate, &out);
        if (length > 0)
            der.assign(out, out + length);
        OPENSSL_free(out);
    }
    EVP_MD_CTX_free(context);
    X509_free(certificate);
    EXPECT_FALSE(der.empty()) << "test certificate could not be made";
    return der;
}

namespace {

QTemporaryDir *logFolder()
{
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
    QTemporaryDir *folder = logFolder();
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
