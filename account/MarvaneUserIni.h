#pragma once
// "MarvaneUser.ini": the per-user file with the install time, the channel id and the activity report's day
// gates. The installation writes the first two; the program writes only the day gates. Every read and
// write in the program takes one process-wide lock, so the report's thread never reads a half-written file.
#include <mutex>
#include <optional>
#include <string>

namespace business {

std::mutex &marvaneUserIniMutex();

// An integer value of the file; the default when the file, the section or the key is missing or no number.
int readMarvaneUserInt(const wchar_t *section, const wchar_t *key, int defaultValue);
// Writes a value, first creating the "MarvaneUser" folder (for the user only) when it is missing; false when
// the file cannot be written (for example when "MarvaneUser" is a regular file).
bool writeMarvaneUserValue(const wchar_t *section, const wchar_t *key, const std::wstring &value);

}  // namespace business
