#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SealPicture.h"
#include "SealVerdict.h"

namespace ofd {

// Kind of a signature: 0 a seal, 1 a signature; -1 for a kind the signature list does not name.
using SigType = std::int32_t;

// One fault that one check of a seal or signature found. `status` is the verdict that fault alone gives (a
// SealVerdict number); `reason` is the engine's own wording for the log.
struct SignatureFinding {
    enum Check : std::int32_t {
        Description = 0,                     // the signature's description or value file is missing or unreadable
        ContentDigest = 1,                   // a protected package file changed after signing or is missing
                                             // (cannot be checked: the signature's own files lie past the
                                             // bytes the check of one signature may read)
        SealFile = 2,                        // the package's seal file is not the seal inside the signed value
        SignedValue = 3,                     // the signer's signature or the signed value's own digest
        SignerCertificate = 4,               // the signer's certificate: unreadable, absent or not the seal's
        SealMakerSignature = 5,              // the seal maker's signature over the seal or its certificate
        SignedBeforeSealValidity = 6,        // signing time before the seal's validity starts
        SignedAfterSealValidity = 7,         // signing time after the seal's validity ends
        SignedBeforeSignerCertificate = 8,   // signing time before the signer certificate's notBefore
        SignedAfterSignerCertificate = 9,    // signing time after the signer certificate's notAfter
        SealMadeBeforeMakerCertificate = 10, // seal creation date before the maker certificate's notBefore
        SealMadeAfterMakerCertificate = 11,  // seal creation date after the maker certificate's notAfter
        Timestamp = 12,                      // a time the checks need cannot be read
        Algorithm = 13,                      // an algorithm, method or form the checker does not know
        SignatureList = 14,                  // the protected signature list changed (a later signature added)
        TimeLimit = 15,                      // the signature's check spent the processor time one check may
        Stopped = 16,                        // the caller stopped the check before this signature was done
        WorkLimit = 17,                      // the signature's check would do more work than one check may
                                             // (references, certificates, names searched)
        DescriptionLimit = 18,               // the signature's description holds more than one description may
    };

    Check check = Description;
    std::int32_t status = 0;
    std::string reason;
};

// The outcome of checking one seal or signature, as the seal verification interface shows it.
struct SignatureStatusInfo {
    SigType sigType = 0;
    // The SealVerdict number. A record no check has filled yet holds 5, a failure; every check overwrites it.
    std::int32_t status = static_cast<std::int32_t>(SealVerdict::CertificateFault);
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
    // What each failing check found, in the order the checks ran; empty when the signature verified.
    std::vector<SignatureFinding> findings;
    // The seal's picture, made only when something shows it (records of one open document share one per
    // seal); null when the seal has none.
    std::shared_ptr<const SealPicture> sealPicture;

    SealVerdict verdict() const { return static_cast<SealVerdict>(status); }
    bool verified() const { return verdict() == SealVerdict::Verified; }
};

}  // namespace ofd
