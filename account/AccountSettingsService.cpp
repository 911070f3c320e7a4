/*
 * Carries the account settings from the settings service into the record that AccountSettings
 * keeps. Registration gives the service each default as text; applying reads the values back as
 * text, trims the addresses and leaves the checking of the keys to AccountSettings::set. A value
 * changed in the service later has no effect here until applyAccountSettings runs again.
 */
#include "AccountSettingsService.h"

#include "AccountSettings.h"
#include "ProfileService.h"
#include "Profiles.h"


namespace business {
namespace {

const char *const kWebServiceUrl = AccountSettings::kWebServiceUrlName;
const char *const kUpdateServerUrl = AccountSettings::kUpdateServerUrlName;
const char *const kUserDbKey = AccountSettings::kUserDbKeyName;
const char *const kChannelIdKey = AccountSettings::kChannelIdKeyName;
const char *const kChannelIdIv = AccountSettings::kChannelIdIvName;

// toStdString gives UTF-8, so the lengths that set() checks are counted in UTF-8 bytes, not in
// characters.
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
    // This starts from a blank record, not from current(): a field left unread here would replace
    // the address in force with an empty one, or send a key back to its default.
    AccountSettings settings;
    settings.webServiceUrl = value(kWebServiceUrl);
    settings.updateServerUrl = value(kUpdateServerUrl);
    settings.userDbKey = value(kUserDbKey);
    settings.channelIdKey = value(kChannelIdKey);
    settings.channelIdIv = value(kChannelIdIv);
    // Trailing slashes would double the one every path starts with.
    while (!settings.webServiceUrl.empty() && settings.webServiceUrl.back() == '/')
        settings.webServiceUrl.pop_back();
    // The empty() test must come first, because back() on an empty string is undefined. An address
    // made only of slashes ends up empty and so counts as no service.
    while (!settings.updateServerUrl.empty() && settings.updateServerUrl.back() == '/')
        settings.updateServerUrl.pop_back();
    // A malformed key or initialisation vector keeps its default alone (set logs which).
    return AccountSettings::set(settings);
}

}  // namespace business
