#include "Signatures/PackageFiles.h"

namespace ofd {

std::string PackageFiles::findEntry(const std::string &location) const
{
    if (location.empty())
        return {};
    if (hasFiles(location))
        return location;
    return getRealFile(location);
}

std::optional<std::vector<unsigned char>> PackageFiles::readLocation(const std::string &location) const
{
    const std::string entry = findEntry(location);
    if (entry.empty())
        return std::nullopt;
    return fetchRaw(entry);
}

}  // namespace ofd
