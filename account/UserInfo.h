#pragma once
// One user of the account services, as the login reply, the user database, the dialogs and the main window
// pass it around. Texts are wide strings, converted to UTF-8 only at the database and JSON boundaries.
#include <cstdint>
#include <string>

struct UserInfo {
    std::wstring loginName;
    std::wstring loginPassword;
    std::wstring onlyId;    // the user's unique identifier; names the cached avatar
    std::wstring sign;
    std::wstring nickname;
    std::wstring faceUrl;   // address of the avatar picture
    int64_t userId = -1;    // -1: nobody
    int loginType = 1;      // 1 other, 2 QQ, 3 WeChat
    int64_t registerTime = 0;
};
