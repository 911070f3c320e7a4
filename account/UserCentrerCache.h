#pragma once
// The remembered logins: table "loginuser" of the encrypted database "user.db" in the account data folder.
// A row is inserted at every login, read back at the next start and deleted at logout. The page-encryption
// key is the setting "UserDbKey" (AccountSettings).
#include "ndb/SQLiteDB.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class UserCentrerCache {
public:
    // login name, password, user id, only id, sign, nickname, face URL, register time, login type.
    using RowCallback = std::function<void(const std::string &, const std::string &, int64_t, const std::string &,
                                           const std::string &, const std::string &, const std::string &, long long,
                                           int)>;

    UserCentrerCache();
    ~UserCentrerCache();
    UserCentrerCache(const UserCentrerCache &) = delete;
    UserCentrerCache &operator=(const UserCentrerCache &) = delete;

    // Opens (creating when missing) the database at path; an empty path reopens the remembered one. False
    // when SQLite refuses the file, for example under a wrong key: the file is then left as it was.
    bool Open(const std::wstring &path);
    void Close();

    // The register time keeps its low 32 bits, as the table has always stored it.
    bool InsertLoginUser(const std::string &loginName, const std::string &password, int64_t userId,
                         const std::string &onlyId, const std::string &sign, const std::string &nickname,
                         const std::string &faceUrl, long long registerTime, int loginType);
    // Calls back with the first row of that user id; whether one was found.
    bool QueryLoginUserByLoginId(int64_t userId, const RowCallback &callback);
    // Removes every row of that user id.
    bool DeleteUserdata(int64_t userId);

    bool BeginTransaction();
    bool EndTransaction();
    bool RollbackTransaction();

private:
    bool openLocked();

    std::mutex mutex_;
    ndb::SQLiteDB db_;
    std::string dbPath_;
    std::string codecKey_;
    bool opened_ = false;
};
