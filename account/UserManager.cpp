/*
 * Keeps the current user and the login status and carries a login over to the next start. Init has
 * to run first: it finds the data folder, creates parser and cache and restores the remembered
 * login. That login lives in two places, the user id in user.ini and the full record in user.db,
 * and the id selects the row. OnLoginSucess writes both, and LoginOut resets the id and deletes
 * the row.
 */
#include "UserManager.h"

#include "HomeFolder.h"
#include "MachineUID_mac.h"
#include "ProfileString.h"
#include "StrC.h"
#include "UserBodyParse.h"
#include "UserCentrerCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <stdexcept>
#include <vector>

namespace {

// Counted in wchar_t. The longest 64-bit id, -9223372036854775808, needs 20 of them.
constexpr unsigned long kValueBuffer = 256;

std::wstring readUserInfoKey(const std::wstring &file, const wchar_t *key, const wchar_t *defaultValue)
{
    // The buffer starts zeroed, so the result is an empty string if nothing is written to it.
    std::vector<wchar_t> value(kValueBuffer);
    GetPrivateProfileString(L"UserInfo", key, defaultValue, value.data(), kValueBuffer, file);
    return value.data();
}

// Accepts ASCII letters, digits, "-" and "_" only, so a text with a dot or a path separator is
// refused, as "a/b" is. An empty text passes.
bool safeFileStem(const std::wstring &text)
{
    for (wchar_t c : text) {
        const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                        c == L'-' || c == L'_';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

UserManager *UserManager::GetInstance()
{
    static UserManager instance;
    return &instance;
}

UserManager::UserManager() = default;

UserManager::~UserManager() = default;

void UserManager::Init()
{
    const auto folder = business::accountDataFolder();
    if (!folder)
        throw std::runtime_error("Failed to determine home directory");
    // Raises when the path is not UTF-8, before anything is set up.
    StrC::StrToWStr(*folder);

    // File names are appended to this text directly, so the folder has to end with a separator.
    dataDir_ = StrC::FromUTF8Str(*folder);
    const QString path = QString::fromStdString(*folder);
    if (!QDir(path).exists())
        QDir().mkpath(path);
    // The folder holds the remembered login and the user's avatar: the user's only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    userIniPath_ = dataDir_ + L"user.ini";
    parser_ = std::make_shared<UserBodyParse>(this);
    cache_ = std::make_shared<UserCentrerCache>();
    // If the database does not open, the cache object stays but its inserts, queries and deletes
    // answer false, and the start goes on without a remembered user.
    if (cache_->Open(dataDir_ + L"user.db"))
        restoreRememberedLogin();
}

void UserManager::restoreRememberedLogin()
{
    if (!PathFileExists(userIniPath_))
        return;
    // The default "-1" makes a missing entry look like the one LoginOut leaves behind; both mean
    // that nobody is remembered.
    const std::wstring idText = readUserInfoKey(userIniPath_, L"UserID", L"-1");
    if (idText == L"-1")
        return;
    // The leading decimal number with its sign; 0 when there is none.
    int64_t userId = 0;
    // A number that cannot be converted must not stop Init: it counts as 0, and nothing is
    // restored unless a row has that id.
    try {
        userId = StrC::Convert2Int64(StrC::ToUTF8Str(idText));
    } catch (const std::exception &) {
        userId = 0;
    }
    // The callback runs only when a row is found, otherwise user and status stay as they were. It
    // runs under the cache's lock, so it only fills fields and must not use cache_.
    cache_->QueryLoginUserByLoginId(
        userId, [this](const std::string &loginName, const std::string &password, int64_t id,
                       const std::string &onlyId, const std::string &sign, const std::string &nickname,
                       const std::string &faceUrl, long long registerTime, int loginType) {
            currentUser_.loginName = StrC::FromUTF8Str(loginName);
            currentUser_.loginPassword = StrC::FromUTF8Str(password);
            currentUser_.onlyId = StrC::FromUTF8Str(onlyId);
            currentUser_.sign = StrC::FromUTF8Str(sign);
            currentUser_.nickname = StrC::FromUTF8Str(nickname);
            currentUser_.faceUrl = StrC::FromUTF8Str(faceUrl);
            currentUser_.userId = id;
            currentUser_.registerTime = registerTime;
            currentUser_.loginType = loginType;
            // Set only here, so DoAutoLogin can tell a restored login from one made by
            // OnLoginSucess, which also sets the status to 1.
            autoLoginRestored_ = 1;
            loginStatus_ = 1;
        });
}

// The callback gets the manager's own record by reference, so its changes stay in currentUser_. An
// empty callback still gets the right answer.
bool UserManager::DoAutoLogin(const std::function<void(UserInfo &)> &callback)
{
    if (autoLoginRestored_ && callback)
        callback(currentUser_);
    return autoLoginRestored_ != 0;
}

// With a null info the record already in currentUser_ is saved. The status becomes 1 even when
// saving fails; the result reports the ini file, not the database row.
bool UserManager::OnLoginSucess(UserInfo *info)
{
    if (info)
        currentUser_ = *info;
    if (cache_) {
        cache_->InsertLoginUser(StrC::ToUTF8Str(currentUser_.loginName), StrC::ToUTF8Str(currentUser_.loginPassword),
                                currentUser_.userId, StrC::ToUTF8Str(currentUser_.onlyId),
                                StrC::ToUTF8Str(currentUser_.sign), StrC::ToUTF8Str(currentUser_.nickname),
                                StrC::ToUTF8Str(currentUser_.faceUrl), currentUser_.registerTime,
                                currentUser_.loginType);
    }
    const bool saved = SaveCurrLoginUser();
    loginStatus_ = 1;
    return saved;
}

bool UserManager::SaveCurrLoginUser()
{
    WritePrivateProfileString(L"UserInfo", L"UserID", std::to_wstring(currentUser_.userId).c_str(), userIniPath_);
    return WritePrivateProfileString(L"UserInfo", L"LoginType", std::to_wstring(currentUser_.loginType).c_str(),
                                     userIniPath_);
}

bool UserManager::LoginOut()
{
    // Copied before the record is reset, because the row is deleted by this id at the end.
    const int64_t userId = currentUser_.userId;
    // A fresh UserInfo has userId -1, so the SaveCurrLoginUser below writes "-1", which
    // restoreRememberedLogin takes as nobody. Saving before this reset would keep the old id
    // remembered.
    currentUser_ = UserInfo();
    loginStatus_ = 0;
    SaveCurrLoginUser();
    autoLoginRestored_ = 0;
    currentLoginType_ = 1;
    return cache_ ? cache_->DeleteUserdata(userId) : false;
}

std::wstring UserManager::avatarFileStem(const std::wstring &onlyId)
{
    if (safeFileStem(onlyId))
        return onlyId;
    // Any other identifier is replaced by the 64 hex digits of its SHA-256 hash: "user_1" stays as
    // it is, "a/b" is hashed. The same identifier gives the same name each time, so a stored
    // avatar is found again.
    const std::string bytes = StrC::ToUTF8Str(onlyId);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<int>(bytes.size())), QCryptographicHash::Sha256);
    return StrC::FromUTF8Str(digest.toHex().toStdString());
}

// Empty unless a user is logged in. The path is only put together; whether the picture exists is
// not checked.
std::wstring UserManager::getFacePath() const
{
    if (loginStatus_ != 1)
        return {};
    return dataDir_ + avatarFileStem(currentUser_.onlyId) + L".png";
}

std::string UserManager::GetVisitorOnlyIdentifier() const
{
    // Built at the first call and kept until the program ends, so later calls reuse the same
    // object.
    static const MachineUID_mac machine;
    return StrC::ToUTF8Str(machine.GetUserOnlyIdentifier());
}

// Does nothing before Init, when there is no cache yet. The row and the ini entry stay, so the
// next start can restore the login.
void UserManager::Close()
{
    if (cache_)
        cache_->Close();
}
