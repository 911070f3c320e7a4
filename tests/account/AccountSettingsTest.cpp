/*
 * Checks that the account settings in force are the defaults overlaid with given values, and that
 * a value of the wrong form gives way to its default without disturbing the others. The first test
 * goes through an ini file: the keys are registered, the profile service is initialized from a
 * folder, the values are applied and then read back as the current record. The second hands whole
 * records straight to the setter. The current record is shared by the process, so both tests end
 * with a reset.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "AccountSettings.h"
#include "AccountSettingsService.h"
#include "ProfileService.h"

namespace {

TEST(AccountSettingsService, FileValuesTakeEffectAndDefaultsFillTheRest)
{
    QTemporaryDir folder;
    {
        // The inner scope matters: QSettings writes its changes out at the latest when destroyed,
        // so the file is on disk before the service reads the folder.
        QSettings file(folder.path() + "/ZADIvevod.ini", QSettings::IniFormat);
        file.setValue("AppParam/WebServiceUrl", "https://service.example/");
        file.setValue("AppParam/ChannelIdIv", "0123456789ABCDEF");
    }
    ProfileService *service = ProfileService::getInstance();
    business::registerAccountSettings();
    service->initialize(folder.path());
    ASSERT_TRUE(business::applyAccountSettings());
    const business::AccountSettings now = business::AccountSettings::current();
    // The slash at the end of the file's address is dropped on the way in.
    EXPECT_EQ(now.webServiceUrl, "https://service.example");
    EXPECT_EQ(now.updateServerUrl, "");
    EXPECT_EQ(now.channelIdIv, "0123456789ABCDEF");
    EXPECT_EQ(now.userDbKey, business::AccountSettings::defaults().userDbKey);

    // A malformed value falls back to its default alone; the file's other values stay in force.
    service->setValue("AppParam", "ChannelIdKey", "too short");
    // False reports the refused key, even though the remaining values were applied.
    EXPECT_FALSE(business::applyAccountSettings());
    EXPECT_EQ(business::AccountSettings::current().channelIdIv, "0123456789ABCDEF");
    EXPECT_EQ(business::AccountSettings::current().channelIdKey, business::AccountSettings::defaults().channelIdKey);
    EXPECT_EQ(business::AccountSettings::current().webServiceUrl, "https://service.example");

    // Registered keys are written back at shut-down with the rest.
    service->destory();
    QSettings written(folder.path() + "/ZADIvevod.ini", QSettings::IniFormat);
    // The test never wrote this key to the file, so finding the default there shows that the
    // shut-down stored it.
    EXPECT_EQ(written.value("AppParam/UserDbKey").toString().toStdString(),
              business::AccountSettings::defaults().userDbKey);
    business::AccountSettings::reset();
}

// One field of the wrong form is refused alone: it keeps its default, and the addresses and the other
// secrets are taken, so login, the report and the update checks keep their servers.
TEST(AccountSettings, AFieldOfTheWrongFormIsRefusedAlone)
{
    using business::AccountSettings;
    const AccountSettings defaults = AccountSettings::defaults();
    AccountSettings good;
    good.webServiceUrl = "https://service.example";
    good.updateServerUrl = "https://update.example";
    good.userDbKey = "00112233445566778899aabbccddeeff";
    good.channelIdKey = "0123456789ABCDEF0123456789ABCDEF";
    good.channelIdIv = "FEDCBA9876543210";
    struct Case {
        const char *name;
        // A pointer to member lets one loop spoil a different field in each case.
        std::string AccountSettings::*field;
        std::string value;
    };
    // The good IV has 16 characters, so 15 and 17 are tried; the good channel key has 32, so 16 is
    // too short.
    const Case cases[] = {
        {"short IV", &AccountSettings::channelIdIv, "FEDCBA987654321"},
        {"long IV", &AccountSettings::channelIdIv, "FEDCBA98765432100"},
        {"short channel key", &AccountSettings::channelIdKey, "0123456789ABCDEF"},
        {"empty database key", &AccountSettings::userDbKey, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccountSettings record = good;
        record.*c.field = c.value;
        EXPECT_FALSE(AccountSettings::set(record));
        AccountSettings expected = good;
        // The fallback is the default, not the value last in force: when the short channel key is
        // tried, the case before has just put the good key in force, and the default is still
        // expected.
        expected.*c.field = defaults.*c.field;
        const AccountSettings now = AccountSettings::current();
        EXPECT_EQ(now.webServiceUrl, expected.webServiceUrl);
        EXPECT_EQ(now.updateServerUrl, expected.updateServerUrl);
        EXPECT_EQ(now.userDbKey, expected.userDbKey);
        EXPECT_EQ(now.channelIdKey, expected.channelIdKey);
        EXPECT_EQ(now.channelIdIv, expected.channelIdIv);
    }
    EXPECT_TRUE(AccountSettings::set(good));
    EXPECT_EQ(AccountSettings::current().channelIdIv, good.channelIdIv);
    AccountSettings::reset();
}

}  // namespace
