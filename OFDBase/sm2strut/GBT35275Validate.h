#pragma once
// Checking a GB/T 35275 signed-data value (the signature value file of a Sign-type signature) against the
// file it signs (the signature description), and filling the status record from it.
//
// The value is valid only when: it is signed data; an inner content, when present, is the SM3 digest of the
// signed file (raw or Base64); the first signer's authenticated attributes carry that digest; the signer's
// certificate (found by issuer and serial number) verifies the SM2 signature over the attributes' SET
// encoding as it was signed; and a signing time, when present, lies inside the certificate's validity.

#include "SignatureStatusInfo.h"
#include "common/DecodedCertificates.h"
#include "sm2strut/SignedDataRecords.h"
#include "sm2strut/VerifyFindings.h"

#include <string>

namespace ofd {

class GBT35275Validate {
public:
    // The whole check; sets the record's status explicitly and returns whether it is 0.
    static bool validate(const std::string &signatureMethod, const Bytes &signedFile, const Bytes &signedValue,
                         SignatureStatusInfo &record);
    // The same check given the SM3 digest of the signed file (all the check needs of it), adding what fails
    // to `findings` (the record's status is left to the caller), with the certificates decoded through
    // `certificates`.
    static void check(const std::string &signatureMethod, const Bytes &signedFileDigest, const Bytes &signedValue,
                      SignatureStatusInfo &record, VerifyFindings &findings, DecodedCertificates &certificates);
    // The same check of a value already read as a ContentInfo (`valueSize` bytes long).
    static void check(const std::string &signatureMethod, const Bytes &signedFileDigest, const ContentInfo &value,
                      std::size_t valueSize, SignatureStatusInfo &record, VerifyFindings &findings,
                      DecodedCertificates &certificates);

    // Whether the attributes' message digest equals the expected bytes (an absent digest matches only empty).
    static bool validatePKCS9(const ASN1SetEncodable *attributes, const Bytes &expected);
    // version, signer and provider (from the first certificate), signing time and algorithm (from the first
    // readable signer); false for null signed data.
    static bool fillSignatureAttributes(const SignedData *signedData, SignatureStatusInfo &record,
                                        DecodedCertificates &certificates);

    // Whether the bytes are GB/T 35275 signed data (a ContentInfo of that content type).
    static bool isSignedData(const Bytes &value);
    // Whether a value read as a ContentInfo (null: it was not one) is signed data.
    static bool isSignedData(const ContentInfo *value);
    // The complete encoding of the first value of the attribute of that type; empty when there is none.
    static Bytes attributeValue(const ASN1SetEncodable *attributes, const std::string &type);
};

}  // namespace ofd
