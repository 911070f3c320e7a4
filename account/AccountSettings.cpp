/*
 * Keeps one process-wide copy of the account settings behind a mutex. Readers take a copy through
 * current(), so a later set() or reset() does not change what they already hold. set() judges the
 * two keys and the initialisation vector by emptiness or length alone, puts defaults in place of
 * those that fail, and then replaces the whole record in one step.
 */
#include "AccountSettings.h"

#include <QtGlobal>

#include <mutex>

namespace business {
namespace {

struct Store {
    std::mutex mutex;
    AccountSettings settings = AccountSettings::defaults();
};

Store &store()
{
    static Store instance;
    return instance;
}

}  // namespace

bool AccountSettings::isValid() const
{
    return !userDbKey.empty() && channelIdKey.size() == kChannelIdKeyLength &&
           channelIdIv.size() == kChannelIdIvLength;
}

AccountSettings AccountSettings::defaults()
{
    AccountSettings settings;
    settings.userDbKey = "6f1c2a9e84b07d35c2e9a41f0b7d58e3";
    settings.channelIdKey = "C47E19A2D05B83F6E21D9C4A7F30B658";
    settings.channelIdIv = "9D2E71B4C85A03F6";
    return settings;
}

AccountSettings AccountSettings::current()
{
    std::lock_guard<std::mutex> lock(store().mutex);
    // The return value is copied before the lock is released, so a reader cannot see a
    // half-replaced string.
    return store().settings;
}

bool AccountSettings::set(const AccountSettings &settings)
{
    const AccountSettings fallback = defaults();
    AccountSettings taken = settings;
    bool allTaken = true;
    auto refuse = [&](std::string AccountSettings::*field, const char *name) {
        qWarning("account settings: %s has the wrong form; its default stays", name);
        taken.*field = fallback.*field;
        allTaken = false;
    };
    if (settings.userDbKey.empty())
        refuse(&AccountSettings::userDbKey, kUserDbKeyName);
    // Bytes are counted, not hexadecimal digits checked: a 31-byte key falls back to its default
    // while a 16-byte vector beside it stays, and set returns false.
    if (settings.channelIdKey.size() != kChannelIdKeyLength)
        refuse(&AccountSettings::channelIdKey, kChannelIdKeyName);
    if (settings.channelIdIv.size() != kChannelIdIvLength)
        refuse(&AccountSettings::channelIdIv, kChannelIdIvName);
    std::lock_guard<std::mutex> lock(store().mutex);
    store().settings = taken;
    return allTaken;
}

void AccountSettings::reset()
{
    std::lock_guard<std::mutex> lock(store().mutex);
    store().settings = defaults();
}

}  // namespace business
