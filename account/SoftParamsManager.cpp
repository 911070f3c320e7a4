/*
 * Reads the install time and channel id from the "Globals" section of the per-user ini file and
 * answers with a default when a value can't be had. Both go through readGlobals, which takes the
 * file's lock; the channel id is then deciphered and shortened. The instance holds no data of its
 * own.
 */
#include "SoftParamsManager.h"

#include "HomeFolder.h"
#include "MachineUID_mac.h"
#include "MarvaneUserIni.h"
#include "ProfileString.h"
#include "QidEncrypt.h"
#include "StrC.h"

#include <vector>

namespace business {
namespace {

constexpr unsigned long kValueBuffer = 1024;
constexpr size_t kMaxChannelIdLength = 12;

std::wstring readGlobals(const wchar_t *key, const wchar_t *defaultValue)
{
    auto path = marvaneUserIniPath();
    if (!path)
        return defaultValue;
    const std::wstring file = StrC::FromUTF8Str(*path);
    if (!PathFileExists(file))
        return defaultValue;
    std::vector<wchar_t> value(kValueBuffer);
    std::lock_guard<std::mutex> lock(marvaneUserIniMutex());
    GetPrivateProfileString(L"Globals", key, defaultValue, value.data(), kValueBuffer, file);
    return value.data();
}

}  // namespace

SoftParamsManager *SoftParamsManager::GetInstance()
{
    static SoftParamsManager instance;
    return &instance;
}

std::wstring SoftParamsManager::GetInstallTimer()
{
    return readGlobals(L"InstallTime", L"0");
}

std::wstring SoftParamsManager::GetQid()
{
    // The default "gf" also runs through QidDecode: two Base64 characters can't hold a 16-byte AES
    // block, so it decodes to "" and comes back as "gf" below.
    const std::wstring stored = readGlobals(L"Spreader", L"gf");
    if (stored.empty())
        return L"gf";
    const std::string decoded = QidEncrypt::QidDecode(StrC::ToUTF8Str(stored));
    if (decoded.empty())
        return L"gf";
    std::wstring id = StrC::FromUTF8Str(decoded);
    // Cut after the conversion from UTF-8, so no multi-byte character is split; 15 characters
    // become the first 12.
    if (id.size() > kMaxChannelIdLength)
        id.resize(kMaxChannelIdLength);
    return id;
}

std::wstring SoftParamsManager::GetCurrentWindowVersion()
{
    return L"Apple mac";
}

std::wstring SoftParamsManager::GetUserOnlyIdentifier() const
{
    // Built on the first call and then shared; if its constructor throws, the next call tries
    // again.
    static const MachineUID_mac machine;
    return machine.GetUserOnlyIdentifier();
}

}  // namespace business
