#include "Signatures/PackageFiles.h"

namespace ofd {

std::vector<std::string> PackageFiles::getRealFiles(const std::string &name) const
{
    std::string first = getRealFile(name);
    if (first.empty())
        return {};
    return {std::move(first)};
}

std::string PackageFiles::findEntry(const std::string &location) const
{
    if (location.empty())
        return {};
    if (hasFiles(location))
        return location;
    return getRealFile(location);
}

}  // namespace ofd
