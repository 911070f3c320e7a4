#pragma once
// Facts about the installation, read from the per-user file "MarvaneUser.ini" that the installation writes
// ("<home>/MarvaneUser/MarvaneUser.ini"): the install time and the channel id. Nothing here writes, creates
// or reports anything; every call finds the file afresh, so any thread may call at any time.
#include <string>

namespace business {

class SoftParamsManager {
public:
    static SoftParamsManager *GetInstance();

    // "Globals"/"InstallTime" as written (decimal seconds); "0" without the file or key.
    std::wstring GetInstallTimer();
    // The channel id deciphered from "Globals"/"Spreader", at most 12 characters; "gf" when the file, the
    // key or a decipherable value is missing (a plain, unciphered id included).
    std::wstring GetQid();
    // The operating-system text the web service expects: always "Apple mac".
    std::wstring GetCurrentWindowVersion();
    // The machine identifier; throws std::runtime_error when no network interface gives one.
    std::wstring GetUserOnlyIdentifier() const;

private:
    SoftParamsManager() = default;
};

}  // namespace business
