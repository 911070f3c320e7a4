#pragma once
// What one signature check found wrong, and the one status the user sees for it. Every failure is logged
// with the signature's identity and the reason; the status ranks the failures: a changed or unreadable part
// or a failing signature (1) before a certificate fault (5) before a time outside a validity (3); "cannot be
// checked" (6) only when nothing else failed; 0 when nothing failed.

#include <string>
#include <vector>

namespace ofd {

enum VerifyStatus {
    Verified = 0,
    ContentFailed = 1,
    OutsideValidity = 3,
    CertificateFault = 5,
    Uncheckable = 6,
};

class VerifyFindings {
public:
    // `subject` names the signature in the log lines (its ID and description file).
    explicit VerifyFindings(std::string subject = {});

    void fail(VerifyStatus status, const std::string &reason);
    bool passed() const { return m_failures.empty(); }
    bool has(VerifyStatus status) const;
    // The ranked status described above.
    int status() const;
    const std::string &subject() const { return m_subject; }

    struct Failure {
        VerifyStatus status;
        std::string reason;
    };
    const std::vector<Failure> &failures() const { return m_failures; }

private:
    std::string m_subject;
    std::vector<Failure> m_failures;
};

}  // namespace ofd
