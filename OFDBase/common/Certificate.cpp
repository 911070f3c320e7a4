/*
 * Reads X.509 certificates from DER or a PEM file and gives out their fields as text, bytes or a
 * public key. A certificate holds one OpenSSL X509, and the getters return an empty value or null
 * while there is none. forCheck is a cheaper way in for SM2 certificates: it reads the fields in a
 * context without algorithms and makes the key separately, which readWithoutKey records.
 * getPublicKey and verifyCertificate look at that flag, since the X509 itself then has no usable
 * key.
 */
#include "common/Certificate.h"

#include "common/ASN1Utils.h"
#include "common/X500Name.h"
#include "NanoLog.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>

namespace ofd {

namespace {

// The default SM2 user identifier, needed to check a signature made with an SM2 key.
constexpr char kSm2DefaultId[] = "1234567812345678";

// Counts DER reads across all threads. Relaxed ordering is enough because no other data depends on
// the number.
std::atomic<std::uint64_t> derDecodes{0};

std::string printToText(const std::function<int(BIO *)> &print)
{
    // The BIO owns the text it collects, so the text is copied into a string before the BIO is
    // released on return.
    std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), &BIO_free);
    if (!memory || print(memory.get()) <= 0)
        return {};
    char *data = nullptr;
    const long length = BIO_get_mem_data(memory.get(), &data);
    return length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

std::string timeText(const ASN1_TIME *time)
{
    if (time == nullptr)
        return {};
    return printToText([time](BIO *bio) { return ASN1_TIME_print(bio, time); });
}

// A name entry's value: BMPString as big-endian 16-bit units (ASCII kept, others as "?"), any other type
// as its bytes.
std::string entryValue(const X509_NAME *name, int nid)
{
    if (name == nullptr)
        return {};
    // Starting from -1 finds the first entry of this kind; later entries with the same NID are not
    // looked at.
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return {};
    const ASN1_STRING *value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    const unsigned char *data = ASN1_STRING_get0_data(value);
    const int length = ASN1_STRING_length(value);
    if (ASN1_STRING_type(value) != V_ASN1_BMPSTRING)
        return std::string(reinterpret_cast<const char *>(data), static_cast<size_t>(length));
    std::string text;
    // The bytes 00 41 4E 2D give "A?": 0x0041 is ASCII and 0x4E2D is not. The bound leaves out a
    // single byte left over at the end.
    for (int i = 0; i + 1 < length; i += 2) {
        const unsigned unit = (static_cast<unsigned>(data[i]) << 8) | data[i + 1];
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

// The extension that OpenSSL knows by the given name, or null.
X509_EXTENSION *extensionByName(X509 *certificate, const char *name)
{
    const int nid = OBJ_txt2nid(name);
    if (nid == NID_undef)
        return nullptr;
    const int index = X509_get_ext_by_NID(certificate, nid, -1);
    return index < 0 ? nullptr : X509_get_ext(certificate, index);
}

// A library context without algorithms: a certificate read in it has all its fields and its encoding but no
// key, as there is no decoder to build for it. Null when it cannot be made.
OSSL_LIB_CTX *keylessContext()
{
    // Made once, on first use, and kept for the life of the process. A failure is remembered too,
    // and forCheck then reads every certificate the ordinary way.
    static OSSL_LIB_CTX *const context = [] {
        OSSL_LIB_CTX *made = OSSL_LIB_CTX_new();
        // Loading a provider explicitly keeps OpenSSL from falling back to its default provider,
        // which would bring the algorithms in again.
        if (made != nullptr && OSSL_PROVIDER_load(made, "null") == nullptr) {
            OSSL_LIB_CTX_free(made);
            made = nullptr;
        }
        return made;
    }();
    return context;
}

// A key of the curve named SM2 without a point, made once by each thread that asks; null when it cannot be.
EVP_PKEY *sm2Curve()
{
    // One key per thread means the threads never work on the same curve object. If making it
    // fails, the thread keeps the null and does not try again.
    thread_local const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> curve(
        [] {
            std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
                EVP_PKEY_CTX_new_from_name(nullptr, "SM2", nullptr), &EVP_PKEY_CTX_free);
            char group[] = "SM2";
            // A size of 0 lets OpenSSL measure the name itself.
            OSSL_PARAM fields[] = {OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
                                   OSSL_PARAM_construct_end()};
            EVP_PKEY *made = nullptr;
            // Only the key parameters are selected, so the curve alone is enough and no point is
            // asked for.
            if (!context || EVP_PKEY_fromdata_init(context.get()) <= 0 ||
                EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_KEY_PARAMETERS, fields) <= 0) {
                EVP_PKEY_free(made);
                made = nullptr;
            }
            return made;
        }(),
        &EVP_PKEY_free);
    return curve.get();
}

// Whether the certificate's key is an EC point on the curve named SM2, and the key made from it (null for a
// point off the curve, which the decoder refuses too).
bool sm2KeyOfPoint(X509 *certificate, EVP_PKEY *&key)
{
    // The return value and the key answer different questions. False means the key is of another
    // kind and leaves it to the caller to decode the certificate normally; true with a null key
    // means it is an SM2 key that could not be made.
    key = nullptr;
    ASN1_OBJECT *algorithm = nullptr;
    const unsigned char *point = nullptr;
    int length = 0;
    X509_ALGOR *parameters = nullptr;
    // The algorithm, point and parameters are borrowed from the certificate, so nothing is freed
    // here and the certificate must outlive their use.
    if (X509_PUBKEY_get0_param(&algorithm, &point, &length, &parameters, X509_get_X509_PUBKEY(certificate)) != 1 ||
        OBJ_obj2nid(algorithm) != NID_X9_62_id_ecPublicKey || parameters == nullptr)
        return false;
    int type = V_ASN1_UNDEF;
    const void *curve = nullptr;
    // The algorithm OID only says that it is an EC key; the curve is named by an OID in the
    // parameters. Curves given in any other form are left to the ordinary decode.
    X509_ALGOR_get0(nullptr, &type, &curve, parameters);
    if (type != V_ASN1_OBJECT || OBJ_obj2nid(static_cast<const ASN1_OBJECT *>(curve)) != NID_sm2)
        return false;
    // A copy of a key holding only the curve takes the curve's tables as they are, where a key made from its
    // name builds them again: several times the cost, for each certificate. Setting the point checks that it
    // lies on the curve.
    EVP_PKEY *curveOnly = sm2Curve();
    key = curveOnly != nullptr ? EVP_PKEY_dup(curveOnly) : nullptr;
    if (key != nullptr &&
        EVP_PKEY_set1_encoded_public_key(key, point, static_cast<size_t>(std::max(length, 0))) != 1) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    return true;
}

}  // namespace

std::vector<unsigned char> extractDataFromASN1(asn1_string_st *value)
{
    if (value == nullptr || ASN1_STRING_length(value) <= 0)
        return {};
    const unsigned char *data = ASN1_STRING_get0_data(value);
    return std::vector<unsigned char>(data, data + ASN1_STRING_length(value));
}

Certificate::Certificate(const std::vector<unsigned char> &der)
{
    if (der.empty())
        return;
    // Counted before the decode, so bytes that turn out not to be a certificate count too.
    derDecodes.fetch_add(1, std::memory_order_relaxed);
    const unsigned char *cursor = der.data();
    x509 = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
}

std::shared_ptr<const Certificate> Certificate::forCheck(const std::vector<unsigned char> &der)
{
    OSSL_LIB_CTX *keyless = der.empty() ? nullptr : keylessContext();
    // The empty X509 is made first because it carries the keyless context, and a decode into an
    // existing object keeps that object's context.
    X509 *read = keyless != nullptr ? X509_new_ex(keyless, nullptr) : nullptr;
    if (read == nullptr)
        return std::make_shared<const Certificate>(der);
    // What the keyless context cannot do (the key's decode) leaves no error behind.
    ERR_set_mark();
    const unsigned char *cursor = der.data();
    if (d2i_X509(&read, &cursor, static_cast<long>(der.size())) == nullptr)
        read = nullptr;  // freed by the failed decode
    ERR_pop_to_mark();
    EVP_PKEY *key = nullptr;
    // Any other kind of key needs OpenSSL's own decoder, so the certificate is read again from the
    // same bytes in the default context.
    if (read != nullptr && !sm2KeyOfPoint(read, key)) {
        X509_free(read);
        return std::make_shared<const Certificate>(der);
    }
    // The fallbacks above are counted by the constructor they call, so one call never adds more
    // than one.
    derDecodes.fetch_add(1, std::memory_order_relaxed);
    auto certificate = std::make_shared<Certificate>();
    if (read == nullptr)
        return certificate;
    // From here the certificate owns both the X509 and the key, and its destructor frees them.
    certificate->x509 = read;
    certificate->keyMadeApart = key;
    certificate->readWithoutKey = true;
    return certificate;
}

std::uint64_t Certificate::decodedFromDer()
{
    return derDecodes.load(std::memory_order_relaxed);
}

Certificate::Certificate(const std::filesystem::path &file)
{
    loadCertificate(file);
}

Certificate::~Certificate()
{
    X509_free(x509);
    EVP_PKEY_free(keyMadeApart);
}

void Certificate::loadCertificate(const std::filesystem::path &file)
{
    // Everything from an earlier load is dropped first, so a failed load leaves an empty
    // certificate rather than the old one. The flag has to be reset as well, or getPublicKey would
    // look for a separately made key that is gone.
    X509_free(x509);
    x509 = nullptr;
    EVP_PKEY_free(keyMadeApart);
    keyMadeApart = nullptr;
    readWithoutKey = false;
    FILE *stream = std::fopen(file.c_str(), "r");
    if (stream == nullptr) {
        LOG_INFO << "Unable to open file: " << file.string();
        return;
    }
    x509 = PEM_read_X509(stream, nullptr, nullptr, nullptr);
    std::fclose(stream);
    if (x509 == nullptr) {
        char text[256] = {};
        ERR_error_string_n(ERR_get_error(), text, sizeof(text));
        LOG_INFO << "Unable to read certificate: " << text;
    }
}

std::string Certificate::getSubject() const
{
    return x509 == nullptr ? std::string() : nameOneLine(X509_get_subject_name(x509));
}

std::string Certificate::getIssuer() const
{
    return x509 == nullptr ? std::string() : nameOneLine(X509_get_issuer_name(x509));
}

std::string Certificate::getSerialNumber() const
{
    if (x509 == nullptr)
        return {};
    return ASN1Utils::ASN1INTEGER2BNHex(const_cast<ASN1_INTEGER *>(X509_get0_serialNumber(x509)));
}

std::unique_ptr<EvpPublicKey> Certificate::getPublicKey() const
{
    if (x509 == nullptr)
        return nullptr;
    if (readWithoutKey) {
        // The extra reference matches the new one X509_get_pubkey returns below, so EvpPublicKey
        // receives a reference of its own in both cases and the certificate keeps its key.
        if (keyMadeApart == nullptr || EVP_PKEY_up_ref(keyMadeApart) != 1)
            return nullptr;
        return std::make_unique<EvpPublicKey>(keyMadeApart);
    }
    EVP_PKEY *key = X509_get_pubkey(x509);
    if (key == nullptr)
        return nullptr;
    return std::make_unique<EvpPublicKey>(key);
}

std::vector<unsigned char> Certificate::getEncoded() const
{
    if (x509 == nullptr)
        return {};
    // With a null pointer OpenSSL allocates the buffer, which is copied and then released with
    // OPENSSL_free.
    unsigned char *der = nullptr;
    const int length = i2d_X509(x509, &der);
    if (length <= 0 || der == nullptr) {
        char text[256] = {};
        ERR_error_string_n(ERR_get_error(), text, sizeof(text));
        std::cerr << "Failed to get encoded length: " << text << std::endl;
        return {};
    }
    std::vector<unsigned char> bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

std::string Certificate::getStartDate() const
{
    return x509 == nullptr ? std::string() : timeText(X509_get0_notBefore(x509));
}

std::string Certificate::getEndDate() const
{
    return x509 == nullptr ? std::string() : timeText(X509_get0_notAfter(x509));
}

std::string Certificate::getVersion() const
{
    // X.509 stores the version counted from zero: a v3 certificate holds 2 and is shown as "3".
    return x509 == nullptr ? std::string() : std::to_string(X509_get_version(x509) + 1);
}

bool Certificate::verifyCertificate(x509_st *issuer) const
{
    if (issuer == nullptr || x509 == nullptr)
        return false;
    // The chain's check needs the certificate as OpenSSL reads it, key and all.
    if (readWithoutKey)
        return Certificate(getEncoded()).verifyCertificate(issuer);
    // An SM2 signature is checked with the default user identifier, which OpenSSL does not assume.
    if (X509_get_signature_nid(x509) == NID_SM2_with_SM3 && X509_get0_distinguishing_id(x509) == nullptr) {
        // On success the identifier belongs to the certificate and stays set, so a later call
        // skips this step; only the failing branch frees it. The size less one leaves out the
        // terminating zero, giving 16 bytes.
        ASN1_OCTET_STRING *id = ASN1_OCTET_STRING_new();
        if (id != nullptr &&
            ASN1_OCTET_STRING_set(id, reinterpret_cast<const unsigned char *>(kSm2DefaultId),
                                  sizeof(kSm2DefaultId) - 1) == 1)
            X509_set0_distinguishing_id(x509, id);
        else
            ASN1_OCTET_STRING_free(id);
    }
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), &X509_STORE_free);
    // Declared after the store, so it is released before the store it refers to.
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(),
                                                                           &X509_STORE_CTX_free);
    // The issuer is the only certificate in the store, and no partial chain is allowed, so it has
    // to be self-signed for the chain to end there. The verification also checks validity periods
    // against the current time.
    if (!store || !context || X509_STORE_add_cert(store.get(), issuer) != 1 ||
        X509_STORE_CTX_init(context.get(), store.get(), x509, nullptr) != 1)
        return false;
    return X509_verify_cert(context.get()) == 1;
}

std::string Certificate::toString() const
{
    if (x509 == nullptr)
        return "Certificate: [No certificate loaded]";
    std::unique_ptr<EvpPublicKey> key = getPublicKey();
    std::string text;
    text += "Version: " + std::to_string(X509_get_version(x509) + 1) + "\n";
    text += "SerialNumber: " + getSerialNumber() + "\n";
    text += "IssuerDN: " + getIssuer() + "\n";
    text += "Start Date: " + getStartDate() + "\n";
    text += "Final Date: " + getEndDate() + "\n";
    text += "SubjectDN: " + getSubject() + "\n";
    text += std::string("Public Key: ") + (key ? "EC Public Key []" : "Not available") + "\n";
    // OBJ_nid2sn can return null, which must not reach the std::string constructor.
    const char *algorithm = OBJ_nid2sn(X509_get_signature_nid(x509));
    text += std::string("Signature Algorithm: ") + (algorithm ? algorithm : "") + "\n";
    text += "Signature: ...Extensions:\n";
    text += "...\n";
    return text;
}

std::string Certificate::getSignerName() const
{
    if (x509 == nullptr)
        return {};
    const std::string commonName = entryValue(X509_get_subject_name(x509), NID_commonName);
    if (!commonName.empty())
        return commonName;
    // Without a common name the signer is shown as OpenSSL's printed form of the subject
    // alternative name, if the certificate has one.
    const int index = X509_get_ext_by_NID(x509, NID_subject_alt_name, -1);
    if (index < 0)
        return {};
    X509_EXTENSION *extension = X509_get_ext(x509, index);
    return printToText([extension](BIO *bio) { return X509V3_EXT_print(bio, extension, 0, 0); });
}

std::string Certificate::getSignatureProvider() const
{
    if (x509 == nullptr)
        return {};
    const std::string organisation = entryValue(X509_get_issuer_name(x509), NID_organizationName);
    // The issuer's organisation is preferred; without one the whole issuer name is given.
    return organisation.empty() ? getIssuer() : organisation;
}

std::string Certificate::getSignDate() const
{
    if (x509 == nullptr)
        return {};
    if (X509_EXTENSION *extension = extensionByName(x509, "signingTime")) {
        const ASN1_OCTET_STRING *data = X509_EXTENSION_get_data(extension);
        const unsigned char *cursor = ASN1_STRING_get0_data(data);
        // The extension's octets are themselves DER. If they do not decode as a time, the start of
        // the validity period is returned, just as when the extension is absent.
        ASN1_TIME *time = d2i_ASN1_TIME(nullptr, &cursor, ASN1_STRING_length(data));
        if (time != nullptr) {
            const std::string text = timeText(time);
            ASN1_TIME_free(time);
            return text;
        }
    }
    return getStartDate();
}

std::vector<unsigned char> Certificate::getOriginalData() const
{
    if (x509 == nullptr)
        return {};
    if (X509_EXTENSION *extension = extensionByName(x509, "contentReference")) {
        // An absent or empty extension leads to the certificate's own DER instead.
        std::vector<unsigned char> data = extractDataFromASN1(X509_EXTENSION_get_data(extension));
        if (!data.empty())
            return data;
    }
    return getEncoded();
}

}  // namespace ofd
