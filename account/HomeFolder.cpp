/*
 * Resolves per-user paths afresh on each call; the two path builders pass on an empty result of
 * homeFolder, accountDataFolder only after XDG_DATA_HOME gave no absolute path.
 */
#include "HomeFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace business {

std::optional<std::string> homeFolder()
{
    if (const char *home = std::getenv("HOME"))
        return std::string(home);
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no fixed limit to report; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // A result of 0 with found still null means no such user. pw_dir points into buffer, so it is
    // copied before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return std::string(found->pw_dir);
    return std::nullopt;
}

std::optional<std::string> accountDataFolder()
{
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/Marvane/";
    auto home = homeFolder();
    if (!home)
        return std::nullopt;
    return *home + "/.local/share/Marvane/";
}

std::optional<std::string> marvaneUserIniPath()
{
    auto home = homeFolder();
    if (!home)
        return std::nullopt;
    return *home + "/MarvaneUser/MarvaneUser.ini";
}

}  // namespace business
