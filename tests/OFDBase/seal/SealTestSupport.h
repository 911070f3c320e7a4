#pragma once
// Helpers of the seal engine's tests: SM2 keys and certificates made with OpenSSL at test time, hex
// conversion, corpus bytes and the engine's log lines.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace sealtest {

using Bytes = std::vector<unsigned char>;
using KeyPtr = std::shared_ptr<EVP_PKEY>;

// The DER an OpenSSL i2d function writes for `value`; empty on failure.
template <typename T, typename Encoder>
Bytes encodeWith(Encoder encode, const T *value)
{
    unsigned char *out = nullptr;
    const int length = encode(value, &out);
    Bytes bytes;
    if (length > 0 && out != nullptr)
        bytes.assign(out, out + length);
    OPENSSL_free(out);
    return bytes;
}

// "30 03 02 01 05" or "3003020105" -> bytes.
Bytes hex(const std::string &text);
std::string toHex(const Bytes &bytes);

// A file of the real-document corpus as bytes (fails the test when it is missing).
Bytes corpusBytes(const char *relative);

// A fresh SM2 key pair.
KeyPtr generateSm2Key();
// DER SM2 signature over SM3 of the data with the given distinguishing identifier.
Bytes sm2Sign(EVP_PKEY *key, const Bytes &data, const std::string &id = "1234567812345678");

struct CertificateRequest {
    std::string subjectCommonName = "Seal Signer";
    std::string subjectOrganisation = "Marvane Test";
    std::string issuerCommonName = "Seal Test CA";
    std::string issuerOrganisation = "Marvane Test CA";
    long serial = 1;
    long validFromDays = -1;  // relative to now
    long validToDays = 365;
    bool authority = false;  // a CA certificate (basic constraints CA:TRUE)
};
// A DER X.509 v3 certificate for `subjectKey`, signed with SM2/SM3 by `issuerKey`.
Bytes makeCertificate(EVP_PKEY *subjectKey, EVP_PKEY *issuerKey, const CertificateRequest &request = {});

// The bytes of one entry of a zip package (an OFD file); empty when it is missing.
Bytes zipEntry(const char *corpusRelative, const std::string &entryName);

// Small DER builders for fixtures.
namespace der {
Bytes tlv(unsigned char tag, const Bytes &content);
Bytes seq(const std::vector<Bytes> &elements);
Bytes set(const std::vector<Bytes> &elements);
Bytes integer(long value);
Bytes boolean(bool value);
Bytes octets(const Bytes &content);
Bytes octets(const std::string &content);
Bytes bits(const Bytes &content);  // no unused bits
Bytes ia5(const std::string &text);
Bytes utf8(const std::string &text);
Bytes printable(const std::string &text);
Bytes utcTime(const std::string &text);          // "200422021807Z"
Bytes generalizedTime(const std::string &text);  // "20200422020900Z"
Bytes oid(const std::string &dotted);
Bytes contextTag(int number, const Bytes &content, bool constructed = true);
}  // namespace der

// A version 4 signed value holding a seal whose picture has the type and bytes given; its signatures are not
// valid, which does not matter for drawing its stamps.
Bytes signedValueWithPicture(const std::string &type, const std::string &picture);

// Starts the logging kit once, into a temporary folder; lines logged before are dropped.
void startEngineLog();
// Everything the engine logged since startEngineLog().
std::string loggedText();

}  // namespace sealtest
