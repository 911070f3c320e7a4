#pragma once
// The one owner of the login state: sets up the account data folder, restores the remembered login of the
// previous run, adopts a new login from the web login, remembers the user in "user.ini" and the user
// database, and logs out. Used on the GUI thread only.
#include "UserInfo.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class UserBodyParse;
class UserCentrerCache;

class UserManager : public QObject {
    Q_OBJECT
public:
    static UserManager *GetInstance();

    // A manager of its own (the program uses GetInstance; tests make fresh ones to play a later start).
    UserManager();
    ~UserManager() override;

    // Sets up the folder, the parser and the database and restores the remembered login. Throws
    // std::runtime_error("Failed to determine home directory") when no home folder is found, and the text
    // conversion's error when the folder's path is not UTF-8; nothing is set up then.
    void Init();
    // Calls back with the restored user when Init restored one; whether it did.
    bool DoAutoLogin(const std::function<void(UserInfo &)> &callback);
    // Adopts a logged-in user: a database row, "user.ini", logged in. The result of writing "user.ini".
    bool OnLoginSucess(UserInfo *info);
    bool SaveCurrLoginUser();
    // Forgets the user: "user.ini" holds -1, the user's rows go. The result of the database delete.
    bool LoginOut();

    int GetLoginStatus() const { return loginStatus_; }
    void SetLoginStatus(int status) { loginStatus_ = status; }
    int GetCurrentLoginType() const { return currentLoginType_; }
    void SetCurrentLogintType(int type) { currentLoginType_ = type; }
    UserInfo *GetCurLoginUserInfo() { return &currentUser_; }
    // Where the logged-in user's avatar is cached; empty while logged out.
    std::wstring getFacePath() const;
    UserBodyParse *Parse() const { return parser_.get(); }
    std::string GetVisitorOnlyIdentifier() const;
    void Close();

    // The file name (without ".png") under which an only id's avatar is cached: the id itself when it is made
    // of letters, digits, "-" and "_" only (the empty id included), else the hexadecimal SHA-256 of its bytes,
    // so that a server's text can never name a path outside the folder.
    static std::wstring avatarFileStem(const std::wstring &onlyId);

    std::wstring dataDir() const { return dataDir_; }
    std::wstring userIniPath() const { return userIniPath_; }

signals:
    void updateUserInfo(std::shared_ptr<void> param);

private:
    void restoreRememberedLogin();

    std::shared_ptr<UserCentrerCache> cache_;
    std::shared_ptr<UserBodyParse> parser_;
    int currentLoginType_ = 1;
    int loginStatus_ = 0;
    UserInfo currentUser_;
    int autoLoginRestored_ = 0;
    std::wstring userIniPath_;
    std::wstring dataDir_;
};
