#pragma once
// Profile-string (INI) files with the calling shape of the classic profile API, on wide strings.
// Every call reads (and a write rewrites) the file itself; nothing is cached between calls and nothing is
// locked, so two threads writing one file can lose an update.
//
// Files are read as UTF-8 text split at line feeds (a carriage return before the line feed is dropped);
// bytes that are not UTF-8 survive a rewrite unchanged. Written files have line-feed line ends only.
// Sections and keys match exactly, letter case included; space and tab are the only white space trimmed.

#include <string>

// Something (file or folder) exists at the path.
bool PathFileExists(const std::wstring &path);

// Copies the value of key in section into out (at most size - 1 characters and a NUL) and answers true;
// when the file, section or key is missing it copies the default (null counts as "") and answers false.
// The first matching key in file order wins, also across repeated sections.
bool GetPrivateProfileString(const wchar_t *section, const wchar_t *key, const wchar_t *defaultValue, wchar_t *out,
                             unsigned long size, const std::wstring &file);

// Sets key=value in section (creating the file or section as needed); a null value removes the key, and
// the section header too once only empty or comment lines are left under it. False when the file cannot
// be opened for writing.
bool WritePrivateProfileString(const wchar_t *section, const wchar_t *key, const wchar_t *value,
                               const std::wstring &file);

// The value read as a decimal integer (leading white space and a sign allowed, reading stops at the first
// non-digit); the default when the key is missing, no digit is read or the number does not fit.
int GetPrivateProfileInt(const wchar_t *section, const wchar_t *key, int defaultValue, const std::wstring &file);
