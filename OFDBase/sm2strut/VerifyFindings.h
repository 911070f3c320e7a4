#pragma once
// What one signature check found wrong, and the one verdict the user sees for it. Every failure is logged
// with the signature's identity and the reason; the verdict ranks the failures: a changed or unreadable part
// or a failing signature before a certificate fault before a time outside a validity; "cannot be checked"
// only when nothing else failed; Verified when nothing failed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SignatureStatusInfo.h"

namespace ofd {

class VerifyFindings {
public:
    // `subject` names the signature in the log lines (its ID and description file).
    explicit VerifyFindings(std::string subject = {});

    // `check` names the check that failed, so that the user can be told which one.
    void fail(SealVerdict verdict, SignatureFinding::Check check, const std::string &reason);
    // The same without a log line, for a failure of many signatures that their caller logs once.
    void failUnlogged(SealVerdict verdict, SignatureFinding::Check check, const std::string &reason);
    // Takes over what another's checks found (logged by it already).
    void add(const VerifyFindings &other);
    // Checks that `time` lies within [start, end] and records `early` (before the start) or `late` (after
    // the end) when it does not; an unreadable bound is a time that cannot be checked. `what` describes the
    // comparison for the log ("the signing time ... the seal's validity").
    void checkWithin(std::int64_t time, std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                     SignatureFinding::Check early, SignatureFinding::Check late, const std::string &what);
    bool passed() const { return m_failures.empty(); }
    bool has(SealVerdict verdict) const;
    // The ranked verdict described above, as the record's status number.
    std::int32_t status() const;
    const std::string &subject() const { return m_subject; }

    const std::vector<SignatureFinding> &failures() const { return m_failures; }

private:
    std::string m_subject;
    std::vector<SignatureFinding> m_failures;
};

}  // namespace ofd
