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
        QSettings file(folder.path() + "/ZADIvevod.ini", QSettings::IniFormat);
        file.setValue("AppParam/WebServiceUrl", "https://service.example/");
        file.setValue("AppParam/ChannelIdIv", "0123456789ABCDEF");
    }
    ProfileService *service = ProfileService::getInstance();
    business::registerAccountSettings();
    service->initialize(folder.path());
    ASSERT_TRUE(business::applyAccountSettings());
    const business::AccountSettings now = business::AccountSettings::current();
    EXPECT_EQ(now.webServiceUrl, "https://service.example");
    EXPECT_EQ(now.updateServerUrl, "");
    EXPECT_EQ(now.channelIdIv, "0123456789ABCDEF");
    EXPECT_EQ(now.userDbKey, business::AccountSettings::defaults().userDbKey);

    // A malformed value keeps what is in force.
    service->setValue("AppParam", "ChannelIdKey", "too short");
    EXPECT_FALSE(business::applyAccountSettings());
    EXPECT_EQ(business::AccountSettings::current().channelIdIv, "0123456789ABCDEF");

    // Registered keys are written back at shut-down with the rest.
    service->destory();
    QSettings written(folder.path() + "/ZADIvevod.ini", QSettings::IniFormat);
    EXPECT_EQ(written.value("AppParam/UserDbKey").toString().toStdString(),
              business::AccountSettings::defaults().userDbKey);
    business::AccountSettings::reset();
}

}  // namespace
