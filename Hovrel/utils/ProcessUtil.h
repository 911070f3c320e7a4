#pragma once
// Small process and time functions and a launcher. The process look-ups read the process table (see
// ProbeRoots); none of them starts a program.

#include <cstdint>
#include <string>

class ProcessUtil {
public:
    static bool IsUserAdmin() { return true; }
    static unsigned long GetCurrentProcessId();
    // The kernel's id of the calling thread (gettid).
    static unsigned long GetCurrentThreadId();
    static int MySleep(unsigned long milliseconds);
    // The monotonic clock in milliseconds.
    static uint64_t GetTickCount();
    // Writes the process's executable path (with a terminating zero, at most bufferSize characters) and
    // answers the number of characters written before the zero; 0 when it is not an existing executable.
    static unsigned long GetProcessExePath(unsigned long pid, wchar_t *buffer, unsigned long bufferSize);
    // The lowest id of a process whose command line (arguments joined by blanks) contains the name; 0 when
    // none does.
    static unsigned long GetProcessIDOfName(const char *name);
    // Starts path with the parameters split at blanks. Elevated starts go through "pkexec" with the path
    // and the parameters as its arguments (no shell is involved) and wait for it. Otherwise: with wait (or
    // waitAlso) waits without a limit and answers whether the program ended normally; else answers whether
    // it started, and leaves it running.
    static bool shellExecute(const std::wstring &path, const std::wstring &parameters, bool wait,
                             bool waitAlso, bool elevate);
};
