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

// Starts the logging kit once, into a temporary folder; lines logged before are dropped.
void startEngineLog();
// Everything the engine logged since startEngineLog().
std::string loggedText();

}  // namespace sealtest
