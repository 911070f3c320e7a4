#pragma once
// Object identifier texts of GB/T 35275 signed data and of the SM algorithms.

#include <string>

namespace ofd {

class OIDs {
public:
    // base + "." + leaf
    static std::string branch(const std::string &base, const std::string &leaf);

    static const std::string gmt35275_sm2;
    static const std::string data;
    static const std::string signedData;
    static const std::string envelopedData;
    static const std::string signedAndEnvelopedData;
    static const std::string encryptedData;
    static const std::string keyAgreementInfo;
    static const std::string sm4;
    static const std::string sm2;
    static const std::string sm2Sign;
    static const std::string sm2KeyExchange;
    static const std::string sm2Encrypt;
    static const std::string sm3;
    static const std::string sm3_1;
    static const std::string sm3_2;
    // SM2 signature with SM3, as seals name their algorithm.
    static const std::string sm2WithSm3;
    // PKCS #9 attributes of signed data.
    static const std::string messageDigest;
    static const std::string signingTime;
};

}  // namespace ofd
