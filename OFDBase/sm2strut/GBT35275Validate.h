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

#include <memory>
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

    // What the check reads of a signed value, whatever file it is checked against: its parses, its first
    // signer and the certificates it names, the signer's found by a walk over all it lists. One check keeps it
    // for every signature that names the same value, which is then parsed and walked once; it is only read
    // afterwards.
    struct Reading {
        std::size_t valueSize = 0;
        std::shared_ptr<ContentInfo> contentInfo;  // null: the value is no ContentInfo
        std::shared_ptr<SignedData> signedData;    // null: not signed data, or it does not parse
        std::shared_ptr<SignerInfo> signer;        // the first readable signer
        Bytes signerSet;                           // the encoding of the SET that holds it
        std::shared_ptr<const Certificate> firstCertificate;
        std::shared_ptr<const Certificate> signerCertificate;
        // What reading it told the certificates' stop, and whether it ended before the stop said so.
        DecodedCertificates::Work work;
        bool whole = false;

        bool isSignedData() const { return GBT35275Validate::isSignedData(contentInfo.get()); }
    };
    // Reads the value, telling `certificates`' stop of each step: once it says so, the reading is not whole.
    static std::shared_ptr<const Reading> read(const Bytes &value, DecodedCertificates &certificates);
    // The same check of a value read whole, as signed data; with `known`, the signer's signature is verified
    // once for the same exact inputs (copies of one description naming one value ask it again and again).
    static void check(const std::string &signatureMethod, const Bytes &signedFileDigest, const Reading &value,
                      SignatureStatusInfo &record, VerifyFindings &findings, VerifiedSignatures *known = nullptr);

    // Whether the attributes' message digest equals the expected bytes (an absent digest matches only empty).
    static bool validatePKCS9(const ASN1SetEncodable *attributes, const Bytes &expected);

    // Whether the bytes are GB/T 35275 signed data (a ContentInfo of that content type).
    static bool isSignedData(const Bytes &value);
    // Whether a value read as a ContentInfo (null: it was not one) is signed data.
    static bool isSignedData(const ContentInfo *value);
    // The complete encoding of the first value of the attribute of that type; empty when there is none.
    static Bytes attributeValue(const ASN1SetEncodable *attributes, const std::string &type);
};

}  // namespace ofd
