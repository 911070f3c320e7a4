// The library's ten exports over its one update subject. Nothing thrown inside leaves the library.

#include "Exports.h"

#include "UpdateSubject.h"

#include <cwchar>
#include <exception>

namespace {

// Made when the library is loaded, released at process exit (which releases a running controller).
CUpdateSubject g_UpdateSubject;

// Copies length + 1 characters so that the terminating zero goes along: a text of 3 characters
// takes 4 wchar_t. The block comes from new[], so it can only be released by delete[], which is
// what FreeUpString uses. Null when memory runs out.
wchar_t *copyOut(const std::wstring &text)
{
    auto *copy = new (std::nothrow) wchar_t[text.size() + 1];
    if (copy != nullptr)
        std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// A null pointer becomes an empty text, because building a std::wstring from null is undefined.
std::wstring copyIn(const wchar_t *text)
{
    return text != nullptr ? std::wstring(text) : std::wstring();
}

}  // namespace

extern "C" {

int CreateSubject(const wchar_t *url, int decrypt)
{
    try {
        return g_UpdateSubject.CreateSubject(copyIn(url), decrypt != 0);
    } catch (const std::exception &) {
        // An exception gives the same answer as a finished call for a non-empty URL, so 1 does not
        // prove that a rule was parsed.
        return 1;
    }
}

int IsNeedToBeUpdated(bool *silent)
{
    try {
        return g_UpdateSubject.IsNeedToBeUpdated(silent);
    } catch (const std::exception &) {
        return 0;
    }
}

void AppendSpreader(const wchar_t *spreader)
{
    g_UpdateSubject.AppendSpreader(copyIn(spreader));
}

void AppendVersion(const wchar_t *version)
{
    g_UpdateSubject.AppendVersion(copyIn(version));
}

void SetInstallTimer(unsigned long seconds)
{
    g_UpdateSubject.SetInstallTimer(seconds);
}

void SetDownExeFile(unsigned long (*progress)(double, double), int reserved)
{
    try {
        g_UpdateSubject.SetDownExeFile(progress, reserved);
    } catch (const std::exception &) {
    }
}

void SetUpdateWndOnFinish(void (*finish)())
{
    CUpdateSubject::SetUpdateWndOnFinish(finish);
}

wchar_t *GetUpLogString()
{
    std::wstring text;
    // Null covers both a refusal by the subject and an empty log. GetNewVersionString below tests
    // only for the refusal.
    if (!g_UpdateSubject.GetUpLogString(text) || text.empty())
        return nullptr;
    return copyOut(text);
}

wchar_t *GetNewVersionString()
{
    std::wstring text;
    if (!g_UpdateSubject.GetNewVersionString(text))
        return nullptr;
    return copyOut(text);
}

void FreeUpString(wchar_t *text)
{
    delete[] text;
}

}  // extern "C"
