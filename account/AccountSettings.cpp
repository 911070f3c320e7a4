#include "AccountSettings.h"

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
    return store().settings;
}

bool AccountSettings::set(const AccountSettings &settings)
{
    if (!settings.isValid())
        return false;
    std::lock_guard<std::mutex> lock(store().mutex);
    store().settings = settings;
    return true;
}

void AccountSettings::reset()
{
    std::lock_guard<std::mutex> lock(store().mutex);
    store().settings = defaults();
}

}  // namespace business
