/*
 * Reads and writes single values of the per-user ini file, finding its path anew on each call and
 * holding one process-wide lock during the file access.
 */
#include "MarvaneUserIni.h"

#include "HomeFolder.h"
#include "ProfileString.h"
#include "StrC.h"

#include <sys/stat.h>

namespace business {

std::mutex &marvaneUserIniMutex()
{
    static std::mutex mutex;
    return mutex;
}

int readMarvaneUserInt(const wchar_t *section, const wchar_t *key, int defaultValue)
{
    const auto path = marvaneUserIniPath();
    if (!path)
        return defaultValue;
    // The mutex is not recursive: a caller that already holds it must not call this function or
    // writeMarvaneUserValue.
    std::lock_guard<std::mutex> lock(marvaneUserIniMutex());
    return GetPrivateProfileInt(section, key, defaultValue, StrC::FromUTF8Str(*path));
}

bool writeMarvaneUserValue(const wchar_t *section, const wchar_t *key, const std::wstring &value)
{
    const auto path = marvaneUserIniPath();
    const auto home = homeFolder();
    if (!path || !home)
        return false;
    std::lock_guard<std::mutex> lock(marvaneUserIniMutex());
    // No installer writes the folder on this platform: the first writer makes it, for the user only.
    mkdir((*home + "/MarvaneUser").c_str(), 0700);
    // The result of mkdir is not looked at: an existing folder makes it fail harmlessly, and a
    // folder that is really missing shows up here as false.
    return WritePrivateProfileString(section, key, value.c_str(), StrC::FromUTF8Str(*path));
}

}  // namespace business
