/*
 * Collects the failures of one signature check in a list and reduces them to a single status
 * number. Checks add entries through fail, failUnlogged or checkWithin, and add merges the list of
 * another object. The status is computed from the list at each call, so the order in which
 * failures arrive does not affect it.
 */
#include "sm2strut/VerifyFindings.h"

#include "NanoLog.h"

#include <algorithm>

namespace ofd {

VerifyFindings::VerifyFindings(std::string subject) : m_subject(std::move(subject)) {}

void VerifyFindings::fail(SealVerdict verdict, SignatureFinding::Check check, const std::string &reason)
{
    LOG_WARN << "signature check " << m_subject << " failed (" << static_cast<std::int32_t>(verdict) << "): " << reason;
    failUnlogged(verdict, check, reason);
}

void VerifyFindings::failUnlogged(SealVerdict verdict, SignatureFinding::Check check, const std::string &reason)
{
    m_failures.push_back({check, static_cast<std::int32_t>(verdict), reason});
}

void VerifyFindings::add(const VerifyFindings &other)
{
    m_failures.insert(m_failures.end(), other.m_failures.begin(), other.m_failures.end());
}

// Both bounds are inclusive and at most one finding is recorded: with start 100 and end 200, times
// 100 and 200 pass, 99 gives `early` and 201 gives `late`.
void VerifyFindings::checkWithin(std::int64_t time, std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                                 SignatureFinding::Check early, SignatureFinding::Check late, const std::string &what)
{
    if (!start || !end)
        fail(SealVerdict::Uncheckable, SignatureFinding::Timestamp, what + ": a bound of the validity cannot be read");
    else if (time < *start)
        fail(SealVerdict::OutsideValidity, early, what + ": it lies before the validity starts");
    else if (time > *end)
        fail(SealVerdict::OutsideValidity, late, what + ": it lies after the validity ends");
}

bool VerifyFindings::has(SealVerdict verdict) const
{
    const auto status = static_cast<std::int32_t>(verdict);
    return std::any_of(m_failures.begin(), m_failures.end(),
                       [status](const SignatureFinding &failure) { return failure.status == status; });
}

std::int32_t VerifyFindings::status() const
{
    using V = SealVerdict;
    // The first verdict present wins, so OutsideValidity followed by CertificateFault yields
    // CertificateFault. A verdict missing from this list would come out as Verified although
    // passed() is false.
    for (const V ranked : {V::ContentFailed, V::CertificateFault, V::OutsideValidity, V::Uncheckable}) {
        if (has(ranked))
            return static_cast<std::int32_t>(ranked);
    }
    return static_cast<std::int32_t>(V::Verified);
}

}  // namespace ofd
