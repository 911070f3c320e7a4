#include "sm2strut/VerifyFindings.h"

#include "NanoLog.h"

#include <algorithm>

namespace ofd {

VerifyFindings::VerifyFindings(std::string subject) : m_subject(std::move(subject)) {}

void VerifyFindings::fail(VerifyStatus status, const std::string &reason)
{
    LOG_WARN << "signature check " << m_subject << " failed (" << static_cast<int>(status) << "): " << reason;
    m_failures.push_back({status, reason});
}

bool VerifyFindings::has(VerifyStatus status) const
{
    return std::any_of(m_failures.begin(), m_failures.end(),
                       [status](const Failure &failure) { return failure.status == status; });
}

int VerifyFindings::status() const
{
    for (const VerifyStatus ranked : {ContentFailed, CertificateFault, OutsideValidity, Uncheckable}) {
        if (has(ranked))
            return ranked;
    }
    return Verified;
}

}  // namespace ofd
