#include "LocalZone.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace localzone {

std::string zoneName(const fs::path &localtime, const fs::path &zoneFolder)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(localtime, error);
    if (error)
        return {};
    const fs::path zone = fs::weakly_canonical(localtime.parent_path() / target, error);
    const fs::path folder = fs::weakly_canonical(zoneFolder, error);
    if (error)
        return {};
    const fs::path name = zone.lexically_relative(folder);
    if (name.empty() || name.is_absolute() || *name.begin() == "..")
        return {};
    // The name is what the C library will look up: it must find the very file the link names.
    if (!fs::equivalent(folder / name, localtime, error) || error)
        return {};
    return name.generic_string();
}

bool nameSystemZone()
{
    if (std::getenv("TZ") != nullptr)
        return true;
    const std::string name = zoneName("/etc/localtime", "/usr/share/zoneinfo");
    return !name.empty() && ::setenv("TZ", name.c_str(), 0) == 0;
}

}  // namespace localzone
