/*
 * Feeds JSON replies to the parser and checks the records it passes to a callback, first for
 * login, then for the short replies about codes, registration and passwords. The returned bool and
 * the callback are separate results: a refused login still returns true and delivers a record,
 * while a malformed reply delivers none. The record arrives as a shared_ptr<void>, and the caller
 * must cast it to the type that belongs to the call. The URL decoding that such replies need is
 * also tested alone.
 */
#include <gtest/gtest.h>

#include "UserBodyParse.h"

namespace {

// The number of calls tells a callback that never came from one that delivered default values.
struct Outcome {
    bool result = false;
    int calls = 0;
    LoginStatus status;
};

// Relies on the callback running before ParseLoginData returns: it writes to the local outcome,
// which is copied out right after.
Outcome parseLogin(const std::string &reply)
{
    Outcome outcome;
    UserBodyParse parser(nullptr);
    outcome.result = parser.ParseLoginData(reply, [&](std::shared_ptr<void> record) {
        ++outcome.calls;
        // The cast is unchecked, so the type must be the one the login parser creates.
        outcome.status = *std::static_pointer_cast<LoginStatus>(record);
    });
    return outcome;
}

TEST(LoginReply, SuccessfulReplyFillsTheUser)
{
    const Outcome o = parseLogin(R"({"status":"ok","login_type":"WX","user_id":"1234","nick":"a%20b+c",
        "onlyid":"u-1","figure_url":"http%3A%2F%2Fh%2Fa.png","sign":"s","start_time":1700000000})");
    ASSERT_TRUE(o.result);
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.status.status, 1);
    EXPECT_EQ(o.status.loginType, 3);
    EXPECT_EQ(o.status.info.loginType, 3);
    EXPECT_EQ(o.status.info.userId, 1234);
    // Both escapes for a space are decoded: "%20" and "+".
    EXPECT_EQ(o.status.info.nickname, L"a b c");
    EXPECT_EQ(o.status.info.onlyId, L"u-1");
    EXPECT_EQ(o.status.info.faceUrl, L"http://h/a.png");
    EXPECT_EQ(o.status.info.sign, L"s");
    EXPECT_EQ(o.status.info.registerTime, 1700000000);
}

TEST(LoginReply, StatusAndFieldRules)
{
    struct Case {
        const char *reply;
        int status;
        int loginType;
        long long userId;
        long long registerTime;
        const wchar_t *msg;
    };
    // Fields that are missing or null keep their defaults: user id -1, register time 0. A refused
    // reply keeps only its message, so the "9" sent with "fail" is dropped. The login type is
    // looser than the status: "", "Q" and "qq" all give 2, while "web" gives 1. A number in text
    // is read up to the first other character, so "12ab" gives 12. The two large ids guard the
    // width: 3000000000 does not fit 32 signed bits, and 9007199254740993 is 2^53 + 1, which a
    // double cannot hold.
    const Case cases[] = {
        {R"({"status":true})", 1, 1, -1, 0, L""},
        {R"({"status":"TRUE"})", 1, 1, -1, 0, L""},
        {R"({"status":"Ok"})", 1, 1, -1, 0, L""},
        // Only "ok", "true" or JSON true log a user in: no leading part, no empty text.
        {R"({"status":"o"})", 2, 1, -1, 0, L""},
        {R"({"status":"TR"})", 2, 1, -1, 0, L""},
        {R"({"status":"","login_type":""})", 2, 1, -1, 0, L""},
        {R"({"status":"OKAY"})", 2, 1, -1, 0, L""},
        {R"({"status":1})", 2, 1, -1, 0, L""},
        {R"({"user_id":"5"})", 2, 1, -1, 0, L""},  // no status: refused
        {R"({"status":"fail","msg":"x","user_id":"9"})", 2, 1, -1, 0, L"x"},
        {R"({"status":"ok","login_type":""})", 1, 2, -1, 0, L""},
        {R"({"status":"ok","login_type":"qq"})", 1, 2, -1, 0, L""},
        {R"({"status":"ok","login_type":"Q"})", 1, 2, -1, 0, L""},
        {R"({"status":"ok","login_type":"web"})", 1, 1, -1, 0, L""},
        {R"({"status":"ok","user_id":"12ab","start_time":""})", 1, 1, 12, 0, L""},
        {R"({"status":"ok","user_id":"3000000000"})", 1, 1, 3000000000LL, 0, L""},
        {R"({"status":"ok","user_id":9007199254740993})", 1, 1, 9007199254740993LL, 0, L""},
        {R"({"status":"ok","user_id":"-42"})", 1, 1, -42, 0, L""},
        {R"({"status":"ok","user_id":null})", 1, 1, -1, 0, L""},
    };
    for (const Case &c : cases) {
        const Outcome o = parseLogin(c.reply);
        // True for refused logins too: it says that the reply was handled, not that the user is
        // logged in.
        ASSERT_TRUE(o.result) << c.reply;
        ASSERT_EQ(o.calls, 1) << c.reply;
        EXPECT_EQ(o.status.status, c.status) << c.reply;
        EXPECT_EQ(o.status.info.loginType, c.loginType) << c.reply;
        EXPECT_EQ(o.status.info.userId, c.userId) << c.reply;
        EXPECT_EQ(o.status.info.registerTime, c.registerTime) << c.reply;
        EXPECT_EQ(o.status.msg, c.msg) << c.reply;
    }
}

TEST(LoginReply, MalformedReplies)
{
    // Not JSON: nothing happens, and the web login waits for the next page.
    Outcome o = parseLogin("<html>not json</html>");
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.calls, 0);
    // A top level that is not an object, or a value of the wrong kind: false without a callback.
    for (const char *reply : {"[1,2]", R"({"status":"ok","nick":{"a":1}})", R"({"status":"ok","onlyid":[1]})"}) {
        // The whole outcome is replaced, so the count of calls starts from zero for each reply.
        o = parseLogin(reply);
        EXPECT_FALSE(o.result) << reply;
        EXPECT_EQ(o.calls, 0) << reply;
    }
    // Comments are allowed.
    o = parseLogin("{/* c */ \"status\":\"ok\"}");
    EXPECT_EQ(o.status.status, 1);
}

TEST(LoginReply, ShortReplies)
{
    UserBodyParse parser(nullptr);
    // Keeps the latest record only, so each check must follow its own parse.
    UserStatus got;
    int calls = 0;
    auto record = [&](std::shared_ptr<void> r) {
        ++calls;
        got = *std::static_pointer_cast<UserStatus>(r);
    };
    EXPECT_TRUE(parser.ParseRegisterVeryfyCodeData(R"({"status":false})", record));
    // Each kind of reply has its own codes, so the code alone tells which request succeeded or
    // failed: for the verification code, 3 is success and 4 failure.
    EXPECT_EQ(got.code, 4);
    // A failure without a message gives the text "-1" here, whereas the forgotten password reply
    // below has a fixed sentence.
    EXPECT_EQ(got.msg, L"-1");
    EXPECT_TRUE(parser.ParseRegisterVeryfyCodeData(R"({"status":"no","msg":"busy"})", record));
    EXPECT_EQ(got.msg, L"busy");
    EXPECT_TRUE(parser.ParseRegisterVeryfyCodeData(R"({"status":"true"})", record));
    EXPECT_EQ(got.code, 3);
    EXPECT_EQ(got.msg, L"验证码发送成功");
    EXPECT_TRUE(parser.ParseRegisterCodeData(R"({"status":"x"})", record));
    EXPECT_EQ(got.code, 6);
    EXPECT_TRUE(parser.ParseResetPasswordCodeData(R"({"status":true})", record));
    EXPECT_EQ(got.code, 7);
    EXPECT_TRUE(parser.ParseForgetPasswordCodeData(R"({"status":"false"})", record));
    EXPECT_EQ(got.code, 10);
    EXPECT_EQ(got.msg, L"找回密码失败!");
    EXPECT_EQ(calls, 6);
    // No status: no callback; a callback without a target: false.
    EXPECT_TRUE(parser.ParseRegisterCodeData(R"({"msg":"x"})", record));
    // Still six: the reply without a status returned true but delivered nothing.
    EXPECT_EQ(calls, 6);
    EXPECT_FALSE(parser.ParseRegisterCodeData(R"({"status":true})", nullptr));
}

TEST(LoginReply, UrlDecode)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // An escape that cannot be decoded is copied as it stands. In "%%41" the first "%" is followed
    // by another "%", so it is kept, and decoding starts afresh at "%41", which is "A". The three
    // escapes of "%E4%B8%AD" are the UTF-8 bytes of one character, and the hex letters may be of
    // either case.
    const Case cases[] = {
        {"a%20b+c", "a b c"},
        {"%E4%B8%AD", "中"},
        {"%e4%b8%ad", "中"},
        {"100%", "100%"},   // nothing after the "%"
        {"a%", "a%"},
        {"%4", "%4"},       // one byte after it
        {"%4-", "%4-"},     // a byte that is neither letter nor digit
        {"%%41", "%A"},
        {"%ZZ", "S"},   // letters beyond F count on from 10: 35 * 16 + 35 = 595, kept to 8 bits: 83
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UserBodyParse::UrlDecode(c.in), c.out) << c.in;
}

}  // namespace
