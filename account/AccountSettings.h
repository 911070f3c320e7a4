#pragma once
// The settings of the account and online services.
//
// They are settings, not constants of the program: the settings service reads them from "ZADIvevod.ini",
// group "AppParam", and hands them over with AccountSettings::set at start-up; tests set their own. Until
// then the defaults below apply. Keys and defaults:
//
//   "WebServiceUrl"   base address of the web service (login pages, activity report, customer service).
//                     Default empty: no host is built in, and an empty address behaves as an unreachable
//                     service.
//   "UpdateServerUrl" base address of the update server. Default empty, as above.
//   "UserDbKey"       page-encryption key of the user database "user.db": 32 lower-case hexadecimal
//                     characters. Default "6f1c2a9e84b07d35c2e9a41f0b7d58e3".
//   "ChannelIdKey"    key of the channel-id cipher: 32 upper-case hexadecimal characters whose 32 ASCII bytes
//                     are the AES-256 key bytes. Default "C47E19A2D05B83F6E21D9C4A7F30B658".
//   "ChannelIdIv"     its initialisation vector: 16 upper-case hexadecimal characters whose ASCII bytes are
//                     the IV. Default "9D2E71B4C85A03F6".
//
// The keys and the channel-id values must match what the installation writes; all three are secrets and
// are never logged.
#include <string>

namespace business {

struct AccountSettings {
    static constexpr size_t kChannelIdKeyLength = 32;
    static constexpr size_t kChannelIdIvLength = 16;
    // The settings' names (group "AppParam").
    static constexpr const char *kWebServiceUrlName = "WebServiceUrl";
    static constexpr const char *kUpdateServerUrlName = "UpdateServerUrl";
    static constexpr const char *kUserDbKeyName = "UserDbKey";
    static constexpr const char *kChannelIdKeyName = "ChannelIdKey";
    static constexpr const char *kChannelIdIvName = "ChannelIdIv";

    std::string webServiceUrl;
    std::string updateServerUrl;
    std::string userDbKey;
    std::string channelIdKey;
    std::string channelIdIv;

    // A non-empty database key, a channel-id key of 32 bytes and an IV of 16.
    bool isValid() const;

    static AccountSettings defaults();
    // The values in force now (process-wide; any thread).
    static AccountSettings current();
    // Replaces the values in force, field by field: a key or initialisation vector of the wrong form is
    // refused alone (its name is logged, never its value) and takes its default, while every other field,
    // the addresses among them, is taken. False when a field was refused.
    static bool set(const AccountSettings &settings);
    // Back to the defaults.
    static void reset();
};

}  // namespace business
