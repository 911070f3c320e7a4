#pragma once

#include <cstdint>
#include <string>

namespace ofd {

// Kind of a signature: 0 a seal, 1 a signature; -1 for a kind the signature list does not name.
using SigType = std::int32_t;

// The outcome of checking one seal or signature, as the seal verification interface shows it.
struct SignatureStatusInfo {
    enum Status { Verified = 0, Failed = 1, Unchecked = 5 };

    SigType sigType = 0;
    std::int32_t status = Unchecked;
    std::string provider;  // UTF-8
    std::string signer;    // UTF-8
    std::int64_t signTime = 0;
    std::string dataHash;  // upper-case hexadecimal
    std::string propertyInfo;
    std::string signatureValue;      // upper-case hexadecimal
    std::string signatureAlgorithm;  // dotted OID
    std::uint32_t version = 0;
    std::string sealId;
    std::string sealName;
    std::uint32_t sealType = 0;
    std::int64_t sealValidStart = 0;
    std::int64_t sealValidEnd = 0;
    std::int64_t sealCreateDate = 0;
    std::uint32_t sealInfoType = 0;
    std::uint32_t sealVersion = 0;
    std::string sealVendorId;
    std::string sealSignatureAlgorithm;  // dotted OID
    std::string sealSignatureValue;      // upper-case hexadecimal
};

}  // namespace ofd
