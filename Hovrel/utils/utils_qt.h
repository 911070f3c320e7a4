#pragma once
// File-name and digest helpers of the update library.

#include <string>

namespace utils {

// The MD5 digest of the file's contents as 32 upper-case hexadecimal characters; empty when the file
// cannot be opened or read.
std::wstring GetFileMD5(const std::wstring &path);
// The text from the last "." to the end, the dot included; empty without a ".".
void GetFileNameExtension(const std::wstring &path, std::wstring &extension);
// The text before the last "."; the whole path without a ".".
void GetFileNameOnlyName(const std::wstring &path, std::wstring &name);
// True when every character of characters occurs somewhere in text (true for no characters).
bool IsContainFileName(const std::wstring &text, const std::wstring &characters);

// Starts a program with the parameter text split at every blank (empty pieces kept: "" gives one empty
// argument, "a  b" gives a, "" and b). Elevated, the program started is "pkexec" (found on PATH) with the
// path in front of the arguments. No shell is involved. With wait (or waitAlso) waits without a limit and
// answers whether the program ended with exit code 0; otherwise the program is started detached, keeps
// running after the call, and the answer is whether it started.
bool ExecuteMain(const std::wstring &path, const std::wstring &parameters, bool wait, bool waitAlso,
                 bool elevate);

}  // namespace utils
