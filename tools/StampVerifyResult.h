#pragma once

#include <vector>

#include <QMetaType>

#include "SignatureStatusInfo.h"

// The overall outcome of checking a document's seals and signatures: what the seal bar shows. The checker
// gives only the first three; the others have names (sealLook) but are never given, since each record's own
// verdict (ofd::SealVerdict, numbered apart from these) tells its failures apart.
enum class StampVerifyResult : int {
    NoSignature = 0,
    Valid = 1,
    Invalid = 2,
    Expired = 3,
    Tampered = 4,
    CertificateError = 5,
    OtherError = 6,
};

using SignatureRecords = std::vector<ofd::SignatureStatusInfo>;

Q_DECLARE_METATYPE(StampVerifyResult)
Q_DECLARE_METATYPE(SignatureRecords)
