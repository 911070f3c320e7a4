/*
 * Checks how the channel id and install time are read from the Globals section of
 * MarvaneUser/MarvaneUser.ini under the home folder, and the cipher that the stored channel is
 * kept in. Tests write the file, then ask the manager, which finds it through HOME. The cipher
 * takes its key and IV from the account settings in force at the call, so text must be decoded
 * under the settings it was encoded with.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "AccountSettings.h"
#include "AccountTestEnv.h"
#include "ProfileString.h"
#include "QidEncrypt.h"
#include "SoftParamsManager.h"
#include "StrC.h"

using business::QidEncrypt;
using business::SoftParamsManager;

namespace {

// Each test gets its own fixture object and so a fresh home: no ini file carries over from one
// test to the next.
class ChannelIdTest : public testing::Test {
protected:
    // Creates the folder first, as a fresh home lacks it. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    void writeGlobals(const std::wstring &key, const std::string &utf8Value)
    {
        QDir().mkpath(home_.path() + "/MarvaneUser");
        ASSERT_TRUE(WritePrivateProfileString(L"Globals", key.c_str(), StrC::FromUTF8Str(utf8Value).c_str(),
                                               (home_.path() + "/MarvaneUser/MarvaneUser.ini").toStdWString()));
    }
    marvane::test::TemporaryHome home_;
};

TEST_F(ChannelIdTest, WithoutTheFileTheInstallTimeIsZeroAndTheChannelGf)
{
    EXPECT_EQ(SoftParamsManager::GetInstance()->GetInstallTimer(), L"0");
    EXPECT_EQ(SoftParamsManager::GetInstance()->GetQid(), L"gf");
    EXPECT_EQ(SoftParamsManager::GetInstance()->GetCurrentWindowVersion(), L"Apple mac");
}

TEST_F(ChannelIdTest, SpreaderValuesGiveTheirChannel)
{
    struct Case {
        std::string stored;
        std::wstring channel;
    };
    // The limit of 12 applies to the decoded text: the 20 letters from a to t come back as a to l.
    // Text that was never encoded gives the fallback "gf", just like an empty value.
    const Case cases[] = {
        {QidEncrypt::QidEncode("abc"), L"abc"},
        {QidEncrypt::QidEncode("abcdefghijklmnopqrst"), L"abcdefghijkl"},  // at most 12 characters
        {"abc", L"gf"},                                                      // not enciphered
        {"", L"gf"},
        {QidEncrypt::QidEncode("渠道一"), L"渠道一"},
    };
    for (const Case &c : cases) {
        writeGlobals(L"Spreader", c.stored);
        // The manager is one object for the whole loop, so each new value must be read from the
        // file again, not remembered from the case before.
        EXPECT_EQ(SoftParamsManager::GetInstance()->GetQid(), c.channel) << c.stored;
    }
    writeGlobals(L"InstallTime", "1700000000");
    EXPECT_EQ(SoftParamsManager::GetInstance()->GetInstallTimer(), L"1700000000");
}

TEST_F(ChannelIdTest, DecodingGivesBackAnyNonEmptyText)
{
    for (const std::string text : {"a", "gf", "0123456789abcdef", "中文渠道", "emoji \xF0\x9F\x98\x80", "x\ny"}) {
        const std::string encoded = QidEncrypt::QidEncode(text);
        EXPECT_FALSE(encoded.empty());
        // An ini value ends with its line, so a line break in the encoded text would cut the
        // stored channel.
        EXPECT_EQ(encoded.find('\n'), std::string::npos);
        EXPECT_EQ(QidEncrypt::QidDecode(encoded), text);
    }
    EXPECT_EQ(QidEncrypt::QidEncode(""), "");
    EXPECT_EQ(QidEncrypt::QidDecode(""), "");
    EXPECT_EQ(QidEncrypt::QidDecode("not base64!"), "");
}

TEST_F(ChannelIdTest, TheCipherFollowsItsSettings)
{
    const std::string underDefaults = QidEncrypt::QidEncode("abc");
    business::AccountSettings other = business::AccountSettings::defaults();
    other.channelIdKey = "00112233445566778899AABBCCDDEEFF";
    ASSERT_TRUE(business::AccountSettings::set(other));
    EXPECT_NE(QidEncrypt::QidEncode("abc"), underDefaults);
    // Under another key the result may be empty or garbage; the test only asks that it is not the
    // original text.
    EXPECT_NE(QidEncrypt::QidDecode(underDefaults), "abc");
    business::AccountSettings::reset();
    EXPECT_EQ(QidEncrypt::QidDecode(underDefaults), "abc");

    other.channelIdIv = "short";
    EXPECT_FALSE(business::AccountSettings::set(other));
}

TEST_F(ChannelIdTest, LongHomePathsAreNotCut)
{
    QString deep = home_.path();
    // Each round adds 24 characters until the path has at least 400, with each folder name short
    // enough for the file system.
    while (deep.size() < 400)
        deep += "/folder-with-a-long-name";
    QDir().mkpath(deep);
    // Set through the fixture's environment, which remembered the original HOME at its first
    // change and restores that one.
    home_.env().set("HOME", deep.toStdString());
    QDir().mkpath(deep + "/MarvaneUser");
    ASSERT_TRUE(WritePrivateProfileString(L"Globals", L"Spreader",
                                          StrC::FromUTF8Str(QidEncrypt::QidEncode("deep")).c_str(),
                                          (deep + "/MarvaneUser/MarvaneUser.ini").toStdWString()));
    EXPECT_EQ(SoftParamsManager::GetInstance()->GetQid(), L"deep");
}

}  // namespace
