#pragma once
// What the account dialogs tell the main window: a user logged in (with the login type the reply named), or
// the user logged out. The main window implements it; the account area knows nothing more of it.
#include "UserInfo.h"

class LoginObserver {
public:
    virtual void UpdateUserInfo(int loginType, const UserInfo &info) = 0;
    virtual void updateLoginStatus(bool loggedIn) = 0;

protected:
    ~LoginObserver() = default;
};
