#include "sm2strut/VerifyFindings.h"

#include "NanoLog.h"

#include <algorithm>

namespace ofd {

VerifyFindings::VerifyFindings(std::string subject) : m_subject(std::move(subject)) {}

void VerifyFindings::fail(VerifyStatus status, SignatureFinding::Check check, const std::string &reason)
{
    LOG_WARN << "signature check " << m_subject << " failed (" << static_cast<int>(status) << "): " << reason;
    m_failures.push_back({check, status, reason});
}

void VerifyFindings::checkWithin(std::int64_t time, std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                                 SignatureFinding::Check early, SignatureFinding::Check late, const std::string &what)
{
    if (!start || !end)
        fail(Uncheckable, SignatureFinding::Timestamp, what + ": a bound of the validity cannot be read");
    else if (time < *start)
        fail(OutsideValidity, early, what + ": it lies before the validity starts");
    else if (time > *end)
        fail(OutsideValidity, late, what + ": it lies after the validity ends");
}

bool VerifyFindings::has(VerifyStatus status) const
{
    return std::any_of(m_failures.begin(), m_failures.end(),
                       [status](const SignatureFinding &failure) { return failure.status == status; });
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
