#pragma once
// Brings the account settings ("WebServiceUrl", "UpdateServerUrl", "UserDbKey", "ChannelIdKey",
// "ChannelIdIv" of group "AppParam") into the program's settings service, and from it into force.
namespace business {

// Declares the five keys with their defaults (AccountSettings.h documents them).
void registerAccountSettings();
// Puts the settings service's values in force; values that do not have the keys' forms keep the defaults
// (and are reported, never their text). Whether the service's values were taken.
bool applyAccountSettings();

}  // namespace business
