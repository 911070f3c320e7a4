#pragma once
// Turns the web service's JSON replies into result records and hands each to a callback, synchronously and
// at most once. A parser answers false only when the JSON held a value of the wrong kind (or its top level
// is not an object); text that is not JSON at all answers true without a callback.
#include "UserInfo.h"

#include <functional>
#include <memory>
#include <string>

class UserManager;

// The result of a login reply. status: 1 accepted, 2 refused (msg then holds the server's message).
struct LoginStatus {
    int loginType = 1;
    UserInfo info;
    int status = 2;
    std::wstring msg;
};

// The result of the short account replies: codes 3 to 10, see UserBodyParse.cpp.
struct UserStatus {
    int code = 0;
    std::wstring msg;
};

class UserBodyParse {
public:
    using Callback = std::function<void(std::shared_ptr<void>)>;

    explicit UserBodyParse(UserManager *manager);

    // The callback receives a LoginStatus.
    bool ParseLoginData(const std::string &reply, Callback callback);
    // The callbacks receive a UserStatus.
    bool ParseRegisterVeryfyCodeData(const std::string &reply, Callback callback);
    bool ParseRegisterCodeData(const std::string &reply, Callback callback);
    bool ParseResetPasswordCodeData(const std::string &reply, Callback callback);
    bool ParseForgetPasswordCodeData(const std::string &reply, Callback callback);

    // "+" gives a blank and "%" with two letters or digits the byte they spell; a "%" not followed by two
    // such bytes is kept as it is.
    static std::string UrlDecode(const std::string &text);

private:
    UserManager *manager_;
};
