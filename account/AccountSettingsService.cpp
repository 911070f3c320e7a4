#include "AccountSettingsService.h"

#include "AccountSettings.h"
#include "ProfileService.h"
#include "Profiles.h"

#include <QtDebug>

namespace business {
namespace {

const char *const kWebServiceUrl = "WebServiceUrl";
const char *const kUpdateServerUrl = "UpdateServerUrl";
const char *const kUserDbKey = "UserDbKey";
const char *const kChannelIdKey = "ChannelIdKey";
const char *const kChannelIdIv = "ChannelIdIv";

std::string value(const char *key)
{
    return ProfileService::getInstance()->getValue(profiles::kGroupAppParam, key).toString().toStdString();
}

}  // namespace

void registerAccountSettings()
{
    const AccountSettings defaults = AccountSettings::defaults();
    ProfileService *service = ProfileService::getInstance();
    service->registerDefault(profiles::kGroupAppParam, kWebServiceUrl, QString::fromStdString(defaults.webServiceUrl));
    service->registerDefault(profiles::kGroupAppParam, kUpdateServerUrl,
                             QString::fromStdString(defaults.updateServerUrl));
    service->registerDefault(profiles::kGroupAppParam, kUserDbKey, QString::fromStdString(defaults.userDbKey));
    service->registerDefault(profiles::kGroupAppParam, kChannelIdKey, QString::fromStdString(defaults.channelIdKey));
    service->registerDefault(profiles::kGroupAppParam, kChannelIdIv, QString::fromStdString(defaults.channelIdIv));
}

bool applyAccountSettings()
{
    AccountSettings settings;
    settings.webServiceUrl = value(kWebServiceUrl);
    settings.updateServerUrl = value(kUpdateServerUrl);
    settings.userDbKey = value(kUserDbKey);
    settings.channelIdKey = value(kChannelIdKey);
    settings.channelIdIv = value(kChannelIdIv);
    // Trailing slashes would double the one every path starts with.
    while (!settings.webServiceUrl.empty() && settings.webServiceUrl.back() == '/')
        settings.webServiceUrl.pop_back();
    while (!settings.updateServerUrl.empty() && settings.updateServerUrl.back() == '/')
        settings.updateServerUrl.pop_back();
    if (AccountSettings::set(settings))
        return true;
    qWarning("account settings: a key or initialisation vector has the wrong length; the defaults stay");
    return false;
}

}  // namespace business
