#pragma once
// The ten functions of libhovrel, with unmangled names. Texts are NUL-terminated arrays of 4-byte wchar_t
// (one code point each). Texts the library returns belong to the caller, who gives them back through
// FreeUpString. Callbacks are plain functions that the library calls on its own threads (with its lock
// held: they must return promptly and must not call SetDownExeFile). The functions take no lock: call
// them from one thread at a time.
//
// Order of use: CreateSubject (rule URL, 1 for an enciphered rule), SetInstallTimer, AppendVersion,
// AppendSpreader, IsNeedToBeUpdated; then either GetUpLogString / GetNewVersionString (each freed with
// FreeUpString), or SetUpdateWndOnFinish and SetDownExeFile to download and start the installer.

#if defined(HOVREL_BUILDING_LIBRARY)
#define HOVREL_EXPORT __attribute__((visibility("default")))
#else
#define HOVREL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Fetches and parses the update rule (synchronously). 1 for a non-empty URL whatever the transfer gave,
// 0 for an empty one. A failed transfer keeps the previous rule.
HOVREL_EXPORT int CreateSubject(const wchar_t *url, int decrypt);
// Stores the rule's silent flag through silent (false without a rule) and answers 1 when an update is due.
HOVREL_EXPORT int IsNeedToBeUpdated(bool *silent);
HOVREL_EXPORT void AppendSpreader(const wchar_t *spreader);
// The running version, such as "1.1.7.1952".
HOVREL_EXPORT void AppendVersion(const wchar_t *version);
// The installation time in seconds since the Unix epoch.
HOVREL_EXPORT void SetInstallTimer(unsigned long seconds);
// With a rule: starts downloading and installing on the library's threads and returns at once. progress
// gets the package's total size and the bytes received so far. reserved is not used (pass 0).
HOVREL_EXPORT void SetDownExeFile(unsigned long (*progress)(double total, double received), int reserved);
// Called once an installer was started (after a download, or for a package reused from an earlier run).
// Nothing is called for a failed download or a refused package: a caller needs its own time-out.
HOVREL_EXPORT void SetUpdateWndOnFinish(void (*finish)());
// The rule's update log; null without a rule or for an empty log.
HOVREL_EXPORT wchar_t *GetUpLogString();
// The rule's new version as "major.minor.increment"; null without a rule.
HOVREL_EXPORT wchar_t *GetNewVersionString();
// Releases a text of the two getters; null is ignored.
HOVREL_EXPORT void FreeUpString(wchar_t *text);

#ifdef __cplusplus
}
#endif
