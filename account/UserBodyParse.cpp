#include "UserBodyParse.h"

#include "StrC.h"

#include <json/json.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace {

// A value as text the way the JSON library renders it; throws Json::LogicError for arrays and objects.
std::string text(const Json::Value &value)
{
    return value.asString();
}

bool present(const Json::Value &object, const char *key)
{
    return object.isMember(key) && !object[key].isNull();
}

// The leading decimal number of a text (blanks and a sign allowed), 0 when there is none; saturates.
int64_t leadingInteger(const std::string &value)
{
    errno = 0;
    return std::strtoll(value.c_str(), nullptr, 10);
}

bool equalsIgnoringCase(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// A received text matches an expected one when it is a leading part of it, letter case aside (so the empty
// text matches too). Kept for the login type, whose wire values the service sends in this loose form.
bool prefixOfIgnoringCase(const std::string &received, const char *expected)
{
    return strncasecmp(received.c_str(), expected, received.size()) == 0;
}

// "status" says success only as the JSON boolean true, or the text "ok" or "true" in any letter case.
bool statusIsSuccess(const Json::Value &status)
{
    if (status.isBool())
        return status.asBool();
    if (!status.isString())
        return false;
    const std::string value = status.asString();
    return equalsIgnoringCase(value, "ok") || equalsIgnoringCase(value, "true");
}

bool parseJson(const std::string &reply, Json::Value &root)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors);
}

int loginTypeOf(const std::string &value)
{
    if (value.empty())
        return 2;
    if (prefixOfIgnoringCase(value, "qq"))
        return 2;
    if (prefixOfIgnoringCase(value, "wx"))
        return 3;
    return 1;
}

struct ShortReply {
    int success;
    int failure;
    const char *successMessage;
    const char *failureMessage;  // null: the reply's "msg", or "-1" without one
};

bool parseShortReply(const std::string &reply, const UserBodyParse::Callback &callback, const ShortReply &kind)
{
    try {
        Json::Value root;
        if (!parseJson(reply, root))
            return true;
        if (!root.isObject())
            return false;
        if (!present(root, "status"))
            return true;
        auto result = std::make_shared<UserStatus>();
        if (statusIsSuccess(root["status"])) {
            result->code = kind.success;
            result->msg = StrC::FromUTF8Str(kind.successMessage);
        } else {
            result->code = kind.failure;
            if (kind.failureMessage)
                result->msg = StrC::FromUTF8Str(kind.failureMessage);
            else
                result->msg = StrC::FromUTF8Str(present(root, "msg") ? text(root["msg"]) : std::string("-1"));
        }
        if (!callback)
            return false;
        callback(std::static_pointer_cast<void>(result));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

}  // namespace

UserBodyParse::UserBodyParse(UserManager *manager) : manager_(manager) {}

bool UserBodyParse::ParseLoginData(const std::string &reply, Callback callback)
{
    try {
        Json::Value root;
        if (!parseJson(reply, root))
            return true;
        if (!root.isObject())
            return false;
        auto result = std::make_shared<LoginStatus>();
        // A reply without a status is no success.
        result->status = present(root, "status") && statusIsSuccess(root["status"]) ? 1 : 2;
        if (result->status == 1) {
            UserInfo &info = result->info;
            if (present(root, "login_type")) {
                result->loginType = loginTypeOf(text(root["login_type"]));
                info.loginType = result->loginType;
            }
            if (present(root, "user_id"))
                info.userId = leadingInteger(text(root["user_id"]));
            if (present(root, "onlyid"))
                info.onlyId = StrC::FromUTF8Str(text(root["onlyid"]));
            if (present(root, "nick"))
                info.nickname = StrC::FromUTF8Str(UrlDecode(text(root["nick"])));
            if (present(root, "figure_url"))
                info.faceUrl = StrC::FromUTF8Str(UrlDecode(text(root["figure_url"])));
            if (present(root, "sign"))
                info.sign = StrC::FromUTF8Str(text(root["sign"]));
            if (present(root, "start_time"))
                info.registerTime = leadingInteger(text(root["start_time"]));
        } else if (present(root, "msg")) {
            result->msg = StrC::FromUTF8Str(text(root["msg"]));
        }
        if (callback)
            callback(std::static_pointer_cast<void>(result));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool UserBodyParse::ParseRegisterVeryfyCodeData(const std::string &reply, Callback callback)
{
    return parseShortReply(reply, callback, {3, 4, "验证码发送成功", nullptr});
}

bool UserBodyParse::ParseRegisterCodeData(const std::string &reply, Callback callback)
{
    return parseShortReply(reply, callback, {5, 6, "注册成功", "注册失败"});
}

bool UserBodyParse::ParseResetPasswordCodeData(const std::string &reply, Callback callback)
{
    return parseShortReply(reply, callback, {7, 8, "修改密码成功!", "修改密码失败!"});
}

bool UserBodyParse::ParseForgetPasswordCodeData(const std::string &reply, Callback callback)
{
    return parseShortReply(reply, callback, {9, 10, "找回密码成功!", "找回密码失败!"});
}

namespace {

// "0"-"9" are 0-9, a letter its place in the alphabet counted from 10 ("a" 10, "f" 15, "g" 16 ...).
int fromHex(unsigned char c)
{
    if (std::isdigit(c))
        return c - '0';
    return std::tolower(c) - 'a' + 10;
}

bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string UserBodyParse::UrlDecode(const std::string &text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size() && isAsciiAlnum(text[i + 1]) && isAsciiAlnum(text[i + 2])) {
            decoded += static_cast<char>((16 * fromHex(text[i + 1]) + fromHex(text[i + 2])) & 0xFF);
            i += 2;
        } else {
            decoded += static_cast<char>(c);
        }
    }
    return decoded;
}
