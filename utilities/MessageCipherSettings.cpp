/*
 * Holds one process-wide key and IV pair behind a mutex. Readers get a copy and writers replace
 * both values under the same lock, so a key is never seen with another pair's IV.
 */
#include "MessageCipherSettings.h"

#include <mutex>

namespace business {
namespace {

struct Store {
    std::mutex mutex;
    MessageCipherSettings settings = MessageCipherSettings::defaults();
};

// Built on first use, which C++ makes thread-safe, so callers running during static initialisation
// also find the defaults.
Store &store()
{
    static Store instance;
    return instance;
}

}  // namespace

bool MessageCipherSettings::isValid() const
{
    return key.size() == kKeyLength && iv.size() == kIvLength;
}

MessageCipherSettings MessageCipherSettings::defaults()
{
    return {"A3F1C98E5B2D7064E19F3C5A8D2B6E70", "5E8B2C91F4A7D036"};
}

MessageCipherSettings MessageCipherSettings::current()
{
    std::lock_guard<std::mutex> lock(store().mutex);
    return store().settings;
}

bool MessageCipherSettings::set(const MessageCipherSettings &settings)
{
    if (!settings.isValid())
        return false;
    std::lock_guard<std::mutex> lock(store().mutex);
    store().settings = settings;
    return true;
}

void MessageCipherSettings::reset()
{
    std::lock_guard<std::mutex> lock(store().mutex);
    store().settings = defaults();
}

}  // namespace business
