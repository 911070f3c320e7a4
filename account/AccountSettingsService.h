#pragma once
// Brings the account settings ("WebServiceUrl", "UpdateServerUrl", "UserDbKey", "ChannelIdKey",
// "ChannelIdIv" of group "AppParam") into the program's settings service, and from it into force.
namespace business {

// Declares the five keys with their defaults (AccountSettings.h documents them).
void registerAccountSettings();
// Puts the settings service's values in force; a value that does not have its key's form keeps its default
// (and is reported by name, never its text) while the others are taken. Whether every value was taken.
bool applyAccountSettings();

}  // namespace business
